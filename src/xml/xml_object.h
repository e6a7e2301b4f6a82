// The base classes of document elements and of their attributes.
#pragma once

#include <memory>

#include "util/ref_count.h"
#include "util/string.h"
#include "util/vector.h"
#include "xml/xml_name.h"

namespace DWFXmlObjects {

class XmlWriter;

using PrefixMappings = DWFUtil::Vector<DWFUtil::ObjectRef<DWFXmlFramework::XmlPrefixMapping>>;

class XmlObject : public DWFXmlFramework::XmlNamedEntity {
public:
    // The own name when it is set and not empty, otherwise the default name.
    const DWFUtil::ObjectRef<DWFXmlFramework::XmlName>& GetName() const override;
    virtual bool IsValid() const = 0;
    // Writes the element; the base writes nothing.
    virtual void Serialize(XmlWriter& writer) const;
    // The element's XML text as Serialize writes it, without declaration or line breaks.
    virtual DWFUtil::String ToXmlString() const;

    void SetDefaultName(const DWFUtil::String& rawName);
    void SetDefaultName(const DWFUtil::ObjectRef<DWFXmlFramework::XmlName>& name);

    const PrefixMappings& GetPrefixMappings() const { return prefixMappings_; }
    // Appends the non-empty handles after the mappings already held.
    void AddPrefixMappings(const PrefixMappings& mappings);
    // Removes the first mapping of the namespace; nothing for an empty namespace name.
    void RemovePrefixMapping(const DWFUtil::String& namespaceName);

    // Binds the element to the namespace: its mapping (only for a namespace with a schema
    // location) comes first among the element's declarations, replacing the mapping of
    // the namespace the element was bound to before, and the names are resolved.
    bool SetNamespace(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns,
                      const DWFUtil::String& prefix);

    void SetText(const DWFUtil::String& text) { text_ = text; }
    const DWFUtil::String& GetText() const { return text_; }

protected:
    XmlObject() = default;

private:
    PrefixMappings prefixMappings_;
    DWFUtil::String text_;
    DWFUtil::ObjectRef<DWFXmlFramework::XmlName> defaultName_;
};

// A named value that converts to and from its text form. The writer writes an attribute
// only when it has been set; a default value alone is never written.
class XmlAttributeObject : public DWFXmlFramework::XmlNamedEntity {
public:
    virtual DWFUtil::String GetValue() const = 0;
    // True when the attribute is not required or has been set.
    virtual bool IsValid() const;
    // False, with nothing changed, when the text is not acceptable.
    virtual bool SetValue(const DWFUtil::String& text) = 0;

    // Takes the source's value through its text; false when the source is not set.
    bool SetFrom(const XmlAttributeObject& source);

    bool IsRequired() const { return required_; }
    bool IsSet() const { return set_; }
    bool HasDefault() const { return hasDefault_; }

protected:
    XmlAttributeObject(const DWFUtil::String& name, bool required, bool hasDefault = false);
    // With a name object that may be shared (see SharedName).
    XmlAttributeObject(const DWFUtil::ObjectRef<DWFXmlFramework::XmlName>& name, bool required);

    void MarkSet() { set_ = true; }

private:
    bool required_;
    bool set_ = false;
    bool hasDefault_;
};

class XmlStringAttribute : public XmlAttributeObject {
public:
    explicit XmlStringAttribute(const DWFUtil::String& name, bool required = false);
    XmlStringAttribute(const DWFUtil::ObjectRef<DWFXmlFramework::XmlName>& name, bool required);
    // Optional, with a default value. The const char* form keeps a literal default from
    // converting to the bool of the constructor above.
    XmlStringAttribute(const DWFUtil::String& name, const DWFUtil::String& defaultValue);
    XmlStringAttribute(const DWFUtil::String& name, const char* defaultValue);

    // The value when set, otherwise the default value (empty when there is none).
    DWFUtil::String GetValue() const override { return CurrentValue(); }
    bool SetValue(const DWFUtil::String& text) override;
    const DWFUtil::String& CurrentValue() const { return IsSet() ? value_ : DefaultValue(); }

private:
    const DWFUtil::String& DefaultValue() const;

    // Most attributes have no default, and documents hold many attributes: the default
    // is kept apart, so an attribute without one does not carry an empty text for it.
    std::shared_ptr<const DWFUtil::String> defaultValue_;
    DWFUtil::String value_;
};

}  // namespace DWFXmlObjects
