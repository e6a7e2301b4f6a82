// The package reader for packages with ePlot sections. It declares the ePlot interface
// among the interfaces it supports; the pages themselves are not read back.
#pragma once

#include "manifest/manifest_reader.h"

namespace DWFEPlot {

// The ePlot interface, as packages declare it in their manifest.
namespace EPlotInterface {
inline constexpr char ObjectId[] = "715941D4-1AC2-4545-8185-BC40E053B551";
inline constexpr char Name[] = "ePlot";
inline constexpr char Href[] = "http://www.tavro.example/viewers";
}  // namespace EPlotInterface

class EPlotDwfReader : public DWFManifest::ManifestReader {
public:
    EPlotDwfReader(const DWFUtil::String& packagePath, const DWFUtil::String& password);
};

}  // namespace DWFEPlot
