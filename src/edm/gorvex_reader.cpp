#include "edm/gorvex_reader.h"

#include "edm/edm_builders.h"
#include "eplot/eplot_interface.h"
#include "xml/make_ref.h"
#include "xml/xml_builder.h"

namespace DWFEDM {

using DWF::DwfResult;
using DWFUtil::String;

GorvexReader::GorvexReader(const String& packagePath, const String& password)
    : ManifestReader(packagePath, password) {
    namespace Plot = DWFEPlot::EPlotInterface;
    AddSupportedInterface(DWFXmlFramework::MakeRef<DWFManifest::Interface>(
        String(Plot::ObjectId), String(Plot::Name), String(Plot::Href)));
}

DWFUtil::ObjectRef<EDMPackageData> GorvexReader::ReadPackageData(const String& entryName) {
    const DWFXmlBuilder::BuilderRef root = MakePackageDataBuilder();
    DWFXmlBuilder::XmlBuildDriver driver(root);
    const DwfResult::Enum result = driver.Outcome(ReadDocument(entryName, driver));
    if (result == DwfResult::Building_XML_Object_Error) return DWFUtil::ObjectRef<EDMPackageData>();
    if (result != DwfResult::Success) throw result;
    return BuiltPackageData(*root);
}

}  // namespace DWFEDM
