#include "edm/edm_document.h"
#include "edm/edm_model.h"
#include "json/edm_json_reader.h"
#include "xml/text_stream.h"
#include "xml/xml_parser.h"
#include "json/edm_json_writer.h"
#include "json/json_reader.h"
#include "json/json_writer.h"
#include "util/dwf_error.h"
#include "util/run_observer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

using namespace DWFEDM;
using DWFJson::EDMJsonReader;
using DWFJson::JsonStatus;
using DWFUtil::ObjectRef;

namespace {

struct Filled {
    ObjectRef<EDMPackageData> data;
    DWFJson::JsonParseResult parse;
    std::string fault;
    std::vector<EDMJsonReader::AttachedFile> files;
};

Filled Fill(const std::string& document, const std::string& base = std::string()) {
    Filled filled{NewElement<EDMPackageData>(), {}, {}, {}};
    EDMJsonReader reader(*filled.data, base);
    filled.parse = DWFJson::ReadJson(document, reader);
    filled.fault = reader.Fault();
    filled.files = reader.TakeFiles();
    return filled;
}

std::string Json(const EDMElement& element, DWFJson::JsonStyle style = DWFJson::JsonStyle::Compact,
                 const DWFJson::EDMJsonWriteOptions& options = DWFJson::EDMJsonWriteOptions()) {
    std::string text;
    DWFJson::JsonStringSink sink(text);
    DWFJson::JsonWriter writer(sink, style);
    DWFJson::WriteEDMJson(element, writer, options);
    writer.Finish();
    return text;
}

std::string Xml(const EDMElement& element) {
    return std::string(ElementText(element).NarrowView());
}

// Every kind of element, with values that need escaping in JSON and in XML. The properties
// with rules are all given: their initial texts would be stored by their rules otherwise.
const std::string kDocument =
    R"({"documentID":"D-1","description":"tab\tquote\" <&> caf\u00e9 \ud83d\ude00",)"
    R"("otherAttributes":[{"groupLabel":"Header","attributes":[)"
    R"({"name":"mass","value":"1.5","dataType":"double"}]}],)"
    R"("items":[{"itemID":"P-1","itemUniqueID":"U-1","makeBuy":"buy","globalLifeCyclePhase":"pilot",)"
    R"("otherAttributes":[],)"
    R"("billOfMaterial":[{"billOfMaterialItemID":"P-2","itemQuantity":"3","billOfMaterialType":"kit",)"
    R"("billOfMaterialItemUniqueID":"B-2","attachments":[{"fileName":"a.pdf"}]}],)"
    R"("alternateIdentifiers":[{"alternateIdentifierNumber":"ALT-1"}],)"
    R"("approvedManufacturerList":[{"manufacturerPartID":"M-1",)"
    R"("globalManufacturerPartStatusCode":"approved","alternateIdentifiers":[]}],)"
    R"("attachments":[]}],)"
    R"("attachments":[{"fileName":"b.txt","otherAttributes":[{"groupLabel":"F"}]}]})";

}  // namespace

// Written as JSON, read back and written again, a tree gives the same JSON and the same
// document; the values pass the properties' rules on the way in and out.
TEST(EDMJson, ATreeReadsBackFromItsJson) {
    const Filled first = Fill(kDocument);
    ASSERT_TRUE(first.parse.ok()) << first.parse.message << first.fault;
    const ObjectRef<EDMItem> item = first.data->GetItems()->GetItem(0);
    EXPECT_EQ(item->Value(EDMItem::makeBuy), "Buy");
    EXPECT_EQ(item->Value(EDMItem::itemUniqueID), "_U-1");
    EXPECT_EQ(item->GetBillOfMaterial()->GetBillOfMaterialItem(0)->Value(
                  EDMBillOfMaterialItem::billOfMaterialType),
              "Kit");
    EXPECT_EQ(first.data->Value(EDMPackageData::description),
              "tab\tquote\" <&> caf\xC3\xA9 \xF0\x9F\x98\x80");

    const std::string json = Json(*first.data);
    EXPECT_NE(json.find(R"("itemUniqueID":"U-1")"), std::string::npos) << json;
    const Filled second = Fill(json);
    ASSERT_TRUE(second.parse.ok()) << second.parse.message << second.fault;
    EXPECT_EQ(Json(*second.data), json);
    EXPECT_EQ(Xml(*second.data), Xml(*first.data));
    // A list kept by a single child is there exactly when the child is.
    EXPECT_EQ(json.find(R"("items":[{"itemID")"), json.find(R"("items":[)"));
    EXPECT_NE(json.find(R"("alternateIdentifiers":[])"), std::string::npos);
}

