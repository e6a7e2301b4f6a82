/*
 * Opens a package as a manifest reader and declares the ePlot interface as supported; the reading
 * comes from the base class.
 */
#include "eplot/eplot_reader.h"

#include "xml/make_ref.h"

namespace DWFEPlot {

using DWFUtil::String;

EPlotDwfReader::EPlotDwfReader(const String& packagePath, const String& password)
    : ManifestReader(packagePath, password) {
    AddSupportedInterface(DWFXmlFramework::MakeRef<DWFManifest::Interface>(
        String(EPlotInterface::ObjectId), String(EPlotInterface::Name), String(EPlotInterface::Href)));
}

}  // namespace DWFEPlot
