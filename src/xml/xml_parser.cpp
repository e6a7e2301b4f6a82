#include "xml/xml_parser.h"

#include "util/dwf_error.h"
#include "util/settings.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace DWFUtil {

using DWF::DwfResult;

enum class XmlParser::Markup : uint8_t {
    Unknown,  // too few bytes yet to tell which
    StartTag,
    EndTag,
    Instruction,
    Comment,
    CData,
    DocumentType,
};

namespace {

const size_t kReadSize = size_t(1) << 18;
const size_t kLongestOpening = 9;  // "<![CDATA[" and "<!DOCTYPE"
// What a skipped construct keeps of its carried bytes past its opening: enough for the
// terminator it may end with.
const size_t kTerminatorTail = 2;
const unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

// Character classes of single bytes: bytes of multi-byte UTF-8 sequences never belong to
// a name.
struct CharClasses {
    bool space[256] = {};
    bool nameStart[256] = {};
    bool name[256] = {};

    constexpr CharClasses() {
        space[At(' ')] = space[At('\t')] = space[At('\n')] = space[At('\r')] = true;
        for (int c = 'A'; c <= 'Z'; ++c) nameStart[c] = nameStart[c - 'A' + 'a'] = true;
        nameStart[At(':')] = nameStart[At('_')] = true;
        for (int c = 0; c < 256; ++c) name[c] = nameStart[c];
        for (int c = '0'; c <= '9'; ++c) name[c] = true;
        name[At('-')] = name[At('.')] = true;
    }
    static constexpr size_t At(char c) { return static_cast<unsigned char>(c); }
};

constexpr CharClasses kClasses;

inline bool IsSpace(char c) { return kClasses.space[static_cast<unsigned char>(c)]; }
inline bool IsNameStart(char c) { return kClasses.nameStart[static_cast<unsigned char>(c)]; }
inline bool IsName(char c) { return kClasses.name[static_cast<unsigned char>(c)]; }

inline const char* SkipSpace(const char* p, const char* end) {
    while (p < end && IsSpace(*p)) ++p;
    return p;
}

inline const char* SkipName(const char* p, const char* end) {
    while (p < end && kClasses.name[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

// The name at p, empty when the byte there cannot start one.
inline const char* ScanName(const char* p, const char* end) {
    return p < end && IsNameStart(*p) ? SkipName(p + 1, end) : p;
}

bool IsBlank(const char* p, const char* end) { return SkipSpace(p, end) == end; }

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

// Past the first ">" outside quotes; null when [p, end) has none, quote then holding the
// quote that is still open. Counts the bytes outside quotes (the quotes themselves among
// them) and those of the value that is still open.
const char* ScanTagEnd(const char* p, const char* end, char& quote, uint64_t& outside,
                       uint64_t& value) {
    while (p < end) {
        if (quote != 0) {
            const void* close = std::memchr(p, quote, static_cast<size_t>(end - p));
            if (close == nullptr) {
                value += static_cast<uint64_t>(end - p);
                return nullptr;
            }
            p = static_cast<const char*>(close) + 1;
            ++outside;
            quote = 0;
            value = 0;
            continue;
        }
        const char* const start = p;
        for (; p < end; ++p) {
            const char c = *p;
            if (c == '>') {
                outside += static_cast<uint64_t>(p + 1 - start);
                return p + 1;
            }
            if (c == '"' || c == '\'') {
                quote = c;
                ++p;
                break;
            }
        }
        outside += static_cast<uint64_t>(p - start);
    }
    return nullptr;
}

[[noreturn]] void Refuse() { throw DWF::DwfError(DwfResult::Invalid_XML_Content_Error); }

}  // namespace

size_t XmlParser::OpeningLength(Markup kind) {
    switch (kind) {
        case Markup::EndTag:
        case Markup::Instruction: return 2;
        case Markup::Comment: return 4;
        case Markup::CData:
        case Markup::DocumentType: return kLongestOpening;
        default: return 1;
    }
}

std::string_view XmlParser::Terminator(Markup kind) {
    switch (kind) {
        case Markup::Instruction: return "?>";
        case Markup::Comment: return "-->";
        default: return "]]>";
    }
}

// Element records of open elements, in blocks that never move, so that a node's address
// (and its children's parent pointers) stay valid while it is open. Blocks are kept for
// reuse when the depth falls.
struct XmlParser::Open {
    Node node;
    size_t nameMark = 0;
    size_t textBegin = 0;
    size_t namespacesBegin = 0;
};

class XmlParser::OpenStack {
public:
    Open& Push() {
        const size_t block = depth_ / kBlockSize;
        if (block == blocks_.size()) {
            // Owned before the vector grows, so that its growing cannot lose the block.
            std::unique_ptr<Open[]> fresh(new Open[kBlockSize]);
            blocks_.push_back(std::move(fresh));
        }
        Open& open = blocks_[block][depth_ % kBlockSize];
        ++depth_;
        return open;
    }
    void Pop() { --depth_; }
    size_t Depth() const { return depth_; }
    Open* Top() {
        return depth_ == 0 ? nullptr
                           : &blocks_[(depth_ - 1) / kBlockSize][(depth_ - 1) % kBlockSize];
    }

private:
    static constexpr size_t kBlockSize = 1024;
    std::vector<std::unique_ptr<Open[]>> blocks_;
    size_t depth_ = 0;
};

// Bytes pushed and popped in stack order, at addresses that do not move while they are
// on the stack. A mark is the stack's height, counted over all blocks.
class XmlParser::ByteStack {
public:
    size_t Mark() const { return height_; }

    std::string_view Push(std::string_view bytes) {
        if (bytes.empty()) return std::string_view();
        if (blocks_.empty() || blocks_[current_].capacity - blocks_[current_].used < bytes.size()) {
            NextBlock(bytes.size());
        }
        Block& block = blocks_[current_];
        char* at = block.bytes.get() + block.used;
        std::memcpy(at, bytes.data(), bytes.size());
        block.used += bytes.size();
        height_ += bytes.size();
        return std::string_view(at, bytes.size());
    }

    void Pop(size_t mark) {
        while (height_ > mark) {
            Block& block = blocks_[current_];
            const size_t drop = std::min(block.used, height_ - mark);
            block.used -= drop;
            height_ -= drop;
            if (block.used == 0 && current_ > 0) --current_;
        }
    }

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        size_t capacity = 0;
        size_t used = 0;
    };
    static constexpr size_t kBlockSize = 65536;

    // Blocks above the current one are empty; one that is too small is replaced.
    void NextBlock(size_t needed) {
        size_t next = blocks_.empty() ? 0 : current_ + 1;
        if (!blocks_.empty() && blocks_[current_].used == 0) next = current_;
        if (next == blocks_.size()) blocks_.emplace_back();
        Block& block = blocks_[next];
        if (block.capacity < needed) {
            const size_t capacity = std::max(kBlockSize, needed);
            block.bytes.reset(new char[capacity]);
            block.capacity = capacity;
        }
        block.used = 0;
        current_ = next;
    }

    std::vector<Block> blocks_;
    size_t current_ = 0;
    size_t height_ = 0;
};

Vector<XmlParser::Attribute> XmlParser::Node::CopyAttributes() const {
    Vector<Attribute> copy;
    for (uint32_t i = 0; i < attributeCount; ++i) copy.push_back(attributes[i]);
    return copy;
}

XmlParser::XmlParser(IXmlParserCallback* callback)
    : callback_(callback),
      sizeLimit_(DefaultSizeLimit()),
      depthLimit_(DefaultDepthLimit()),
      valueLimit_(DefaultValueLimit()),
      textLimit_(valueLimit_),
      open_(new OpenStack),
      names_(new ByteStack) {}

uint64_t XmlParser::DefaultSizeLimit() {
    return SizeSetting("PLINTARY_MAX_XML_SIZE", kDefaultSizeLimit);
}

uint64_t XmlParser::DefaultDepthLimit() {
    return SizeSetting("PLINTARY_MAX_XML_DEPTH", kDefaultDepthLimit);
}

uint64_t XmlParser::DefaultValueLimit() {
    return SizeSetting("PLINTARY_MAX_XML_VALUE", kDefaultValueLimit);
}

std::string XmlParser::LimitReason() const {
    const auto bytes = [](uint64_t limit) { return std::to_string(limit) + " bytes"; };
    switch (limitPassed_) {
        case Limit::None: return std::string();
        case Limit::Size:
            return "the document is longer than the limit of " + bytes(sizeLimit_) +
                   " (PLINTARY_MAX_XML_SIZE)";
        case Limit::Depth:
            return "the document nests elements deeper than the limit of " +
                   std::to_string(depthLimit_) + " (PLINTARY_MAX_XML_DEPTH)";
        case Limit::Value:
            return "an attribute value is longer than the limit of " + bytes(valueLimit_) +
                   " (PLINTARY_MAX_XML_VALUE)";
        case Limit::Text:
            return "a text or tag is longer than the limit of " + bytes(textLimit_) +
                   " (PLINTARY_MAX_XML_VALUE)";
    }
    return std::string();
}

DWF::DwfError XmlParser::Failure(DwfResult::Enum parsed) const {
    if (stopped_ && parsed == failure_) {
        DWF::DwfError reason = callback_->StopReason();
        return reason.Failed() ? reason : DWF::DwfError(parsed);
    }
    if (limitPassed_ != Limit::None) return DWF::DwfError(parsed, LimitReason());
    if (parsed == DwfResult::Invalid_XML_Content_Error)
        return DWF::DwfError(parsed, "the document is not well-formed XML");
    return DWF::DwfError(parsed);
}

void XmlParser::Pass(Limit limit) {
    limitPassed_ = limit;
    Refuse();
}

// Ends the parse, as a refusal does, when the callback does not go on.
void XmlParser::GoOnIf(bool callbackGoesOn) {
    if (callbackGoesOn) return;
    stopped_ = true;
    throw DWF::DwfError(kStopped);
}

XmlParser::~XmlParser() = default;

DwfResult::Enum XmlParser::Fail(DwfResult::Enum code) {
    failure_ = code;
    return code;
}

DwfResult::Enum XmlParser::Feed(const void* bytes, size_t count) {
    if (failure_ != DwfResult::Success) return failure_;
    if (finished_) return DwfResult::Toolkit_Usage_Error;
    used_ = true;
    if (count == 0) return DwfResult::Success;
    if (bytes == nullptr) return Fail(DwfResult::Invalid_Argument_Error);
    const char* data = static_cast<const char*>(bytes);
    size_t accepted = count;
    if (sizeLimit_ != 0 && count > sizeLimit_ - consumed_)
        accepted = size_t(sizeLimit_ - consumed_);
    try {
        Consume(data, accepted);
    } catch (const DWF::DwfError& code) {
        return Fail(code.Code());
    } catch (const std::bad_alloc&) {
        return Fail(DwfResult::Out_Of_Memory_Error);
    }
    if (accepted == count) return DwfResult::Success;
    limitPassed_ = Limit::Size;
    return Fail(DwfResult::Invalid_XML_Content_Error);
}

DwfResult::Enum XmlParser::Finish() {
    if (failure_ != DwfResult::Success) return failure_;
    if (finished_) return DwfResult::Toolkit_Usage_Error;
    used_ = true;
    finished_ = true;
    try {
        // A document shorter than a byte order mark that begins like one.
        if (bomPending_) {
            bomPending_ = false;
            Process(bom_, bom_ + bomCount_, 0);
        }
    } catch (const DWF::DwfError& code) {
        return Fail(code.Code());
    } catch (const std::bad_alloc&) {
        return Fail(DwfResult::Out_Of_Memory_Error);
    }
    // Cut inside markup, or right after a start tag.
    if (!carry_.empty() || afterStartTag_) return Fail(DwfResult::Invalid_XML_Content_Error);
    return DwfResult::Success;
}

DwfResult::Enum XmlParser::Parse(IStream* stream) {
    if (used_) return DwfResult::Toolkit_Usage_Error;
    if (stream == nullptr) return DwfResult::Invalid_Argument_Error;
    used_ = true;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kReadSize]);
    if (!buffer) return Fail(DwfResult::Out_Of_Memory_Error);
    for (;;) {
        ULONG got = 0;
        if (FAILED(stream->Read(buffer.get(), static_cast<ULONG>(kReadSize), &got)) ||
            got > kReadSize) {
            return Fail(DwfResult::File_Read_Error);
        }
        if (got == 0) break;
        const DwfResult::Enum fed = Feed(buffer.get(), got);
        if (fed != DwfResult::Success) return fed;
    }
    return Finish();
}

