// Reads one XML document as a stream of bytes, in chunks of any size, and reports its
// elements and namespace declarations to a callback as they are recognised.
//
// The parser knows the subset of XML that packages carry: elements, quoted attribute
// values, character data and "xmlns:" prefix declarations. XML declarations, processing
// instructions, comments and a document type declaration are skipped; CDATA content is
// taken as text. Character and entity references are left as written (the builders
// decode attribute values). The bytes are taken as UTF-8.
//
// Nothing of the document is kept but the construct that a chunk ends inside (carried
// over until it is complete, so the carry grows only as far as the longest start tag,
// comment or CDATA section) and the open elements: their names, their namespace
// declarations and the text they keep. Ended elements leave nothing behind, nesting depth
// costs no stack, and no allocation is sized by anything the document declares. Limits on
// the document's length, its nesting depth and the length of one value, text or tag bound
// what a document can make the parser (and a callback that keeps what it is told) hold.
//
// A zero byte ends the attribute value it is in, as UnescapeXml ends a text at a
// reference to 0 (Attribute::endsAtZero tells it), and the stretch of character data it
// is in; outside elements it is dropped with the other text. Elsewhere in markup it is a
// byte that markup cannot hold.
#pragma once

#include "platform/com.h"
#include "util/dwf_error.h"
#include "util/dwf_result.h"
#include "util/string.h"
#include "util/vector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace DWFUtil {

class IXmlParserCallback;

class XmlParser {
public:
    // Name and value as written between the quotes, undecoded; a value written with a zero
    // byte ends before it.
    struct Attribute {
        std::string_view name;
        std::string_view value;
        bool endsAtZero = false;  // the value was cut at a zero byte
    };

    // The limit a refused document passed.
    enum class Limit : uint8_t { None, Size, Depth, Value, Text };

    // How much of an element's own character data is gathered into its text. Each
    // element has its own setting, All unless the callback lowers it in StartElement;
    // the setting of an element does not pass to its children.
    enum class TextKept : uint8_t {
        All,
        // Stretches of character data (the text between two pieces of markup; a CDATA
        // section is a stretch of its own) that are nothing but white space are left
        // out; the others are kept as written.
        NonBlank,
        // Nothing is gathered: the text is skipped without being copied.
        None,
    };

    // An open element.
    struct Node {
        Node* parent = nullptr;  // the enclosing open element; null at top level
        // Valid from StartElement until EndElement returns. Empty for a start tag whose
        // name cannot start (as in "< a/>").
        std::string_view name;
        const Attribute* attributes = nullptr;  // valid only during StartElement
        uint32_t attributeCount = 0;
        // Character data, raw, as far as keepText keeps it; stretches separated by child
        // elements are joined. White space right after the start tag is not part of it.
        // Complete at EndElement.
        std::string_view text;
        TextKept keepText = TextKept::All;
        uint64_t start = 0;  // offset of the element's "<" in the document

        Vector<Attribute> CopyAttributes() const;
        String Name() const { return String::FromUtf8(name); }
        String Text() const { return String::FromUtf8(text); }
    };

    // The callback is not owned and may be null (the document is then only checked).
    explicit XmlParser(IXmlParserCallback* callback = nullptr);
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;
    ~XmlParser();

    // What a parse that its callback stopped answers. Failure() then gives the callback's
    // StopReason(), which is what the caller reports.
    static constexpr DWF::DwfResult::Enum kStopped = DWF::DwfResult::User_Requested_Abort;

    // The next bytes of the document; the events they complete are delivered before the
    // call returns. Success, or the failure that ends the parse: Invalid_XML_Content_Error
    // for malformed input (markup that cannot be read, an end tag that closes no open
    // element, a document that passes one of the limits), Out_Of_Memory_Error, kStopped
    // when the callback answered false, or a code the callback threw all the same. After
    // a failure every call answers that failure; after Finish, Toolkit_Usage_Error.
    DWF::DwfResult::Enum Feed(const void* bytes, size_t count);
    // The document ends here: Invalid_XML_Content_Error when it ends inside markup or
    // right after a start tag's ">" (trailing white space aside). The reading is lenient
    // otherwise: an empty document is one, text outside every element is dropped, a later
    // top-level element is read like the first, and elements still open at the end
    // receive no EndElement. Events delivered before a failure stay delivered.
    DWF::DwfResult::Enum Finish();
    // Reads the stream to its end (without seeking) and feeds it, then finishes.
    // Toolkit_Usage_Error when the parser has been used already, Invalid_Argument_Error
    // for a null stream, File_Read_Error when a read fails, or the parse's result.
    DWF::DwfResult::Enum Parse(IStream* stream);

