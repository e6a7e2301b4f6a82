/*
 * Fills a namespace with the manifest's registered names in two forms: a new one for each default
 * construction, carrying the namespace name and schema location, and one shared by the process
 * with both left empty. The maker function handed to the protected constructor picks the class of
 * the names, so both forms run through the same list. In the shared form neither the namespace nor
 * its names count references, so copying a handle writes nothing to them.
 */
#include "manifest/manifest_namespace.h"

#include "util/dwf_error.h"
#include "util/dwf_result.h"
#include "util/make_ref.h"

#include <new>

namespace DWFManifest {

using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFXmlFramework::XmlName;

const char* const ManifestNamespace::Uri = "DWF-Manifest:6.0";
const char* const ManifestNamespace::SchemaUrl = "http://www.tavro.example/global/dwf/Manifest.xsd";

namespace {

const char* const kRegisteredNames[] = {
    "Dependencies", "Dependency",   "Manifest", "Resource",   "Section",  "Sections",
    "Interface",    "Interfaces",   "Toc",      "Properties", "Property", "SimpleProperty",
    "Source",       "sectionIndex", "href",     "role",       "mime",
};

// An object that lives as long as the process: its count is not kept.
template <class Base>
class Uncounted final : public Base {
public:
    using Base::Base;
    // With no count kept, a handle going away can never bring about the object's deletion.
    void IncRef() override {}
    void DecRef() override {}
    int UnReferenced() override { return 0; }
};

ObjectRef<XmlName> CountedName(const String& namespaceName, const String& localName) {
    return DWFUtil::MakeRef<XmlName>(namespaceName, localName);
}

ObjectRef<XmlName> ProcessName(const String& namespaceName, const String& localName) {
    return DWFUtil::MakeRef<Uncounted<XmlName>>(namespaceName, localName);
}

}  // namespace

ManifestNamespace::ManifestNamespace()
    : ManifestNamespace(String(Uri), String(SchemaUrl), CountedName) {}

ManifestNamespace::ManifestNamespace(const String& namespaceName, const String& schemaLocation,
                                     NameMaker makeName)
    : XmlNamespace(namespaceName, schemaLocation) {
    for (const char* name : kRegisteredNames) Register(makeName(namespaceName, String(name)));
}

ObjectRef<ManifestNamespace> ManifestNamespace::ForReading() {
    // The protected constructor is reached through a derived class, which also gives Uncounted a
    // base it can construct without arguments.
    struct ReadingNamespace : ManifestNamespace {
        ReadingNamespace() : ManifestNamespace(String(), String(), ProcessName) {}
    };
    // Held by a plain pointer: the object is never deleted, and stays reachable.
    static ManifestNamespace* const instance = [] {
        // A static local is initialised once even when threads meet here; if this throws, it stays
        // uninitialised and the next call tries again.
        try {
            return static_cast<ManifestNamespace*>(new Uncounted<ReadingNamespace>());
        } catch (const std::bad_alloc&) {
            throw DWF::DwfError(DWF::DwfResult::Out_Of_Memory_Error);
        }
    }();
    return ObjectRef<ManifestNamespace>(instance);
}

}  // namespace DWFManifest