void XmlParser::Consume(const char* data, size_t count) {
    const uint64_t offset = consumed_;
    consumed_ += count;
    const char* p = data;
    const char* const end = data + count;
    if (bomPending_) {
        while (p < end && bomCount_ < sizeof kByteOrderMark &&
               static_cast<unsigned char>(*p) == kByteOrderMark[bomCount_]) {
            bom_[bomCount_++] = *p++;
        }
        if (bomCount_ < sizeof kByteOrderMark && p == end) return;  // still undecided
        bomPending_ = false;
        // Not a byte order mark after all: what looked like one is content.
        if (bomCount_ < sizeof kByteOrderMark) Process(bom_, bom_ + bomCount_, 0);
    }
    Process(p, end, offset + static_cast<uint64_t>(p - data));
}

void XmlParser::Process(const char* p, const char* end, uint64_t offset) {
    while (p < end) {
        if (!carry_.empty()) {
            const char* next = ContinueCarry(p, end);
            offset += static_cast<uint64_t>(next - p);
            p = next;
            continue;
        }
        const char* rest = Scan(p, end, offset);
        if (rest != end) StartCarry(rest, end, offset + static_cast<uint64_t>(rest - p));
        return;
    }
}

// Everything up to a construct that [p, end) ends inside, which is returned (end when
// there is none).
const char* XmlParser::Scan(const char* p, const char* end, uint64_t offset) {
    const char* const begin = p;
    while (p < end) {
        if (afterStartTag_) {
            p = SkipSpace(p, end);
            if (p == end) break;
            afterStartTag_ = false;
        }
        if (*p != '<') {
            const char* next =
                static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
            if (next == nullptr) {
                Text(p, end, false);
                return end;
            }
            Text(p, next, true);
            p = next;
        } else {
            EndStretch();
        }
        const char* after = ReadMarkup(p, end, offset + static_cast<uint64_t>(p - begin));
        if (after == nullptr) return p;
        p = after;
    }
    return end;
}

