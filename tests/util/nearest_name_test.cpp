#include "util/nearest_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DWFUtil::DidYouMean;
using DWFUtil::EditDistance;
using DWFUtil::NearestName;

TEST(NearestName, CountsEachKindOfEditOnce) {
    struct Case {
        const char* a;
        const char* b;
        size_t edits;
    };
    const Case cases[] = {
        {"", "", 0},
        {"read", "read", 0},
        {"", "bom", 3},
        {"raed", "read", 1},                 // neighbours swapped
        {"bomm", "bom", 1},                  // one inserted
        {"itemId", "itemID", 1},             // case counts
        {"omit-inital", "omit-initial", 1},  // one left out
        {"ca", "abc", 3},                    // a swap is not an edit of what was swapped before
        {"abc", "xyz", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditDistance(c.a, c.b), c.edits) << c.a << " / " << c.b;
        EXPECT_EQ(EditDistance(c.b, c.a), c.edits) << c.b << " / " << c.a;
    }
}

TEST(NearestName, OffersOnlyANameCloseEnoughToBeASlip) {
    const std::vector<std::string_view> commands = {"create",   "read", "extract", "info",
                                                    "validate", "diff", "table",   "help"};
    EXPECT_EQ(NearestName("raed", commands), "read");
    EXPECT_EQ(NearestName("craete", commands), "create");
    EXPECT_EQ(NearestName("valdiate", commands), "validate");
    EXPECT_EQ(NearestName("tabel", commands), "table");
    // A short name allows one edit, a longer one two.
    EXPECT_EQ(NearestName("rd", commands), "");
    EXPECT_EQ(NearestName("xyz", commands), "");
    EXPECT_EQ(NearestName("unpack", commands), "");
    // The first of equally near names; none for a name that is known.
    EXPECT_EQ(NearestName("dif", {"diff", "dig"}), "diff");
    EXPECT_EQ(NearestName("read", commands), "");
    EXPECT_EQ(NearestName("read", {}), "");
    EXPECT_EQ(DidYouMean("bomm", {"items", "bom"}), " (did you mean bom?)");
    EXPECT_EQ(DidYouMean("zzzz", {"items", "bom"}), "");
}

}  // namespace
