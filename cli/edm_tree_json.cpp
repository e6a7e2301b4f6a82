#include "edm_tree_json.h"

#include "edm_attributes.h"

#include <stdexcept>

namespace PlintaryCli {

namespace {

template <class Element>
Json ElementJson(Element& element);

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
    for (LONG index = 1; index <= count; ++index) {
        ComRef<Child> child;
        Check((parent.*GetAt)(index, child.Out()));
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
    if (holder) object[key] = ListJson<Holder, Child, Count, GetAt>(*holder);
}

template <class Element>
struct ChildReader {
    const char* key;
    void (*add)(const char* key, Element& element, Json& object);
};

template <class Element, size_t N>
void AddChildren(const ChildReader<Element> (&readers)[N], Element& element, Json& object) {
    for (const ChildReader<Element>& reader : readers) reader.add(reader.key, element, object);
}

// The children of each element, in the order the output shows them.
template <class Element>
void AddChildren(Element& element, Json& object);

template <>
void AddChildren(IEDMPackageData& element, Json& object) {
    using P = IEDMPackageData;
    static const ChildReader<P> readers[] = {
        {"otherAttributes",
         AddList<P, IEDMOtherAttributes, &P::GetEDMOtherAttributesCount, &P::GetEDMOtherAttributes>},
        {"attachments", AddHolder<P, IEDMAttachments, &P::GetEDMAttachments, IEDMAttachment,
                                  &IEDMAttachments::GetEDMAttachmentCount, &IEDMAttachments::GetEDMAttachment>},
        {"items", AddHolder<P, IEDMItems, &P::GetEDMItems, IEDMItem, &IEDMItems::GetEDMItemCount,
                            &IEDMItems::GetEDMItem>},
    };
    AddChildren(readers, element, object);
}

template <>
void AddChildren(IEDMOtherAttributes& element, Json& object) {
    using P = IEDMOtherAttributes;
    static const ChildReader<P> readers[] = {
        {"attributes",
         AddList<P, IEDMOtherAttribute, &P::GetEDMOtherAttributeCount, &P::GetEDMOtherAttribute>},
    };
    AddChildren(readers, element, object);
}

template <>
void AddChildren(IEDMOtherAttribute&, Json&) {}

template <>
void AddChildren(IEDMItem& element, Json& object) {
    using P = IEDMItem;
    static const ChildReader<P> readers[] = {
        {"otherAttributes",
         AddList<P, IEDMOtherAttributes, &P::GetEDMOtherAttributesCount, &P::GetEDMOtherAttributes>},
        {"attachments", AddHolder<P, IEDMAttachments, &P::GetEDMAttachments, IEDMAttachment,
                                  &IEDMAttachments::GetEDMAttachmentCount, &IEDMAttachments::GetEDMAttachment>},
        {"billOfMaterial",
         AddHolder<P, IEDMBillOfMaterial, &P::GetEDMBillOfMaterial, IEDMBillOfMaterialItem,
                   &IEDMBillOfMaterial::GetEDMBillOfMaterialItemCount, &IEDMBillOfMaterial::GetEDMBillOfMaterialItem>},
        {"alternateIdentifiers",
         AddHolder<P, IEDMAlternateIdentifiers, &P::GetEDMAlternateIdentifiers, IEDMAlternateIdentifier,
                   &IEDMAlternateIdentifiers::GetEDMAlternateIdentifierCount,
                   &IEDMAlternateIdentifiers::GetEDMAlternateIdentifier>},
        {"approvedManufacturerList",
         AddHolder<P, IEDMApprovedManufacturerList, &P::GetEDMApprovedManufacturerList,
                   IEDMApprovedManufacturerListItem,
                   &IEDMApprovedManufacturerList::GetEDMApprovedManufacturerListItemCount,
                   &IEDMApprovedManufacturerList::GetEDMApprovedManufacturerListItem>},
    };
    AddChildren(readers, element, object);
}

template <>
void AddChildren(IEDMBillOfMaterialItem& element, Json& object) {
    using P = IEDMBillOfMaterialItem;
    static const ChildReader<P> readers[] = {
        {"otherAttributes",
         AddList<P, IEDMOtherAttributes, &P::GetEDMOtherAttributesCount, &P::GetEDMOtherAttributes>},
        {"attachments", AddHolder<P, IEDMAttachments, &P::GetEDMAttachments, IEDMAttachment,
                                  &IEDMAttachments::GetEDMAttachmentCount, &IEDMAttachments::GetEDMAttachment>},
    };
    AddChildren(readers, element, object);
}

template <>
void AddChildren(IEDMApprovedManufacturerListItem& element, Json& object) {
    using P = IEDMApprovedManufacturerListItem;
    static const ChildReader<P> readers[] = {
        {"otherAttributes",
         AddList<P, IEDMOtherAttributes, &P::GetEDMOtherAttributesCount, &P::GetEDMOtherAttributes>},
        {"alternateIdentifiers",
         AddHolder<P, IEDMAlternateIdentifiers, &P::GetEDMAlternateIdentifiers, IEDMAlternateIdentifier,
                   &IEDMAlternateIdentifiers::GetEDMAlternateIdentifierCount,
                   &IEDMAlternateIdentifiers::GetEDMAlternateIdentifier>},
    };
    AddChildren(readers, element, object);
}

template <>
void AddChildren(IEDMAlternateIdentifier&, Json&) {}

template <>
void AddChildren(IEDMAttachment& element, Json& object) {
    using P = IEDMAttachment;
    static const ChildReader<P> readers[] = {
        {"otherAttributes",
         AddList<P, IEDMOtherAttributes, &P::GetEDMOtherAttributesCount, &P::GetEDMOtherAttributes>},
    };
    AddChildren(readers, element, object);
}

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