XmlParser::Markup XmlParser::Classify(const char* p, size_t count) {
    if (count < 2) return Markup::Unknown;
    switch (p[1]) {
        case '/': return Markup::EndTag;
        case '?': return Markup::Instruction;
        case '!': break;
        default: return Markup::StartTag;
    }
    static const struct {
        std::string_view opening;
        Markup kind;
    } kDeclarations[] = {{"<!--", Markup::Comment},
                         {"<![CDATA[", Markup::CData},
                         {"<!DOCTYPE", Markup::DocumentType}};
    for (const auto& declaration : kDeclarations) {
        const size_t compared = std::min(count, declaration.opening.size());
        if (std::memcmp(p, declaration.opening.data(), compared) != 0) continue;
        return compared == declaration.opening.size() ? declaration.kind : Markup::Unknown;
    }
    // Anything else is read as a start tag, which "<!" cannot begin: it is refused there.
    return Markup::StartTag;
}

// The markup at p: past its end, or null when [p, end) ends inside it.
const char* XmlParser::ReadMarkup(const char* p, const char* end, uint64_t offset) {
    const Markup kind = Classify(p, static_cast<size_t>(end - p));
    switch (kind) {
        case Markup::Unknown: return nullptr;
        case Markup::StartTag: return ReadStartTag(p, end, offset);
        case Markup::EndTag: return ReadEndTag(p, end);
        case Markup::DocumentType: return SkipDocumentType(p, end);
        case Markup::CData: return ReadCData(p, end);
        default: {
            const std::string_view rest(p + OpeningLength(kind),
                                        static_cast<size_t>(end - p) - OpeningLength(kind));
            const size_t at = rest.find(Terminator(kind));
            return at == std::string_view::npos ? nullptr
                                                : rest.data() + at + Terminator(kind).size();
        }
    }
}