// The first fault in document order ends the reading, whatever follows it.
TEST(EDMJson, TheFirstFaultInDocumentOrderIsReported) {
    struct Case {
        const char* document;
        JsonStatus status;
        const char* fault;  // or the start of the syntax message
    };
    const Case cases[] = {
        {R"({"items": [{"itemID": 1}], "broken)", JsonStatus::Stopped,
         "items[0].itemID: expected a string"},
        {R"({"items": [{"itemID" 1}], "colour": 1})", JsonStatus::SyntaxError,
         "parse error at line 1"},
        {R"({"colour": [}, "items": 2})", JsonStatus::Stopped, "colour: unknown key"},
        {R"({"items": [{"billOfMaterial": [{}, {}, {"notes": true}]}]})", JsonStatus::Stopped,
         "items[0].billOfMaterial[2].notes: expected a string"},
        {R"({"otherAttributes": [{"attributes": [[]]}]})", JsonStatus::Stopped,
         "otherAttributes[0].attributes[0]: expected an object"},
        {R"("text")", JsonStatus::Stopped, "top level: expected an object"},
        // A NUL cannot be stored; in a key it is shown escaped.
        {R"({"items": [{"description": "a\u0000b"}]})", JsonStatus::Stopped,
         "items[0].description: a NUL character cannot be stored in a package"},
        {R"({"a\u0000b\n": 1})", JsonStatus::Stopped, "a\\u0000b\\u000a: unknown key"},
    };
    for (const Case& c : cases) {
        const Filled filled = Fill(c.document);
        EXPECT_EQ(filled.parse.status, c.status) << c.document;
        const std::string& said =
            c.status == JsonStatus::Stopped ? filled.fault : filled.parse.message;
        EXPECT_EQ(said.rfind(c.fault, 0), 0u) << c.document << ": " << said;
    }
}

namespace {

// The run's observer while it is set: it fails with the given error once it is told of
// at least `at` items read.
class FailingObserver final : public DWFUtil::RunObserver {
public:
    FailingObserver(uint64_t at, DWF::DwfError failure) : at_(at), failure_(std::move(failure)) {
        DWFUtil::SetRunObserver(this);
    }
    ~FailingObserver() { DWFUtil::SetRunObserver(nullptr); }
    void EntryBytes(uint64_t) override {}
    void EntryStored(std::string_view, uint64_t, uint64_t) override {}
    void ItemsWritten(uint64_t) override {}
    void ItemsRead(uint64_t items) override {
        if (items >= at_) throw failure_;
    }

private:
    uint64_t at_;
    DWF::DwfError failure_;
};

// The EDM document of that many items, then an end tag that closes nothing.
std::string ItemsThenFault(int count) {
    std::string json = R"({"items": [)";
    for (int n = 0; n < count; ++n) json += std::string(n == 0 ? "" : ",") + R"({"itemID": "I"})";
    const Filled filled = Fill(json + "]}");
    return Xml(*filled.data) + "</Wrong>";
}

}  // namespace

// Both readers end a parse that their handler stopped with their own stopped status, and
// the caller finds the handler's reason: from EDMJsonReader's Fault, and as the XML
// parser's Failure, from EDMDocumentReader. Each document goes wrong after the stop too,
// where neither reader reads.
TEST(EDMReaders, AStoppedParseEndsStoppedWithTheHandlersReason) {
    struct Case {
        const char* what;
        bool json;
        std::string document;
        uint64_t failAt;  // XML: the observer fails once told of this many items read
        DWF::DwfError failure;
        const char* reason;
    };
    const DWF::DwfError cancelled(DWF::DwfResult::User_Requested_Abort, "cancelled by the host");
    const DWF::DwfError memory(DWF::DwfResult::Out_Of_Memory_Error);
    const Case cases[] = {
        {"a value of the wrong shape",
         true,
         R"({"items": [{"itemID": "A"}, {"itemID": 1}], "x)",
         0,
         {},
         "items[1].itemID: expected a string"},
        {"no object at the top", true, R"(["text")", 0, {}, "top level: expected an object"},
        {"a run cancelled at 1,000 items", false, ItemsThenFault(2500), 1000, cancelled,
         "User_Requested_Abort: cancelled by the host"},
        {"a failure told at the end", false, ItemsThenFault(10), 10, memory, "Out_Of_Memory_Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.json) {
            const Filled filled = Fill(c.document);
            EXPECT_EQ(filled.parse.status, JsonStatus::Stopped);
            EXPECT_EQ(filled.parse.message, "");
            EXPECT_EQ(filled.fault, c.reason);
            continue;
        }
        FailingObserver observer(c.failAt, c.failure);
        EDMDocumentReader reader;
        DWFUtil::XmlParser parser(&reader);
        TextStream stream(c.document, 4096);
        const DWF::DwfResult::Enum parsed = parser.Parse(&stream);
        EXPECT_EQ(parsed, DWFUtil::XmlParser::kStopped);
        EXPECT_EQ(parser.Failure(parsed).Text(), c.reason);
        EXPECT_EQ(reader.StopReason().Text(), c.reason);
    }
}

