// What the structure tests share: EDM trees made from JSON as create reads it, bills of
// material written in a short form, and the rows a table writes.
#pragma once

#include "json/edm_json_reader.h"
#include "json/json_reader.h"
#include "structure/structure_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace StructureTest {

using Rows = std::vector<std::vector<std::string>>;

// A failed read is reported with the reader's fault and the JSON, but the data is returned all the
// same, holding whatever was read. Keep the returned reference for as long as a structure built on
// it is in use, as the tests do with a local.
inline DWFUtil::ObjectRef<DWFEDM::EDMPackageData> TreeOf(const std::string& json) {
    const DWFUtil::ObjectRef<DWFEDM::EDMPackageData> data =
        DWFEDM::NewElement<DWFEDM::EDMPackageData>();
    DWFJson::EDMJsonReader reader(*data, std::string());
    EXPECT_TRUE(DWFJson::ReadJson(json, reader).ok()) << reader.Fault() << "\n" << json;
    return data;
}

struct Line {
    // The revision may be left off: {"B", "2"} asks for two of B without naming a revision, {"P",
    // "2", "1"} for two of P at revision 1.
    Line(std::string child_, std::string quantity_, std::string revision_ = std::string())
        : child(std::move(child_)),
          quantity(std::move(quantity_)),
          revision(std::move(revision_)) {}
    std::string child;
    std::string quantity;
    std::string revision;  // empty: none given
};

struct Item {
    // An item has revision "A" and no top-level flag unless told otherwise, so {"C", {}} is a
    // complete leaf.
    Item(std::string id_, std::vector<Line> lines_, std::string revision_ = "A",
         std::string topLevel_ = std::string())
        : id(std::move(id_)),
          lines(std::move(lines_)),
          revision(std::move(revision_)),
          topLevel(std::move(topLevel_)) {}
    std::string id;
    std::vector<Line> lines;
    std::string revision;
    std::string topLevel;  // empty: not given
};

// Only quotes and backslashes are escaped. Control characters go through raw, which JSON does not
// allow inside a string, so test texts must not hold them.
inline std::string Json(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The JSON document of the items, each described as "<id> item".
inline std::string DocumentOf(const std::vector<Item>& items) {
    std::string json = "{\"items\": [";
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (i > 0) json += ", ";
        json += "{\"itemID\": " + Json(item.id) + ", \"revisionID\": " + Json(item.revision) +
                ", \"description\": " + Json(item.id + " item");
        // An empty flag leaves the key out altogether, so the reader sees an absent value and not
        // an empty one; the revision of a line is treated the same way below.
        if (!item.topLevel.empty()) json += ", \"isTopLevel\": " + Json(item.topLevel);
        json += ", \"billOfMaterial\": [";
        for (size_t l = 0; l < item.lines.size(); ++l) {
            const Line& line = item.lines[l];
            if (l > 0) json += ", ";
            // The quantity is written as a JSON string, which lets a test pass a text such as "x"
            // that is no number.
            json += "{\"billOfMaterialItemID\": " + Json(line.child) +
                    ", \"itemQuantity\": " + Json(line.quantity);
            if (!line.revision.empty()) json += ", \"revisionID\": " + Json(line.revision);
            json += "}";
        }
        json += "]}";
    }
    return json + "]}";
}

class RowCollector final : public DWFStructure::RowSink {
public:
    // The fields are views, so each is copied into a string of its own and the rows stay valid
    // after the writer has returned.
    void Row(const std::string_view* fields, size_t count) override {
        rows.emplace_back(fields, fields + count);
    }
    Rows rows;
};

}  // namespace StructureTest