// A later top-level element is read like the first. A name that cannot start (as in
// "< a/>") leaves the element nameless; the builders ignore it.
const char* XmlParser::ReadStartTag(const char* p, const char* end, uint64_t offset) {
    const char* q = ScanName(p + 1, end);
    if (q == end) return nullptr;
    const std::string_view name(p + 1, static_cast<size_t>(q - p - 1));
    attributes_.clear();
    bool empty = false;
    bool namespaces = false;
    uint64_t valuesLength = 0;
    for (;;) {
        q = SkipSpace(q, end);
        if (q == end) return nullptr;
        const char c = *q;
        if (c == '>') {
            ++q;
            break;
        }
        if (c == '/') {
            if (q + 1 == end) return nullptr;
            if (q[1] != '>') Refuse();
            q += 2;
            empty = true;
            break;
        }
        // Any name character begins an attribute's name ("-x", "1x").
        if (!IsName(c)) Refuse();
        const char* nameEnd = SkipName(q + 1, end);
        if (nameEnd == end) return nullptr;
        Attribute attribute{std::string_view(q, static_cast<size_t>(nameEnd - q)),
                            std::string_view()};
        q = SkipSpace(nameEnd, end);
        if (q == end) return nullptr;
        // An attribute without "=" has the empty value.
        if (*q == '=') {
            q = SkipSpace(q + 1, end);
            if (q == end) return nullptr;
            const char quote = *q;
            if (quote != '"' && quote != '\'') Refuse();
            const char* value = q + 1;
            q = static_cast<const char*>(
                std::memchr(value, quote, static_cast<size_t>(end - value)));
            if (q == nullptr) return nullptr;
            const size_t written = static_cast<size_t>(q - value);
            if (valueLimit_ != 0 && written > valueLimit_) Pass(Limit::Value);
            valuesLength += written;
            const void* zero = std::memchr(value, 0, written);
            attribute.endsAtZero = zero != nullptr;
            attribute.value = std::string_view(
                value, zero == nullptr
                           ? written
                           : static_cast<size_t>(static_cast<const char*>(zero) - value));
            ++q;
        }
        namespaces = namespaces || IsNamespaceDeclaration(attribute);
        attributes_.push_back(attribute);
    }
    if (textLimit_ != 0 && static_cast<uint64_t>(q - p) - valuesLength > textLimit_)
        Pass(Limit::Text);
    if (attributes_.size() > UINT32_MAX) Refuse();
    elementSeen_ = true;

    if (empty) {
        Open& open = PushElement(name, offset, false);
        if (callback_ != nullptr) {
            open.node.attributes = attributes_.data();
            open.node.attributeCount = static_cast<uint32_t>(attributes_.size());
            GoOnIf(callback_->StartElement(open.node));
            open.node.attributes = nullptr;
            open.node.attributeCount = 0;
            if (namespaces) DeliverPrefixMappings();
            GoOnIf(callback_->EndElement(open.node));
            for (size_t i = 0; namespaces && i < attributes_.size(); ++i) {
                if (IsNamespaceDeclaration(attributes_[i])) {
                    GoOnIf(callback_->EndPrefixMapping(String::FromUtf8(attributes_[i].value)));
                }
            }
        }
        open_->Pop();
        return q;
    }

    Open& open = PushElement(name, offset, true);
    if (callback_ != nullptr) {
        if (namespaces) {
            for (const Attribute& attribute : attributes_) {
                if (IsNamespaceDeclaration(attribute))
                    namespaces_.push_back(names_->Push(attribute.value));
            }
            DeliverPrefixMappings();
        }
        open.node.attributes = attributes_.data();
        open.node.attributeCount = static_cast<uint32_t>(attributes_.size());
        GoOnIf(callback_->StartElement(open.node));
        open.node.attributes = nullptr;
        open.node.attributeCount = 0;
    } else {
        open.node.keepText = TextKept::None;
    }
    afterStartTag_ = true;
    return q;
}

