// Reading an XML document that the component handed out (a manifest, a section
// descriptor) with the project's XML parser. Element and attribute names are taken without
// their namespace prefix.
#pragma once

#include "xml/xml_parser.h"

#include <optional>
#include <string>
#include <vector>

namespace PlintaryCli {

using XmlNode = DWFUtil::XmlParser::Node;

class XmlDocument {
public:
    // Reads the file; throws the parser's failure.
    explicit XmlDocument(const std::string& path);

    const XmlNode& Root() const { return *parser_.Root(); }

private:
    DWFUtil::XmlParser parser_;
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
