#include "xml/xml_parser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace DWFUtil {

using DWF::DwfResult;

// Nodes and attribute lists are carved out of chunks and never destroyed one by one, so
// releasing a tree of any depth is a walk over the chunk list.
static_assert(std::is_trivially_destructible<XmlParser::Node>::value, "nodes are not destroyed");
static_assert(std::is_trivially_destructible<XmlParser::Attribute>::value, "nor attributes");

struct XmlParser::Chunk {
    Chunk* next;
    size_t used;
    size_t capacity;
};

namespace {

const size_t FirstReadSize = 65536;
// Offsets are 32-bit, and one byte past the document holds the terminating zero.
const size_t MaxDocumentSize = 0xFFFFFFFEu;
const size_t ChunkSize = 65536;
const size_t Alignment = alignof(std::max_align_t);

size_t RoundUp(size_t bytes) { return (bytes + Alignment - 1) / Alignment * Alignment; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Single bytes only: bytes of multi-byte UTF-8 sequences never belong to a name.
bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ':' || c == '_';
}

bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsNamespaceDeclaration(const XmlParser::Attribute& attribute) {
    return attribute.name.size() > 6 && attribute.name.compare(0, 6, "xmlns:") == 0;
}

// The location that a schemaLocation value pairs with the namespace name: the word after
// the name's first occurrence.
std::string_view SchemaLocationOf(std::string_view namespaceName, std::string_view locations) {
    if (namespaceName.empty()) return {};
    const size_t at = locations.find(namespaceName);
    if (at == std::string_view::npos) return {};
    size_t begin = at + namespaceName.size();
    while (begin < locations.size() && IsSpace(locations[begin])) ++begin;
    size_t end = begin;
    while (end < locations.size() && !IsSpace(locations[end])) ++end;
    return locations.substr(begin, end - begin);
}

}  // namespace

Vector<XmlParser::Attribute> XmlParser::Node::CopyAttributes() const {
    Vector<Attribute> copy;
    for (uint32_t i = 0; i < attributeCount; ++i) copy.push_back(attributes[i]);
    return copy;
}

XmlParser::XmlParser(IXmlParserCallback* callback) : callback_(callback) {}

XmlParser::~XmlParser() { FreeChunks(); }

DwfResult::Enum XmlParser::Parse(IStream* stream) {
    if (used_) return DwfResult::Toolkit_Usage_Error;
    if (stream == nullptr) return DwfResult::Invalid_Argument_Error;
    used_ = true;
    try {
        const DwfResult::Enum read = ReadStream(stream);
        if (read != DwfResult::Success) return read;
        return Recognise() ? DwfResult::Success : DwfResult::Invalid_XML_Content_Error;
    } catch (DwfResult::Enum code) {
        return code;
    } catch (const std::bad_alloc&) {
        return DwfResult::Out_Of_Memory_Error;
    }
}

// Reads until a read delivers nothing. The buffer doubles when full, so a document of n
// bytes costs O(n) copying, and the stream is never asked to seek.
DwfResult::Enum XmlParser::ReadStream(IStream* stream) {
    size_t capacity = FirstReadSize;
    std::unique_ptr<char[]> buffer(new char[capacity + 1]);
    size_t fill = 0;
    for (;;) {
        if (fill == capacity) {
            if (capacity == MaxDocumentSize) return DwfResult::Out_Of_Memory_Error;
            const size_t larger = capacity > MaxDocumentSize / 2 ? MaxDocumentSize : capacity * 2;
            std::unique_ptr<char[]> grown(new char[larger + 1]);
            std::memcpy(grown.get(), buffer.get(), fill);
            buffer = std::move(grown);
            capacity = larger;
        }
        const ULONG wanted = static_cast<ULONG>(capacity - fill);
        ULONG got = 0;
        if (FAILED(stream->Read(buffer.get() + fill, wanted, &got)) || got > wanted) {
            return DwfResult::File_Read_Error;
        }
        if (got == 0) break;
        fill += got;
    }
    // Trimmed to the document, so that the slack of the last doubling is not kept and any
    // read past the end would touch memory the parser does not own.
    if (fill < capacity) {
        std::unique_ptr<char[]> exact(new char[fill + 1]);
        std::memcpy(exact.get(), buffer.get(), fill);
        buffer = std::move(exact);
    }
    buffer[fill] = 0;
    data_ = std::move(buffer);
    size_ = static_cast<uint32_t>(fill);
    return DwfResult::Success;
}