const char* XmlParser::ReadEndTag(const char* p, const char* end) {
    const char* q = ScanName(p + 2, end);
    if (q == end) return nullptr;
    const std::string_view name(p + 2, static_cast<size_t>(q - p - 2));
    q = SkipSpace(q, end);
    if (q == end) return nullptr;
    if (*q != '>') Refuse();
    if (textLimit_ != 0 && static_cast<uint64_t>(q + 1 - p) > textLimit_) Pass(Limit::Text);
    const Open* open = open_->Top();
    if (open == nullptr || open->node.name != name) Refuse();
    EndElement();
    return q + 1;
}

const char* XmlParser::ReadCData(const char* p, const char* end) {
    const std::string_view rest(p + kLongestOpening,
                                static_cast<size_t>(end - p) - kLongestOpening);
    const size_t at = rest.find("]]>");
    if (at == std::string_view::npos) return nullptr;
    if (textLimit_ != 0 && at > textLimit_) Pass(Limit::Text);
    Text(rest.data(), rest.data() + at, true);
    return rest.data() + at + 3;
}

// Before the first element only. The declaration ends at the first ">" outside quotes and
// outside its internal subset.
const char* XmlParser::SkipDocumentType(const char* p, const char* end) {
    if (elementSeen_) Refuse();
    CarryScan scan;
    return ScanDocumentType(p + kLongestOpening, end, scan);
}

