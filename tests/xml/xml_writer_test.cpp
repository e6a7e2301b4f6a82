/*
 * Checks the exact text an XmlWriter produces by sending it into a sink and comparing the whole
 * string. The fixture tests share one writer that appends to a string, and they must flush before
 * reading it. Tests that need a fresh state or a misbehaving sink build their own writer locally.
 * The first groups cover start tags, attributes, escaping and namespace declarations, then come
 * the rules for when prefixes stay in force or are forgotten. The last tests swap in sinks that
 * fail, to pin down how errors surface and that output stops at the first one.
 */
#include "util/byte_sink.h"
#include "util/dwf_error.h"
#include "util/make_ref.h"
#include "xml/xml_name.h"
#include "xml/xml_object.h"
#include "xml/xml_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <string>
#include <string_view>

using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFXmlFramework::XmlName;
using DWFXmlFramework::XmlNamespace;
using DWFXmlFramework::XmlPrefixMapping;
using DWFXmlObjects::PrefixMappings;
using DWFXmlObjects::XmlStringAttribute;
using DWFXmlObjects::XmlWriter;

namespace {
// Starts with a space so that it can be spliced straight after the preceding attribute in an
// expected string. It appears only where a schema location is expected too.
const char* const Xsi = " xmlns:xsi=\"http://www.w3.org/2000/10/XMLSchema-instance\"";

ObjectRef<XmlName> Plain(const char* name) { return MakeRef<XmlName>(String(name)); }
ObjectRef<XmlName> InNamespace(const char* ns, const char* local) {
    return MakeRef<XmlName>(ns, local);
}

// Keeps the order of the list, which matters because the declarations and the schema location
// pairs are expected in mapping order.
PrefixMappings Mappings(std::initializer_list<ObjectRef<XmlPrefixMapping>> list) {
    PrefixMappings mappings;
    for (const auto& mapping : list) mappings.push_back(mapping);
    return mappings;
}
ObjectRef<XmlPrefixMapping> Mapping(const char* ns, const char* prefix, const char* location) {
    return MakeRef<XmlPrefixMapping>(ns, prefix, location);
}

// The call to SetValue is what gets the attribute written; one that was only constructed is
// skipped, as UnsetAttributeIsNotWritten shows.
XmlStringAttribute SetAttribute(const char* name, const String& value) {
    XmlStringAttribute attribute(name);
    attribute.SetValue(value);
    return attribute;
}

class XmlWriterTest : public ::testing::Test {
protected:
    // Flushes first because the writer holds text back in blocks, so the string can be incomplete
    // until then. The result of the flush is dropped here; error codes are checked by the
    // XmlWriterOutput tests.
    std::string Written() {
        writer.Flush();
        return document;
    }

    // The order of these three members matters: the sink is built on the string and the writer on
    // the sink, so each must be constructed before the next one and outlive it.
    std::string document;
    DWFUtil::StringSink output{document};
    XmlWriter writer{output};
};
}  // namespace

TEST_F(XmlWriterTest, ElementWithNothingInsideIsAnEmptyElementTag) {
    writer.OpenElement(Plain("Items"));
    writer.CloseElement();
    EXPECT_EQ(Written(), "<Items />");
}

TEST_F(XmlWriterTest, AttributeGoesBeforeTheChildThatClosesTheStartTag) {
    writer.OpenElement(Plain("Item"));
    writer.WriteAttribute(SetAttribute("id", "1"));
    writer.OpenElement(Plain("Part"));
    writer.CloseElement();
    writer.WriteAttribute(SetAttribute("late", "x"));  // no start tag open any more
    writer.CloseElement();
    EXPECT_EQ(Written(), "<Item id=\"1\"><Part /></Item>");
}

TEST_F(XmlWriterTest, UnsetAttributeIsNotWritten) {
    writer.WriteAttribute(SetAttribute("early", "x"));  // nothing open yet
    writer.OpenElement(Plain("Item"));
    writer.WriteAttribute(XmlStringAttribute("title", "default only"));
    writer.CloseElement();
    EXPECT_EQ(Written(), "<Item />");
}

TEST_F(XmlWriterTest, AttributeThatLostItsNameIsNotWritten) {
    // The attribute has a value, so a missing value cannot be why it is left out; only the failed
    // lookup of its name in the namespace can.
    XmlStringAttribute title = SetAttribute("title", "x");
    title.ResolveNamespace(MakeRef<XmlNamespace>("urn:a"));  // "title" is not registered there
    writer.OpenElement(Plain("Item"));
    writer.WriteAttribute(title);
    writer.CloseElement();
    EXPECT_EQ(Written(), "<Item />");
}

