/*
 * Expands the EDM description at compile time into one constant table per class, and implements
 * the elements that read those tables. An element knows only its class id and its store; names,
 * attribute counts and child slots are looked up in the tables through the id. Making an element
 * takes a block from the store and a hold on it, and dropping the last reference releases the
 * children, returns the blocks and gives the hold back. Set attribute values share one block that
 * is rebuilt whole on each change, while initial values are served straight from the tables.
 * Children are raw pointers, counted by hand when attached, replaced or cleared.
 */
#include "edm/edm_model.h"
#include "util/dwf_error.h"

#include "util/allocation.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

namespace DWFEDM {

using DWF::DwfResult;
using DWFUtil::ObjectRef;
using DWFUtil::String;

namespace {

// PLINTARY_EDM_INFO pastes its opening argument as it stands; these constants let that argument be
// the bare enumerator name.
constexpr EDMOpening WithDeclarations = EDMOpening::WithDeclarations;
constexpr EDMOpening Plain = EDMOpening::Plain;

// The description's tables, one set per class.
#define PLINTARY_EDM_ATTRIBUTE_INFO(name, initial, validity, position)                             \
    {#name, sizeof(#name) - 1, initial},
#define PLINTARY_EDM_ATTRIBUTE_POSITION(name, initial, validity, position) position,
#define PLINTARY_EDM_LIST_INFO(Child, Name, key) {EDMClassId::Child, true, #Name, key},
#define PLINTARY_EDM_SINGLE_INFO(Child, Name, key) {EDMClassId::Child, false, #Name, key},
// The expansions are pasted after a 0: a class with a list gives "0 +1 > 0", which is true, and
// one with only single children gives "0 > 0".
#define PLINTARY_EDM_COUNT_LIST(Child, Name, key) +1
#define PLINTARY_EDM_COUNT_NONE(Child, Name, key)

// Written positions turned into the written order of declaration indices. Each table of
// positions ends with a sentinel, which takes no part.
template <size_t N>
struct WrittenOrder {
    uint8_t indices[N];
};
// Inverts the positions: entry p of the result is the index of the attribute written at place p.
// Positions {2, 0, 1} plus the sentinel give {1, 2, 0}, so attribute 1 is written first and
// attribute 0 last. The result's own last entry stays 0 and lies beyond the attribute count.
template <size_t N>
constexpr WrittenOrder<N> OrderOf(const uint8_t (&positions)[N]) {
    WrittenOrder<N> order{};
    for (size_t i = 0; i + 1 < N; ++i) order.indices[positions[i]] = static_cast<uint8_t>(i);
    return order;
}

// Each array ends with a sentinel entry, so a class without attributes or children still gets a
// legal array of nonzero length. The counts subtract that entry, and loops must stop at the count,
// since the sentinel's name pointers are null.
#define PLINTARY_EDM_TABLES(Class, element, opening)                                               \
    constexpr EDMAttributeInfo Class##Attributes[] = {                                             \
        PLINTARY_EDM_ATTRIBUTES_##Class(PLINTARY_EDM_ATTRIBUTE_INFO){nullptr, 0, {}}};             \
    constexpr uint8_t Class##Positions[] = {                                                       \
        PLINTARY_EDM_ATTRIBUTES_##Class(PLINTARY_EDM_ATTRIBUTE_POSITION) 0};                       \
    constexpr auto Class##Written = OrderOf(Class##Positions);                                     \
    constexpr EDMChildInfo Class##Children[] = {                                                   \
        PLINTARY_EDM_CHILDREN_##Class(PLINTARY_EDM_LIST_INFO, PLINTARY_EDM_SINGLE_INFO){           \
            EDMClassId::Class, false, nullptr, nullptr}};                                          \
    constexpr uint8_t Class##AttributeCount = std::size(Class##Attributes) - 1;                    \
    constexpr uint8_t Class##ChildCount = std::size(Class##Children) - 1;                          \
    constexpr bool Class##HasList =                                                                \
        0 PLINTARY_EDM_CHILDREN_##Class(PLINTARY_EDM_COUNT_LIST, PLINTARY_EDM_COUNT_NONE) > 0;
PLINTARY_EDM_CLASSES(PLINTARY_EDM_TABLES)
#undef PLINTARY_EDM_TABLES

#define PLINTARY_EDM_INFO(Class, element, opening)                                                 \
    EDMClassInfo{EDMClassId::Class,                                                                \
                 element,                                                                          \
                 opening,                                                                          \
                 Class##Attributes,                                                                \
                 Class##AttributeCount,                                                            \
                 Class##Written.indices,                                                           \
                 Class##Children,                                                                  \
                 Class##ChildCount,                                                                \
                 Class##HasList,                                                                   \
                 static_cast<uint8_t>(Class##ChildCount - (Class##HasList ? 1 : 0))},
constexpr EDMClassInfo kClasses[] = {PLINTARY_EDM_CLASSES(PLINTARY_EDM_INFO)};
#undef PLINTARY_EDM_INFO

#undef PLINTARY_EDM_COUNT_NONE
#undef PLINTARY_EDM_COUNT_LIST
#undef PLINTARY_EDM_SINGLE_INFO
#undef PLINTARY_EDM_LIST_INFO
#undef PLINTARY_EDM_ATTRIBUTE_POSITION
#undef PLINTARY_EDM_ATTRIBUTE_INFO

static_assert(std::size(kClasses) == kEDMClassCount);

// Every written order is a permutation of the declaration indices, and the classes are
// listed in the order of their ids.
constexpr bool WellFormed() {
    for (size_t c = 0; c < kEDMClassCount; ++c) {
        const EDMClassInfo& info = kClasses[c];
        if (static_cast<size_t>(info.id) != c) return false;
        // SetValue builds a stack array of kMaxAttributes entries, and SetValues reads one entry
        // per attribute from it, so no class may exceed that limit.
        if (info.attributeCount > EDMElement::kMaxAttributes) return false;
        bool seen[256] = {};
        for (uint32_t i = 0; i < info.attributeCount; ++i) {
            const uint8_t index = info.writtenOrder[i];
            // Since there are as many entries as attributes, indices that are all in range and
            // never repeat cannot leave one out.
            if (index >= info.attributeCount || seen[index]) return false;
            seen[index] = true;
        }
    }
    return true;
}
static_assert(WellFormed(), "a written order repeats or misses an attribute");

// Gives back one reference that the element's raw child pointers held. Null is accepted so that
// empty single slots need no test at the call. The count is a plain integer, so threads sharing an
// element need their own locking.
void Release(EDMElement* element) {
    if (element == nullptr) return;
    element->DecRef();
    if (element->UnReferenced()) element->DestroyUnreferenced();
}

// The shared name objects of each class's element, made once.
const ObjectRef<DWFXmlFramework::XmlName>& ElementNameOf(EDMClassId id) {
    // The array is built on the first call and never deleted, so the references handed out stay
    // good until the process ends, even during static destruction.
    static const auto* names = [] {
        auto* made = new ObjectRef<DWFXmlFramework::XmlName>[kEDMClassCount];
        for (size_t i = 0; i < kEDMClassCount; ++i)
            made[i] = DWFXmlFramework::SharedName(kClasses[i].elementName);
        return made;
    }();
    return names[static_cast<size_t>(id)];
}

}  // namespace

// The id is used directly as the table index, which holds because WellFormed checks that entry c
// has id c.
const EDMClassInfo& InfoOf(EDMClassId id) { return kClasses[static_cast<size_t>(id)]; }

int EDMClassInfo::AttributeIndex(std::string_view xmlName) const {
    for (uint32_t i = 0; i < attributeCount; ++i) {
        if (attributes[i].nameLength == xmlName.size() &&
            std::memcmp(attributes[i].xmlName, xmlName.data(), xmlName.size()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// An entry with an empty JSON key is skipped, so looking up the empty key gives null and never the
// unnamed list.
const EDMChildInfo* EDMClassInfo::ChildByKey(std::string_view key) const {
    for (uint32_t i = 0; i < childCount; ++i) {
        if (children[i].jsonKey[0] != 0 && key == children[i].jsonKey) return &children[i];
    }
    return nullptr;
}

// When no class matches, id is left as it was, so callers must look at the result first.
bool ClassOfElement(std::string_view elementName, EDMClassId& id) {
    for (const EDMClassInfo& info : kClasses) {
        if (elementName == info.elementName) {
            id = info.id;
            return true;
        }
    }
    return false;
}

// ---- The element's extras --------------------------------------------------------------

struct EDMElement::Extras {
    ObjectRef<DWFXmlFramework::XmlName> name;
    String text;
    DWFXmlObjects::PrefixMappings mappings;
};

// ---- Making and destroying -------------------------------------------------------------

EDMElement::EDMElement(EDMClassId id, EDMStore& store) : class_(id), store_(&store) {
    // The slots lie in raw memory just behind the object. They must be null before any use,
    // because SetSingle and ClearSingle release whatever they find there.
    std::fill_n(Singles(), Info().singleCount, nullptr);
}

// With two single children and 8-byte pointers this is sizeof(EDMElement) + 16. Singles() finds
// the slots directly after the EDMElement part, so the typed classes must not add fields of their
// own.
size_t EDMElement::SizeOf(const EDMClassInfo& info) {
    return sizeof(EDMElement) + info.singleCount * sizeof(EDMElement*);
}

ObjectRef<EDMElement> EDMElement::New(EDMClassId id) {
    EDMStore* store = EDMStore::Create();
    store->Hold();  // kept while the first element is made, and freed if it cannot be
    try {
        // MakeIn takes a second hold for the element, so the Let that follows leaves the store
        // alive exactly as long as elements need it.
        ObjectRef<EDMElement> made = MakeIn(*store, id);
        store->Let();
        return made;
    } catch (...) {
        store->Let();
        throw;
    }
}

ObjectRef<EDMElement> EDMElement::Make(EDMClassId id) const { return MakeIn(*store_, id); }

ObjectRef<EDMElement> EDMElement::MakeIn(EDMStore& store, EDMClassId id) {
    void* memory = store.Allocate(SizeOf(InfoOf(id)));
    EDMElement* element = nullptr;
    switch (id) {
// Constructs the typed class itself, not a bare EDMElement; the static_casts in the typed
// accessors and in NewElement rely on that.
#define PLINTARY_EDM_CONSTRUCT(Class, element_, opening)                                           \
    case EDMClassId::Class: element = new (memory) Class(store); break;
        PLINTARY_EDM_CLASSES(PLINTARY_EDM_CONSTRUCT)
#undef PLINTARY_EDM_CONSTRUCT
    }
    // One hold per element, matched by the Let in DestroyUnreferenced. It is taken only after the
    // allocation, so a failed allocation leaves nothing to undo.
    store.Hold();
    return element;
}

// Children go first, while the class table and store are still reachable through the members; a
// child losing its last reference here is destroyed in turn. No destructor runs, so any new member
// that owns something must be released here by hand.
void EDMElement::DestroyUnreferenced() {
    ClearList();
    for (uint32_t slot = 0; slot < Info().singleCount; ++slot) ClearSingle(slot);
    if (values_ != nullptr) store_->Free(values_, ValuesSize());
    delete extras_;
    // The pointer is copied out because Free ends the life of this element, and Let comes last
    // because it may end the life of the store.
    EDMStore* store = store_;
    store->Free(this, SizeOf(Info()));
    store->Let();
}

// Counts neither the children's own blocks nor the extras, which are allocated with new outside
// the store.
size_t EDMElement::Footprint() const {
    size_t bytes = SizeOf(Info()) + listCapacity_ * sizeof(EDMElement*);
    if (values_ != nullptr) bytes += ValuesSize();
    return bytes;
}

// ---- Attributes -------------------------------------------------------------------------

size_t EDMElement::ValuesSize() const {
    const uint32_t count = AttributeCount();
    // The last end offset is also the number of text bytes. Needs an existing value block, and so
    // at least one attribute, since SetValues makes no block for a class without any. Three
    // attributes holding 5 bytes in all take 12 + 5 = 17.
    return count * sizeof(uint32_t) + ValueEnd(count - 1);
}

bool EDMElement::HoldsInitialValue(uint32_t index) const {
    return values_ == nullptr || (values_[index] & kInitial) != 0;
}

// A set value is returned as a view into the value block, so it lasts only until the next SetValue
// or SetValues on this element, or until the element is destroyed.
std::string_view EDMElement::Value(uint32_t index) const {
    if (HoldsInitialValue(index)) return Info().attributes[index].initialValue;
    return std::string_view(ValueBytes() + ValueStart(index), ValueEnd(index) - ValueStart(index));
}

// Entries left default-constructed have a null data pointer, which SetValues takes as "leave as it
// is". The index must be below AttributeCount().
void EDMElement::SetValue(uint32_t index, std::string_view value) {
    std::string_view values[kMaxAttributes];
    // A value of length 0 still needs a pointer that says "set".
    values[index] = value.data() == nullptr ? std::string_view("", 0) : value;
    SetValues(values);
}

// The new block is laid out in one pass: for each attribute its new value, its old one
// or nothing (the initial value).
void EDMElement::SetValues(const std::string_view* values) {
    const uint32_t count = AttributeCount();
    if (count == 0) return;
    // Summed in 64 bits so that the limit test sees the true total. The top bit of each offset is
    // the kInitial flag, which leaves 31 bits for the offset. The throw comes before anything has
    // changed.
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (values[i].data() != nullptr) total += values[i].size();
        else if (!HoldsInitialValue(i)) total += Value(i).size();
    }
    if (total > kOffsetMask) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    const size_t size = count * sizeof(uint32_t) + total;
    auto* block = static_cast<uint32_t*>(store_->Allocate(size));
    char* bytes = reinterpret_cast<char*>(block + count);
    uint32_t end = 0;
    for (uint32_t i = 0; i < count; ++i) {
        std::string_view text;
        bool set = true;
        if (values[i].data() != nullptr) text = values[i];
        else if (!HoldsInitialValue(i)) text = Value(i);
        else set = false;
        if (!text.empty()) std::memcpy(bytes + end, text.data(), text.size());
        end += static_cast<uint32_t>(text.size());
        // An attribute left at its initial value still records the running end, because the next
        // one starts there. With "ab" set at 0, nothing at 1 and "xyz" at 2, the entries are 2, 2
        // with kInitial, and 5, so value 2 spans bytes 2 to 5.
        block[i] = end | (set ? 0 : kInitial);
    }
    // The old block is freed only after copying, since kept values, and possibly the caller's new
    // ones, are views into it. ValuesSize reads the old offsets, so it must run before values_ is
    // replaced.
    if (values_ != nullptr) store_->Free(values_, ValuesSize());
    values_ = block;
}

// An unknown name gives the same empty text as an attribute whose value is empty; use
// AttributeIndex to tell them apart.
std::string_view EDMElement::Get(std::string_view xmlName) const {
    const int index = Info().AttributeIndex(xmlName);
    return index < 0 ? std::string_view() : Value(static_cast<uint32_t>(index));
}

bool EDMElement::Set(std::string_view xmlName, std::string_view value) {
    const int index = Info().AttributeIndex(xmlName);
    if (index < 0) return false;
    SetValue(static_cast<uint32_t>(index), value);
    return true;
}

// ---- Children ----------------------------------------------------------------------------

bool EDMElement::Accepts(const EDMChildInfo* slot, const EDMElement* child) const {
    return slot != nullptr && child != nullptr && child->class_ == slot->childClass;
}

DwfResult::Enum EDMElement::Append(EDMElement* child) {
    if (!Accepts(Info().ListChild(), child)) return DwfResult::Invalid_Argument_Error;
    // Growing may throw, so it comes before the child is counted; a failure then leaves both the
    // list and the child's count as they were.
    if (listCount_ == listCapacity_) GrowList();
    child->IncRef();
    list_[listCount_++] = child;
    return DwfResult::Success;
}

void EDMElement::GrowList() {
    // Capacity runs 0, 2, 4, 8 and so on. Doubling 2^31 wraps to 0 in 32 bits, which the next test
    // catches.
    const uint32_t capacity = listCapacity_ == 0 ? 2 : listCapacity_ * 2;
    if (capacity < listCapacity_) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    auto* grown = static_cast<EDMElement**>(store_->Allocate(capacity * sizeof(EDMElement*)));
    // The pointers move together with the references they stand for, so no count changes.
    if (listCount_ > 0) std::memcpy(grown, list_, listCount_ * sizeof(EDMElement*));
    store_->Free(list_, listCapacity_ * sizeof(EDMElement*));
    list_ = grown;
    listCapacity_ = capacity;
}

// The list is detached before any child is released, so code reached through a child's destruction
// finds this element already empty and consistent.
void EDMElement::ClearList() {
    EDMElement** list = list_;
    const uint32_t count = listCount_;
    const uint32_t capacity = listCapacity_;
    list_ = nullptr;
    listCount_ = 0;
    listCapacity_ = 0;
    for (uint32_t i = 0; i < count; ++i) Release(list[i]);
    store_->Free(list, capacity * sizeof(EDMElement*));
}

DwfResult::Enum EDMElement::SetSingle(uint32_t slot, EDMElement* child) {
    // The slot is tested first because Single does no range check of its own.
    if (slot >= Info().singleCount || !Accepts(&Info().Single(slot), child))
        return DwfResult::Invalid_Argument_Error;
    // The new child is counted before the old one is released, so putting the same child in again
    // is harmless: a count of 1 goes to 2 and back to 1 instead of touching 0.
    child->IncRef();
    Release(std::exchange(Singles()[slot], child));
    return DwfResult::Success;
}

// The slot must be below singleCount, as it is not checked here. Clearing an empty slot does
// nothing.
void EDMElement::ClearSingle(uint32_t slot) { Release(std::exchange(Singles()[slot], nullptr)); }

// ---- What a read document may add ------------------------------------------------------

EDMElement::Extras& EDMElement::OwnExtras() {
    // Made on first need, so the setters below return early where there is nothing to record and
    // most calls on plain elements cost no extra allocation.
    if (extras_ == nullptr) extras_ = DWFUtil::Allocating([] { return new Extras(); });
    return *extras_;
}

const ObjectRef<DWFXmlFramework::XmlName>& EDMElement::GetName() const {
    if (extras_ != nullptr && !extras_->name.IsNull() && !extras_->name->IsEmpty())
        return extras_->name;
    return ElementNameOf(class_);
}

void EDMElement::SetName(const ObjectRef<DWFXmlFramework::XmlName>& name) {
    if (name.IsNull() || name == ElementNameOf(class_)) return;
    // An equal name is skipped only while there is no extras record; an existing record may hold
    // an earlier name that this one has to replace.
    if (extras_ == nullptr && name->RawName() == Info().elementName) return;
    OwnExtras().name = name;
}

const String& EDMElement::GetText() const {
    static const String none;
    return extras_ == nullptr ? none : extras_->text;
}

void EDMElement::SetText(const String& text) {
    // With a record present, an empty text is stored after all, as it may have to overwrite an
    // earlier one.
    if (extras_ == nullptr && text.IsEmpty()) return;
    OwnExtras().text = text;
}

const DWFXmlObjects::PrefixMappings& EDMElement::GetPrefixMappings() const {
    static const DWFXmlObjects::PrefixMappings none;
    return extras_ == nullptr ? none : extras_->mappings;
}

// Appends to the mappings already held, without looking for duplicates, and drops null entries so
// that readers of the list need not test for them.
void EDMElement::AddPrefixMappings(const DWFXmlObjects::PrefixMappings& mappings) {
    if (mappings.empty()) return;
    Extras& extras = OwnExtras();
    for (const auto& mapping : mappings)
        if (!mapping.IsNull()) extras.mappings.push_back(mapping);
}

}  // namespace DWFEDM