const char* XmlParser::ScanDocumentType(const char* p, const char* end, CarryScan& scan) {
    for (; p < end; ++p) {
        const char c = *p;
        if (scan.quote != 0) {
            if (c == scan.quote) scan.quote = 0;
        } else if (c == '"' || c == '\'') {
            scan.quote = c;
        } else if (c == '[') {
            scan.inSubset = true;
        } else if (c == ']') {
            scan.inSubset = false;
        } else if (c == '>' && !scan.inSubset) {
            return p + 1;
        }
    }
    return nullptr;
}

// ---- Constructs across chunks -----------------------------------------------------------
// The unfinished construct is copied to the carry, and the state of the search for its
// end kept, so that the bytes of later chunks are looked at once until its end is found;
// then the carry is read as any markup is.

void XmlParser::StartCarry(const char* p, const char* end, uint64_t offset) {
    carry_.assign(p, static_cast<size_t>(end - p));
    carryOffset_ = offset;
    carryScan_ = CarryScan();
    carryKind_ = Classify(carry_.data(), carry_.size());
    const char* body = carry_.data() + OpeningLength(carryKind_);
    const char* stop = carry_.data() + carry_.size();
    if (carryKind_ == Markup::StartTag) {
        carryScan_.outsideValues = OpeningLength(carryKind_);
        ScanTagEnd(body, stop, carryScan_.quote, carryScan_.outsideValues, carryScan_.valueLength);
    } else if (carryKind_ == Markup::DocumentType) {
        if (elementSeen_) Refuse();
        ScanDocumentType(body, stop, carryScan_);
    }
    CheckCarry();
}

bool XmlParser::IsSkipped(Markup kind) {
    return kind == Markup::Comment || kind == Markup::Instruction || kind == Markup::DocumentType;
}

