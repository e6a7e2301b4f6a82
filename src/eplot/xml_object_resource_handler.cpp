#include "eplot/xml_object_resource_handler.h"

#include "eplot/resource_roles.h"
#include "package/dwf_writer.h"
#include "xml/xml_writer.h"

namespace DWFEPlot {

using DWF::DwfResult;

XmlObjectResourceHandler::XmlObjectResourceHandler(const DWFXmlObjects::XmlObject& object,
                                                   const DWFUtil::String& role)
    : ResourceHandler(role, DWFUtil::String(EPlotMimeType::Xml)), object_(&object) {}

bool XmlObjectResourceHandler::WriteContent() {
    const std::unique_ptr<DWFWriter::DwfResourceWriter> out = GetResourceWriter();
    if (!out) throw DwfResult::Out_Of_Memory_Error;
    {
        DWFXmlObjects::XmlWriter writer(*out);
        object_->Serialize(writer);
    }
    SetError(out->Failed() ? DwfResult::File_Write_Error : DwfResult::Success);
    return !out->Failed();
}

}  // namespace DWFEPlot
