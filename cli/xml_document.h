// Reading an XML document that the component handed out (a manifest, a section
// descriptor) with the project's XML parser into a small tree of its own. Element and
// attribute names are taken without their namespace prefix.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace PlintaryCli {

// One element: its name and raw attributes as written, and its child elements.
struct XmlNode {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<const XmlNode*> children;
};

class XmlDocument {
public:
    // Reads the file; throws the parser's failure, and Invalid_XML_Content_Error for a
    // document without an element.
    explicit XmlDocument(const std::string& path);

    // The first top-level element.
    const XmlNode& Root() const { return nodes_.front(); }

private:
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

}  // namespace PlintaryCli
