// Rows of CSV and TSV as spreadsheets save them, and the faults each is refused with.
#include "inspect/delimited_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DWFInspect::DelimitedField;
using DWFInspect::DelimitedText;
using DWFInspect::DelimitedTextFault;

// A row as fields, each "text", or "-" for one left empty.
using Rows = std::vector<std::vector<std::string>>;

// Drains the text until NextRow answers false and folds each field into one string, so that a
// whole table compares with ==. A quoted empty field stays "" and an unquoted one becomes "-", so
// a case must not use "-" as real text. A DelimitedTextFault passes through to the caller, which
// the refusal test relies on.
Rows Read(const std::string& bytes, bool tsv = false, char delimiter = ',') {
    DelimitedText text(bytes, tsv, delimiter);
    std::vector<DelimitedField> fields;
    Rows rows;
    while (text.NextRow(fields)) {
        rows.emplace_back();
        for (const DelimitedField& field : fields)
            rows.back().push_back(field.given ? field.text : std::string("-"));
    }
    return rows;
}

TEST(DelimitedText, ReadsFieldsAsSpreadsheetsWriteThem) {
    struct Case {
        const char* name;
        std::string bytes;
        bool tsv;
        char delimiter;
        Rows rows;
    };
    // The TSV escape row shows both kinds of emptiness: nothing between two tabs is a field left
    // empty ("-"), while \e is a given, empty text (""), as "" is in CSV.
    const Case cases[] = {
        {"CRLF", "a,b\r\n1,2\r\n", false, ',', {{"a", "b"}, {"1", "2"}}},
        {"LF, no last line end", "a,b\n1,2", false, ',', {{"a", "b"}, {"1", "2"}}},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "a,b\n",
         false,
         ',',
         {{"a", "b"}}},
        {"empty and quoted empty", "a,,\"\",b\n", false, ',', {{"a", "-", "", "b"}}},
        {"trailing empty field", "a,\n", false, ',', {{"a", "-"}}},
        {"quotes doubled, delimiter and line breaks inside",
         "\"x,\"\"y\"\"\r\nz\",w\n",
         false,
         ',',
         {{"x,\"y\"\r\nz", "w"}}},
        {"semicolons", "a;\"b;c\";d,e\n", false, ';', {{"a", "b;c", "d,e"}}},
        {"blank lines are no rows", "a\n\n\r\nb\n", false, ',', {{"a"}, {"b"}}},
        {"TSV escapes", "a\\tb\t\\n\\r\\\\\t\t\\e\n", true, '\t', {{"a\tb", "\n\r\\", "-", ""}}},
        {"TSV keeps quotes and commas", "\"a\",b\tc\n", true, '\t', {{"\"a\",b", "c"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.bytes, c.tsv, c.delimiter), c.rows) << c.name;
}

TEST(DelimitedText, RowLineIsWhereTheRowStarts) {
    DelimitedText text("h\n\"a\nb\"\nc\n", false, ',');
    std::vector<DelimitedField> fields;
    std::vector<uint64_t> lines;
    while (text.NextRow(fields)) lines.push_back(text.RowLine());
    EXPECT_EQ(lines, (std::vector<uint64_t>{1, 2, 4}));
}

TEST(DelimitedText, RefusesBrokenTextAtItsLine) {
    struct Case {
        const char* name;
        std::string bytes;
        bool tsv;
        uint64_t line;
        const char* says;
    };
    const Case cases[] = {
        {"quote never closed", "a\nb\n\"c\nd\n", false, 3, "never closed"},
        {"quote inside a field", "a\nb\"c\n", false, 2, "quote inside"},
        {"text after the closing quote", "a\n\"b\"c\n", false, 2, "followed by 'c'"},
        {"Windows-1252", "a\nb\nna\xEFve \x80\n", false, 3, "not UTF-8"},
        {"unknown TSV escape", "a\nb\\x\n", true, 2, "unknown escape"},
        {"TSV empty-text escape inside text", "a\\eb\n", true, 1, "alone"},
    };
    for (const Case& c : cases) {
        try {
            // The delimiter stays the default comma for the TSV cases too; their rows hold one
            // field each, so it decides nothing.
            Read(c.bytes, c.tsv);
            ADD_FAILURE() << c.name << ": read";
        } catch (const DelimitedTextFault& fault) {
            EXPECT_EQ(fault.Line(), c.line) << c.name;
            EXPECT_NE(std::string(fault.what()).find(c.says), std::string::npos)
                << c.name << ": " << fault.what();
        }
    }
}

}  // namespace