// Holds the carried construct to the limits as it grows: a skipped one keeps only its
// opening and the bytes its terminator may begin with.
void XmlParser::CheckCarry() {
    const uint64_t held = carry_.size();
    switch (carryKind_) {
        case Markup::StartTag:
            if (valueLimit_ != 0 && carryScan_.valueLength > valueLimit_) Pass(Limit::Value);
            if (textLimit_ != 0 && carryScan_.outsideValues > textLimit_) Pass(Limit::Text);
            return;
        case Markup::EndTag:
            if (textLimit_ != 0 && held > textLimit_) Pass(Limit::Text);
            return;
        case Markup::CData:
            // Its last bytes may begin the terminator.
            if (textLimit_ != 0 && held > kLongestOpening + kTerminatorTail + textLimit_)
                Pass(Limit::Text);
            return;
        case Markup::Comment:
        case Markup::Instruction:
        case Markup::DocumentType: {
            const size_t opening = OpeningLength(carryKind_);
            const size_t tail = carryKind_ == Markup::DocumentType ? 0 : kTerminatorTail;
            if (carry_.size() > opening + tail)
                carry_.erase(opening, carry_.size() - opening - tail);
            return;
        }
        default: return;
    }
}

// Past the carried construct's end in [p, end), which follows the carry; null when it is
// not there.
const char* XmlParser::FindCarryEnd(const char* p, const char* end) {
    switch (carryKind_) {
        case Markup::EndTag: {
            const void* close = std::memchr(p, '>', static_cast<size_t>(end - p));
            return close == nullptr ? nullptr : static_cast<const char*>(close) + 1;
        }
        case Markup::StartTag:
            return ScanTagEnd(p, end, carryScan_.quote, carryScan_.outsideValues,
                              carryScan_.valueLength);
        case Markup::DocumentType: return ScanDocumentType(p, end, carryScan_);
        default: break;
    }
    // A terminator that begins in the carry, after the opening, and ends in [p, end) comes
    // first; the earlier it begins, the sooner.
    const std::string_view terminator = Terminator(carryKind_);
    const size_t opening = OpeningLength(carryKind_);
    const size_t available = static_cast<size_t>(end - p);
    for (size_t held = terminator.size() - 1; held >= 1; --held) {
        const size_t rest = terminator.size() - held;
        if (carry_.size() < opening + held || available < rest) continue;
        if (carry_.compare(carry_.size() - held, held, terminator.data(), held) == 0 &&
            std::memcmp(p, terminator.data() + held, rest) == 0) {
            return p + rest;
        }
    }
    const size_t at = std::string_view(p, available).find(terminator);
    return at == std::string_view::npos ? nullptr : p + at + terminator.size();
}

const char* XmlParser::ContinueCarry(const char* p, const char* end) {
    if (carryKind_ == Markup::Unknown) {
        // A few bytes tell what the construct is: they are read again together with the
        // carry, as the start of a chunk.
        char joined[2 * kLongestOpening];
        const size_t held = carry_.size();
        const size_t taken = std::min(kLongestOpening, static_cast<size_t>(end - p));
        std::memcpy(joined, carry_.data(), held);
        std::memcpy(joined + held, p, taken);
        const uint64_t offset = carryOffset_;
        carry_.clear();
        const char* stop = joined + held + taken;
        const char* rest = Scan(joined, stop, offset);
        if (rest != stop) StartCarry(rest, stop, offset + static_cast<uint64_t>(rest - joined));
        return p + taken;
    }
    const char* found = FindCarryEnd(p, end);
    if (found == nullptr) {
        carry_.append(p, static_cast<size_t>(end - p));
        CheckCarry();
        return end;
    }
    if (IsSkipped(carryKind_)) {
        carry_.clear();
        return found;
    }
    carry_.append(p, static_cast<size_t>(found - p));
    const char* begin = carry_.data();
    const char* stop = begin + carry_.size();
    if (ReadMarkup(begin, stop, carryOffset_) != stop) Refuse();
    carry_.clear();
    return found;
}

// ---- Text and elements ------------------------------------------------------------------

