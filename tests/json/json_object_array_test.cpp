/*
 * Writes vectors of a small struct as compact JSON arrays and compares the text. The member list
 * alone sets names and order: the fields are declared name, note, rank but come out note, rank,
 * name.
 */
#include "json/json_object_array.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

struct Row {
    std::string name;
    std::string note;
    int rank;
};

// Stands in the member list beside the field pointers, so that member's text is worked out from
// the element: rank 2 is written as "other", not as a number.
std::string_view RankName(const Row& row) { return row.rank == 1 ? "first" : "other"; }

std::string Written(const std::vector<Row>& rows) {
    std::string out;
    DWFJson::JsonStringSink sink(out);
    DWFJson::JsonWriter writer(sink, DWFJson::JsonStyle::Compact);
    DWFJson::WriteObjectArray(writer, rows,
                              {{"note", &Row::note}, {"rank", &RankName}, {"name", &Row::name}});
    EXPECT_EQ(writer.Finish(), 0);
    return out;
}

TEST(JsonObjectArray, WritesOneObjectPerElementWithTheMembersInTheOrderGiven) {
    const struct {
        std::vector<Row> rows;
        std::string json;
    } cases[] = {
        {{}, "[]"},
        {{{"a", "", 1}}, R"([{"note":"","rank":"first","name":"a"}])"},
        {{{"a", "x\"y", 1}, {"b\n", "z", 2}},
         R"([{"note":"x\"y","rank":"first","name":"a"},{"note":"z","rank":"other","name":"b\n"}])"},
    };
    for (const auto& c : cases) EXPECT_EQ(Written(c.rows), c.json);
}

}  // namespace
