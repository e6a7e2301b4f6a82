/*
 * Pairs the elements of two EDM trees list by list and reports what was removed, changed or added.
 * DiffTrees compares the roots' own attributes, then hands their children to a Differ:
 * CompareChildren finds the lists, CompareLists pairs elements by key through a hash table, and
 * Compare goes into each pair and calls CompareChildren again. Results travel up through an emit
 * callback: top-level changes go straight to the sink, deeper ones are gathered in their parent's
 * change. Changes hold pointers and views rather than copies, so both trees must stay alive while
 * a change is in use.
 */
#include "inspect/tree_diff.h"

#include "automation/property_table.h"

#include <functional>
#include <unordered_map>

namespace DWFInspect {

using DWFEDM::EDMAttachment;
using DWFEDM::EDMChildInfo;
using DWFEDM::EDMClassId;
using DWFEDM::EDMClassInfo;
using DWFEDM::EDMElement;

namespace {

// Attribute indexes subscript a class's attribute table and so start at 0; -1 can never be one of
// them.
constexpr int kNone = -1;

// What identifies an element of a list, and what names it.
struct ListKey {
    EDMClassId id;
    const char* word;
    int first;
    int second;    // kNone for a key of one attribute
    int quantity;  // shown with an added or removed element
    int content;   // the attribute that names the element's bytes
};

// Lookup is by class, so the order of rows plays no part, but a class may have only one row.
const ListKey kKeys[] = {
    {EDMClassId::EDMItem, "item", DWFEDM::EDMItem::itemID, kNone, kNone, kNone},
    {EDMClassId::EDMBillOfMaterialItem, "line", DWFEDM::EDMBillOfMaterialItem::billOfMaterialItemID,
     kNone, DWFEDM::EDMBillOfMaterialItem::itemQuantity, kNone},
    {EDMClassId::EDMApprovedManufacturerListItem, "manufacturer",
     DWFEDM::EDMApprovedManufacturerListItem::manufacturerPartID,
     DWFEDM::EDMApprovedManufacturerListItem::manufacturedBy, kNone, kNone},
    {EDMClassId::EDMAlternateIdentifier, "alternate identifier",
     DWFEDM::EDMAlternateIdentifier::alternateIdentifierNumber, kNone, kNone, kNone},
    {EDMClassId::EDMAttachment, "attachment", EDMAttachment::fileName, kNone, kNone,
     EDMAttachment::universalResourceID},
    {EDMClassId::EDMOtherAttributes, "attribute group", DWFEDM::EDMOtherAttributes::groupLabel,
     kNone, kNone, kNone},
    {EDMClassId::EDMOtherAttribute, "attribute", DWFEDM::EDMOtherAttribute::name, kNone, kNone,
     kNone},
};

// Returns null for a class without a row, which callers must handle: KeyFor then gives every
// element the same empty key, and KeyOf an empty name.
const ListKey* ListKeyOf(EDMClassId id) {
    for (const ListKey& listKey : kKeys)
        if (listKey.id == id) return &listKey;
    return nullptr;
}

// Borrowed text: the strings behind both views must outlive any table that holds the key.
struct Key {
    std::string_view first;
    std::string_view second;
    bool operator==(const Key& other) const {
        return first == other.first && second == other.second;
    }
};

// The factor 31 makes the order count, so ("A", "B") and ("B", "A") normally hash apart. A
// collision costs only time, since operator== decides.
struct KeyHash {
    size_t operator()(const Key& key) const {
        const std::hash<std::string_view> hash;
        return hash(key.first) * 31 + hash(key.second);
    }
};

// Without a ListKey all elements of a list share the empty key, so they are paired purely by
// position. A key of one attribute leaves the second view empty on both sides, where it compares
// equal.
Key KeyFor(const ListKey* listKey, const EDMElement& element) {
    if (listKey == nullptr) return {};
    return {element.Value(static_cast<uint32_t>(listKey->first)),
            listKey->second == kNone ? std::string_view()
                                     : element.Value(static_cast<uint32_t>(listKey->second))};
}

// The elements of one list, matched by key.
class Differ {
public:
    Differ(const TreeSource& before, const TreeSource& after) : before_(before), after_(after) {}

