#include "edm_json.h"

#include "edm_attributes.h"
#include "edm_children.h"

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
    const char* key;  // null at the end of a table
    void (*fill)(const Json& value, const std::string& place, Element& parent, Filling& run);
};

// The keys of each element's children.
template <class Element>
const ChildKey<Element>* FindChild(const std::string& key);

#define PLINTARY_CLI_FILL_LIST(key, Child, Add, Count, GetAt) {key, FillList<P, Child, &P::Add>},
#define PLINTARY_CLI_FILL_HOLDER(key, Holder, Set, Get, Child, Add, Count, GetAt) \
    {key, FillHolder<P, Holder, &P::Set, Child, &Holder::Add>},
#define PLINTARY_CLI_FIND_CHILD(Element)                                                         \
    template <>                                                                                  \
    const ChildKey<Element>* FindChild(const std::string& key) {                                 \
        using P = Element;                                                                       \
        static const ChildKey<P> keys[] = {                                                      \
            PLINTARY_CLI_CHILDREN_##Element(PLINTARY_CLI_FILL_LIST, PLINTARY_CLI_FILL_HOLDER){}}; \
        for (const ChildKey<P>* child = keys; child->key != nullptr; ++child)                    \
            if (key == child->key) return child;                                                 \
        return nullptr;                                                                          \
    }
PLINTARY_CLI_ELEMENTS(PLINTARY_CLI_FIND_CHILD)
#undef PLINTARY_CLI_FIND_CHILD
#undef PLINTARY_CLI_FILL_HOLDER
#undef PLINTARY_CLI_FILL_LIST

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
