// The ePlot interface, as packages declare it in their manifest: written by every package
// with ePlot pages and supported by the readers of such packages.
#pragma once

namespace DWFEPlot {

namespace EPlotInterface {
inline constexpr char ObjectId[] = "715941D4-1AC2-4545-8185-BC40E053B551";
inline constexpr char Name[] = "ePlot";
inline constexpr char Href[] = "http://www.tavro.example/viewers";
}  // namespace EPlotInterface

}  // namespace DWFEPlot
