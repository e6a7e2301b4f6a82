// A walk over an EDM tree in document order (an element, its list, then its single
// children), each element visited with its place: an XML path as the EDM document has it,
// a JSON path as the EDM JSON form has it, or none. Both paths are made from the
// description of the tree, so they name exactly what the document and the JSON form hold.
#pragma once

#include "edm/edm_model.h"

#include <cstdint>
#include <string>

namespace DWFInspect {

enum class PathStyle : uint8_t {
    Xml,   // PackageData/Items/Item[3]/BillOfMaterial/BillOfMaterialItem[1]
    Json,  // items[2].billOfMaterial[0]
    None,  // no paths are made
};

// The path of the root element; a step from the element at path to the list's child at a
// 0-based index, or to a single child.
std::string RootPath(const DWFEDM::EDMElement& root, PathStyle style);
void AppendListStep(std::string& path, PathStyle style, const DWFEDM::EDMChildInfo& list,
                    uint32_t index);
void AppendSingleStep(std::string& path, PathStyle style, const DWFEDM::EDMChildInfo& single);

// The place of an attribute of the element at path.
std::string AttributePath(const std::string& path, PathStyle style,
                          const DWFEDM::EDMAttributeInfo& attribute);

struct Visit {
    const DWFEDM::EDMElement& element;
    const std::string& path;
    const DWFEDM::EDMElement* parent;  // null for the root
    const DWFEDM::EDMElement* item;  // the element itself or its nearest item above it; may be null
};

class TreeVisitor {
public:
    virtual void Element(const Visit& visit) = 0;

protected:
    ~TreeVisitor() = default;
};

void WalkTree(const DWFEDM::EDMElement& root, PathStyle style, TreeVisitor& visitor);

}  // namespace DWFInspect
