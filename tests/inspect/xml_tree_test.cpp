// The inspection tree keeps the part of a document its shape asks for, and nothing else.
#include "inspect/xml_tree.h"
#include "inspect_test_support.h"
#include "util/dwf_error.h"

#include <string>

namespace {

using namespace InspectTest;
using DWFInspect::XmlNode;
using DWFInspect::XmlTree;

// The tree as text: each element's name, its kept attributes and its children in brackets.
std::string Shown(const XmlNode& node) {
    std::string text = node.name;
    for (const auto& [name, value] : node.attributes) text += " " + name + "=" + value;
    if (!node.children.empty()) {
        text += " [";
        for (const XmlNode* child : node.children) text += Shown(*child) + ";";
        text += "]";
    }
    return text;
}

class InspectionTree : public InspectDirectory {
protected:
    std::string Read(const std::string& document, const DWFInspect::XmlShape& shape) {
        WriteFile(dir_ / "doc.xml", document);
        return Shown(XmlTree(Path("doc.xml"), "doc.xml", shape).Root());
    }
};

TEST_F(InspectionTree, KeepsTheShapeAndNothingElse) {
    const DWFInspect::XmlShape shape = {{"Resources/Resource", {"href", "role"}}};
    struct Case {
        std::string document;
        const char* tree;
    };
    const Case cases[] = {
        {"<d:D x='1'><d:Resources n='2'><d:Resource d:href='a' role='r' title='t'/>"
         "</d:Resources></d:D>",
         "d:D [d:Resources [d:Resource d:href=a role=r;];]"},
        // Elements off the shape, and everything in them, are not kept; of attributes named
        // twice the first is.
        {"<D><Other><Resources><Resource href='no'/></Resources></Other>"
         "<Resources><Resource role='r' href='1' href='2' other='x'><Resource href='deep'/>"
         "</Resource><Junk/></Resources></D><Resources><Resource href='later'/></Resources>",
         "D [Resources [Resource href=1 role=r;];]"},
        {"<D/>", "D"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.document, shape), c.tree) << c.document;
    EXPECT_EQ(Read("<D a='1' b='2'><E c='3'/></D>", {{"", {"b"}}}), "D b=2");
}

// A failure of the parse names the document and, where one was passed, the limit.
TEST_F(InspectionTree, NamesTheDocumentAndTheLimitItPassed) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<e>";
    struct Case {
        std::string document;
        const char* detail;
    };
    const Case cases[] = {
        {"<a></b>", "doc.xml: the document is not well-formed XML"},
        {deep,
         "doc.xml: the document nests elements deeper than the limit of 4096 "
         "(PLINTARY_MAX_XML_DEPTH)"},
        {"", "doc.xml: the document has no element"},
    };
    for (const Case& c : cases) {
        try {
            Read(c.document, {});
            ADD_FAILURE() << c.document;
        } catch (const DWF::DwfError& failure) {
            EXPECT_EQ(failure.Code(), DWF::DwfResult::Invalid_XML_Content_Error);
            EXPECT_EQ(failure.Detail(), c.detail);
        }
    }
}

}  // namespace