TEST_F(XmlWriterTest, AttributeValuesAreEscaped) {
    // Markup characters and both quotes become named references. Of the others, U+00E9 and the
    // newline come out as two-digit hexadecimal references, while U+20AC comes out in decimal:
    // 0x20AC is 8364.
    struct Case {
        const char16_t* value;
        const char* written;
    };
    const Case cases[] = {
        {u"a\"b&c<d>", "a&quot;b&amp;c&lt;d&gt;"},
        {u"it's", "it&apos;s"},
        {u"caf\u00E9", "caf&#xE9;"},
        {u"one\ntwo", "one&#x0A;two"},
        {u"\u20AC5", "&#8364;5"},
    };
    for (const Case& c : cases) {
        std::string text;
        DWFUtil::StringSink out(text);
        XmlWriter w(out);
        w.OpenElement(Plain("a"));
        w.WriteAttribute(SetAttribute("v", String(c.value)));
        w.CloseElement();
        w.Flush();
        EXPECT_EQ(text, std::string("<a v=\"") + c.written + "\" />") << c.written;
    }
}

// Values that need no escaping are copied whole; the others escape from their first
// escaped byte on, whether it comes first, last or in the middle.
TEST_F(XmlWriterTest, AttributesWrittenTogetherEscapeAsOneByOne) {
    // Each fragment already holds the leading space, the name, the equals sign and the opening
    // quote, so the call adds only the escaped value and the closing quote. The arrays are
    // parallel: fragment i goes with value i. The last value ends in the two UTF-8 bytes of
    // U+00E9, which must become one reference and not two.
    const std::string_view fragments[] = {" a=\"", " bb=\"", " c=\"", " d=\"", " e=\""};
    const std::string_view values[] = {"plain", "", "&first", "last\"", "mid<dle\xC3\xA9"};
    writer.OpenElement(Plain("Item"));
    writer.WriteAttributes(fragments, values, 5);
    // A count of zero must add nothing, even though the arrays are not empty.
    writer.WriteAttributes(fragments, values, 0);
    writer.OpenElement(Plain("Part"));
    writer.WriteAttributes(fragments, values, 1);
    writer.CloseElement();
    writer.WriteAttributes(fragments, values, 1);  // the start tag is no longer open
    writer.CloseElement();
    EXPECT_EQ(Written(),
              "<Item a=\"plain\" bb=\"\" c=\"&amp;first\" d=\"last&quot;\" "
              "e=\"mid&lt;dle&#xE9;\"><Part a=\"plain\" /></Item>");
}

TEST_F(XmlWriterTest, AttributesWrittenTogetherFillMoreThanOneBlock) {
    // The long value is followed by a short one that needs escaping, so text after the large copy
    // must still land in the right place.
    const std::string big(200000, 'x');
    const std::string_view fragments[] = {" a=\"", " b=\""};
    const std::string_view values[] = {big, "&"};
    writer.OpenElement(Plain("Item"));
    writer.WriteAttributes(fragments, values, 2);
    writer.CloseElement();
    EXPECT_EQ(Written(), "<Item a=\"" + big + "\" b=\"&amp;\" />");
}

TEST_F(XmlWriterTest, TextIsWrittenUnescapedAndEmptyTextChangesNothing) {
    writer.OpenElement(Plain("Note"));
    // Empty text must not end the start tag, or the id attribute after it would be dropped. The
    // text after that goes out raw, so a caller has to escape it beforehand.
    writer.WriteText(String());
    writer.WriteAttribute(SetAttribute("id", "1"));
    writer.WriteText("a&b<c");
    writer.CloseElement();
    EXPECT_EQ(Written(), "<Note id=\"1\">a&b<c</Note>");
}

TEST_F(XmlWriterTest, DeclarationsAndSchemaInstanceOncePerWriter) {
    const auto dwf = Mapping("DWF-Manifest:6.0", "dwf", "http://www.tavro.example/Manifest.xsd");
    const auto other = Mapping("urn:b", "b", "http://www.tavro.example/b.xsd");
    // The mapping passed in the call already applies to the element's own name, hence
    // dwf:Manifest. The inner element has a schema location as well but relies on the xsi
    // declaration of the outer one.
    writer.OpenElementWithDeclarations(InNamespace("DWF-Manifest:6.0", "Manifest"),
                                       Mappings({dwf}));
    writer.OpenElementWithDeclarations(InNamespace("urn:b", "Inner"), Mappings({other}));
    writer.CloseElement();
    writer.CloseElement();
    EXPECT_EQ(Written(),
              std::string("<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\"") + Xsi +
                  " xsi:schemaLocation=\"DWF-Manifest:6.0 http://www.tavro.example/Manifest.xsd\">"
                  "<b:Inner xmlns:b=\"urn:b\""
                  " xsi:schemaLocation=\"urn:b http://www.tavro.example/b.xsd\" /></dwf:Manifest>");
}

