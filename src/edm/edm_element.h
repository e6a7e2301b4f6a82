// One element of the EDM tree, whatever its class: the class's description (names,
// attributes with their initial values, children), the attribute values that differ from
// the initial ones, at most one list of children and the single children. The typed
// classes of edm_model.h add accessors only.
//
// Storage is compact: an element is one block of its tree's store, and all the values it
// holds share a second block (their end offsets, then their UTF-8 bytes); a value that was
// never set is not stored at all, its initial text stays in the description. What only
// documents read from a package can carry (a prefixed element name, character content,
// namespace declarations) lives in a side record that other elements do not have.
//
// Elements are counted like any shared object (ObjectRef); the last reference gives the
// element back to its store. Parents hold their children, never the reverse. Children
// made by an element (Make) come from the element's store; a child from another store may
// be attached too, it keeps its own store alive.
#pragma once

#include "edm/edm_description.h"
#include "edm/edm_store.h"
#include "util/dwf_result.h"
#include "util/ref_count.h"
#include "util/string.h"
#include "xml/xml_name.h"
#include "xml/xml_object.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace DWFEDM {

enum class EDMClassId : uint8_t {
#define PLINTARY_EDM_CLASS_ID(Class, element, opening) Class,
    PLINTARY_EDM_CLASSES(PLINTARY_EDM_CLASS_ID)
#undef PLINTARY_EDM_CLASS_ID
};
constexpr size_t kEDMClassCount = 0
#define PLINTARY_EDM_COUNT_CLASS(Class, element, opening) +1
    PLINTARY_EDM_CLASSES(PLINTARY_EDM_COUNT_CLASS)
#undef PLINTARY_EDM_COUNT_CLASS
    ;

enum class EDMOpening : uint8_t {
    WithDeclarations,  // the element's own declarations; every prefix forgotten at its end
    Plain,
};

struct EDMAttributeInfo {
    const char* xmlName;
    uint8_t nameLength;
    std::string_view initialValue;
};

struct EDMChildInfo {
    EDMClassId childClass;
    bool isList;
    const char* name;     // as in Add<name>, Set<name>
    const char* jsonKey;  // empty for the list of a class without attributes
};

struct EDMClassInfo {
    EDMClassId id;
    const char* elementName;
    EDMOpening opening;
    const EDMAttributeInfo* attributes;  // in declaration order
    uint8_t attributeCount;
    const uint8_t* writtenOrder;   // declaration indices in the order they are written
    const EDMChildInfo* children;  // in field order: the list (if any), then the singles
    uint8_t childCount;
    bool hasList;
    uint8_t singleCount;

    // The index of the attribute of that XML name, or -1.
    int AttributeIndex(std::string_view xmlName) const;
    // The child entry, list or single, under its JSON key; null when none.
    const EDMChildInfo* ChildByKey(std::string_view key) const;
    const EDMChildInfo* ListChild() const { return hasList ? &children[0] : nullptr; }
    const EDMChildInfo& Single(uint32_t slot) const { return children[(hasList ? 1 : 0) + slot]; }
};

const EDMClassInfo& InfoOf(EDMClassId id);
// The class whose element has this (unprefixed) name; false when none has.
bool ClassOfElement(std::string_view elementName, EDMClassId& id);

class EDMElement {
public:
    // No class has more attributes.
    static constexpr uint32_t kMaxAttributes = 32;

    EDMElement(const EDMElement&) = delete;
    EDMElement& operator=(const EDMElement&) = delete;

    EDMClassId ClassId() const { return class_; }
    const EDMClassInfo& Info() const { return InfoOf(class_); }

    // ---- Attributes, by declaration index --------------------------------------------
    uint32_t AttributeCount() const { return Info().attributeCount; }
    // The current value: the set one, or the initial text.
    std::string_view Value(uint32_t index) const;
    bool HoldsInitialValue(uint32_t index) const;
    // Stores UTF-8 text (taken as it is; callers repair foreign text first).
    void SetValue(uint32_t index, std::string_view value);
    // Sets several values at once, one pass over the element's values: values[i] with a
    // null data pointer leaves attribute i as it is.
    void SetValues(const std::string_view* values);
    // By XML name, for callers that have one: the empty text, or false with nothing
    // changed, for a name the class does not have.
    std::string_view Get(std::string_view xmlName) const;
    bool Set(std::string_view xmlName, std::string_view value);

