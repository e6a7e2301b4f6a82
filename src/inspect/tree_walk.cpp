/*
 * Walks a tree depth first, telling the visitor of each element before those below it, and spells
 * the steps of XML and JSON paths. Walker keeps a single path string that grows by one step on the
 * way down and is cut back on return. The path in a Visit is a reference to that string, so a
 * visitor that needs it after the call must copy it.
 */
#include "inspect/tree_walk.h"

namespace DWFInspect {

using DWFEDM::EDMChildInfo;
using DWFEDM::EDMClassId;
using DWFEDM::EDMClassInfo;
using DWFEDM::EDMElement;

namespace {

// The first name gets no dot in front: items[2], then items[2].billOfMaterial.
void AppendName(std::string& path, const char* name) {
    if (!path.empty()) path += '.';
    path += name;
}

class Walker {
public:
    Walker(PathStyle style, TreeVisitor& visitor) : style_(style), visitor_(visitor) {}

    // The item pointer is passed by value, so setting it here reaches the elements below but not
    // the siblings visited afterwards.
    void Walk(const EDMElement& element, const EDMElement* parent, const EDMElement* item) {
        if (element.ClassId() == EDMClassId::EDMItem) item = &element;
        visitor_.Element({element, path_, parent, item});
        const EDMClassInfo& info = element.Info();
        // Every step below is cut back to this length, so the next sibling starts from this
        // element's own path.
        const size_t length = path_.size();
        if (const EDMChildInfo* list = info.ListChild()) {
            for (uint32_t i = 0; i < element.ListCount(); ++i) {
                AppendListStep(path_, style_, *list, i);
                Walk(*element.ListAt(i), &element, item);
                path_.resize(length);
            }
        }
        for (uint32_t slot = 0; slot < info.singleCount; ++slot) {
            const EDMElement* child = element.SingleAt(slot);
            // An absent child gets neither a step nor a visit.
            if (child == nullptr) continue;
            AppendSingleStep(path_, style_, info.Single(slot));
            Walk(*child, &element, item);
            path_.resize(length);
        }
    }

    void Start(const EDMElement& root) {
        path_ = RootPath(root, style_);
        Walk(root, nullptr, nullptr);
    }

private:
    PathStyle style_;
    TreeVisitor& visitor_;
    std::string path_;
};

}  // namespace

std::string RootPath(const EDMElement& root, PathStyle style) {
    return style == PathStyle::Xml ? root.Info().elementName : std::string();
}

// A list's JSON key is empty where the list is the whole of its holder's JSON value.
void AppendListStep(std::string& path, PathStyle style, const EDMChildInfo& list, uint32_t index) {
    switch (style) {
        case PathStyle::Xml:
            path += '/';
            // XML counts from 1 and JSON from 0: index 2 gives /Item[3] in one and items[2] in the
            // other.
            path += DWFEDM::InfoOf(list.childClass).elementName;
            path += '[' + std::to_string(index + 1) + ']';
            break;
        case PathStyle::Json:
            // With an empty key only the index is added, so a holder at items[2].billOfMaterial
            // has its first line at items[2].billOfMaterial[0].
            if (list.jsonKey[0] != 0) AppendName(path, list.jsonKey);
            path += '[' + std::to_string(index) + ']';
            break;
        case PathStyle::None: break;
    }
}

void AppendSingleStep(std::string& path, PathStyle style, const EDMChildInfo& single) {
    switch (style) {
        case PathStyle::Xml:
            path += '/';
            path += DWFEDM::InfoOf(single.childClass).elementName;
            break;
        case PathStyle::Json: AppendName(path, single.jsonKey); break;
        case PathStyle::None: break;
    }
}

// An itemID of the third item is PackageData/Items/Item[3]/@itemID or items[2].itemID; on the JSON
// root it is the bare name, and without paths it is empty.
std::string AttributePath(const std::string& path, PathStyle style,
                          const DWFEDM::EDMAttributeInfo& attribute) {
    const std::string name(attribute.xmlName, attribute.nameLength);
    switch (style) {
        case PathStyle::Xml: return path + "/@" + name;
        case PathStyle::Json: return path.empty() ? name : path + "." + name;
        case PathStyle::None: break;
    }
    return std::string();
}

void WalkTree(const EDMElement& root, PathStyle style, TreeVisitor& visitor) {
    Walker(style, visitor).Start(root);
}

}  // namespace DWFInspect
