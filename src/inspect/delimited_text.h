// Rows of delimited text as table_export writes them and spreadsheets save them: CSV as
// RFC 4180 has it (any delimiter, fields quoted with their quotes doubled, CRLF or LF) or
// TSV (a tab between fields, \t \n \r \\ escaped, \e alone the empty text), UTF-8 with or
// without a byte-order mark.
//
// A field tells the initial text from the empty one: an unquoted empty CSV field, or an
// empty TSV field, is not given; a quoted "" in CSV, or \e in TSV, is the empty text.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace DWFInspect {

// The escape that writes the empty text as a TSV field.
constexpr std::string_view kTsvEmptyText = "\\e";

struct DelimitedField {
    std::string text;
    bool given = false;  // false: left empty, so the attribute keeps its initial text
};

// What is wrong with the text at a line (1-based), in one line.
class DelimitedTextFault : public std::runtime_error {
public:
    DelimitedTextFault(uint64_t line, const std::string& problem)
        : std::runtime_error(problem), line_(line) {}
    uint64_t Line() const { return line_; }

private:
    uint64_t line_;
};

class DelimitedText {
public:
    // The bytes of a whole file; delimiter is ',' or ';' for CSV, '\t' for TSV. Throws
    // DelimitedTextFault at the first line that is not UTF-8.
    DelimitedText(std::string bytes, bool tsv, char delimiter);

    // The next row into fields (reused); false at the end. A blank line is no row. Throws
    // DelimitedTextFault for a broken quote or escape.
    bool NextRow(std::vector<DelimitedField>& fields);
    // The line the row last read starts at.
    uint64_t RowLine() const { return rowLine_; }

private:
    DelimitedField& NewField(std::vector<DelimitedField>& fields);
    void CsvRow(std::vector<DelimitedField>& fields);
    void TsvRow(std::vector<DelimitedField>& fields);
    void QuotedField(DelimitedField& field);
    bool AtRowEnd() const;
    void SkipRowEnd();

    std::string bytes_;
    bool tsv_;
    char delimiter_;
    size_t position_ = 0;
    uint64_t line_ = 1;
    uint64_t rowLine_ = 0;
    size_t used_ = 0;  // fields of the row being read
};

}  // namespace DWFInspect
