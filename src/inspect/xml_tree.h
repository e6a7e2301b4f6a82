// An XML document of a package (a manifest, a section descriptor) read with the project's
// XML parser into a small tree of its own, for the tools that look at what a package
// says about itself. Element and attribute names are taken without their namespace prefix.
#pragma once

#include "package/dwf_reader.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace DWFInspect {

// The part of a document that a reader of its tree looks at: the elements at a path of
// local names below the root ("Resources/Resource"; "" for the root), each with the first
// attribute of each of these local names. The elements on the way to a path are kept too,
// without attributes, and nothing else is: the tree costs what it keeps, whatever else the
// document holds.
struct XmlPart {
    std::string path;
    std::vector<std::string> attributes;
};
using XmlShape = std::vector<XmlPart>;

// One element: its name and raw attributes as written, and its child elements.
struct XmlNode {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<const XmlNode*> children;
};

class XmlTree {
public:
    // Reads the shape of the package's entry as it is inflated; throws the reader's
    // failure, and Invalid_XML_Content_Error for a document without an element.
    XmlTree(DWFReader::DwfReader& reader, const std::string& entry, const XmlShape& shape);
    // Reads the file, which failures call name; throws FILE_OPEN_Error when it cannot be
    // opened, and the parser's failure.
    XmlTree(const std::string& path, const std::string& name, const XmlShape& shape);

    // The first top-level element; later ones are not kept.
    const XmlNode& Root() const { return nodes_.front(); }

private:
    class Recorder;
    void Take(Recorder& recorder, const std::string& name);

    // Every element, in document order; children point into it. Flat, so that no depth
    // of nesting costs recursion to take down.
    std::vector<XmlNode> nodes_;
};

// "dwf:Resource" and "Resource" both have the local name "Resource".
std::string_view LocalName(std::string_view name);

// The child elements of node with this local name, in document order.
std::vector<const XmlNode*> Children(const XmlNode& node, std::string_view name);
// The first such child, or null.
const XmlNode* Child(const XmlNode& node, std::string_view name);

// The decoded value of the attribute with this local name; none when it is absent.
std::optional<std::string> AttributeValue(const XmlNode& node, std::string_view name);

}  // namespace DWFInspect
