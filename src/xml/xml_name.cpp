/*
 * Keeps XML names as up to three texts (namespace name, local name, raw name) and turns them into
 * the form needed for lookup or output. A namespace files names under their local name; an entity
 * told to resolve itself hands its current name to the namespace and adopts the object it gets
 * back. For output, a prefix table picks the prefix put before the local name. Names shared by the
 * whole process come from a locked table instead and are never freed.
 */
#include "xml/xml_name.h"

#include "util/dwf_error.h"
#include "util/make_ref.h"

#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

namespace DWFXmlFramework {

namespace {

// Never deleted: its count is not kept, which also makes sharing it across threads safe.
class ProcessName final : public XmlName {
public:
    explicit ProcessName(const char* rawName) : XmlName(DWFUtil::String(rawName)) {}
    void IncRef() override {}
    void DecRef() override {}
    int UnReferenced() override { return 0; }
};

}  // namespace

DWFUtil::ObjectRef<XmlName> SharedName(const char* rawName) {
    static std::mutex lock;
    static std::unordered_map<std::string, XmlName*>* names =
        new std::unordered_map<std::string, XmlName*>();  // lives as long as the process
    std::lock_guard<std::mutex> hold(lock);
    try {
        // The lookup adds a null entry for a new text. If making the name then throws, the null
        // stays behind and the next request tries again.
        XmlName*& name = (*names)[rawName];
        if (name == nullptr) name = new ProcessName(rawName);
        return DWFUtil::ObjectRef<XmlName>(name);
    } catch (const std::bad_alloc&) {
        throw DWF::DwfError(DWF::DwfResult::Out_Of_Memory_Error);
    }
}

using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;

XmlName::XmlName(const String& rawName) : rawName_(rawName) {}

XmlName::XmlName(const String& namespaceName, const String& localName)
    : namespaceName_(namespaceName), localName_(localName) {}

XmlName::XmlName(const String& namespaceName, const String& localName, const String& rawName)
    : namespaceName_(namespaceName), localName_(localName), rawName_(rawName) {}

const String& XmlName::GetLocalName() const {
    // The raw name stands in only when both other parts are empty: ("ns", "", "Page") yields an
    // empty local name, not "Page".
    if (!namespaceName_.IsEmpty() || !localName_.IsEmpty()) return localName_;
    return rawName_;
}

String XmlName::QualifiedName(const String& prefix) const {
    const String& local = GetLocalName();
    if (local.IsEmpty()) return String();
    // An empty prefix would still give a colon, as in ":Page", so PrefixedName handles that case
    // before calling here.
    String qualified(prefix);
    qualified += ":";
    qualified += local;
    return qualified;
}

String XmlName::PrefixedName(const PrefixTable& table) const {
    if (namespaceName_.IsEmpty()) return GetLocalName();
    const auto mapping = table.find(namespaceName_);
    // A mapping without prefix declares the default namespace, whose names carry none.
    if (mapping == table.end() || mapping->second.IsNull() || mapping->second->Prefix().IsEmpty())
        return GetLocalName();
    return QualifiedName(mapping->second->Prefix());
}

XmlNamespace::XmlNamespace(const String& namespaceName, const String& schemaLocation)
    : namespaceName_(namespaceName), schemaLocation_(schemaLocation) {}

void XmlNamespace::Register(const ObjectRef<XmlName>& name) {
    if (name.IsNull()) return;
    names_.insert(name->GetLocalName(), name);
}

ObjectRef<XmlName> XmlNamespace::RegisterLocalName(const String& localName) {
    return names_.insert(localName, MakeRef<XmlName>(namespaceName_, localName))->second;
}

ObjectRef<XmlName> XmlNamespace::Lookup(const String& localName) const {
    const auto found = names_.find(localName);
    if (found != names_.end()) return found->second;
    // An empty handle on failure lets ResolveNamespace answer false instead of throwing.
    return ObjectRef<XmlName>(new (std::nothrow) XmlName(String()));
}

ObjectRef<XmlName> XmlNamespace::Resolve(const ObjectRef<XmlName>& name) const {
    if (name.IsNull()) return ObjectRef<XmlName>(new (std::nothrow) XmlName(String()));
    // Only the local name decides the match; the namespace part of the incoming name, which may be
    // a mere prefix, is not compared.
    return Lookup(name->GetLocalName());
}

XmlPrefixMapping::XmlPrefixMapping(const String& namespaceName, const String& prefix,
                                   const String& schemaLocation)
    : namespaceName_(namespaceName), schemaLocation_(schemaLocation), prefix_(prefix) {}

void XmlNamedEntity::SetName(const ObjectRef<XmlName>& name) {
    if (name_.IsNull() || name_->IsEmpty()) name_ = name;
}

bool XmlNamedEntity::ResolveNamespace(const ObjectRef<XmlNamespace>& ns) {
    if (ns.IsNull()) return false;
    // GetName is virtual, so a fallback name supplied by a derived class is resolved too, and the
    // result becomes the own name.
    ObjectRef<XmlName> resolved = ns->Resolve(GetName());
    if (resolved.IsNull()) return false;
    name_ = resolved;
    return true;
}

}  // namespace DWFXmlFramework
