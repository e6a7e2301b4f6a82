/*
 * Checks the XML parser, which takes bytes in pieces through Feed and Finish, or pulls them from a
 * stream through Parse, and reports elements and prefix mappings to a callback. Most tests let a
 * Recorder turn the events into one line of text and compare that line and the result. The cases
 * cover what is accepted and refused, how text is gathered, the limits on depth and length, and
 * how a callback ends a parse. Many documents are fed again in every piece size, because where the
 * bytes are cut must not matter. A parser serves one document: after Finish or a failure, later
 * calls just answer with an error.
 */
#include "text_stream.h"
#include "xml/xml_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using DWF::DwfResult;
using DWFUtil::String;
using DWFUtil::XmlParser;

namespace {

// Writes each event as one line of text: "start NAME a=1 b=2", "end NAME 'text'",
// "map PREFIX NAMESPACE LOCATION", "unmap NAMESPACE". In detail, a start also tells the
// element's offset and its parent's name ("start NAME@OFFSET<PARENT ..."), and elements
// ask for their text by the first letter of their name: n NonBlank, s None, others All.
class Recorder : public DWFUtil::IXmlParserCallback {
public:
    explicit Recorder(bool detail = false) : detail_(detail) {}

    // The node's keepText must be set here, at the start event, for the parser to gather the
    // element's text that way until its end.
    bool StartElement(XmlParser::Node& node) override {
        std::string event = "start " + std::string(node.name);
        if (detail_) {
            event += "@" + std::to_string(node.start) + "<" +
                     (node.parent != nullptr ? std::string(node.parent->name) : "-");
            if (node.name.substr(0, 1) == "n") node.keepText = XmlParser::TextKept::NonBlank;
            if (node.name.substr(0, 1) == "s") node.keepText = XmlParser::TextKept::None;
        }
        for (const XmlParser::Attribute& attribute : node.CopyAttributes()) {
            event += " " + std::string(attribute.name) + "=" + std::string(attribute.value);
            // Marks a value that a zero byte ended before its closing quote, which the shortened
            // value alone would not show.
            if (attribute.endsAtZero) event += "(cut)";
        }
        Add(event);
        return true;
    }
    bool StartPrefixMapping(const String& namespaceName, const String& prefix,
                            const String& schemaLocation) override {
        Add("map " + Text(prefix) + " " + Text(namespaceName) + " " + Text(schemaLocation));
        return true;
    }
    bool EndElement(XmlParser::Node& node) override {
        Add("end " + std::string(node.name) + " '" + std::string(node.text) + "'");
        return true;
    }
    bool EndPrefixMapping(const String& namespaceName) override {
        Add("unmap " + Text(namespaceName));
        return true;
    }

    std::string events;

private:
    bool detail_;
    static std::string Text(const String& text) { return std::string(text.NarrowView()); }
    void Add(const std::string& event) { events += (events.empty() ? "" : " | ") + event; }
};

// With no callback the parser still checks the document, which is all that the tests of refused
// input need.
DwfResult::Enum Parse(const std::string& document,
                      DWFUtil::IXmlParserCallback* callback = nullptr) {
    TextStream stream(document);
    XmlParser parser(callback);
    return parser.Parse(&stream);
}

// On failure the events are dropped and the message of the error is returned, so a document that
// should have been read shows its error in the comparison.
std::string Events(const std::string& document) {
    Recorder recorder;
    const DwfResult::Enum result = Parse(document, &recorder);
    return result == DwfResult::Success ? recorder.events : DwfResult::MessageText(result);
}

// The detailed events of the document fed in pieces of the given size (0: in one piece),
// then the result of the parse.
std::string FedEvents(const std::string& document, size_t piece = 0) {
    Recorder recorder(true);
    XmlParser parser(&recorder);
    DwfResult::Enum result = DwfResult::Success;
    // An empty document skips the loop, so Finish alone gives its result. The lower bound of 1
    // keeps the step from being zero.
    if (piece == 0) piece = std::max<size_t>(document.size(), 1);
    for (size_t at = 0; at < document.size() && result == DwfResult::Success; at += piece) {
        result = parser.Feed(document.data() + at, std::min(piece, document.size() - at));
    }
    // Finish is called only when every piece was accepted, so the result shown is that of the
    // first call that failed.
    if (result == DwfResult::Success) result = parser.Finish();
    return recorder.events + " => " + DwfResult::MessageText(result);
}

}  // namespace