    // The longest document accepted; longer ones fail with Invalid_XML_Content_Error
    // once the limit is passed. 0 is no limit. A parser starts with DefaultSizeLimit().
    void SetSizeLimit(uint64_t bytes) { sizeLimit_ = bytes; }
    uint64_t SizeLimit() const { return sizeLimit_; }
    // PLINTARY_MAX_XML_SIZE (a size as util/settings.h reads it), or 16 GiB: far more than
    // any document a package of this component holds, and a bound on what a hostile
    // package can make every reader inflate.
    static uint64_t DefaultSizeLimit();
    static constexpr uint64_t kDefaultSizeLimit = uint64_t(16) << 30;

    // The most elements open at once (an empty element counts while it is read); a
    // deeper one fails the parse. 0 is no limit. A parser starts with DefaultDepthLimit():
    // PLINTARY_MAX_XML_DEPTH, or 4,096, where no document of a package nests more than a
    // few dozen levels.
    void SetDepthLimit(uint64_t elements) { depthLimit_ = elements; }
    uint64_t DepthLimit() const { return depthLimit_; }
    static uint64_t DefaultDepthLimit();
    static constexpr uint64_t kDefaultDepthLimit = 4096;

    // The longest attribute value, as written; a longer one fails the parse as soon as it
    // passes the limit, also while it is carried from chunk to chunk. 0 is no limit.
    void SetValueLimit(uint64_t bytes) { valueLimit_ = bytes; }
    uint64_t ValueLimit() const { return valueLimit_; }
    // The longest text an element keeps (all its kept stretches together), CDATA section
    // (kept or not) and tag (a start tag's bytes outside its values, an end tag); longer
    // ones fail the parse as the value limit does. 0 is no limit.
    void SetTextLimit(uint64_t bytes) { textLimit_ = bytes; }
    uint64_t TextLimit() const { return textLimit_; }
    // Both start with DefaultValueLimit(): PLINTARY_MAX_XML_VALUE, or 64 MiB.
    static uint64_t DefaultValueLimit();
    static constexpr uint64_t kDefaultValueLimit = uint64_t(64) << 20;

    // The limit whose passing failed the parse; None when no limit was passed.
    Limit LimitPassed() const { return limitPassed_; }
    // What the passed limit says about the document, with the setting that raises it
    // ("the document nests elements deeper than the limit of 4096 (PLINTARY_MAX_XML_DEPTH)");
    // empty when no limit was passed.
    std::string LimitReason() const;
    // The failure for a parse that answered parsed, with what it knows of the document as
    // its detail: the limit it passed, or that it is not well-formed XML. For a parse that
    // the callback stopped, the callback's StopReason().
    DWF::DwfError Failure(DWF::DwfResult::Enum parsed) const;
    // The bytes taken in so far, those of an unfinished construct included.
    uint64_t Position() const { return consumed_; }

private:
    enum class Markup : uint8_t;
    struct Open;
    class OpenStack;
    class ByteStack;
    // Where the search for the end of a carried start tag or document type stands.
    struct CarryScan {
        char quote = 0;
        bool inSubset = false;
        uint64_t outsideValues = 0;  // of a start tag: its bytes outside quotes so far
        uint64_t valueLength = 0;    // of a start tag: the bytes of its open value so far
    };

    static Markup Classify(const char* p, size_t count);
    static size_t OpeningLength(Markup kind);
    static std::string_view Terminator(Markup kind);
    static const char* ScanDocumentType(const char* p, const char* end, CarryScan& scan);

