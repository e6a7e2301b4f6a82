// The string attributes of a manifest element, made, checked, written and bound from the
// class's description (manifest/manifest_description.h).
#pragma once

#include "manifest/manifest_description.h"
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

// Each described class gets <Class>Attributes: its Field enum, Count and defs, in the
// description's order.
#define PLINTARY_MANIFEST_FIELD(field, name, need, binding, unset) field,
#define PLINTARY_MANIFEST_DEF(field, name, need, binding, unset)                                   \
    AttributeDef{name, Need::need, Binding::binding, unset},
#define PLINTARY_MANIFEST_DESCRIBE(Class)                                                          \
    struct Class##Attributes {                                                                     \
        enum Field : size_t {                                                                      \
            PLINTARY_MANIFEST_ATTRIBUTES_##Class(PLINTARY_MANIFEST_FIELD) Count                    \
        };                                                                                         \
        static constexpr AttributeDef defs[] = {                                                   \
            PLINTARY_MANIFEST_ATTRIBUTES_##Class(PLINTARY_MANIFEST_DEF)};                          \
    };

PLINTARY_MANIFEST_DESCRIBED(PLINTARY_MANIFEST_DESCRIBE)

#undef PLINTARY_MANIFEST_DESCRIBE
#undef PLINTARY_MANIFEST_DEF
#undef PLINTARY_MANIFEST_FIELD

// The element name of each class, as PLINTARY_MANIFEST_ELEMENTS gives it.
template <class Class>
inline constexpr const char* kElementName = nullptr;
#define PLINTARY_MANIFEST_ELEMENT_NAME(Class, element)                                             \
    class Class;                                                                                   \
    template <>                                                                                    \
    inline constexpr const char* kElementName<Class> = element;
PLINTARY_MANIFEST_ELEMENTS(PLINTARY_MANIFEST_ELEMENT_NAME)
#undef PLINTARY_MANIFEST_ELEMENT_NAME

// The attributes in the order of their description, which is the order they are written in.
template <class Description>
class AttributeTable {
public:
    static constexpr size_t N = Description::Count;

    AttributeTable() : AttributeTable(std::make_index_sequence<N>{}) {}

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
    explicit AttributeTable(std::index_sequence<I...>) : attributes_{{Make(defs_[I])...}} {}

    static DWFXmlObjects::XmlStringAttribute Make(const AttributeDef& def) {
        return DWFXmlObjects::XmlStringAttribute(DWFXmlFramework::SharedName(def.name),
                                                 def.need == Need::Required);
    }

    static constexpr const AttributeDef* defs_ = Description::defs;
    std::array<DWFXmlObjects::XmlStringAttribute, N> attributes_;
};

}  // namespace DWFManifest
