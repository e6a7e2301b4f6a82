/*
 * Passes each parser event to an inner callback and records attribute faults as errors on the way.
 * StartElement extends the current path and opens a level for the element, checks its attributes
 * against that path, then forwards the event; EndElement closes the level again. The class of each
 * element, followed down from the package data, decides whether its step carries a position. A
 * finding does not stop the parse, as the answers are the inner callback's.
 */
#include "inspect/strict_xml.h"

#include "util/utf.h"

namespace DWFInspect {

using DWFUtil::String;
using DWFUtil::XmlParser;

namespace {

std::string_view LocalName(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// What is wrong with the reference at the start of text ("&..."), or empty when it is a
// character reference or names one of the five predefined entities.
std::string ReferenceProblem(std::string_view text) {
    const size_t end = text.find(';');
    if (end == std::string_view::npos) return "an \"&\" that begins no reference";
    const std::string_view body = text.substr(1, end - 1);
    if (!body.empty() && body[0] == '#') {
        // Only a small x marks a hexadecimal reference: "&#x41;" is accepted, while "&#X41;" is
        // read as decimal and fails at the X.
        const bool hex = body.size() > 1 && body[1] == 'x';
        const std::string_view digits = body.substr(hex ? 2 : 1);
        bool valid = !digits.empty();
        for (const char c : digits) valid = valid && (hex ? IsHexDigit(c) : IsDigit(c));
        return valid ? std::string()
                     : "the malformed character reference &" + std::string(body) + ";";
    }
    for (const char* entity : {"lt", "gt", "amp", "quot", "apos"})
        if (body == entity) return std::string();
    return "a reference to the entity \"" + std::string(body) + "\", which XML does not define";
}

// The class of the child element of that local name, or null.
const DWFEDM::EDMChildInfo* ChildOf(const DWFEDM::EDMClassInfo* parent, std::string_view local) {
    // The parent has no class when the tree has no place for it, so nothing below it finds one
    // either.
    if (parent == nullptr) return nullptr;
    for (uint32_t i = 0; i < parent->childCount; ++i)
        if (local == DWFEDM::InfoOf(parent->children[i].childClass).elementName)
            return &parent->children[i];
    return nullptr;
}

}  // namespace

StrictXmlCheck::StrictXmlCheck(DWFUtil::IXmlParserCallback& inner, Findings& findings)
    : inner_(inner), findings_(findings) {}

bool StrictXmlCheck::StartElement(XmlParser::Node& node) {
    const std::string_view local = LocalName(node.name);
    // The length before this element's step is added; EndElement cuts the path back to it.
    const size_t length = path_.size();
    const DWFEDM::EDMClassInfo* info = nullptr;
    if (open_.empty()) {
        path_.assign(local);
        // The root is taken for the package data whatever its name, so the lookup of its children
        // starts there.
        info = &DWFEDM::InfoOf(DWFEDM::EDMClassId::EDMPackageData);
    } else {
        const DWFEDM::EDMChildInfo* child = ChildOf(open_.back().info, local);
        if (child != nullptr) info = &DWFEDM::InfoOf(child->childClass);
        // The back of open_ is still the parent here, so this must come before the push below.
        // Siblings are counted by local name, even where the path shows no position.
        const uint32_t position = ++open_.back().children[std::string(local)];
        path_ += '/';
        path_ += local;
        // The third Item of a list gives "/Item[3]"; a known child that is no list element gets
        // its bare name.
        if (child == nullptr || child->isList) path_ += '[' + std::to_string(position) + ']';
    }
    open_.push_back({length, info, {}});
    // Checked before forwarding, because the inner callback receives the node as non-const and
    // could change it.
    CheckAttributes(node);
    return inner_.StartElement(node);
}

bool StrictXmlCheck::EndElement(XmlParser::Node& node) {
    const bool goesOn = inner_.EndElement(node);
    if (!open_.empty()) {
        path_.resize(open_.back().pathLength);
        open_.pop_back();
    }
    return goesOn;
}

bool StrictXmlCheck::StartPrefixMapping(const String& namespaceName, const String& prefix,
                                        const String& schemaLocation) {
    return inner_.StartPrefixMapping(namespaceName, prefix, schemaLocation);
}

bool StrictXmlCheck::EndPrefixMapping(const String& namespaceName) {
    return inner_.EndPrefixMapping(namespaceName);
}

void StrictXmlCheck::CheckAttributes(const XmlParser::Node& node) {
    // The set holds views of the attribute names, not copies, so it serves one element only and is
    // emptied for the next.
    names_.clear();
    for (uint32_t a = 0; a < node.attributeCount; ++a) {
        const XmlParser::Attribute& attribute = node.attributes[a];
        // Names are compared as written, prefix included. A name given three times makes two
        // findings.
        if (!names_.insert(attribute.name).second)
            findings_.Error(path_ + "/@" + std::string(attribute.name),
                            "the attribute is given twice");
        CheckValue(attribute);
    }
}

void StrictXmlCheck::CheckValue(const XmlParser::Attribute& attribute) {
    const std::string_view value = attribute.value;
    std::string problem;
    // The tests exclude each other, so a value gets at most one finding, for the first problem
    // met.
    if (attribute.endsAtZero) {
        problem = "the value holds a zero byte, where it is cut";
    } else if (!DWFUtil::IsValidUtf8(value.data(), value.size())) {
        problem = "the value is not UTF-8";
    } else if (value.find('<') != std::string_view::npos) {
        problem = "the value holds a \"<\"";
    } else {
        // Stops at the first bad reference: in "a&amp;b&x;" the first "&" passes and the second is
        // reported as the entity "x".
        for (size_t at = value.find('&'); at != std::string_view::npos && problem.empty();
             at = value.find('&', at + 1))
            problem = ReferenceProblem(value.substr(at));
    }
    if (!problem.empty())
        findings_.Error(path_ + "/@" + std::string(attribute.name),
                        problem + "; strict XML parsers refuse the document");
}

}  // namespace DWFInspect
