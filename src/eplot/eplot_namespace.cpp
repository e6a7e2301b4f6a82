/*
 * Sets up the ePlot namespace from its URI and schema address and registers the element names from
 * one table.
 */
#include "eplot/eplot_namespace.h"

namespace DWFEPlot {

const char* const EPlotNamespace::Uri = "DWF-ePlot:1.1";
const char* const EPlotNamespace::SchemaUrl = "http://www.tavro.example/global/dwf/ePlot.xsd";

namespace {
const char* const kElementNames[] = {
    "Bookmark",        "Global",        "Page",         "Paper",      "Resource", "Resources",
    "GraphicResource", "ImageResource", "FontResource", "Properties", "Property", "SimpleProperty",
};
}  // namespace

EPlotNamespace::EPlotNamespace() : XmlNamespace(DWFUtil::String(Uri), DWFUtil::String(SchemaUrl)) {
    // The loop covers the whole table, so a name added there needs no change here.
    for (const char* name : kElementNames) RegisterLocalName(DWFUtil::String(name));
}

}  // namespace DWFEPlot
