// The resource lists of a package's own XML edited as text: elements taken out and put in
// exactly, every other byte left, whatever prefix, quoting or form the elements have.
#include "client/resource_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using PlintaryClient::EditedResources;
using PlintaryClient::ResourcesIn;

// The text is put in exactly as given: the p: prefix and the space before /> stay, even in the
// cases whose own elements have no prefix or dwf:.
const char* const kAdded = R"(<p:Resource href="S\new.txt" />)";

TEST(ResourceText, ElementsGoAndComeAndTheRestStays) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> removed;
        std::string expected;
    };
    // In each case the new element goes directly before the resource whose href is S\data.xml. A
    // removal takes the element's own bytes and no white space around it: in the second case the
    // blank after a.txt is left standing behind <Resources>.
    const Case cases[] = {
        {"added before the document",
         R"(<p:Toc><p:Resource href="S\a.txt" /><p:Resource href="S\data.xml" /></p:Toc>)",
         {},
         R"(<p:Toc><p:Resource href="S\a.txt" /><p:Resource href="S\new.txt" /><p:Resource href="S\data.xml" /></p:Toc>)"},
        {"one taken out, another added",
         R"(<Resources><Resource href="S\a.txt"/> <Resource href="S\b.txt"/><Resource href="S\data.xml"/></Resources>)",
         {"S\\a.txt"},
         R"(<Resources> <Resource href="S\b.txt"/><p:Resource href="S\new.txt" /><Resource href="S\data.xml"/></Resources>)"},
        {"a quoted > and an entity in a value, an element with content",
         R"(<Resource title="a>b" href="S\a&amp;b.txt"></Resource><dwf:Resource dwf:href='S\data.xml' />)",
         {"S\\a&b.txt"},
         R"(<p:Resource href="S\new.txt" /><dwf:Resource dwf:href='S\data.xml' />)"},
        {"a name that only ends like a resource's is no resource",
         R"(<Resources href="S\data.xml"><Resource href="S\data.xml" /></Resources>)",
         {},
         R"(<Resources href="S\data.xml"><p:Resource href="S\new.txt" /><Resource href="S\data.xml" /></Resources>)"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Names to remove and the anchor are given decoded, so S\a&b.txt finds the href written as
        // S\a&amp;b.txt.
        EXPECT_EQ(EditedResources(test.text, test.removed, "S\\data.xml", kAdded), test.expected);
    }
}

// Without a resource of the anchor's name there is no place for the addition, and EditedResources
// throws instead of choosing another.
TEST(ResourceText, ATextWithoutTheAnchorIsRefused) {
    EXPECT_THROW(EditedResources(R"(<Resource href="S\a.txt" />)", {}, "S\\data.xml", kAdded),
                 std::invalid_argument);
    // An element that never ends is not taken for one.
    EXPECT_TRUE(ResourcesIn(R"(<Resource href="S\data.xml">)").empty());
}

}  // namespace