TEST_F(XmlWriterTest, SchemaLocationsArePairedInMappingOrder) {
    // An empty prefix gives the default declaration, a plain xmlns. The mapping for urn:n has no
    // location, so it is declared but left out of the location pairs.
    writer.OpenElementWithDeclarations(
        Plain("Root"), Mappings({Mapping("urn:a", "a", "a.xsd"), Mapping("urn:n", "n", ""),
                                 Mapping("urn:b", "", "b.xsd")}));
    writer.CloseElement();
    EXPECT_EQ(Written(), std::string("<Root xmlns:a=\"urn:a\" xmlns:n=\"urn:n\" xmlns=\"urn:b\"") +
                             Xsi + " xsi:schemaLocation=\"urn:a a.xsd urn:b b.xsd\" />");
}

TEST_F(XmlWriterTest, MappingsWithoutLocationNeedNoSchemaInstance) {
    writer.OpenElementWithDeclarations(Plain("Root"), Mappings({Mapping("urn:n", "n", "")}));
    writer.CloseElement();
    EXPECT_EQ(Written(), "<Root xmlns:n=\"urn:n\" />");
}

TEST_F(XmlWriterTest, XsiMappingIsNotDeclaredButNamesItsAttributes) {
    const char* const instance = "http://www.w3.org/2000/10/XMLSchema-instance";
    const ObjectRef<XmlNamespace> xsi = MakeRef<XmlNamespace>(instance);
    // The name has to be registered before ResolveNamespace runs; an attribute whose name is not
    // found there is not written at all.
    xsi->RegisterLocalName("type");
    XmlStringAttribute type("type");
    type.ResolveNamespace(xsi);
    type.SetValue("t");
    // This mapping yields neither a declaration nor a schema location, so ignored.xsd must not
    // show up, yet it puts the xsi prefix in force for the attribute below.
    writer.OpenElementWithDeclarations(Plain("Root"),
                                       Mappings({Mapping(instance, "xsi", "ignored.xsd")}));
    writer.WriteAttribute(type);
    writer.CloseElement();
    EXPECT_EQ(Written(), "<Root xsi:type=\"t\" />");
}

TEST_F(XmlWriterTest, NoNamespaceLocationComesBeforeSchemaLocation) {
    // Mappings with an empty namespace declare nothing and only supply a location. The first one
    // wins, so second.xsd is dropped.
    writer.OpenElementWithDeclarations(
        Plain("Root"), Mappings({Mapping("", "", "first.xsd"), Mapping("", "", "second.xsd"),
                                 Mapping("urn:a", "a", "a.xsd")}));
    writer.CloseElement();
    EXPECT_EQ(Written(), std::string("<Root xmlns:a=\"urn:a\"") + Xsi +
                             " xsi:noNamespaceSchemaLocation=\"first.xsd\""
                             " xsi:schemaLocation=\"urn:a a.xsd\" />");
}

TEST_F(XmlWriterTest, CloseScopedForgetsEveryMapping) {
    writer.OpenElementWithDeclarations(InNamespace("urn:a", "Outer"),
                                       Mappings({Mapping("urn:a", "a", "")}));
    writer.OpenElementWithDeclarations(InNamespace("urn:b", "Inner"),
                                       Mappings({Mapping("urn:b", "b", "")}));
    // Closing Inner this way also drops the mapping of Outer, which is still open. After is
    // therefore written without a prefix although urn:a was declared around it.
    writer.CloseScoped();
    writer.OpenElement(InNamespace("urn:a", "After"));
    writer.CloseElement();
    writer.CloseScoped();  // the end tag still matches its start tag
    // A second top-level element is accepted, and it has no prefix because the mapping from the
    // first is gone.
    writer.OpenElement(InNamespace("urn:a", "Outer"));
    writer.CloseElement();
    EXPECT_EQ(Written(),
              "<a:Outer xmlns:a=\"urn:a\"><b:Inner xmlns:b=\"urn:b\" /><After /></a:Outer>"
              "<Outer />");
}

