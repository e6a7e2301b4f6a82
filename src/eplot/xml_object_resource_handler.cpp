/*
 * Makes a package resource out of an XML object tree, keeping a pointer to the tree and
 * serialising it when the content is written.
 */
#include "eplot/xml_object_resource_handler.h"

#include "eplot/resource_roles.h"

namespace DWFEPlot {

XmlObjectResourceHandler::XmlObjectResourceHandler(const DWFXmlObjects::XmlObject& object,
                                                   const DWFUtil::String& role)
    : ResourceHandler(role, DWFUtil::String(EPlotMimeType::Xml)), object_(&object) {}

bool XmlObjectResourceHandler::WriteContent() { return WriteXmlObject(*object_); }

}  // namespace DWFEPlot