// Character data of the innermost open element; endsStretch when markup follows it.
void XmlParser::Text(const char* begin, const char* end, bool endsStretch) {
    Open* open = open_->Top();
    if (open == nullptr) return;  // text outside every element is dropped
    if (open->node.keepText == TextKept::None) return;
    // A zero byte ends the stretch: what follows it up to the next markup is dropped.
    if (stretchCut_) {
        end = begin;
    } else if (const void* zero = std::memchr(begin, 0, static_cast<size_t>(end - begin))) {
        end = static_cast<const char*>(zero);
        stretchCut_ = true;
    }
    if (endsStretch) stretchCut_ = false;
    if (open->node.keepText == TextKept::All) {
        text_.append(begin, static_cast<size_t>(end - begin));
        CheckText(*open);
        return;
    }
    const bool blank = IsBlank(begin, end);
    if (!stretchOpen_) {
        if (blank && endsStretch) {
            // Counted as if it were held, as it is when it arrives in pieces.
            if (textLimit_ != 0 &&
                text_.size() - open->textBegin + static_cast<uint64_t>(end - begin) > textLimit_)
                Pass(Limit::Text);
            return;
        }
        stretchOpen_ = true;
        stretchBlank_ = blank;
        stretchStart_ = text_.size();
    } else {
        stretchBlank_ = stretchBlank_ && blank;
    }
    // Kept for now: whether the stretch is blank is known only at its end.
    text_.append(begin, static_cast<size_t>(end - begin));
    CheckText(*open);
    if (endsStretch) EndStretch();
}

void XmlParser::CheckText(const Open& open) {
    if (textLimit_ != 0 && text_.size() - open.textBegin > textLimit_) Pass(Limit::Text);
}

void XmlParser::EndStretch() {
    stretchCut_ = false;
    if (!stretchOpen_) return;
    if (stretchBlank_) text_.resize(stretchStart_);
    stretchOpen_ = false;
}

// A new innermost open element; its name is copied when it stays open past this tag.
XmlParser::Open& XmlParser::PushElement(std::string_view name, uint64_t offset, bool staysOpen) {
    if (depthLimit_ != 0 && open_->Depth() >= depthLimit_) Pass(Limit::Depth);
    Open* parent = open_->Top();
    Open& open = open_->Push();
    open.node = Node();
    open.node.parent = parent == nullptr ? nullptr : &parent->node;
    open.node.start = offset;
    open.nameMark = names_->Mark();
    open.node.name = staysOpen ? names_->Push(name) : name;
    open.textBegin = text_.size();
    open.namespacesBegin = namespaces_.size();
    return open;
}

void XmlParser::DeliverPrefixMappings() {
    if (callback_ == nullptr) return;
    std::string_view locations;
    for (const Attribute& attribute : attributes_) {
        if (attribute.name == "xsi:schemaLocation") {
            locations = attribute.value;
            break;
        }
    }
    for (const Attribute& attribute : attributes_) {
        if (!IsNamespaceDeclaration(attribute)) continue;
        GoOnIf(callback_->StartPrefixMapping(
            String::FromUtf8(attribute.value), String::FromUtf8(attribute.name.substr(6)),
            String::FromUtf8(SchemaLocationOf(attribute.value, locations))));
    }
}

// Ends the innermost open element.
void XmlParser::EndElement() {
    Open& open = *open_->Top();
    if (callback_ != nullptr) {
        open.node.text = std::string_view(text_).substr(open.textBegin);
        GoOnIf(callback_->EndElement(open.node));
        for (size_t i = open.namespacesBegin; i < namespaces_.size(); ++i) {
            GoOnIf(callback_->EndPrefixMapping(String::FromUtf8(namespaces_[i])));
        }
    }
    text_.resize(open.textBegin);
    namespaces_.resize(open.namespacesBegin);
    names_->Pop(open.nameMark);
    open_->Pop();
}

bool IXmlParserCallback::StartPrefixMapping(const String&, const String&, const String&) {
    return true;
}

bool IXmlParserCallback::EndPrefixMapping(const String&) { return true; }

DWF::DwfError IXmlParserCallback::StopReason() const { return DWF::DwfError(XmlParser::kStopped); }

}  // namespace DWFUtil