TEST(XmlParser, DeliversEventsInDocumentOrder) {
    struct Case {
        const char* document;
        const char* events;
    };
    // A mapping comes before the start of an element that has an end tag, but after the start of
    // an empty-element tag. Declarations of the default namespace or of an empty prefix are plain
    // attributes without a mapping. Blanks at the beginning of an element's text are dropped and
    // those at its end kept, so "  b" and "d " give 'bd '. Entities in values and text stay
    // undecoded, a repeated attribute is delivered twice, and one without a value has an empty
    // one.
    const Case cases[] = {
        {"<a x=\"1\" y='2'/>", "start a x=1 y=2 | end a ''"},
        {"<a>  b<c/>d </a>", "start a | start c | end c '' | end a 'bd '"},
        {"<d:M xmlns:d=\"urn:d\" xsi:schemaLocation=\"urn:x x.xsd urn:d \n d.xsd\"></d:M>",
         "map d urn:d d.xsd | start d:M xmlns:d=urn:d xsi:schemaLocation=urn:x x.xsd urn:d \n d.xsd"
         " | end d:M '' | unmap urn:d"},
        {"<r><e xmlns:p=\"urn:p\"/></r>",
         "start r | start e xmlns:p=urn:p | map p urn:p  | end e '' | unmap urn:p | end r ''"},
        {"<r xmlns=\"urn:r\" xmlns:=\"urn:s\"/>", "start r xmlns=urn:r xmlns:=urn:s | end r ''"},
        {"<a v=\"<b>\" w='\"'/>", "start a v=<b> w=\" | end a ''"},
        {"<a v=\"a&amp;b\">&lt;</a>", "start a v=a&amp;b | end a '&lt;'"},
        {"<a checked x='1'/>", "start a checked= x=1 | end a ''"},
        {"<a n=\"1\" n=\"2\"/>", "start a n=1 n=2 | end a ''"},
        {"<a\n x = '1'\t>t</a >", "start a x=1 | end a 't'"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ELEMENT a (#PCDATA)>]>\n<!-- c -->"
         "<a><?pi x?>x<![CDATA[<y>&]]><!--z-->z</a>\n<!-- after --><?after?>\n",
         "start a | end a 'x<y>&z'"},
        {"<a v=\"😀 ü\">日本</a>", "start a v=😀 ü | end a '日本'"},
    };
    for (const Case& c : cases) EXPECT_EQ(Events(c.document), c.events) << c.document;
}

TEST(XmlParser, IsLenientAboutWhatLiesAroundAndBetweenElements) {
    struct Case {
        const char* document;
        const char* events;
    };
    // Outside elements, text and CDATA are passed over without an event, and a document may hold
    // no element at all or several at the top level. In "< a/>" the element has no name and the
    // "a" is read as an attribute without a value.
    const Case cases[] = {
        {"", ""},
        {" \n", ""},
        {"junk<a/>more junk", "start a | end a ''"},
        {"<![CDATA[x]]><a/>", "start a | end a ''"},
        {"<a/><b x='1'>t</b>", "start a | end a '' | start b x=1 | end b 't'"},
        // Elements still open when the document ends between tags get no end event.
        {"<a>text", "start a"},
        {"<a><b/>", "start a | start b | end b ''"},
        {"<a>\xC3", "start a"},
        // A name that cannot start leaves the element nameless.
        {"< a/>", "start  a= | end  ''"},
        {"<>t</>", "start  | end  't'"},
    };
    for (const Case& c : cases) EXPECT_EQ(Events(c.document), c.events) << c.document;
}

TEST(XmlParser, RefusesMalformedDocuments) {
    // Strings with a zero byte are given with a length, since construction from a plain literal
    // would stop at the zero. The first four documents end right after a start tag or with nothing
    // but blanks behind it; "<a>text" with real text is accepted. A quoted value may hold bytes
    // outside ASCII, but an element name may not begin with one. The slash of an empty-element tag
    // must stand directly before its ">", and a DOCTYPE after an element is refused.
    const std::string documents[] = {
        "<a>",
        "<a> \n\t",
        "<a><b>",
        "<a/><b>\r\n",
        "<>",
        "<a",
        "<a x",
        "<a x=",
        "<a x='1",
        "<a x=1/>",
        "<a></b>",
        "<a><b></a></b>",
        "</a>",
        "<a></a",
        std::string("<a\0/>", 5),
        std::string("<a x='1'\0/>", 11),
        std::string("<a></a\0>", 9),
        "<\xC3\xA9/>",
        "<a/ >",
        "<a %/>",
        "<!-- x",
        "<?xml",
        "<!x>",
        "<a><![CDATA[x</a>",
        "<a/><!DOCTYPE a>",
        "<!DOCTYPE a",
    };
    for (const std::string& document : documents) {
        EXPECT_EQ(Parse(document), DwfResult::Invalid_XML_Content_Error) << document;
    }
}

// No rule refuses these: an attribute's name runs over name characters, whatever its first
// one; a zero byte ends the value or the stretch of text it is in, and outside elements it
// goes with the other text.
TEST(XmlParser, ReadsAttributeNamesAndZeroBytesThatNoRuleRefuses) {
    struct Case {
        std::string document;
        const char* events;
    };
    // In "b\0c<d/>e\0" the zero drops the "c" up to the next tag, and a new stretch begins after
    // it, which leaves "be". A CDATA section is a stretch of its own, so the "z" behind it is
    // kept. An attribute name may begin with a digit but an element name may not: "<1/>" is a
    // nameless element with an attribute "1".
    const Case cases[] = {
        {"<PackageData -x=\"1\" documentID=\"A\"/>",
         "start PackageData -x=1 documentID=A | end PackageData ''"},
        {"<a 1x=\"1\" .y='2' 9/>", "start a 1x=1 .y=2 9= | end a ''"},
        {"<1/>", "start  1= | end  ''"},
        {std::string("<a x='1\0 2' y=\"\0\"/>", 19), "start a x=1(cut) y=(cut) | end a ''"},
        {std::string("<a>b\0c<d/>e\0</a>", 16), "start a | start d | end d '' | end a 'be'"},
        {std::string("<a><![CDATA[x\0y]]>z</a>", 23), "start a | end a 'xz'"},
        {std::string("<a/>\0\0\0\0", 8), "start a | end a ''"},
        {std::string("\0<a/>\0<!--\0-->", 14), "start a | end a ''"},
    };
    for (const Case& c : cases) EXPECT_EQ(Events(c.document), c.events) << c.document;
}

// A document cut between tags reads as far as it goes, unless the cut follows a start
// tag's ">" directly; one cut inside markup is refused.
TEST(XmlParser, RefusesTruncationsInsideMarkupAndRightAfterAStartTag) {
    const std::string document = "<r a=\"1\"><c>t</c><d/><!--x--></r>";
    const std::vector<std::string> readable = {"",
                                               "<r a=\"1\"><c>t",
                                               "<r a=\"1\"><c>t</c>",
                                               "<r a=\"1\"><c>t</c><d/>",
                                               "<r a=\"1\"><c>t</c><d/><!--x-->",
                                               document};
    Recorder recorder;
    // Runs up to and including the full length, so the whole document is tried as well. Cut after
    // "<c>" it is refused; with the "t" behind it, it reads.
    for (size_t length = 0; length <= document.size(); ++length) {
        const std::string truncated = document.substr(0, length);
        const bool reads = std::find(readable.begin(), readable.end(), truncated) != readable.end();
        EXPECT_EQ(Parse(truncated, &recorder),
                  reads ? DwfResult::Success : DwfResult::Invalid_XML_Content_Error)
            << truncated;
    }
}

// Markup-heavy noise: every outcome is either a document or a refusal, never a crash or
// a read outside the text (the sanitizer build watches for those).
TEST(XmlParser, SurvivesRandomBytes) {
    // The zero byte within the literal is one of the characters to draw, while the subtraction of
    // 1 below leaves out the terminator.
    const char alphabet[] = "<>/=\"' \n:a!?-[]CDATA\xC3\xA9\x00\xFF";
    uint32_t seed = 12345;
    Recorder recorder;
    for (int round = 0; round < 2000; ++round) {
        std::string document;
        const int length = 1 + round % 64;
        for (int i = 0; i < length; ++i) {
            // The seed is fixed, so every run tries the same 2000 documents. The unsigned product
            // wraps around by definition, and the draw uses the upper bits because the low bits of
            // such a generator repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            document += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        const DwfResult::Enum result = Parse(document, &recorder);
        EXPECT_TRUE(result == DwfResult::Success || result == DwfResult::Invalid_XML_Content_Error)
            << document;
    }
}

TEST(XmlParser, ReportsStreamAndUsageFaults) {
    XmlParser unused;
    EXPECT_EQ(unused.Parse(nullptr), DwfResult::Invalid_Argument_Error);

    const std::string document = "<r>" + std::string(200000, 'x') + "</r>";
    // The stream compares its position with the mark before a read and not within one. With 0 the
    // first read fails; with 70000 the parser has already taken part of the long text when the
    // error comes.
    for (size_t failAfter : {size_t(0), size_t(70000)}) {
        TextStream failing(document, 4096);
        failing.FailAfter(failAfter);
        XmlParser parser;
        EXPECT_EQ(parser.Parse(&failing), DwfResult::File_Read_Error) << failAfter;
    }

    TextStream stream("<r/>");
    XmlParser parser;
    EXPECT_EQ(parser.Parse(&stream), DwfResult::Success);
    TextStream again("<r/>");
    // The first parse succeeded, but a parser is used up by its document, so another one needs a
    // new parser.
    EXPECT_EQ(parser.Parse(&again), DwfResult::Toolkit_Usage_Error);
}

TEST(XmlParser, ReadsAStreamThatCannotSeekWhateverItsChunks) {
    std::string document = "<list>";
    for (int i = 0; i < 3000; ++i) {
        const std::string text(90, char('a' + i % 26));
        document += "<item n=\"" + std::to_string(i) + "\">" + text + "</item>";
    }
    document += "</list>";
    // Each item takes 108 bytes and the digits of its number, 334,903 bytes in all with the list
    // tags, so the document is far longer than the largest chunk below.
    ASSERT_GT(document.size(), 4u * 65536);

    struct LastItem : DWFUtil::IXmlParserCallback {
        bool StartElement(XmlParser::Node& node) override {
            // The list element has no attributes, and the condition keeps attributes[0] from being
            // read for it.
            if (node.attributeCount == 1) number = std::string(node.attributes[0].value);
            ++items;
            return true;
        }
        bool EndElement(XmlParser::Node& node) override {
            // The list ends after its last item, and without this check its own text would replace
            // the item's.
            if (node.name == "item") text = std::string(node.text);
            return true;
        }
        int items = 0;
        std::string number;
        std::string text;
    };
    // The chunk is the most that one read returns, down to a single byte. A short read must not be
    // taken for the end of the stream.
    for (size_t chunk : {size_t(1), size_t(7), size_t(4093), size_t(65536), size_t(65537)}) {
        TextStream stream(document, chunk);
        LastItem last;
        XmlParser parser(&last);
        ASSERT_EQ(parser.Parse(&stream), DwfResult::Success) << chunk;
        EXPECT_EQ(stream.SeekCalls(), 0);
        EXPECT_EQ(parser.Position(), document.size());
        // 3000 items and the list itself. The last number is 2999, and 2999 % 26 is 9, so the last
        // text consists of the letter j.
        EXPECT_EQ(last.items, 3001);
        EXPECT_EQ(last.number, "2999");
        EXPECT_EQ(last.text, std::string(90, 'a' + 2999 % 26));
    }
}

// Each element knows its parent while it is open, and where its tag begins; siblings
// follow one another, a later top-level element has no parent.
TEST(XmlParser, TellsEachElementItsParentAndOffset) {
    // Offsets count bytes from the very beginning, the three of the byte order mark included, so r
    // starts at 3. The e at 34 follows the closed r and has no parent, shown as "-".
    EXPECT_EQ(FedEvents("\xEF\xBB\xBF<r><a/><b><c/></b>t<d>u</d></r><e/>"),
              "start r@3<- | start a@6<r | end a '' | start b@10<r | start c@13<b | end c '' | end "
              "b '' | start d@22<r | end d 'u' | end r 't' | start e@34<- | end e '' => Success");
}

// The text of an element is gathered as the element asks (see Recorder: n NonBlank, s
// None, others All), each element for itself.
TEST(XmlParser, GathersTheTextEachElementAsksFor) {
    struct Case {
        const char* document;
        const char* text;  // the end events
    };
    // NonBlank judges each stretch between tags. In the second case " \n " is left out, while "y "
    // keeps its blank, which gives 'x y '; with All the first case keeps that stretch between its
    // children. A CDATA section holding only a blank is left out too, but " z " stays whole. In
    // the last case the s element discards its own text and the n inside it still gets its " r".
    const Case cases[] = {
        {"<a> x <b/> \n <b/>y </a>", "end b '' | end b '' | end a 'x  \n y '"},
        {"<n> x <b/> \n <b/>y </n>", "end b '' | end b '' | end n 'x y '"},
        {"<n><b/> \t<!--c--> <b/><![CDATA[ ]]><![CDATA[ z ]]></n>",
         "end b '' | end b '' | end n ' z '"},
        {"<n>\n<b/>x<?p?>\n<b/>\n</n>", "end b '' | end b '' | end n 'x'"},
        {"<s> x <a>y</a> z <![CDATA[w]]></s>", "end a 'y' | end s ''"},
        {"<a>p<s>x<n> <a>q</a> r</n></s>s</a>", "end a 'q' | end n ' r' | end s '' | end a 'ps'"},
    };
    for (const Case& c : cases) {
        std::string ends;
        const std::string events = FedEvents(c.document);
        size_t at = 0;
        while ((at = events.find("end ", at)) != std::string::npos) {
            // After the last event no separator follows and stop is npos. The position of " => "
            // then bounds the copy, which keeps the result of the parse out of it.
            const size_t stop = events.find(" | ", at);
            ends += (ends.empty() ? "" : " | ") +
                    events.substr(at, std::min(stop, events.find(" => ")) - at);
            at = std::min(stop, events.size());
        }
        EXPECT_EQ(ends, c.text) << c.document;
    }
}

// Chunk boundaries change nothing: fed byte by byte, or in pieces of any size, a
// document gives the events and the result of one feed.
TEST(XmlParser, EveryChunkingGivesTheEventsOfOneFeed) {
    // The first document mixes most constructs, and many of the others end inside one or hold a
    // near miss of a closing mark, such as "]]]>" or "--->", where a cut can fall between
    // characters that belong together. The "?\?>" spells two question marks and ">" without
    // forming a trigraph.
    std::vector<std::string> documents = {
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"]>\">]>\n<!-- c - -->"
        "<r:d xmlns:r=\"urn:r\" xsi:schemaLocation=\"urn:r r.xsd\" a='1' b = \"x'>y\" c>"
        "  <n>\n <x/>\t<!----><?p ?\?><x xmlns:q='urn:q'/> z<![CDATA[]]]]><![CDATA[ ]]> </n>"
        "<s>hidden<x>shown</x>gone</s>text&amp;<e\n/><f></f ></r:d>\n<g>tail",
        "\xEF\xBB<a/>",
        "\xEF",
        "\xEF\xBB\xBF",
        "<a>\xEF\xBB\xBF</a>",
        "<a/> \n",
        "<!--->-->",
        "<a>b<![CDATA[<]]]>]]></a>",
        "<n>  </n> ",
        "<a><![CDATA[x",
        "<a x='1",
        "<!DOCTYPE",
        "<!",
        "<!-",
        "<!x>",
        "< a/>",
        "<>t</>",
        "<a></a",
        "<a>",
        std::string("<a>x\0y</a>", 10),
        std::string("<n> \0x<b/> x\0 y</n>\0\0", 21),
        std::string("<a b='x\0y' c=\"\0\">\0</a>", 22),
        "<a -b='1' 2='3'/>",
        "<a/><!DOCTYPE a>",
        "<a b='>'",
        "<a b='1'/ >",
        "<a></b>",
    };
    for (const char* document : {"<a x=\"1\" y='2'/>", "<a>  b<c/>d </a>", "<a v=\"😀 ü\">日本</a>",
                                 "junk<a/>more junk", "<a><b/>", "<a>\xC3", "<1/>", "<a %/>"}) {
        documents.push_back(document);
    }
    for (const std::string& document : documents) {
        const std::string whole = FedEvents(document);
        // One feed of the whole document is the reference. Pieces of one byte put a cut at every
        // position, and the larger sizes vary how much arrives after a cut.
        for (size_t piece = 1; piece <= document.size(); ++piece) {
            ASSERT_EQ(FedEvents(document, piece), whole) << piece << ": " << document;
        }
    }
    // The loop shows only that all feeds agree with one another. Writing out the events of the
    // first document ties them to the expected ones as well.
    EXPECT_EQ(FedEvents(documents[0]),
              "map r urn:r r.xsd | start r:d@69<- xmlns:r=urn:r xsi:schemaLocation=urn:r r.xsd a=1 "
              "b=x'>y c= | start n@144<r:d | start x@149<n | end x '' | start x@168<n "
              "xmlns:q=urn:q | map q urn:q  | end x '' | unmap urn:q | end n ' z]]' | "
              "start s@222<r:d | start x@231<s | end x 'shown' | end s '' | start e@260<r:d | "
              "end e '' | start f@265<r:d | end f '' | end r:d 'text&amp;' | unmap urn:r | "
              "start g@280<- => Success");
}

// A start tag, a comment, a CDATA section and a text far longer than the pieces they
// arrive in.
TEST(XmlParser, ReadsConstructsLongerThanTheChunksTheyArriveIn) {
    // A mebibyte, about a thousand pieces of the smaller size, and still below the default limits
    // for a value or a text, so only the length is tested.
    const std::string big(1 << 20, 'v');
    const std::string document = "<r a=\"" + big + "\" b='2'><!--" + big + "--><t>" + big +
                                 "</t><![CDATA[" + big + "]]></r>";
    struct Sizes : DWFUtil::IXmlParserCallback {
        bool StartElement(XmlParser::Node& node) override {
            if (node.name == "r") {
                value = node.attributes[0].value.size();
                // This attribute stands behind the long one, so finding it shows that the start
                // event waits until the whole tag has arrived.
                second = std::string(node.attributes[1].value);
            }
            return true;
        }
        bool EndElement(XmlParser::Node& node) override {
            ends += std::string(node.name) + "=" + std::to_string(node.text.size()) + " ";
            return true;
        }
        size_t value = 0;
        std::string second;
        std::string ends;
    };
    for (size_t piece : {size_t(1000), size_t(65536)}) {
        Sizes sizes;
        XmlParser parser(&sizes);
        for (size_t at = 0; at < document.size(); at += piece) {
            ASSERT_EQ(parser.Feed(document.data() + at, std::min(piece, document.size() - at)),
                      DwfResult::Success);
        }
        ASSERT_EQ(parser.Finish(), DwfResult::Success);
        EXPECT_EQ(sizes.value, big.size());
        EXPECT_EQ(sizes.second, "2");
        // The text inside t counts for t alone, and the comment for nobody; the length given for r
        // is that of its CDATA section.
        EXPECT_EQ(sizes.ends, "t=1048576 r=1048576 ");
    }
}

TEST(XmlParser, RefusesDocumentsLongerThanTheLimit) {
    const std::string document = "<r>text</r>";
    // The document is 11 bytes long. Limits of 11 and 12 admit it, 10 and 1 do not, and 0 means no
    // limit.
    for (uint64_t limit : {uint64_t(0), uint64_t(11), uint64_t(12), uint64_t(10), uint64_t(1)}) {
        for (size_t piece : {size_t(1), size_t(4), document.size()}) {
            XmlParser parser;
            parser.SetSizeLimit(limit);
            DwfResult::Enum result = DwfResult::Success;
            for (size_t at = 0; at < document.size() && result == DwfResult::Success; at += piece) {
                result = parser.Feed(document.data() + at, std::min(piece, document.size() - at));
            }
            if (result == DwfResult::Success) result = parser.Finish();
            EXPECT_EQ(result, limit == 0 || limit >= document.size()
                                  ? DwfResult::Success
                                  : DwfResult::Invalid_XML_Content_Error)
                << limit << " " << piece;
            // The position does not pass the limit even when the document came in one piece that
            // reached beyond it.
            EXPECT_LE(parser.Position(), limit == 0 ? document.size() : limit);
        }
    }
}

// Each limit refuses what passes it, in whatever pieces the document comes. Here the depth
// is 3, one value 8 bytes and one text or tag 16 (see Recorder: n NonBlank, s None).
TEST(XmlParser, RefusesWhatPassesALimitWhateverItsChunks) {
    using Limit = XmlParser::Limit;
    struct Case {
        std::string document;
        Limit passed;
    };
    // The tag with two values is 32 bytes long and 16 without them, and passes, as the values have
    // their own limit. A name of 14 letters makes a start tag of exactly 16 bytes but an end tag
    // of 17, which is refused. Text is summed across children: 8 and 9 bytes are too much. An s
    // element may hold long plain text but no long CDATA section. For an n element each blank run
    // is measured although it would be dropped, but the runs are not added up. Comments,
    // instructions and the DOCTYPE may be longer.
    const Case cases[] = {
        {"<a><b><c/></b></a>", Limit::None},
        {"<a><b><c><d/></c></b></a>", Limit::Depth},
        {"<a><b><c><d></d></c></b></a>", Limit::Depth},
        {"<a/><b><c><d/></c></b>", Limit::None},
        {"<abc d='12345678' e=\"12345678\"/>", Limit::None},
        {"<a v='123456789'/>", Limit::Value},
        {"<a v=\"12345678\"><b w='123456789'/></a>", Limit::Value},
        {"<abcdefghijklmnop/>", Limit::Text},
        {"<a                 />", Limit::Text},
        {"<abcdefghijklmn></abcdefghijklmn>", Limit::Text},
        {"<a>1234567890123456</a>", Limit::None},
        {"<a>12345678<b>x</b>901234567</a>", Limit::Text},
        {"<s>12345678901234567890</s>", Limit::None},
        {"<a><![CDATA[12345678901234567]]></a>", Limit::Text},
        {"<s><![CDATA[12345678901234567]]></s>", Limit::Text},
        {"<n><b/>                 <b/></n>", Limit::Text},
        {"<n> <b/>                <b/>                </n>", Limit::None},
        {"<a><!--" + std::string(40, '-') + " --><?p " + std::string(40, '?') + "?></a>",
         Limit::None},
        {"<!DOCTYPE a [" + std::string(40, 'x') + "]><a/>", Limit::None},
    };
    for (const Case& c : cases) {
        // All piece sizes must name the same limit as well as give the same result, so a limit may
        // not depend on how much text is at hand.
        for (size_t piece = 1; piece <= c.document.size(); ++piece) {
            Recorder recorder(true);
            XmlParser parser(&recorder);
            parser.SetDepthLimit(3);
            parser.SetValueLimit(8);
            parser.SetTextLimit(16);
            DwfResult::Enum result = DwfResult::Success;
            for (size_t at = 0; at < c.document.size() && result == DwfResult::Success;
                 at += piece) {
                result =
                    parser.Feed(c.document.data() + at, std::min(piece, c.document.size() - at));
            }
            if (result == DwfResult::Success) result = parser.Finish();
            EXPECT_EQ(result, c.passed == Limit::None ? DwfResult::Success
                                                      : DwfResult::Invalid_XML_Content_Error)
                << piece << ": " << c.document;
            EXPECT_EQ(parser.LimitPassed(), c.passed) << piece << ": " << c.document;
            EXPECT_EQ(parser.LimitReason().empty(), c.passed == Limit::None);
        }
    }
}

// The limits come from the settings, and a refusal says which one it passed; the parse
// stops at the element that passes the depth, long before the document's end.
TEST(XmlParser, TakesItsLimitsFromTheSettingsAndNamesThem) {
    const size_t depth = 100000;
    std::string document;
    // The elements are never closed, but the parser does not get that far: the depth limit is
    // passed inside this one feed.
    for (size_t i = 0; i < depth; ++i) document += "<e>";
    struct Starts : Recorder {
        // Only counts. Recording a line for each of the starts is not needed, as the number alone
        // shows where the parse stopped.
        bool StartElement(XmlParser::Node&) override { return ++starts, true; }
        size_t starts = 0;
    };
    struct Case {
        const char* depthSetting;
        const char* valueSetting;
        uint64_t depth;
        uint64_t value;
    };
    // Without settings the depth is 4096 and a value may have 64 MiB. K and M multiply by 1024 and
    // its square, so "2K" is 2048 and "1M" is 1048576. A setting that is no number, like "x",
    // leaves the default in force.
    const Case cases[] = {{nullptr, nullptr, 4096, uint64_t(64) << 20},
                          {"2K", "1M", 2048, uint64_t(1) << 20},
                          {"7", "x", 7, uint64_t(64) << 20}};
    for (const Case& c : cases) {
        for (const auto& [name, value] : {std::pair("PLINTARY_MAX_XML_DEPTH", c.depthSetting),
                                          std::pair("PLINTARY_MAX_XML_VALUE", c.valueSetting)}) {
            // The variables must be in place before the parser below is constructed, as its limits
            // are compared before it has seen any input. A null entry removes the variable, so no
            // setting from an earlier round or the surrounding environment remains.
            if (value == nullptr) unsetenv(name);
            else setenv(name, value, 1);
        }
        Starts starts;
        XmlParser parser(&starts);
        EXPECT_EQ(parser.DepthLimit(), c.depth);
        EXPECT_EQ(parser.ValueLimit(), c.value);
        // There is no separate setting for text; the one for values sets both limits, which is why
        // both messages further down name it.
        EXPECT_EQ(parser.TextLimit(), c.value);
        EXPECT_EQ(parser.Feed(document.data(), document.size()),
                  DwfResult::Invalid_XML_Content_Error);
        // As many starts as the limit allows were delivered, so the element that passes it gets no
        // event.
        EXPECT_EQ(starts.starts, c.depth);
        EXPECT_EQ(parser.LimitReason(), "the document nests elements deeper than the limit of " +
                                            std::to_string(c.depth) + " (PLINTARY_MAX_XML_DEPTH)");
        EXPECT_EQ(parser.Failure(DwfResult::Invalid_XML_Content_Error).Detail(),
                  parser.LimitReason());
    }
    unsetenv("PLINTARY_MAX_XML_DEPTH");
    unsetenv("PLINTARY_MAX_XML_VALUE");

    XmlParser parser;
    parser.SetValueLimit(3);
    // The value has 4 bytes against a limit of 3. A limit set by a call is reported in the same
    // words as one from the settings.
    EXPECT_EQ(parser.Feed("<a b='1234'/>", 13), DwfResult::Invalid_XML_Content_Error);
    EXPECT_EQ(parser.LimitReason(),
              "an attribute value is longer than the limit of 3 bytes (PLINTARY_MAX_XML_VALUE)");
    Recorder recorder;
    XmlParser text(&recorder);
    text.SetTextLimit(3);
    // The tag "<a>" is 3 bytes long and just fits; the fourth byte of the text does not. The
    // refusal comes from Feed itself, without waiting for the end of the element.
    EXPECT_EQ(text.Feed("<a>1234", 7), DwfResult::Invalid_XML_Content_Error);
    EXPECT_EQ(text.LimitReason(),
              "a text or tag is longer than the limit of 3 bytes (PLINTARY_MAX_XML_VALUE)");
}

// The first failure stays the answer; a finished parser takes nothing more; a code the
// callback throws ends the parse with that code.
TEST(XmlParser, AnswersItsFirstFailureFromThenOn) {
    XmlParser refused;
    EXPECT_EQ(refused.Feed("<a></b>", 7), DwfResult::Invalid_XML_Content_Error);
    // This piece would be well formed by itself, but the failure before it stands, and Finish
    // repeats it too.
    EXPECT_EQ(refused.Feed("<a/>", 4), DwfResult::Invalid_XML_Content_Error);
    EXPECT_EQ(refused.Finish(), DwfResult::Invalid_XML_Content_Error);

    XmlParser finished;
    EXPECT_EQ(finished.Feed("<a/>", 4), DwfResult::Success);
    EXPECT_EQ(finished.Finish(), DwfResult::Success);
    EXPECT_EQ(finished.Feed("<a/>", 4), DwfResult::Toolkit_Usage_Error);
    // Finishing twice is a usage error as well, even though the document was read without a fault.
    EXPECT_EQ(finished.Finish(), DwfResult::Toolkit_Usage_Error);
    TextStream stream("<r/>");
    EXPECT_EQ(finished.Parse(&stream), DwfResult::Toolkit_Usage_Error);

    struct Thrower : Recorder {
        bool StartElement(XmlParser::Node& node) override {
            // The event is recorded before the throw, so the list of events below ends with the
            // very element that failed.
            Recorder::StartElement(node);
            if (node.name == "x") throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
            return true;
        }
    } thrower;
    XmlParser parser(&thrower);
    // The exception does not leave Feed but becomes its result. Neither the end of x nor the start
    // of b is delivered after it.
    EXPECT_EQ(parser.Feed("<a><x/><b/></a>", 15), DwfResult::Out_Of_Memory_Error);
    EXPECT_EQ(parser.Feed("<c/>", 4), DwfResult::Out_Of_Memory_Error);
    EXPECT_EQ(parser.Finish(), DwfResult::Out_Of_Memory_Error);
    EXPECT_EQ(thrower.events, "start a | start x");
}

namespace {

// A recorder that answers false at its n-th event (counted from 1), with the reason given
// or, for none, the base's.
class Stopper : public Recorder {
public:
    Stopper(size_t stopAt, DWF::DwfError reason) : stopAt_(stopAt), reason_(std::move(reason)) {}

    bool StartElement(XmlParser::Node& node) override {
        // The event is recorded first and counted second, so the one that stops the parse is still
        // part of the record. The recorder always answers true, so the count is never skipped.
        return Recorder::StartElement(node) && GoesOn();
    }
    bool StartPrefixMapping(const String& namespaceName, const String& prefix,
                            const String& schemaLocation) override {
        return Recorder::StartPrefixMapping(namespaceName, prefix, schemaLocation) && GoesOn();
    }
    bool EndElement(XmlParser::Node& node) override {
        return Recorder::EndElement(node) && GoesOn();
    }
    bool EndPrefixMapping(const String& namespaceName) override {
        return Recorder::EndPrefixMapping(namespaceName) && GoesOn();
    }
    DWF::DwfError StopReason() const override {
        // A default-constructed error has not failed and stands for no reason, which leaves the
        // answer to the base class.
        return reason_.Failed() ? reason_ : Recorder::StopReason();
    }

private:
    // False at the n-th event alone. Were the parser to go on after it, the later events would be
    // answered with true and show up in the record.
    bool GoesOn() { return ++seen_ != stopAt_; }

    size_t stopAt_;
    size_t seen_ = 0;
    DWF::DwfError reason_;
};

}  // namespace

// A callback that answers false ends the parse at that event, whichever it is and however
// the bytes arrive: nothing more is delivered, the fault further on is never reached, and
// every later call answers kStopped. The failure is the callback's reason, or kStopped
// itself when the callback gives none.
TEST(XmlParser, ACallbackThatAnswersFalseStopsTheParseThere) {
    const std::string document =
        "<r xmlns:p='urn:p'><e xmlns:q='urn:q'/><b>t</b></r>trailing</wrong>";
    Recorder all;
    // The whole document is refused for its last tag, but the recorder has by then received every
    // event before the fault; these are the points to stop at. They are ten and include all four
    // kinds of event.
    ASSERT_EQ(Parse(document, &all), DwfResult::Invalid_XML_Content_Error);
    std::vector<std::string> events;
    // Cuts the record at its separators, which are three characters long. For the last event next
    // is the full length, so the step past it ends the loop.
    for (size_t at = 0, next; at < all.events.size(); at = next + 3) {
        next = std::min(all.events.find(" | ", at), all.events.size());
        events.push_back(all.events.substr(at, next - at));
    }
    for (size_t stopAt = 1; stopAt <= events.size(); ++stopAt) {
        std::string delivered;
        for (size_t i = 0; i < stopAt; ++i) delivered += (i == 0 ? "" : " | ") + events[i];
        // Odd positions stop with a reason and even ones without, so both answers are tried in the
        // course of the loop.
        const DWF::DwfError reason = stopAt % 2 == 1
                                         ? DWF::DwfError(DwfResult::Corrupt_File_Error, "enough")
                                         : DWF::DwfError();
        for (size_t piece : {document.size(), size_t(1)}) {
            SCOPED_TRACE("stopped at " + events[stopAt - 1] + ", in pieces of " +
                         std::to_string(piece));
            Stopper stopper(stopAt, reason);
            XmlParser parser(&stopper);
            DwfResult::Enum fed = DwfResult::Success;
            for (size_t at = 0; at < document.size() && fed == DwfResult::Success; at += piece)
                fed = parser.Feed(document.data() + at, std::min(piece, document.size() - at));
            EXPECT_EQ(fed, XmlParser::kStopped);
            EXPECT_EQ(stopper.events, delivered);
            EXPECT_EQ(parser.Feed("<c/>", 4), XmlParser::kStopped);
            EXPECT_EQ(parser.Finish(), XmlParser::kStopped);
            // Compared a second time because the Feed and Finish calls in between must not have
            // delivered anything either.
            EXPECT_EQ(stopper.events, delivered);
            // Failure turns the plain answer of the parse into the callback's reason with its
            // detail. Without a reason the text is that of kStopped.
            EXPECT_EQ(parser.Failure(fed).Text(),
                      reason.Failed() ? "Corrupt_File_Error: enough" : "User_Requested_Abort");
        }
    }
}

TEST(XmlParser, ParsesAMillionNestedElements) {
    const size_t depth = 1000000;
    std::string document;
    // Each level takes 3 bytes for its start tag and 4 for its end tag, and the last byte is the
    // "x" in the middle.
    document.reserve(depth * 7 + 1);
    for (size_t i = 0; i < depth; ++i) document += "<e>";
    document += "x";
    for (size_t i = 0; i < depth; ++i) document += "</e>";

    struct DepthCounter : DWFUtil::IXmlParserCallback {
        bool StartElement(XmlParser::Node& node) override {
            maxOpen = std::max(maxOpen, ++open);
            // The elements nest without siblings, so after the last start this points to the
            // deepest one. Its node is used below while it is still open.
            innermost = &node;
            return true;
        }
        bool EndElement(XmlParser::Node& node) override {
            // At the first end event all elements are still open, so the walk over the parents
            // passes through every level. Repeating it at each end would take time that grows with
            // the square of the depth.
            if (ended++ == 0) {
                innermostText = std::string(node.text);
                for (const XmlParser::Node* n = innermost; n != nullptr; n = n->parent) ++levels;
            }
            --open;
            return true;
        }
        size_t open = 0;
        size_t maxOpen = 0;
        size_t ended = 0;
        size_t levels = 0;
        const XmlParser::Node* innermost = nullptr;
        std::string innermostText;
    } counter;

    TextStream stream(document);
    XmlParser parser(&counter);
    parser.SetDepthLimit(0);  // nesting costs no stack when nothing bounds it
    ASSERT_EQ(parser.Parse(&stream), DwfResult::Success);
    EXPECT_EQ(counter.maxOpen, depth);
    EXPECT_EQ(counter.ended, depth);
    EXPECT_EQ(counter.open, 0u);
    EXPECT_EQ(counter.levels, depth);
    EXPECT_EQ(counter.innermostText, "x");
}
