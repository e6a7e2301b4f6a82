/*
 * Implements what XML elements and attributes share: choosing an element's name, keeping its
 * prefix declarations in order, turning it into text, and tracking whether an attribute has been
 * set. Binding an element to a namespace changes both its declarations and its name, so those two
 * steps depend on their order. String attributes fall back to a separately held default until a
 * value is set.
 */
#include "xml/xml_object.h"

#include "util/allocation.h"
#include "util/byte_sink.h"
#include "util/make_ref.h"
#include "xml/xml_writer.h"

#include <string>
#include <utility>

namespace DWFXmlObjects {

using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFXmlFramework::XmlName;
using DWFXmlFramework::XmlNamespace;
using DWFXmlFramework::XmlPrefixMapping;

const ObjectRef<XmlName>& XmlObject::GetName() const {
    const ObjectRef<XmlName>& own = OwnName();
    if (!own.IsNull() && !own->IsEmpty()) return own;
    // This handle may itself be empty when no default was given, so callers test it before use.
    return defaultName_;
}

void XmlObject::Serialize(XmlWriter&) const {}

String XmlObject::ToXmlString() const {
    std::string text;
    DWFUtil::StringSink output(text);
    {
        XmlWriter writer(output);
        Serialize(writer);
        writer.Flush();
    }
    return String::FromUtf8(text);
}

void XmlObject::SetDefaultName(const String& rawName) { defaultName_ = MakeRef<XmlName>(rawName); }

void XmlObject::SetDefaultName(const ObjectRef<XmlName>& name) { defaultName_ = name; }

void XmlObject::AddPrefixMappings(const PrefixMappings& mappings) {
    for (const ObjectRef<XmlPrefixMapping>& mapping : mappings) {
        if (!mapping.IsNull()) prefixMappings_.push_back(mapping);
    }
}

void XmlObject::RemovePrefixMapping(const String& namespaceName) {
    if (namespaceName.IsEmpty()) return;
    for (ObjectRef<XmlPrefixMapping>& mapping : prefixMappings_) {
        if (!mapping.IsNull() && mapping->NamespaceName() == namespaceName) {
            // Erasing shifts the entries under the loop, so the loop must end here; a second
            // mapping of the same namespace stays.
            prefixMappings_.erase(&mapping);
            return;
        }
    }
}

bool XmlObject::SetNamespace(const ObjectRef<XmlNamespace>& ns, const String& prefix) {
    const ObjectRef<XmlName>& current = GetName();
    // The old namespace name is needed to find the old mapping, so this runs before
    // ResolveNamespace replaces the name. The mapping goes even when the new namespace has no
    // schema location and adds none.
    if (!current.IsNull()) RemovePrefixMapping(current->NamespaceName());
    if (!ns.IsNull() && !ns->SchemaLocation().IsEmpty()) {
        // The list is rebuilt to put the new mapping in front: with A and B held and A bound
        // before, binding C leaves B after the removal and then gives C, B.
        PrefixMappings mappings;
        mappings.push_back(
            MakeRef<XmlPrefixMapping>(ns->NamespaceName(), prefix, ns->SchemaLocation()));
        for (const ObjectRef<XmlPrefixMapping>& mapping : prefixMappings_)
            mappings.push_back(mapping);
        prefixMappings_ = std::move(mappings);
    }
    return ResolveNamespace(ns);
}

XmlAttributeObject::XmlAttributeObject(const String& name, bool required, bool hasDefault)
    : XmlNamedEntity(MakeRef<XmlName>(name)), required_(required), hasDefault_(hasDefault) {}

bool XmlAttributeObject::IsValid() const { return !required_ || set_; }

bool XmlAttributeObject::SetFrom(const XmlAttributeObject& source) {
    // A source that has only a default counts as not set, so its default is not turned into a
    // value that would be written.
    if (!source.IsSet()) return false;
    return SetValue(source.GetValue());
}

XmlAttributeObject::XmlAttributeObject(const ObjectRef<XmlName>& name, bool required)
    : XmlNamedEntity(name), required_(required), hasDefault_(false) {}

XmlStringAttribute::XmlStringAttribute(const String& name, bool required)
    : XmlAttributeObject(name, required) {}

XmlStringAttribute::XmlStringAttribute(const ObjectRef<XmlName>& name, bool required)
    : XmlAttributeObject(name, required) {}

XmlStringAttribute::XmlStringAttribute(const String& name, const String& defaultValue)
    : XmlAttributeObject(name, false, true),
      defaultValue_(
          DWFUtil::Allocating([&] { return std::make_shared<const String>(defaultValue); })) {}

const String& XmlStringAttribute::DefaultValue() const {
    // Callers receive a reference, so the empty text must outlive the call.
    static const String none;
    return defaultValue_ ? *defaultValue_ : none;
}

XmlStringAttribute::XmlStringAttribute(const String& name, const char* defaultValue)
    : XmlStringAttribute(name, String(defaultValue)) {}

bool XmlStringAttribute::SetValue(const String& text) {
    // The mark follows the copy, so a copy that throws does not leave the attribute newly marked
    // as set. Empty text counts as a value too and hides the default.
    value_ = text;
    MarkSet();
    return true;
}

}  // namespace DWFXmlObjects