    // Fills change with how after differs from before; true when it does.
    bool Compare(const EDMElement& a, const EDMElement& b, ElementChange& change) {
        // Both elements must be of the same class, since the class of a picks the key and the
        // properties for both. CompareLists ensures this by pairing only within one kind of list.
        const ListKey* listKey = ListKeyOf(a.ClassId());
        int skipped = kNone;
        if (listKey != nullptr && listKey->content != kNone) {
            // The casts hold because the attachment row of kKeys is the only one with a content
            // attribute; another class given one would need its own handling here.
            const auto& attachmentA = static_cast<const EDMAttachment&>(a);
            const auto& attachmentB = static_cast<const EDMAttachment&>(b);
            // Only when both sources know the bytes is the naming attribute skipped. If either
            // does not, it is compared as text like the others.
            if (before_.ContentOf(attachmentA, change.beforeContent) &&
                after_.ContentOf(attachmentB, change.afterContent)) {
                skipped = listKey->content;
                change.contentChanged = change.beforeContent.size != change.afterContent.size ||
                                        change.beforeContent.crc != change.afterContent.crc;
            }
        }
        for (const DWFAutomation::PropertyEntry& property :
             DWFAutomation::PropertiesOf(a.ClassId())) {
            if (property.attribute == skipped) continue;
            const std::string_view valueA = a.Value(property.attribute);
            const std::string_view valueB = b.Value(property.attribute);
            if (valueA != valueB) change.attributes.push_back({property.attribute, valueA, valueB});
        }
        // CompareLists emits all changes of one list before the next list begins, so looking at
        // the last entry is enough to know whether a new ListChange is due.
        CompareChildren(&a, &b, [&change](const EDMChildInfo& list, ElementChange&& element) {
            if (change.lists.empty() || change.lists.back().list != &list)
                change.lists.push_back({&list, {}});
            change.lists.back().elements.push_back(std::move(element));
        });
        return !change.attributes.empty() || change.contentChanged || !change.lists.empty();
    }

    // Each list of the two elements (a single child standing for its list) compared.
    template <class Emit>
    void CompareChildren(const EDMElement* a, const EDMElement* b, Emit&& emit) {
        // Either element may be null, but not both, because the description of the children comes
        // from the one that is there.
        const EDMClassInfo& info = (a != nullptr ? a : b)->Info();
        // Counts single children only, as SingleAt numbers them apart from the list: for children
        // list, single, single the slots are 0 and 1 while i is 1 and 2.
        uint32_t slot = 0;
        for (uint32_t i = 0; i < info.childCount; ++i) {
            const EDMChildInfo& child = info.children[i];
            if (child.isList) {
                CompareLists(child, a, b, emit);
            } else {
                // Every single child of the tree is a holder of one list.
                CompareLists(child, a != nullptr ? a->SingleAt(slot) : nullptr,
                             b != nullptr ? b->SingleAt(slot) : nullptr, emit);
                ++slot;
            }
        }
    }

