#include "text_stream.h"
#include "xml/xml_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using DWF::DwfResult;
using DWFUtil::String;
using DWFUtil::XmlParser;

namespace {

// Writes each event as one line of text: "start NAME a=1 b=2", "end NAME 'text'",
// "map PREFIX NAMESPACE LOCATION", "unmap NAMESPACE".
class Recorder : public DWFUtil::IXmlParserCallback {
public:
    int StartElement(XmlParser::Node& node) override {
        std::string event = "start " + std::string(node.name);
        for (const XmlParser::Attribute& attribute : node.CopyAttributes()) {
            event += " " + std::string(attribute.name) + "=" + std::string(attribute.value);
        }
        Add(event);
        return 0;
    }
    int StartPrefixMapping(const String& namespaceName, const String& prefix,
                           const String& schemaLocation) override {
        Add("map " + Text(prefix) + " " + Text(namespaceName) + " " + Text(schemaLocation));
        return 0;
    }
    int EndElement(XmlParser::Node& node) override {
        Add("end " + std::string(node.name) + " '" + std::string(node.text) + "'");
        return 0;
    }
    int EndPrefixMapping(const String& namespaceName) override {
        Add("unmap " + Text(namespaceName));
        return 0;
    }

    std::string events;

private:
    static std::string Text(const String& text) { return std::string(text.NarrowView()); }
    void Add(const std::string& event) { events += (events.empty() ? "" : " | ") + event; }
};

DwfResult::Enum Parse(const std::string& document,
                      DWFUtil::IXmlParserCallback* callback = nullptr) {
    TextStream stream(document);
    XmlParser parser(callback);
    return parser.Parse(&stream);
}

std::string Events(const std::string& document) {
    Recorder recorder;
    const DwfResult::Enum result = Parse(document, &recorder);
    return result == DwfResult::Success ? recorder.events : DwfResult::MessageText(result);
}

}  // namespace

TEST(XmlParser, DeliversEventsInDocumentOrder) {
    struct Case {
        const char* document;
        const char* events;
    };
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

    TextStream stream("<a/><b/>");
    XmlParser parser;
    ASSERT_EQ(parser.Parse(&stream), DwfResult::Success);
    ASSERT_NE(parser.Root()->nextSibling, nullptr);
    EXPECT_EQ(parser.Root()->nextSibling->name, "b");
    EXPECT_EQ(parser.Root()->nextSibling->previousSibling, parser.Root());
}

TEST(XmlParser, RefusesMalformedDocuments) {
    const std::string documents[] = {
        "<a>", "<a> \n\t", "<a><b>", "<a/><b>\r\n", "<>", "<a", "<a x", "<a x=", "<a x='1",
        "<a x=1/>", "<a></b>", "<a><b></a></b>", "</a>", "<a></a", std::string("<a>\0</a>", 8),
        std::string("<a x='\0'/>", 10), "<1/>", "<\xC3\xA9/>", "<a/ >", "<a %/>", "<!-- x",
        "<?xml", "<!x>", "<a><![CDATA[x</a>", "<a/><!DOCTYPE a>", "<!DOCTYPE a",
    };
    for (const std::string& document : documents) {
        EXPECT_EQ(Parse(document), DwfResult::Invalid_XML_Content_Error) << document;
    }
}

// A document cut between tags reads as far as it goes, unless the cut follows a start
// tag's ">" directly; one cut inside markup is refused.
TEST(XmlParser, RefusesTruncationsInsideMarkupAndRightAfterAStartTag) {
    const std::string document = "<r a=\"1\"><c>t</c><d/><!--x--></r>";
    const std::vector<std::string> readable = {"", "<r a=\"1\"><c>t", "<r a=\"1\"><c>t</c>",
                                               "<r a=\"1\"><c>t</c><d/>",
                                               "<r a=\"1\"><c>t</c><d/><!--x-->", document};
    Recorder recorder;
    for (size_t length = 0; length <= document.size(); ++length) {
        const std::string truncated = document.substr(0, length);
        const bool reads =
            std::find(readable.begin(), readable.end(), truncated) != readable.end();
        EXPECT_EQ(Parse(truncated, &recorder),
                  reads ? DwfResult::Success : DwfResult::Invalid_XML_Content_Error)
            << truncated;
    }
}