// A key given twice: the later value wins, for a list as for a text; what the earlier one
// held is gone, its files too.
TEST(EDMJson, TheLaterOfTwoKeysWins) {
    const Filled filled = Fill(
        R"({"description": "first", "description": "second",)"
        R"("otherAttributes": [{"groupLabel": "a"}, {"groupLabel": "b"}],)"
        R"("otherAttributes": [{"groupLabel": "c"}],)"
        R"("attachments": [{"file": "one.txt"}, {"file": "two.txt"}],)"
        R"("attachments": [{"file": "three.txt", "universalResourceID": "u", "file": "four.txt"}]})",
        "/base");
    ASSERT_TRUE(filled.parse.ok()) << filled.fault;
    EXPECT_EQ(filled.data->Value(EDMPackageData::description), "second");
    ASSERT_EQ(filled.data->GetOtherAttributesCount(), 1u);
    EXPECT_EQ(filled.data->GetOtherAttributes(0)->Value(EDMOtherAttributes::groupLabel), "c");
    ASSERT_EQ(filled.data->GetAttachments()->GetAttachmentCount(), 1u);
    ASSERT_EQ(filled.files.size(), 1u);
    EXPECT_EQ(filled.files[0].path, "/base/four.txt");
    EXPECT_TRUE(filled.files[0].Gave(EDMAttachment::universalResourceID));
    EXPECT_FALSE(filled.files[0].Gave(EDMAttachment::fileName));
    EXPECT_EQ(filled.files[0].attachment, filled.data->GetAttachments()->GetAttachment(0));
}

// Neither the depth of a document nor the size of a value is limited by the reading.
TEST(EDMJson, DeepDocumentsAndLargeValues) {
    const std::string deep = R"({"items": [)" + std::string(1000000, '[');
    const Filled refused = Fill(deep);
    EXPECT_EQ(refused.fault, "items[0]: expected an object");

    const std::string large(20 << 20, 'v');
    const Filled filled = Fill(R"({"description": ")" + large + R"("})");
    ASSERT_TRUE(filled.parse.ok());
    EXPECT_EQ(filled.data->Value(EDMPackageData::description), large);
    EXPECT_EQ(Json(*filled.data).size(), Json(*NewElement<EDMPackageData>()).size() + large.size() -
                                             std::string("Description").size());
}

// With omitInitial every attribute that holds its initial text is left out, whether it was
// never set or set to that text, as a tree read from a package has every attribute; what
// is left reads back to the same tree.
TEST(EDMJson, AttributesThatHoldTheirInitialTextCanBeLeftOut) {
    const Filled filled = Fill(
        R"({"documentID":"D-1","description":"Description","items":[{"itemID":"P-1","makeBuy":"buy",)"
        R"("itemUniqueID":"U-1"}],"attachments":[{"fileName":"FileName","fileSize":"12"}]})");
    ASSERT_TRUE(filled.parse.ok()) << filled.fault;
    DWFJson::EDMJsonWriteOptions omit;
    omit.omitInitial = true;
    const std::string expected =
        R"({"documentID":"D-1","otherAttributes":[],"items":[{"itemID":"P-1","itemUniqueID":"U-1",)"
        R"("makeBuy":"Buy","otherAttributes":[]}],"attachments":[{"fileSize":"12","otherAttributes":[]}]})";
    EXPECT_EQ(Json(*filled.data, DWFJson::JsonStyle::Compact, omit), expected);

    const std::string document = Xml(*filled.data);
    TextStream stream(document, 4096);
    EDMDocumentReader reader;
    DWFUtil::XmlParser parser(&reader);
    ASSERT_EQ(parser.Parse(&stream), DWF::DwfResult::Success);
    EXPECT_EQ(Json(*reader.Result(), DWFJson::JsonStyle::Compact, omit), expected);

    const Filled again = Fill(expected);
    ASSERT_TRUE(again.parse.ok()) << again.fault;
    EXPECT_EQ(Xml(*again.data), document);
    EXPECT_EQ(Json(*again.data), Json(*filled.data));
}