// The zero byte after the document stops every scan, so the recogniser can look one byte
// ahead without bounds checks; a zero inside the document would be taken for the end.
bool XmlParser::Recognise() {
    if (Document().find('\0') != std::string_view::npos) return false;
    if (LookingAt("\xEF\xBB\xBF")) position_ = 3;
    while (position_ < size_) {
        endsInStartTag_ = false;
        const bool recognised = data_[position_] == '<' ? ParseMarkup() : ParseText();
        if (!recognised) return false;
    }
    // Elements still open at the end are not reported as errors, but a document that
    // stops right after a start tag's ">" was cut short.
    return !endsInStartTag_;
}

bool XmlParser::ParseText() {
    const char* begin = data_.get() + position_;
    const void* next = std::memchr(begin, '<', size_ - position_);
    const size_t length =
        next != nullptr ? static_cast<const char*>(next) - begin : size_ - position_;
    position_ += length;
    // Text outside every element is dropped.
    if (open_ != nullptr) AppendText(*open_, std::string_view(begin, length));
    return true;
}

bool XmlParser::ParseMarkup() {
    if (LookingAt("</")) return ParseEndTag();
    if (LookingAt("<?")) return SkipPast("<?", "?>");
    if (LookingAt("<!--")) return SkipPast("<!--", "-->");
    if (LookingAt("<![CDATA[")) return ParseCData();
    if (LookingAt("<!DOCTYPE")) return SkipDocumentType();
    return ParseStartTag();
}

// A later top-level element becomes the next sibling of the one before. A name that
// cannot start (as in "< a/>") leaves the element nameless; the builders ignore it.
bool XmlParser::ParseStartTag() {
    Node* node = NewNode();
    node->start = static_cast<uint32_t>(position_);
    ++position_;
    node->name = ScanName();
    Link(*node);
    if (!ParseAttributes(*node)) return false;
    if (data_[position_] == '/') {
        position_ += 2;
        if (callback_ != nullptr) callback_->StartElement(*node);
        DeliverPrefixMappings(*node);
        EndElement(*node);
        return true;
    }
    ++position_;
    DeliverPrefixMappings(*node);
    if (callback_ != nullptr) callback_->StartElement(*node);
    SkipSpace();
    endsInStartTag_ = position_ == size_;
    open_ = node;
    lastEnded_ = nullptr;
    return true;
}

// Stops at ">" or "/>", leaving the position on it.
bool XmlParser::ParseAttributes(Node& node) {
    scratchAttributes_.clear();
    for (;;) {
        SkipSpace();
        const char c = data_[position_];
        if (c == '>') break;
        if (c == '/') {
            if (data_[position_ + 1] == '>') break;
            return false;
        }
        Attribute attribute;
        attribute.name = ScanName();
        if (attribute.name.empty()) return false;
        SkipSpace();
        if (data_[position_] == '=') {
            ++position_;
            SkipSpace();
            if (!ScanQuotedValue(attribute.value)) return false;
        }
        scratchAttributes_.push_back(attribute);
    }
    if (scratchAttributes_.empty()) return true;
    const size_t count = scratchAttributes_.size();
    Attribute* attributes = static_cast<Attribute*>(Allocate(count * sizeof(Attribute)));
    std::uninitialized_copy(scratchAttributes_.begin(), scratchAttributes_.end(), attributes);
    node.attributes = attributes;
    node.attributeCount = static_cast<uint32_t>(count);
    return true;
}

bool XmlParser::ParseEndTag() {
    position_ += 2;
    const std::string_view name = ScanName();
    SkipSpace();
    if (data_[position_] != '>') return false;
    ++position_;
    if (open_ == nullptr || name != open_->name) return false;
    EndElement(*open_);
    return true;
}

bool XmlParser::ParseCData() {
    const size_t begin = position_ + 9;
    const size_t end = Document().find("]]>", begin);
    if (end == std::string_view::npos) return false;
    if (open_ != nullptr) AppendText(*open_, Document().substr(begin, end - begin));
    position_ = end + 3;
    return true;
}

bool XmlParser::SkipPast(std::string_view opening, std::string_view closing) {
    const size_t end = Document().find(closing, position_ + opening.size());
    if (end == std::string_view::npos) return false;
    position_ = end + closing.size();
    return true;
}

