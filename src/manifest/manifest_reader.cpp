#include "manifest/manifest_reader.h"

#include "manifest/manifest_builders.h"
#include "xml/make_ref.h"

namespace DWFManifest {

using DWF::DwfResult;
using DWFUtil::ObjectRef;
using DWFUtil::String;

ManifestReader::ManifestReader(const String& packagePath, const String& password)
    : DwfReader(packagePath, password), supported_(DWFXmlFramework::MakeRef<Interfaces>()) {}

ObjectRef<Manifest> ManifestReader::GetManifest() {
    if (!manifest_.IsNull()) return manifest_;
    ObjectRef<Manifest> read;
    const DwfResult::Enum result = ReadEntryWith(String(kManifestEntry), [&](IStream& document) {
        return DWFManifestBuilders::ReadManifest(&document, read);
    });
    if (result != DwfResult::Success) throw result;
    manifest_ = read;
    return manifest_;
}

void ManifestReader::AddSupportedInterface(const ObjectRef<Interface>& supportedInterface) {
    supported_->Add(supportedInterface);
}

DwfResult::Enum ManifestReader::ReadEntryWith(const String& entryName, const DocumentParser& parse) {
    pending_ = parse;
    struct Forget {
        DocumentParser& parser;
        ~Forget() { parser = nullptr; }
    } forget{pending_};
    return ReadDocument(entryName);
}

DwfResult::Enum ManifestReader::ParseDocument(const String& entryName, IStream& document) {
    if (!pending_) return DwfReader::ParseDocument(entryName, document);
    return pending_(document);
}

}  // namespace DWFManifest