    // ---- Children ----------------------------------------------------------------------
    uint32_t ListCount() const { return listCount_; }
    EDMElement* ListAt(uint32_t index) const { return index < listCount_ ? list_[index] : nullptr; }
    // Invalid_Argument_Error, with nothing changed, for a null child or one of another
    // class than the list's (or for a class without list).
    DWF::DwfResult::Enum Append(EDMElement* child);
    void ClearList();
    EDMElement* SingleAt(uint32_t slot) const { return Singles()[slot]; }
    // Replaces (and releases) the child in the slot; Invalid_Argument_Error for a null
    // child or one of another class.
    DWF::DwfResult::Enum SetSingle(uint32_t slot, EDMElement* child);
    void ClearSingle(uint32_t slot);

    // ---- What a read document may add ----------------------------------------------
    // The name as read when it differs from the class's (a prefixed name); else the
    // class's shared name.
    const DWFUtil::ObjectRef<DWFXmlFramework::XmlName>& GetName() const;
    void SetName(const DWFUtil::ObjectRef<DWFXmlFramework::XmlName>& name);
    const DWFUtil::String& GetText() const;
    void SetText(const DWFUtil::String& text);
    const DWFXmlObjects::PrefixMappings& GetPrefixMappings() const;
    void AddPrefixMappings(const DWFXmlObjects::PrefixMappings& mappings);

    // ---- Making and counting -----------------------------------------------------------
    // A new element of the class in a store of its own.
    static DWFUtil::ObjectRef<EDMElement> New(EDMClassId id);
    // A new element of the class in this element's store.
    DWFUtil::ObjectRef<EDMElement> Make(EDMClassId id) const;
    EDMStore& Store() const { return *store_; }

    void IncRef() { ++references_; }
    void DecRef() { --references_; }
    int UnReferenced() const { return references_ == 0 ? 1 : 0; }
    void DestroyUnreferenced();
    int32_t ReferenceCount() const { return static_cast<int32_t>(references_); }

    // Bytes the element's own blocks take in its store (values and list included).
    size_t Footprint() const;

protected:
    EDMElement(EDMClassId id, EDMStore& store);
    ~EDMElement() = default;

private:
    struct Extras;
    static constexpr uint32_t kInitial = 0x80000000u;
    static constexpr uint32_t kOffsetMask = 0x7FFFFFFFu;

    static size_t SizeOf(const EDMClassInfo& info);
    static DWFUtil::ObjectRef<EDMElement> MakeIn(EDMStore& store, EDMClassId id);
    EDMElement** Singles() const {
        return reinterpret_cast<EDMElement**>(const_cast<EDMElement*>(this) + 1);
    }
    uint32_t ValueEnd(uint32_t index) const { return values_[index] & kOffsetMask; }
    uint32_t ValueStart(uint32_t index) const { return index == 0 ? 0 : ValueEnd(index - 1); }
    size_t ValuesSize() const;
    const char* ValueBytes() const {
        return reinterpret_cast<const char*>(values_ + AttributeCount());
    }
    Extras& OwnExtras();
    bool Accepts(const EDMChildInfo* slot, const EDMElement* child) const;
    void GrowList();

    uint32_t references_ = 0;
    EDMClassId class_;
    EDMStore* store_;
    uint32_t* values_ = nullptr;  // null while every value is the initial one
    Extras* extras_ = nullptr;
    EDMElement** list_ = nullptr;
    uint32_t listCount_ = 0;
    uint32_t listCapacity_ = 0;
    // The single children follow the element in its block.
};

// A new element of a typed class, in a store of its own or beside another element.
template <class T>
DWFUtil::ObjectRef<T> NewElement() {
    return static_cast<T*>(EDMElement::New(T::Id).Object());
}
template <class T>
DWFUtil::ObjectRef<T> NewElementBeside(const EDMElement& neighbour) {
    return static_cast<T*>(neighbour.Make(T::Id).Object());
}

}  // namespace DWFEDM