// Markup of another writer goes in as if written here: the open start tag ends first,
// and a scope the markup closed makes the prefixes in force forgotten here too.
TEST_F(XmlWriterTest, MarkupOfAnotherWriterContinuesTheDocument) {
    struct Case {
        bool closedScope;
        const char* after;
    };
    // The caller states whether the markup closed a scope; the same markup is used with both
    // answers, and only the flag changes how After is written.
    const Case cases[] = {{false, "<a:After />"}, {true, "<After />"}};
    const std::string large(100000, 'x');
    for (const Case& c : cases) {
        // One short and one long piece of markup, so that both sizes are seen to keep their place
        // between the start tag and what follows.
        for (const std::string& markup : {std::string("<Part />"), "<Big v=\"" + large + "\" />"}) {
            std::string text;
            DWFUtil::StringSink out(text);
            XmlWriter w(out);
            w.OpenElementWithDeclarations(InNamespace("urn:a", "Outer"),
                                          Mappings({Mapping("urn:a", "a", "")}));
            w.WriteMarkup(markup, c.closedScope);
            w.OpenElement(InNamespace("urn:a", "After"));
            w.CloseElement();
            w.CloseElement();
            w.Flush();
            EXPECT_EQ(text, "<a:Outer xmlns:a=\"urn:a\">" + markup + c.after + "</a:Outer>")
                << c.closedScope << " " << markup.size();
            // The flag is passed on through ClosedScope, so whoever embeds this writer's text in
            // turn can learn of it.
            EXPECT_EQ(w.ClosedScope(), c.closedScope);
        }
    }
}

TEST_F(XmlWriterTest, WhatTheTextDependsOnIsTold) {
    writer.OpenElement(Plain("Item"));
    writer.OpenElementWithDeclarations(Plain("Line"), PrefixMappings());
    writer.CloseScoped();
    EXPECT_FALSE(writer.DependsOnPrefixes());
    EXPECT_TRUE(writer.ClosedScope());
    // CloseScoped left no mapping in force, yet a name with a namespace still counts as depending
    // on prefixes. Plain names and an empty mapping list did not.
    writer.OpenElement(InNamespace("urn:a", "Named"));
    EXPECT_TRUE(writer.DependsOnPrefixes());

    std::string text;
    DWFUtil::StringSink out(text);
    XmlWriter declaring(out);
    // Declaring a mapping is enough to count, even though the element's own name has no namespace.
    declaring.OpenElementWithDeclarations(Plain("Line"), Mappings({Mapping("urn:b", "b", "")}));
    EXPECT_TRUE(declaring.DependsOnPrefixes());
    EXPECT_FALSE(declaring.ClosedScope());
}

TEST_F(XmlWriterTest, FirstMappingOfANamespaceKeepsItsPrefix) {
    writer.OpenElementWithDeclarations(InNamespace("urn:a", "Outer"),
                                       Mappings({Mapping("urn:a", "a", "")}));
    // The second mapping is still declared as xmlns:z, but names in urn:a go on using the prefix
    // a.
    writer.OpenElementWithDeclarations(InNamespace("urn:a", "Inner"),
                                       Mappings({Mapping("urn:a", "z", "")}));
    writer.CloseElement();
    writer.CloseElement();
    EXPECT_EQ(Written(), "<a:Outer xmlns:a=\"urn:a\"><a:Inner xmlns:z=\"urn:a\" /></a:Outer>");
}

TEST_F(XmlWriterTest, CloseWithNothingOpenWritesNothing) {
    writer.CloseElement();
    writer.CloseScoped();
    EXPECT_EQ(Written(), "");
}

TEST_F(XmlWriterTest, ManyElementsAreWrittenInOrder) {
    writer.OpenElement(Plain("Items"));
    for (int i = 0; i < 100000; ++i) {
        writer.OpenElement(Plain("Item"));
        writer.WriteAttribute(SetAttribute("name", String(u"\u00E9")));
        writer.CloseElement();
    }
    writer.CloseElement();
    const std::string text = Written();
    const std::string item = "<Item name=\"&#xE9;\" />";
    // Each item takes 22 bytes and the outer tags 15, so the total is 2,200,015. The length shows
    // a lost or doubled piece without comparing the whole text.
    EXPECT_EQ(text.size(), std::string("<Items></Items>").size() + 100000 * item.size());
    // The 8 is the length of the closing Items tag, so this compares the last item together with
    // that tag.
    EXPECT_EQ(text.substr(text.size() - item.size() - 8), item + "</Items>");
}

