// The string attributes of a manifest element, made, checked, written and bound from one
// description per class.
#pragma once

#include "util/ref_count.h"
#include "util/string.h"
#include "xml/xml_name.h"
#include "xml/xml_object.h"
#include "xml/xml_writer.h"

#include <array>
#include <cstddef>
#include <utility>

namespace DWFManifest {

enum class Need { Optional, Required };

// Bound attributes take the manifest namespace together with their element, and so are
// written with the element's prefix; the others stay unqualified.
enum class Binding { Plain, Bound };

struct AttributeDef {
    const char* name;
    Need need;
    Binding binding;
    // What the attribute reads as while it has not been set; it is still not written.
    const char* defaultValue = nullptr;
};

// The attributes in the order of their descriptions, which is the order they are written in.
template <size_t N>
class AttributeTable {
public:
    explicit AttributeTable(const AttributeDef (&defs)[N])
        : AttributeTable(defs, std::make_index_sequence<N>{}) {}

    DWFUtil::String Value(size_t index) const {
        const DWFXmlObjects::XmlStringAttribute& attribute = attributes_[index];
        if (attribute.IsSet() || defs_[index].defaultValue == nullptr)
            return attribute.CurrentValue();
        return DWFUtil::String(defs_[index].defaultValue);
    }
    bool IsSet(size_t index) const { return attributes_[index].IsSet(); }
    void Set(size_t index, const DWFUtil::String& value) { attributes_[index].SetValue(value); }

    bool AllValid() const {
        for (const DWFXmlObjects::XmlStringAttribute& attribute : attributes_) {
            if (!attribute.IsValid()) return false;
        }
        return true;
    }

    void WriteTo(DWFXmlObjects::XmlWriter& writer) const {
        for (const DWFXmlObjects::XmlStringAttribute& attribute : attributes_)
            writer.WriteAttribute(attribute);
    }

    // Only bound attributes are resolved: resolving a name the namespace does not know
    // would leave the attribute without a name.
    bool Bind(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) {
        bool resolved = true;
        for (size_t i = 0; i < N; ++i) {
            if (defs_[i].binding == Binding::Bound)
                resolved = attributes_[i].ResolveNamespace(ns) && resolved;
        }
        return resolved;
    }

private:
    template <size_t... I>
    AttributeTable(const AttributeDef (&defs)[N], std::index_sequence<I...>)
        : defs_(defs), attributes_{{Make(defs[I])...}} {}

    static DWFXmlObjects::XmlStringAttribute Make(const AttributeDef& def) {
        return DWFXmlObjects::XmlStringAttribute(DWFXmlFramework::SharedName(def.name),
                                                 def.need == Need::Required);
    }

    const AttributeDef* defs_;
    std::array<DWFXmlObjects::XmlStringAttribute, N> attributes_;
};

}  // namespace DWFManifest
