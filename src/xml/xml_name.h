// Names of elements and attributes, the vocabularies (namespaces) they belong to, and the
// prefix bindings used to write and read namespace declarations.
#pragma once

#include "util/map.h"
#include "util/ref_count.h"
#include "util/string.h"

namespace DWFXmlFramework {

class XmlPrefixMapping;

// Namespace name → the mapping whose prefix is written before names of that namespace.
using PrefixTable = DWFUtil::Map<DWFUtil::String, DWFUtil::ObjectRef<XmlPrefixMapping>>;

class XmlName : public DWFUtil::RefCount {
public:
    explicit XmlName(const DWFUtil::String& rawName);
    XmlName(const DWFUtil::String& namespaceName, const DWFUtil::String& localName);
    XmlName(const DWFUtil::String& namespaceName, const DWFUtil::String& localName,
            const DWFUtil::String& rawName);

    // For a registered name the namespace's name; for a name read from a document the
    // prefix written before the colon.
    const DWFUtil::String& NamespaceName() const { return namespaceName_; }
    // The local name as stored, which is empty for a name made from a raw name only.
    const DWFUtil::String& LocalNameField() const { return localName_; }
    const DWFUtil::String& RawName() const { return rawName_; }

    // The local name, or the raw name when neither namespace name nor local name is set.
    const DWFUtil::String& GetLocalName() const;
    bool IsEmpty() const { return GetLocalName().IsEmpty(); }

    // "prefix:local", or the empty string for a name without local name.
    DWFUtil::String QualifiedName(const DWFUtil::String& prefix) const;
    // The qualified name under the prefix the table binds to this name's namespace, or
    // the bare local name when the table binds none.
    DWFUtil::String PrefixedName(const PrefixTable& table) const;

private:
    DWFUtil::String namespaceName_;
    DWFUtil::String localName_;
    DWFUtil::String rawName_;
};

class XmlNamespace : public DWFUtil::RefCount {
public:
    explicit XmlNamespace(const DWFUtil::String& namespaceName = DWFUtil::String(),
                          const DWFUtil::String& schemaLocation = DWFUtil::String());

    const DWFUtil::String& NamespaceName() const { return namespaceName_; }
    const DWFUtil::String& SchemaLocation() const { return schemaLocation_; }

    // Files the name under its local name; a local name registered earlier keeps its
    // first name. Empty handles are ignored.
    void Register(const DWFUtil::ObjectRef<XmlName>& name);
    // Registers a name of this namespace with the given local name and answers the name
    // now registered under it.
    DWFUtil::ObjectRef<XmlName> RegisterLocalName(const DWFUtil::String& localName);

    // The shared name registered under the local name; for an unregistered one a fresh
    // empty name that is not added to the table. Empty when memory runs out.
    DWFUtil::ObjectRef<XmlName> Lookup(const DWFUtil::String& localName) const;
    // Lookup of the name's local name; a fresh empty name for an empty handle.
    DWFUtil::ObjectRef<XmlName> Resolve(const DWFUtil::ObjectRef<XmlName>& name) const;

private:
    DWFUtil::String namespaceName_;
    DWFUtil::String schemaLocation_;
    DWFUtil::Map<DWFUtil::String, DWFUtil::ObjectRef<XmlName>> names_;
};

class XmlPrefixMapping : public DWFUtil::RefCount {
public:
    XmlPrefixMapping(const DWFUtil::String& namespaceName, const DWFUtil::String& prefix,
                     const DWFUtil::String& schemaLocation);

    const DWFUtil::String& NamespaceName() const { return namespaceName_; }
    const DWFUtil::String& SchemaLocation() const { return schemaLocation_; }
    const DWFUtil::String& Prefix() const { return prefix_; }

private:
    DWFUtil::String namespaceName_;
    DWFUtil::String schemaLocation_;
    DWFUtil::String prefix_;
};

// The one name object for a text, made on first request and kept for the whole process.
// Classes whose every instance carries the same element and attribute names share these
// instead of making a name per instance. Shared names are not counted, so handles to them
// may be copied on any thread.
DWFUtil::ObjectRef<XmlName> SharedName(const char* rawName);

// Something named by an XmlName: the base of XML objects and attributes.
class XmlNamedEntity : public DWFUtil::RefCount {
public:
    virtual const DWFUtil::ObjectRef<XmlName>& GetName() const { return name_; }
    // Adopts the name only while the entity's own name is missing or empty.
    virtual void SetName(const DWFUtil::ObjectRef<XmlName>& name);
    // Replaces the own name by the namespace's shared name for the same local name (an
    // empty name when it is not registered); false only when no name could be made.
    virtual bool ResolveNamespace(const DWFUtil::ObjectRef<XmlNamespace>& ns);

protected:
    XmlNamedEntity() = default;
    explicit XmlNamedEntity(const DWFUtil::ObjectRef<XmlName>& name) : name_(name) {}

    const DWFUtil::ObjectRef<XmlName>& OwnName() const { return name_; }

private:
    DWFUtil::ObjectRef<XmlName> name_;
};

}  // namespace DWFXmlFramework