// Markup-heavy noise: every outcome is either a document or a refusal, never a crash or
// a read outside the text (the sanitizer build watches for those).
TEST(XmlParser, SurvivesRandomBytes) {
    const char alphabet[] = "<>/=\"' \n:a!?-[]CDATA\xC3\xA9\x00\xFF";
    uint32_t seed = 12345;
    Recorder recorder;
    for (int round = 0; round < 2000; ++round) {
        std::string document;
        const int length = 1 + round % 64;
        for (int i = 0; i < length; ++i) {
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
    EXPECT_EQ(parser.Parse(&again), DwfResult::Toolkit_Usage_Error);
}

TEST(XmlParser, ReadsAStreamThatCannotSeekWhateverItsChunks) {
    std::string document = "<list>";
    for (int i = 0; i < 3000; ++i) {
        const std::string text(90, char('a' + i % 26));
        document += "<item n=\"" + std::to_string(i) + "\">" + text + "</item>";
    }
    document += "</list>";
    ASSERT_GT(document.size(), 4u * 65536);

    for (size_t chunk : {size_t(1), size_t(7), size_t(4093), size_t(65536), size_t(65537)}) {
        TextStream stream(document, chunk);
        XmlParser parser;
        ASSERT_EQ(parser.Parse(&stream), DwfResult::Success) << chunk;
        EXPECT_EQ(stream.SeekCalls(), 0);
        EXPECT_EQ(parser.Document(), document) << chunk;
        const XmlParser::Node* last = parser.Root()->firstChild;
        while (last->nextSibling != nullptr) last = last->nextSibling;
        EXPECT_EQ(last->attributes[0].value, "2999");
        EXPECT_EQ(last->text, std::string(90, 'a' + 2999 % 26));
    }
}

TEST(XmlParser, LinksTheTreeWithoutACallback) {
    TextStream stream("<r><a/><b><c/></b>t<d>u</d></r>");
    XmlParser parser;
    ASSERT_EQ(parser.Parse(&stream), DwfResult::Success);
    const XmlParser::Node* r = parser.Root();
    ASSERT_NE(r, nullptr);
    const XmlParser::Node* a = r->firstChild;
    const XmlParser::Node* b = a->nextSibling;
    const XmlParser::Node* c = b->firstChild;
    const XmlParser::Node* d = b->nextSibling;
    EXPECT_EQ(r->name, "r");
    EXPECT_EQ(r->text, "t");
    EXPECT_EQ(r->parent, nullptr);
    EXPECT_EQ(r->nextSibling, nullptr);
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(a->start, 3u);
    EXPECT_EQ(a->previousSibling, nullptr);
    EXPECT_EQ(b->name, "b");
    EXPECT_EQ(b->previousSibling, a);
    EXPECT_EQ(c->name, "c");
    EXPECT_EQ(c->parent, b);
    EXPECT_EQ(c->nextSibling, nullptr);
    EXPECT_EQ(d->name, "d");
    EXPECT_EQ(d->text, "u");
    EXPECT_EQ(d->parent, r);
    EXPECT_EQ(d->previousSibling, b);
    EXPECT_EQ(d->nextSibling, nullptr);
}

TEST(XmlParser, ParsesAndFreesAMillionNestedElements) {
    const size_t depth = 1000000;
    std::string document;
    document.reserve(depth * 7 + 1);
    for (size_t i = 0; i < depth; ++i) document += "<e>";
    document += "x";
    for (size_t i = 0; i < depth; ++i) document += "</e>";

    struct DepthCounter : DWFUtil::IXmlParserCallback {
        int StartElement(XmlParser::Node&) override {
            maxOpen = std::max(maxOpen, ++open);
            return 0;
        }
        int EndElement(XmlParser::Node& node) override {
            if (node.firstChild == nullptr) innermostText = std::string(node.text);
            --open;
            ++ended;
            return 0;
        }
        int StartPrefixMapping(const String&, const String&, const String&) override { return 0; }
        int EndPrefixMapping(const String&) override { return 0; }
        size_t open = 0;
        size_t maxOpen = 0;
        size_t ended = 0;
        std::string innermostText;
    } counter;

    TextStream stream(document);
    XmlParser parser(&counter);
    ASSERT_EQ(parser.Parse(&stream), DwfResult::Success);
    EXPECT_EQ(counter.maxOpen, depth);
    EXPECT_EQ(counter.ended, depth);
    EXPECT_EQ(counter.open, 0u);
    EXPECT_EQ(counter.innermostText, "x");
    size_t levels = 0;
    for (const XmlParser::Node* node = parser.Root(); node != nullptr; node = node->firstChild) {
        ++levels;
    }
    EXPECT_EQ(levels, depth);
}