// The declaration ends at the first ">" outside quotes and outside its internal subset.
bool XmlParser::SkipDocumentType() {
    if (root_ != nullptr) return false;
    char quote = 0;
    bool inSubset = false;
    for (size_t i = position_ + 9; i < size_; ++i) {
        const char c = data_[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            inSubset = true;
        } else if (c == ']') {
            inSubset = false;
        } else if (c == '>' && !inSubset) {
            position_ = i + 1;
            return true;
        }
    }
    return false;
}

std::string_view XmlParser::ScanName() {
    const size_t begin = position_;
    if (!IsNameStart(data_[position_])) return {};
    while (IsNameChar(data_[position_])) ++position_;
    return std::string_view(data_.get() + begin, position_ - begin);
}

bool XmlParser::ScanQuotedValue(std::string_view& value) {
    const char quote = data_[position_];
    if (quote != '"' && quote != '\'') return false;
    const size_t begin = position_ + 1;
    const size_t end = Document().find(quote, begin);
    if (end == std::string_view::npos) return false;
    value = Document().substr(begin, end - begin);
    position_ = end + 1;
    return true;
}

void XmlParser::SkipSpace() {
    while (IsSpace(data_[position_])) ++position_;
}

bool XmlParser::LookingAt(std::string_view token) const {
    return Document().substr(position_, token.size()) == token;
}

XmlParser::Node* XmlParser::NewNode() { return new (Allocate(sizeof(Node))) Node(); }

void XmlParser::Link(Node& node) {
    node.parent = open_;
    node.previousSibling = lastEnded_;
    if (lastEnded_ != nullptr) {
        lastEnded_->nextSibling = &node;
    } else if (open_ != nullptr) {
        open_->firstChild = &node;
    }
    if (root_ == nullptr) root_ = &node;
}

// A single stretch stays a view of the buffer; only text split by child elements is
// copied, into a string of the node's own.
void XmlParser::AppendText(Node& node, std::string_view text) {
    if (text.empty()) return;
    if (node.text.empty()) {
        node.text = text;
        return;
    }
    if (node.joinedText == nullptr) node.joinedText = &joinedTexts_.emplace_back(node.text);
    node.joinedText->append(text);
    node.text = *node.joinedText;
}

void XmlParser::DeliverPrefixMappings(const Node& node) {
    if (callback_ == nullptr) return;
    std::string_view locations;
    for (uint32_t i = 0; i < node.attributeCount; ++i) {
        if (node.attributes[i].name == "xsi:schemaLocation") {
            locations = node.attributes[i].value;
            break;
        }
    }
    for (uint32_t i = 0; i < node.attributeCount; ++i) {
        const Attribute& attribute = node.attributes[i];
        if (!IsNamespaceDeclaration(attribute)) continue;
        callback_->StartPrefixMapping(
            String::FromUtf8(attribute.value), String::FromUtf8(attribute.name.substr(6)),
            String::FromUtf8(SchemaLocationOf(attribute.value, locations)));
    }
}

void XmlParser::EndElement(Node& node) {
    open_ = node.parent;
    lastEnded_ = &node;
    if (callback_ == nullptr) return;
    callback_->EndElement(node);
    for (uint32_t i = 0; i < node.attributeCount; ++i) {
        const Attribute& attribute = node.attributes[i];
        if (IsNamespaceDeclaration(attribute)) {
            callback_->EndPrefixMapping(String::FromUtf8(attribute.value));
        }
    }
}

void* XmlParser::Allocate(size_t bytes) {
    bytes = RoundUp(bytes);
    const size_t header = RoundUp(sizeof(Chunk));
    if (chunks_ == nullptr || chunks_->capacity - chunks_->used < bytes) {
        const size_t capacity = std::max(ChunkSize, bytes);
        void* memory = std::malloc(header + capacity);
        if (memory == nullptr) throw DwfResult::Out_Of_Memory_Error;
        chunks_ = new (memory) Chunk{chunks_, 0, capacity};
    }
    char* at = reinterpret_cast<char*>(chunks_) + header + chunks_->used;
    chunks_->used += bytes;
    return at;
}

void XmlParser::FreeChunks() {
    while (chunks_ != nullptr) {
        Chunk* next = chunks_->next;
        std::free(chunks_);
        chunks_ = next;
    }
}

}  // namespace DWFUtil
