#include "manifest/manifest_reader.h"

#include "manifest/manifest_builders.h"
#include "xml/make_ref.h"
#include "xml/xml_builder.h"

namespace DWFManifest {

using DWF::DwfResult;
using DWFUtil::ObjectRef;
using DWFUtil::String;

ManifestReader::ManifestReader(const String& packagePath, const String& password)
    : DwfReader(packagePath, password), supported_(DWFXmlFramework::MakeRef<Interfaces>()) {}

ObjectRef<Manifest> ManifestReader::GetManifest() {
    if (!manifest_.IsNull()) return manifest_;
    const ObjectRef<DWFManifestBuilders::ManifestBuilder> root =
        DWFXmlFramework::MakeRef<DWFManifestBuilders::ManifestBuilder>();
    DWFXmlBuilder::XmlBuildDriver driver(root);
    const DwfResult::Enum built = driver.Outcome(ReadDocument(String(kManifestEntry), driver));
    ObjectRef<Manifest> read;
    const DwfResult::Enum result = DWFManifestBuilders::TakeManifest(built, *root, read);
    if (result != DwfResult::Success) throw result;
    manifest_ = read;
    return manifest_;
}

void ManifestReader::AddSupportedInterface(const ObjectRef<Interface>& supportedInterface) {
    supported_->Add(supportedInterface);
}

}  // namespace DWFManifest
