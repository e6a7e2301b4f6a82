/*
 * Turns a tree of EDM elements into JSON by recursion. ElementJson reads an element's text
 * attributes, then AddChildren adds its lists, whose members go through ElementJson again. The
 * lists come from the tables in edm_children.h, so a new child is entered there. Those tables nest
 * no element inside itself, which bounds the depth.
 */
#include "edm_tree_json.h"

#include "edm_attributes.h"
#include "edm_children.h"

#include <stdexcept>

namespace PlintaryCli {

namespace {

// Declared ahead because ListJson calls it and it reaches ListJson again through AddChildren.
template <class Element>
Json ElementJson(Element& element);

// These member pointers are template arguments, so each list is bound to its calls at compile
// time.
template <class Parent>
using CountMember = HRESULT (STDMETHODCALLTYPE Parent::*)(LONG*);
template <class Parent, class Child>
using GetAtMember = HRESULT (STDMETHODCALLTYPE Parent::*)(LONG, Child**);
template <class Parent, class Child>
using GetMember = HRESULT (STDMETHODCALLTYPE Parent::*)(Child**);

// The elements of a list, by their 1-based positions.
template <class Parent, class Child, CountMember<Parent> Count, GetAtMember<Parent, Child> GetAt>
Json ListJson(Parent& parent) {
    LONG count = 0;
    Check((parent.*Count)(&count));
    Json list = Json::array();
    // A count of 3 asks for positions 1, 2 and 3; a count of 0 leaves an empty array.
    for (LONG index = 1; index <= count; ++index) {
        ComRef<Child> child;
        Check((parent.*GetAt)(index, child.Out()));
        // A call can succeed and still hand out no object, which must not be dereferenced below.
        if (!child) throw std::runtime_error("the component answered no element at a position of a list");
        list.push_back(ElementJson(*child));
    }
    return list;
}

// A list kept by the element itself: otherAttributes, attributes. Always present.
template <class Parent, class Child, CountMember<Parent> Count, GetAtMember<Parent, Child> GetAt>
void AddList(const char* key, Parent& parent, Json& object) {
    object[key] = ListJson<Parent, Child, Count, GetAt>(parent);
}

// A list kept by a single child of the element: items, attachments, billOfMaterial,
// alternateIdentifiers, approvedManufacturerList. Present when the child is.
template <class Parent, class Holder, GetMember<Parent, Holder> Get, class Child, CountMember<Holder> Count,
          GetAtMember<Holder, Child> GetAt>
void AddHolder(const char* key, Parent& parent, Json& object) {
    ComRef<Holder> holder;
    Check((parent.*Get)(holder.Out()));
    // Without a holder the key is left out; a holder with no entries gives []. The two cases stay
    // distinct in the JSON.
    if (holder) object[key] = ListJson<Holder, Child, Count, GetAt>(*holder);
}

// The children of each element.
template <class Element>
void AddChildren(Element& element, Json& object);

// Add, and Set below, serve only to fill a tree; they are taken here because both directions share
// the rows.
#define PLINTARY_CLI_READ_LIST(key, Child, Add, Count, GetAt) \
    AddList<P, Child, &P::Count, &P::GetAt>(key, element, object);
#define PLINTARY_CLI_READ_HOLDER(key, Holder, Set, Get, Child, Add, Count, GetAt) \
    AddHolder<P, Holder, &P::Get, Child, &Holder::Count, &Holder::GetAt>(key, element, object);
// P gives the row macros the parent's type, which the rows themselves don't carry.
// IEDMOtherAttribute has no rows, hence the guards against unused names.
#define PLINTARY_CLI_ADD_CHILDREN(Element)                                                   \
    template <>                                                                              \
    void AddChildren(Element& element, Json& object) {                                       \
        using P [[maybe_unused]] = Element;                                                  \
        PLINTARY_CLI_CHILDREN_##Element(PLINTARY_CLI_READ_LIST, PLINTARY_CLI_READ_HOLDER)    \
        (void)element; /* elements without children */                                       \
        (void)object;                                                                        \
    }
PLINTARY_CLI_ELEMENTS(PLINTARY_CLI_ADD_CHILDREN)
#undef PLINTARY_CLI_ADD_CHILDREN
#undef PLINTARY_CLI_READ_HOLDER
#undef PLINTARY_CLI_READ_LIST

template <class Element>
Json ElementJson(Element& element) {
    Json object = Json::object();
    for (const Attribute<Element>& attribute : AttributesOf<Element>()) {
        Text value;
        Check((element.*attribute.get)(value.Out()));
        object[attribute.name] = value.Utf8();
    }
    AddChildren(element, object);
    return object;
}

}  // namespace

Json PackageDataJson(IEDMPackageData& data) { return ElementJson(data); }

}  // namespace PlintaryCli
