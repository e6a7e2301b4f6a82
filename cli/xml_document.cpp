/*
 * Parses an XML file into a tree and looks up its elements and attributes by local name. The
 * constructor either leaves a document with a root or throws ResultFailure; the free functions
 * then follow the sibling links and attribute arrays and compare names through LocalName.
 */
#include "xml_document.h"

#include "parsing_run.h"
#include "util/file_istream.h"

namespace PlintaryCli {

namespace {

// Releases the stream when reading ends, however it ends.
struct StreamReference {
    DWFUtil::FileIStream* stream;
    ~StreamReference() { stream->Release(); }
};

}  // namespace

XmlDocument::XmlDocument(const std::string& path) : parser_(nullptr) {
    const StreamReference file{
        DWFUtil::FileIStream::Create(DWFUtil::String::FromUtf8(path), DWFUtil::FileIStream::ReadExisting)};
    // The holder already owns the stream here, so this throw and the ones below release it too.
    if (!file.stream->IsOpen()) throw ResultFailure(DWF::DwfResult::FILE_OPEN_Error);
    const DWF::DwfResult::Enum result = parser_.Parse(file.stream);
    if (result != DWF::DwfResult::Success) throw ResultFailure(result);
    if (parser_.Root() == nullptr) throw ResultFailure(DWF::DwfResult::Invalid_XML_Content_Error);
}

std::string_view LocalName(std::string_view name) {
    const size_t colon = name.find(':');
    // Cuts at the first colon only, so "a:b:c" gives "b:c". The result is a view into the caller's
    // characters and must not outlive them.
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::vector<const XmlNode*> Children(const XmlNode& node, std::string_view name) {
    std::vector<const XmlNode*> children;
    for (const XmlNode* child = node.firstChild; child != nullptr; child = child->nextSibling)
        if (LocalName(child->name) == name) children.push_back(child);
    return children;
}

const XmlNode* Child(const XmlNode& node, std::string_view name) {
    for (const XmlNode* child = node.firstChild; child != nullptr; child = child->nextSibling)
        if (LocalName(child->name) == name) return child;
    return nullptr;
}

std::optional<std::string> AttributeValue(const XmlNode& node, std::string_view name) {
    for (uint32_t i = 0; i < node.attributeCount; ++i) {
        const DWFUtil::XmlParser::Attribute& attribute = node.attributes[i];
        // The first match in document order wins, whatever its prefix. The value is copied into a
        // string because the temporaries it is decoded through end with this statement.
        if (LocalName(attribute.name) == name)
            return std::string(DWFUtil::String::FromUtf8(attribute.value).UnescapeXml().NarrowView());
    }
    return std::nullopt;
}

}  // namespace PlintaryCli