namespace {

// A document of `items` items, each with values of its own (text that needs escaping among
// them), a line of bill of material and an attribute group; every other item has a
// description, so that leaving out initial texts leaves out other members from item to
// item. The first item has `lines` lines and the package `attachments` attachments: lists
// long enough to be cut in ranges outside the list of items too.
std::string Document(int items, int lines, int attachments) {
    std::string document = R"({"documentID":"D-1","items":[)";
    for (int n = 0; n < items; ++n) {
        const std::string id = std::to_string(n);
        if (n > 0) document += ',';
        document += R"({"itemID":"P-)" + id + R"(","revisionID":"\"A\"\t\u00e9)" + id + '"';
        if (n % 2 == 0) document += R"(,"description":"even \ud83d\ude00")";
        document +=
            R"(,"otherAttributes":[{"groupLabel":"G","attributes":[{"name":"mass","value":")" + id +
            R"("}]}],"billOfMaterial":[)";
        for (int line = 0; line < (n == 0 ? lines : 1); ++line) {
            if (line > 0) document += ',';
            document += R"({"billOfMaterialItemID":"P-)" + std::to_string(line) +
                        R"(","itemQuantity":"2"})";
        }
        document += "]}";
    }
    document += R"(],"attachments":[)";
    for (int n = 0; n < attachments; ++n) {
        if (n > 0) document += ',';
        document += R"({"fileName":"f)" + std::to_string(n) + R"(.pdf"})";
    }
    return document + "]}";
}

// The members of the package data in an object with a member of the caller's after them,
// as read writes them.
std::string Members(const EDMElement& data, DWFJson::JsonStyle style, bool omitInitial,
                    unsigned threads) {
    std::string text;
    DWFJson::JsonStringSink sink(text);
    DWFJson::JsonWriter writer(sink, style);
    DWFJson::EDMJsonWriteOptions options;
    options.omitInitial = omitInitial;
    writer.StartObject();
    DWFJson::WriteEDMJsonMembers(data, writer, options, threads);
    writer.Key("extracted");
    writer.StartArray();
    writer.EndArray();
    writer.EndObject();
    EXPECT_EQ(writer.Finish(), 0);
    return text;
}

// Where two long texts first differ, with some text around it from each (gtest's own
// message for unequal strings is a line diff, too slow for texts of megabytes).
std::string FirstDifference(const std::string& a, const std::string& b) {
    const size_t at =
        size_t(std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first -
               a.begin());
    const size_t from = at < 40 ? 0 : at - 40;
    return "byte " + std::to_string(at) + ": ..." + a.substr(from, 80) + "... against ..." +
           b.substr(from, 80) + "...";
}

}  // namespace

// Long lists are written in ranges on workers when there are threads; the JSON is the same
// bytes whatever their count, for no items, a range's worth, several ranges and a part, and
// long lists below the list of items.
TEST(EDMJson, TheJsonIsTheSameBytesForAnyNumberOfThreads) {
    struct Case {
        int items, lines, attachments;
    };
    const int range = int(DWFJson::kElementsPerRange);
    const Case cases[] = {
        {0, 0, 0}, {range, 1, 0}, {40 * range + 20, 1, 1}, {3, 3 * range + 1, 2 * range + 5}};
    for (const Case& c : cases) {
        const Filled filled = Fill(Document(c.items, c.lines, c.attachments));
        ASSERT_TRUE(filled.parse.ok()) << filled.parse.message << filled.fault;
        for (const DWFJson::JsonStyle style :
             {DWFJson::JsonStyle::Pretty, DWFJson::JsonStyle::Compact}) {
            for (const bool omitInitial : {false, true}) {
                const std::string serial = Members(*filled.data, style, omitInitial, 0);
                const nlohmann::json tree = nlohmann::json::parse(serial);
                ASSERT_EQ(tree["items"].size(), size_t(c.items));
                ASSERT_EQ(tree["attachments"].size(), size_t(c.attachments));
                for (const unsigned threads : {1u, 2u, 16u}) {
                    const std::string threaded = Members(*filled.data, style, omitInitial, threads);
                    EXPECT_TRUE(threaded == serial)
                        << FirstDifference(threaded, serial) << "; " << c.items << " items, "
                        << c.lines << " lines, "
                        << (style == DWFJson::JsonStyle::Pretty ? "pretty" : "compact")
                        << (omitInitial ? ", omitting initial texts, " : ", ") << threads
                        << " threads";
                }
            }
        }
    }
}
