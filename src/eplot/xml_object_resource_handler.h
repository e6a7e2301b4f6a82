// A resource whose bytes are an XML object tree, such as a section's descriptor.xml.
#pragma once

#include "package/resource_handler.h"
#include "util/string.h"
#include "xml/xml_object.h"

namespace DWFEPlot {

class XmlObjectResourceHandler : public DWFWriter::ResourceHandler {
public:
    // MIME type "text/xml" and no name of its own: the descriptor names the entry. The
    // handler does not keep the object alive; its owner must, until the handler has run.
    XmlObjectResourceHandler(const DWFXmlObjects::XmlObject& object, const DWFUtil::String& role);

    // Serialises the object into the open entry. False, with File_Write_Error as Error(),
    // when the entry did not take all of it; Out_Of_Memory_Error is thrown when no package
    // writer is set.
    bool WriteContent() override;

private:
    const DWFXmlObjects::XmlObject* object_;
};

}  // namespace DWFEPlot