    void Consume(const char* data, size_t count);
    void Process(const char* p, const char* end, uint64_t offset);
    const char* Scan(const char* p, const char* end, uint64_t offset);
    void StartCarry(const char* p, const char* end, uint64_t offset);
    const char* FindCarryEnd(const char* p, const char* end);
    const char* ContinueCarry(const char* p, const char* end);

    const char* ReadMarkup(const char* p, const char* end, uint64_t offset);
    const char* ReadStartTag(const char* p, const char* end, uint64_t offset);
    const char* ReadEndTag(const char* p, const char* end);
    const char* ReadCData(const char* p, const char* end);
    const char* SkipDocumentType(const char* p, const char* end);

    void Text(const char* begin, const char* end, bool endsStretch);
    void EndStretch();
    static bool IsSkipped(Markup kind);
    void CheckCarry();
    void CheckText(const Open& open);
    [[noreturn]] void Pass(Limit limit);
    void GoOnIf(bool callbackGoesOn);
    Open& PushElement(std::string_view name, uint64_t offset, bool staysOpen);
    void DeliverPrefixMappings();
    void EndElement();
    DWF::DwfResult::Enum Fail(DWF::DwfResult::Enum code);

    IXmlParserCallback* callback_;
    DWF::DwfResult::Enum failure_ = DWF::DwfResult::Success;
    bool stopped_ = false;  // the callback answered false
    bool used_ = false;
    bool finished_ = false;
    uint64_t sizeLimit_;
    uint64_t depthLimit_;
    uint64_t valueLimit_;
    uint64_t textLimit_;
    Limit limitPassed_ = Limit::None;
    uint64_t consumed_ = 0;

    // The byte order mark, while the first bytes may still be one.
    bool bomPending_ = true;
    uint8_t bomCount_ = 0;
    char bom_[3] = {};

    // Between tags.
    bool afterStartTag_ = false;  // only white space since a start tag's ">"
    bool elementSeen_ = false;
    bool stretchOpen_ = false;  // a stretch kept under NonBlank runs into the next chunk
    bool stretchBlank_ = false;
    bool stretchCut_ = false;  // a zero byte ended the stretch that runs into the next chunk
    size_t stretchStart_ = 0;

    // The construct the last chunk ended inside, from its "<" on.
    std::string carry_;
    uint64_t carryOffset_ = 0;
    Markup carryKind_{};
    CarryScan carryScan_;

    std::unique_ptr<OpenStack> open_;
    std::unique_ptr<ByteStack> names_;  // names and namespace names of open elements
    std::string text_;                  // the kept text of the open elements, innermost last
    std::vector<std::string_view> namespaces_;  // in names_, for EndPrefixMapping
    std::vector<Attribute> attributes_;         // of the start tag being delivered
};

// The receiver of the parser's events. Each event answers whether the parse goes on. A
// receiver that cannot go on (its work failed, or it has what it came for) answers false:
// the parse ends there with XmlParser::kStopped, nothing more is delivered, and the
// receiver keeps its reason, which StopReason() tells the caller. A receiver stops by
// answering, not by throwing; should it throw a DWF::DwfError or std::bad_alloc all the
// same, the parse ends with that code (Out_Of_Memory_Error), as for the parser's own
// allocations.
class IXmlParserCallback {
public:
    // The start tag has been read whole (name and attributes). For an element written
    // with ">" its prefix mappings come before this event; for one written with "/>"
    // they come after it. The callback may lower node.keepText here.
    virtual bool StartElement(XmlParser::Node& node) = 0;
    // One "xmlns:prefix" attribute; the schema location is the text that the element's
    // xsi:schemaLocation pairs with the namespace name, or empty. The base goes on.
    virtual bool StartPrefixMapping(const String& namespaceName, const String& prefix,
                                    const String& schemaLocation);
    // The element is complete, text included.
    virtual bool EndElement(XmlParser::Node& node) = 0;
    // After EndElement, once for each "xmlns:" attribute of the element, in order. The base
    // goes on.
    virtual bool EndPrefixMapping(const String& namespaceName);
    // Why the receiver answered false: the failure its caller reports for the parse. The
    // base's is XmlParser::kStopped without a detail.
    virtual DWF::DwfError StopReason() const;

    virtual ~IXmlParserCallback() = default;
};

}  // namespace DWFUtil
