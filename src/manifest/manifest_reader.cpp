/*
 * Loads the package's manifest through an XML build driver and keeps the result. GetManifest feeds
 * the entry to the driver, whose root builder collects the content; TakeManifest then hands over
 * the finished object, which later calls return without reading again.
 */
#include "manifest/manifest_reader.h"

#include "manifest/manifest_builders.h"
#include "util/dwf_error.h"
#include "util/make_ref.h"
#include "xml/xml_builder.h"

namespace DWFManifest {

using DWF::DwfResult;
using DWFUtil::ObjectRef;
using DWFUtil::String;

ManifestReader::ManifestReader(const String& packagePath, const String& password)
    : DwfReader(packagePath, password), supported_(DWFUtil::MakeRef<Interfaces>()) {}

ObjectRef<Manifest> ManifestReader::GetManifest() {
    if (!manifest_.IsNull()) return manifest_;
    const ObjectRef<DWFManifestBuilders::ManifestBuilder> root =
        DWFUtil::MakeRef<DWFManifestBuilders::ManifestBuilder>();
    DWFXmlBuilder::XmlBuildDriver driver(root);
    const DWF::DwfError document = ReadDocument(String(kManifestEntry), driver);
    // A builder's failure, which stopped the parse, is the build's, reported below.
    if (document.Failed() && document != driver.Status()) throw document;
    ObjectRef<Manifest> read;
    const DwfResult::Enum result =
        DWFManifestBuilders::TakeManifest(driver.Outcome(document.Code()), *root, read);
    if (result != DwfResult::Success) throw DWF::DwfError(result, kManifestEntry);
    // Stored only once the build has succeeded, so after a failure the member is still null and
    // the next call reads the entry anew.
    manifest_ = read;
    return manifest_;
}

void ManifestReader::AddSupportedInterface(const ObjectRef<Interface>& supportedInterface) {
    supported_->Add(supportedInterface);
}

}  // namespace DWFManifest
