// The XML vocabulary of ePlot page descriptors.
#pragma once

#include "xml/xml_name.h"

namespace DWFEPlot {

class EPlotNamespace : public DWFXmlFramework::XmlNamespace {
public:
    static const char* const Uri;  // "DWF-ePlot:1.1"
    static const char* const SchemaUrl;

    // Registers the element names of the ePlot schema, "Bookmark" and "Global" included,
    // although nothing here writes those two.
    EPlotNamespace();
};

}  // namespace DWFEPlot
