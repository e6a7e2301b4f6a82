// The strict XML check between the parser and the EDM reader: what it reports of documents
// the lenient parser reads, and where.
#include "edm/edm_document.h"
#include "inspect/findings.h"
#include "inspect/strict_xml.h"
#include "xml/xml_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using namespace std::string_literals;
using DWF::DwfResult;
using DWFInspect::Findings;

// The findings of the document, one "LOCATION: message" a line.
std::string FindingsOf(const std::string& document) {
    DWFEDM::EDMDocumentReader reader;
    Findings findings;
    DWFInspect::StrictXmlCheck strict(reader, findings);
    DWFUtil::XmlParser parser(&strict);
    EXPECT_EQ(parser.Feed(document.data(), document.size()), DwfResult::Success) << document;
    EXPECT_EQ(parser.Finish(), DwfResult::Success) << document;
    std::string text;
    for (const DWFInspect::Finding& finding : findings.All())
        text += finding.location + ": " + finding.message + "\n";
    return text;
}

TEST(StrictXmlCheck, ReportsWhatStrictParsersRefuse) {
    struct Case {
        std::string document;
        const char* findings;
    };
    const Case cases[] = {
        {"<PackageData documentID=\"A\"><Items><Item itemID=\"1\"/></Items></PackageData>", ""},
        {"<PackageData documentID=\"A\" documentID=\"B\"/>",
         "PackageData/@documentID: the attribute is given twice\n"},
        {"<PackageData documentID=\"A\"><Items><Item/><Item itemID=\"1\0x\"/>"
         "</Items></PackageData>\0\0"s,
         "PackageData/Items/Item[2]/@itemID: the value holds a zero byte, where it is cut; "
         "strict XML parsers refuse the document\n"},
        {"<PackageData a=\"&bogus;\" b=\"x<y\"/>",
         "PackageData/@a: a reference to the entity \"bogus\", which XML does not define; strict "
         "XML parsers refuse the document\nPackageData/@b: the value holds a \"<\"; strict XML "
         "parsers refuse the document\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(FindingsOf(c.document), c.findings) << c.document;
}

// Many attributes on one element, one of them given again at the end: one finding, there.
TEST(StrictXmlCheck, FindsTheOneDuplicateAmongManyAttributes) {
    const int count = 200000;
    std::string document = "<PackageData";
    for (int i = 0; i < count; ++i) document += " a" + std::to_string(i) + "=\"1\"";
    document += " a77=\"2\"/>";
    EXPECT_EQ(FindingsOf(document), "PackageData/@a77: the attribute is given twice\n");
}

// Many children of distinct names under one element, each counted apart.
TEST(StrictXmlCheck, CountsChildrenOfManyNames) {
    std::string document = "<PackageData>";
    for (int i = 0; i < 100000; ++i) document += "<c" + std::to_string(i) + "/>";
    document += "<c5 x=\"&bad;\"/></PackageData>";
    EXPECT_EQ(FindingsOf(document),
              "PackageData/c5[2]/@x: a reference to the entity \"bad\", which XML does not "
              "define; strict XML parsers refuse the document\n");
}

// The callback behind the check stops at the first event whose name is `at`, for the
// reason given, and lists the events it saw.
class StoppingAt final : public DWFUtil::IXmlParserCallback {
public:
    explicit StoppingAt(std::string at) : at_(std::move(at)) {}

    bool StartElement(DWFUtil::XmlParser::Node& node) override {
        return Saw("start " + std::string(node.name));
    }
    bool StartPrefixMapping(const DWFUtil::String&, const DWFUtil::String& prefix,
                            const DWFUtil::String&) override {
        return Saw("map " + std::string(prefix.NarrowView()));
    }
    bool EndElement(DWFUtil::XmlParser::Node& node) override {
        return Saw("end " + std::string(node.name));
    }
    bool EndPrefixMapping(const DWFUtil::String& namespaceName) override {
        return Saw("unmap " + std::string(namespaceName.NarrowView()));
    }
    DWF::DwfError StopReason() const override {
        return DWF::DwfError(DwfResult::Corrupt_File_Error, "stopped at " + at_);
    }

    std::string events;

private:
    bool Saw(const std::string& event) {
        events += event + ";";
        return event != at_;
    }
    std::string at_;
};

// The check answers what the callback behind it answers, for each kind of event, and its
// stop reason is that callback's.
TEST(StrictXmlCheck, StopsWhereTheCallbackBehindItStops) {
    const std::string document =
        "<PackageData xmlns:t=\"urn:t\"><Items><Item/></Items></PackageData>";
    struct Case {
        const char* at;
        const char* events;
    };
    const Case cases[] = {
        {"map t", "map t;"},
        {"start Items", "map t;start PackageData;start Items;"},
        {"end Item", "map t;start PackageData;start Items;start Item;end Item;"},
        {"unmap urn:t",
         "map t;start PackageData;start Items;start Item;end Item;end Items;end PackageData;"
         "unmap urn:t;"},
    };
    for (const Case& c : cases) {
        StoppingAt inner(c.at);
        Findings findings;
        DWFInspect::StrictXmlCheck strict(inner, findings);
        DWFUtil::XmlParser parser(&strict);
        const DwfResult::Enum fed = parser.Feed(document.data(), document.size());
        EXPECT_EQ(fed, DWFUtil::XmlParser::kStopped) << c.at;
        EXPECT_EQ(inner.events, c.events);
        EXPECT_EQ(parser.Failure(fed).Text(),
                  std::string("Corrupt_File_Error: stopped at ") + c.at);
    }
}

}  // namespace
