// Reads one XML document from a stream into a tree of element nodes and reports elements
// and namespace declarations to a callback while it recognises them.
//
// The parser knows the subset of XML that packages carry: elements, quoted attribute
// values, character data and "xmlns:" prefix declarations. XML declarations, processing
// instructions, comments and a document type declaration are skipped; CDATA content is
// taken as text. Character and entity references are left as written (the builders
// decode attribute values). The bytes are taken as UTF-8.
//
// The stream is read to its end without seeking, so entry streams of a package, which
// cannot seek, are read like files. Recognition is a loop over the buffer: nesting depth
// costs no stack, and the nodes are freed without walking the tree.
#pragma once

#include "platform/com.h"
#include "util/dwf_result.h"
#include "util/string.h"
#include "util/vector.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace DWFUtil {

class IXmlParserCallback;

class XmlParser {
public:
    // Name and value as written between the quotes, undecoded. Both view the parser's
    // buffer (or whatever text the maker of the attribute keeps alive).
    struct Attribute {
        std::string_view name;
        std::string_view value;
    };

    // One element. Nodes, their attributes and their texts live as long as the parser.
    struct Node {
        Node* parent = nullptr;
        Node* firstChild = nullptr;
        Node* nextSibling = nullptr;
        Node* previousSibling = nullptr;
        uint32_t start = 0;  // offset of the element's "<" in the document
        uint32_t attributeCount = 0;
        std::string_view name;
        // Character data, raw; stretches separated by child elements are joined. White
        // space right after the start tag is not part of it. Complete at EndElement.
        std::string_view text;
        const Attribute* attributes = nullptr;

        String Name() const { return String::FromUtf8(name); }
        String Text() const { return String::FromUtf8(text); }
        Vector<Attribute> CopyAttributes() const;

    private:
        friend class XmlParser;
        std::string* joinedText = nullptr;  // owned by the parser, once text is split
    };

    // The callback is not owned and may be null: the tree is built all the same.
    explicit XmlParser(IXmlParserCallback* callback = nullptr);
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;
    ~XmlParser();

    // Reads the whole stream, then recognises the document and delivers the events.
    // Success; Toolkit_Usage_Error for a second call; Invalid_Argument_Error for a null
    // stream; File_Read_Error when a read fails; Out_Of_Memory_Error; and
    // Invalid_XML_Content_Error for a tag or attribute value cut short, an unquoted value,
    // an end tag that closes no open element, and a document that ends right after a
    // start tag's ">" (events delivered before the fault stay delivered). The reading is
    // lenient otherwise: an empty document is one, text outside every element is dropped,
    // a later top-level element is the next sibling of the one before, and elements
    // still open at the end receive no EndElement. A code thrown by the callback is
    // returned as the result.
    DWF::DwfResult::Enum Parse(IStream* stream);

    // The document element; null until one has been met.
    const Node* Root() const { return root_; }
    std::string_view Document() const { return std::string_view(data_.get(), size_); }

private:
    struct Chunk;

    DWF::DwfResult::Enum ReadStream(IStream* stream);
    bool Recognise();

    bool ParseText();
    bool ParseMarkup();
    bool ParseStartTag();
    bool ParseAttributes(Node& node);
    bool ParseEndTag();
    bool ParseCData();
    bool SkipPast(std::string_view opening, std::string_view closing);
    bool SkipDocumentType();

    std::string_view ScanName();
    bool ScanQuotedValue(std::string_view& value);
    void SkipSpace();
    bool LookingAt(std::string_view token) const;

    Node* NewNode();
    void Link(Node& node);
    void AppendText(Node& node, std::string_view text);
    void DeliverPrefixMappings(const Node& node);
    void EndElement(Node& node);

    void* Allocate(size_t bytes);
    void FreeChunks();

    IXmlParserCallback* callback_;
    Node* root_ = nullptr;
    std::unique_ptr<char[]> data_;  // the document and a terminating zero byte
    uint32_t size_ = 0;
    bool used_ = false;

    // Recognition state: the position, the innermost open element, and the element that
    // ended last at the current level (the previous sibling of the next one).
    size_t position_ = 0;
    Node* open_ = nullptr;
    Node* lastEnded_ = nullptr;
    bool endsInStartTag_ = false;  // nothing but white space since a start tag's ">"

    Chunk* chunks_ = nullptr;
    std::vector<Attribute> scratchAttributes_;
    std::deque<std::string> joinedTexts_;
};

// The receiver of the parser's events. Results are ignored by the parser; a receiver that
// throws a result code ends the parse with that code.
class IXmlParserCallback {
public:
    // The start tag has been read whole (name and attributes). For an element written
    // with ">" its prefix mappings come before this event; for one written with "/>"
    // they come after it.
    virtual int StartElement(XmlParser::Node& node) = 0;
    // One "xmlns:prefix" attribute; the schema location is the text that the element's
    // xsi:schemaLocation pairs with the namespace name, or empty.
    virtual int StartPrefixMapping(const String& namespaceName, const String& prefix,
                                   const String& schemaLocation) = 0;
    // The element is complete, text included.
    virtual int EndElement(XmlParser::Node& node) = 0;
    // After EndElement, once for each "xmlns:" attribute of the element, in order.
    virtual int EndPrefixMapping(const String& namespaceName) = 0;

    virtual ~IXmlParserCallback() = default;
};

}  // namespace DWFUtil