namespace {

// Takes the bytes of its first `goodWrites` writes, then answers ENOSPC to every write, or
// fails only its flush; counts what it is handed after failing.
class FailingSink final : public DWFUtil::ByteSink {
public:
    FailingSink(int goodWrites, bool flushFails)
        : goodWrites_(goodWrites), flushFails_(flushFails) {}
    int Write(const char* data, size_t size) override {
        // Tested before failed_ can be set below, so the call that fails first is not counted,
        // only those after it.
        if (failed_) ++callsAfterFailure;
        // With goodWrites_ at 2, two writes are kept and the third fails without adding its bytes
        // to taken. The counter then stays at zero, so later writes fail too.
        if (goodWrites_ == 0) {
            failed_ = true;
            return ENOSPC;
        }
        --goodWrites_;
        taken.append(data, size);
        return 0;
    }
    int Flush() override {
        if (failed_) ++callsAfterFailure;
        // A failed flush also marks the sink as failed, so a repeated flush that reached it would
        // be counted.
        failed_ = failed_ || flushFails_;
        return flushFails_ ? EIO : 0;
    }

    std::string taken;
    int callsAfterFailure = 0;

private:
    int goodWrites_;
    bool flushFails_;
    bool failed_ = false;
};

// Items enough for several blocks, when `large`.
void WriteItems(XmlWriter& writer, bool large) {
    writer.OpenElement(Plain("Items"));
    for (int i = 0; i < (large ? 20000 : 1); ++i) {
        writer.OpenElement(Plain("Item"));
        // The number makes each item different, so a skipped or repeated block would break the
        // comparison with the whole document.
        writer.WriteAttribute("name", "item " + std::to_string(i));
        writer.CloseElement();
    }
    writer.CloseElement();
}

}  // namespace

// A failed write is kept and told by Flush and Error; nothing more reaches the output, so
// what it took is the start of the document and no block is lost from its middle.
TEST(XmlWriterOutput, AFailedWriteIsReportedAndEndsTheOutput) {
    // The reference document, written by the same WriteItems into a sink that takes everything.
    std::string whole;
    {
        DWFUtil::StringSink sink(whole);
        XmlWriter writer(sink);
        WriteItems(writer, true);
        ASSERT_EQ(writer.Flush(), 0);
    }
    // A small document stays in the writer until Flush, so Error is still 0 before it. A large one
    // sends blocks while it is being written, so its failure shows earlier. The last case allows
    // more writes than the document needs, leaving the flush as the only thing that can fail.
    const struct {
        const char* what;
        int goodWrites;
        bool flushFails;
        bool large;
        int error;
        bool failsBeforeFlush;
    } cases[] = {
        {"the only block", 0, false, false, ENOSPC, false},
        {"the first of several blocks", 0, false, true, ENOSPC, true},
        {"a later block", 2, false, true, ENOSPC, true},
        {"the output's flush", 100, true, true, EIO, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FailingSink sink(c.goodWrites, c.flushFails);
        XmlWriter writer(sink);
        WriteItems(writer, c.large);
        EXPECT_EQ(writer.Error(), c.failsBeforeFlush ? c.error : 0);
        EXPECT_EQ(writer.Flush(), c.error);
        EXPECT_EQ(writer.Error(), c.error);
        // The second Flush must repeat the kept error without calling the sink again, which the
        // zero count below confirms.
        EXPECT_EQ(writer.Flush(), c.error);
        EXPECT_EQ(sink.callsAfterFailure, 0);
        // Whatever was taken must equal the beginning of the reference. When nothing was taken,
        // this holds trivially, as it does for the small document.
        EXPECT_EQ(whole.compare(0, sink.taken.size(), sink.taken), 0);
        if (c.flushFails) EXPECT_EQ(sink.taken, whole);
        else EXPECT_LT(sink.taken.size(), whole.size());
    }
}

// Memory that runs out in the output is the library's one code for it, not bad_alloc.
TEST(XmlWriterOutput, AnOutputOutOfMemoryIsOutOfMemoryError) {
    class NoMemory final : public DWFUtil::ByteSink {
    public:
        int Write(const char*, size_t) override { throw std::bad_alloc(); }
    } sink;
    XmlWriter writer(sink);
    // The small document fits in one block, so the sink is first called by Flush, inside the try.
    // With a large one the exception would already leave WriteItems.
    WriteItems(writer, false);
    try {
        writer.Flush();
        FAIL() << "Flush went through";
    } catch (const DWF::DwfError& error) {
        EXPECT_EQ(error, DWF::DwfResult::Out_Of_Memory_Error);
    }
}