    // Files the second list by key, then lets the first list's elements take partners, then walks
    // the second list for additions and changes. With keys A, B, A before and A, C after, it emits
    // B removed (occurrence 1), A removed (occurrence 2) and C added, and compares the first A
    // with the only A left.
    template <class Emit>
    void CompareLists(const EDMChildInfo& list, const EDMElement* ownerA, const EDMElement* ownerB,
                      Emit&& emit) {
        const uint32_t n = ownerA != nullptr ? ownerA->ListCount() : 0;
        const uint32_t m = ownerB != nullptr ? ownerB->ListCount() : 0;
        // Also guards the next statement: two null owners give 0 and 0 and leave here, so one of
        // them is present below.
        if (n == 0 && m == 0) return;
        const EDMClassId elementClass =
            (ownerA != nullptr ? ownerA : ownerB)->Info().ListChild()->childClass;
        const ListKey* listKey = ListKeyOf(elementClass);

        // The second list's elements of each key, chained in list order.
        struct Chain {
            // UINT32_MAX stands for no element. The head moves on as elements are paired; the tail
            // matters only while the chain is built.
            uint32_t head = UINT32_MAX;
            uint32_t tail = UINT32_MAX;
            uint32_t countA = 0;
            uint32_t countB = 0;
        };
        std::unordered_map<Key, Chain, KeyHash> chains;
        chains.reserve(m);
        std::vector<uint32_t> next(m, UINT32_MAX);
        std::vector<uint32_t> occurrence(m);
        std::vector<uint32_t> partner(m, UINT32_MAX);
        for (uint32_t j = 0; j < m; ++j) {
            Chain& chain = chains[KeyFor(listKey, *ownerB->ListAt(j))];
            // Counted from 1 in list order, so the third element with the same key gets 3.
            occurrence[j] = ++chain.countB;
            if (chain.head == UINT32_MAX) chain.head = j;
            else next[chain.tail] = j;
            chain.tail = j;
        }
        for (uint32_t i = 0; i < n; ++i) {
            const EDMElement& a = *ownerA->ListAt(i);
            // A key the second list lacks gets a fresh chain here with no head, so its element
            // falls through to the removal.
            Chain& chain = chains[KeyFor(listKey, a)];
            const uint32_t seen = ++chain.countA;
            if (chain.head != UINT32_MAX) {
                // Takes the earliest element still unpaired and steps the head past it, so the
                // k-th of a key meets the k-th on the other side and both have the same
                // occurrence.
                partner[chain.head] = i;
                chain.head = next[chain.head];
                continue;
            }
            emit(list,
                 ElementChange{ElementChange::Removed, &a, nullptr, seen, {}, false, {}, {}, {}});
        }
        for (uint32_t j = 0; j < m; ++j) {
            const EDMElement& b = *ownerB->ListAt(j);
            if (partner[j] == UINT32_MAX) {
                emit(list,
                     ElementChange{
                         ElementChange::Added, nullptr, &b, occurrence[j], {}, false, {}, {}, {}});
                continue;
            }
            ElementChange change{ElementChange::Changed,
                                 ownerA->ListAt(partner[j]),
                                 &b,
                                 occurrence[j],
                                 {},
                                 false,
                                 {},
                                 {},
                                 {}};
            // Compare fills in everything below the pair first, so a change is emitted complete,
            // and an equal pair leaves no trace.
            if (Compare(*change.before, b, change)) emit(list, std::move(change));
        }
    }

private:
    const TreeSource& before_;
    const TreeSource& after_;
};

}  // namespace

// The root is not passed to Compare, which would gather the whole tree's changes before returning.
// Here each top-level change reaches the sink as soon as it is complete.
bool DiffTrees(const TreeSource& before, const TreeSource& after, DiffSink& sink) {
    const EDMElement& a = before.Root();
    const EDMElement& b = after.Root();
    Differ differ(before, after);
    bool differs = false;
    ElementChange root{ElementChange::Changed, &a, &b, 1, {}, false, {}, {}, {}};
    for (const DWFAutomation::PropertyEntry& property : DWFAutomation::PropertiesOf(a.ClassId())) {
        const std::string_view valueA = a.Value(property.attribute);
        const std::string_view valueB = b.Value(property.attribute);
        if (valueA != valueB) root.attributes.push_back({property.attribute, valueA, valueB});
    }
    if (!root.attributes.empty()) {
        sink.Report(nullptr, root);
        differs = true;
    }
    differ.CompareChildren(&a, &b, [&](const EDMChildInfo& list, ElementChange&& change) {
        sink.Report(&list, change);
        differs = true;
    });
    return differs;
}

ElementKey KeyOf(const EDMElement& element) {
    ElementKey key{"", {}, nullptr};
    const ListKey* listKey = ListKeyOf(element.ClassId());
    if (listKey == nullptr) return key;
    const EDMClassInfo& info = element.Info();
    key.word = listKey->word;
    // Keeps the key's order: a manufacturer yields manufacturerPartID, then manufacturedBy; an
    // item yields its itemID alone.
    for (const int attribute : {listKey->first, listKey->second}) {
        if (attribute == kNone) continue;
        key.values.emplace_back(&info.attributes[attribute],
                                element.Value(static_cast<uint32_t>(attribute)));
    }
    if (listKey->quantity != kNone) key.quantity = &info.attributes[listKey->quantity];
    return key;
}

}  // namespace DWFInspect
