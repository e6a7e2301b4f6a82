#include "edm_json.h"

#include "edm_attributes.h"

#include <utility>

namespace PlintaryCli {

namespace {

struct Filling {
    std::string baseDirectory;
    std::vector<AttachedFile> files;
};

std::string MemberPlace(const std::string& place, const std::string& key) {
    return place.empty() ? key : place + "." + key;
}

std::string ElementPlace(const std::string& place, size_t index) {
    return place + "[" + std::to_string(index) + "]";
}

const Json& RequireArray(const Json& value, const std::string& place) {
    if (!value.is_array()) throw BadData(place, "expected an array");
    return value;
}

const std::string& RequireString(const Json& value, const std::string& place) {
    if (!value.is_string()) throw BadData(place, "expected a string");
    return value.get_ref<const std::string&>();
}

std::string Resolve(const std::string& baseDirectory, const std::string& path) {
    if (baseDirectory.empty() || path.empty() || path[0] == '/') return path;
    if (baseDirectory.back() == '/') return baseDirectory + path;
    return baseDirectory + "/" + path;
}

template <class Element>
void FillElement(const Json& value, const std::string& place, Element& element, Filling& run);

// A list whose elements the parent adds one by one: otherAttributes, attributes.
template <class Parent, class Child, HRESULT (STDMETHODCALLTYPE Parent::*Add)(Child**)>
void FillList(const Json& value, const std::string& place, Parent& parent, Filling& run) {
    const Json& list = RequireArray(value, place);
    for (size_t i = 0; i < list.size(); ++i) {
        ComRef<Child> child;
        Check((parent.*Add)(child.Out()));
        FillElement(list[i], ElementPlace(place, i), *child, run);
    }
}

// A single child of the parent that holds a list: items, attachments, billOfMaterial,
// alternateIdentifiers, approvedManufacturerList. Present, possibly empty, when its key is.
template <class Parent, class Holder, HRESULT (STDMETHODCALLTYPE Parent::*Set)(Holder**),
          class Child, HRESULT (STDMETHODCALLTYPE Holder::*Add)(Child**)>
void FillHolder(const Json& value, const std::string& place, Parent& parent, Filling& run) {
    const Json& list = RequireArray(value, place);
    ComRef<Holder> holder;
    Check((parent.*Set)(holder.Out()));
    FillList<Holder, Child, Add>(list, place, *holder, run);
}

template <class Element>
struct ChildKey {
    const char* key;
    void (*fill)(const Json& value, const std::string& place, Element& parent, Filling& run);
};

template <class Element, size_t N>
const ChildKey<Element>* FindKey(const ChildKey<Element> (&keys)[N], const std::string& key) {
    for (const ChildKey<Element>& child : keys)
        if (key == child.key) return &child;
    return nullptr;
}

// The keys of each element's children.
template <class Element>
const ChildKey<Element>* FindChild(const std::string& key);

template <>
const ChildKey<IEDMPackageData>* FindChild(const std::string& key) {
    using P = IEDMPackageData;
    static const ChildKey<P> keys[] = {
        {"otherAttributes", FillList<P, IEDMOtherAttributes, &P::AddEDMOtherAttributes>},
        {"items", FillHolder<P, IEDMItems, &P::SetEDMItems, IEDMItem, &IEDMItems::AddEDMItem>},
        {"attachments", FillHolder<P, IEDMAttachments, &P::SetEDMAttachments, IEDMAttachment,
                                   &IEDMAttachments::AddEDMAttachment>},
    };
    return FindKey(keys, key);
}

template <>
const ChildKey<IEDMOtherAttributes>* FindChild(const std::string& key) {
    using P = IEDMOtherAttributes;
    static const ChildKey<P> keys[] = {
        {"attributes", FillList<P, IEDMOtherAttribute, &P::AddEDMOtherAttribute>},
    };
    return FindKey(keys, key);
}

template <>
const ChildKey<IEDMOtherAttribute>* FindChild(const std::string&) {
    return nullptr;
}

template <>
const ChildKey<IEDMItem>* FindChild(const std::string& key) {
    using P = IEDMItem;
    static const ChildKey<P> keys[] = {
        {"otherAttributes", FillList<P, IEDMOtherAttributes, &P::AddEDMOtherAttributes>},
        {"billOfMaterial", FillHolder<P, IEDMBillOfMaterial, &P::SetEDMBillOfMaterial, IEDMBillOfMaterialItem,
                                      &IEDMBillOfMaterial::AddEDMBillOfMaterialItem>},
        {"alternateIdentifiers",
         FillHolder<P, IEDMAlternateIdentifiers, &P::SetEDMAlternateIdentifiers, IEDMAlternateIdentifier,
                    &IEDMAlternateIdentifiers::AddEDMAlternateIdentifier>},
        {"approvedManufacturerList",
         FillHolder<P, IEDMApprovedManufacturerList, &P::SetEDMApprovedManufacturerList,
                    IEDMApprovedManufacturerListItem,
                    &IEDMApprovedManufacturerList::AddEDMApprovedManufacturerListItem>},
        {"attachments", FillHolder<P, IEDMAttachments, &P::SetEDMAttachments, IEDMAttachment,
                                   &IEDMAttachments::AddEDMAttachment>},
    };
    return FindKey(keys, key);
}

template <>
const ChildKey<IEDMBillOfMaterialItem>* FindChild(const std::string& key) {
    using P = IEDMBillOfMaterialItem;
    static const ChildKey<P> keys[] = {
        {"otherAttributes", FillList<P, IEDMOtherAttributes, &P::AddEDMOtherAttributes>},
        {"attachments", FillHolder<P, IEDMAttachments, &P::SetEDMAttachments, IEDMAttachment,
                                   &IEDMAttachments::AddEDMAttachment>},
    };
    return FindKey(keys, key);
}

template <>
const ChildKey<IEDMApprovedManufacturerListItem>* FindChild(const std::string& key) {
    using P = IEDMApprovedManufacturerListItem;
    static const ChildKey<P> keys[] = {
        {"otherAttributes", FillList<P, IEDMOtherAttributes, &P::AddEDMOtherAttributes>},
        {"alternateIdentifiers",
         FillHolder<P, IEDMAlternateIdentifiers, &P::SetEDMAlternateIdentifiers, IEDMAlternateIdentifier,
                    &IEDMAlternateIdentifiers::AddEDMAlternateIdentifier>},
    };
    return FindKey(keys, key);
}

template <>
const ChildKey<IEDMAlternateIdentifier>* FindChild(const std::string&) {
    return nullptr;
}

template <>
const ChildKey<IEDMAttachment>* FindChild(const std::string& key) {
    using P = IEDMAttachment;
    static const ChildKey<P> keys[] = {
        {"otherAttributes", FillList<P, IEDMOtherAttributes, &P::AddEDMOtherAttributes>},
    };
    return FindKey(keys, key);
}

// Keys that are neither attributes nor children: only an attachment's "file", which is
// stored once the tree is filled.
template <class Element>
bool FillOwnKey(const Json&, const std::string&, const std::string&, Element&, Filling&) {
    return false;
}

template <>
bool FillOwnKey(const Json& object, const std::string& key, const std::string& place,
                IEDMAttachment& attachment, Filling& run) {
    if (key != "file") return false;
    const std::string& path = RequireString(object[key], place);
    run.files.push_back({ComRef<IEDMAttachment>::Retain(attachment), Resolve(run.baseDirectory, path),
                         object.contains("universalResourceID")});
    return true;
}

template <class Element>
void PutAttribute(const Json& value, const std::string& place, Element& element,
                  const Attribute<Element>& attribute) {
    const Text text(RequireString(value, place));
    Check((element.*attribute.put)(text.get()));
}

template <class Element>
void FillElement(const Json& value, const std::string& place, Element& element, Filling& run) {
    if (!value.is_object()) throw BadData(place, "expected an object");
    for (const auto& member : value.items()) {
        const std::string& key = member.key();
        const std::string at = MemberPlace(place, key);
        if (const Attribute<Element>* attribute = AttributesOf<Element>().Find(key.c_str()))
            PutAttribute(member.value(), at, element, *attribute);
        else if (const ChildKey<Element>* child = FindChild<Element>(key))
            child->fill(member.value(), at, element, run);
        else if (!FillOwnKey(value, key, at, element, run))
            throw BadData(at, "unknown key");
    }
}

}  // namespace

BadData::BadData(const std::string& place, const std::string& problem)
    : UsageError((place.empty() ? std::string("top level") : place) + ": " + problem) {}

std::vector<AttachedFile> FillPackageData(const Json& document, IEDMPackageData& data,
                                          const std::string& baseDirectory) {
    Filling run{baseDirectory, {}};
    FillElement(document, std::string(), data, run);
    return std::move(run.files);
}

}  // namespace PlintaryCli
