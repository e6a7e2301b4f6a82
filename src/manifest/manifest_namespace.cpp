#include "manifest/manifest_namespace.h"

#include "manifest/attribute_table.h"

#include "util/dwf_error.h"
#include "util/dwf_result.h"
#include "util/make_ref.h"

#include <cstring>
#include <new>
#include <vector>

namespace DWFManifest {

using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFXmlFramework::XmlName;

const char* const ManifestNamespace::Uri = "DWF-Manifest:6.0";
const char* const ManifestNamespace::SchemaUrl = "http://www.tavro.example/global/dwf/Manifest.xsd";

namespace {

// The names that take the manifest's prefix, each once: every element's, the section
// index and every bound attribute's. A name given twice would make a second name object
// that the namespace drops, and the reading namespace's names are never freed.
std::vector<const char*> PrefixedNames() {
    std::vector<const char*> names;
    const auto add = [&names](const char* name) {
        for (const char* known : names) {
            if (std::strcmp(known, name) == 0) return;
        }
        names.push_back(name);
    };
#define PLINTARY_MANIFEST_ELEMENT_NAME(Class, element) add(element);
    PLINTARY_MANIFEST_ELEMENTS(PLINTARY_MANIFEST_ELEMENT_NAME)
#undef PLINTARY_MANIFEST_ELEMENT_NAME
    add(kSectionIndexAttribute);
#define PLINTARY_MANIFEST_BOUND_NAMES(Class)                                                       \
    for (const AttributeDef& def : Class##Attributes::defs) {                                      \
        if (def.binding == Binding::Bound) add(def.name);                                          \
    }
    PLINTARY_MANIFEST_DESCRIBED(PLINTARY_MANIFEST_BOUND_NAMES)
#undef PLINTARY_MANIFEST_BOUND_NAMES
    return names;
}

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
    for (const char* name : PrefixedNames()) Register(makeName(namespaceName, String(name)));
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
