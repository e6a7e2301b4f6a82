#include "inspect/delimited_text.h"

#include "util/utf.h"

#include <algorithm>
#include <utility>

namespace DWFInspect {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The first line that is not UTF-8, or 0.
uint64_t FirstLineNotUtf8(const std::string& bytes) {
    if (DWFUtil::IsValidUtf8(bytes.data(), bytes.size())) return 0;
    uint64_t line = 1;
    size_t start = 0;
    while (start <= bytes.size()) {
        const size_t end = std::min(bytes.find('\n', start), bytes.size());
        if (!DWFUtil::IsValidUtf8(bytes.data() + start, end - start)) return line;
        start = end + 1;
        ++line;
    }
    return line;
}

}  // namespace

DelimitedText::DelimitedText(std::string bytes, bool tsv, char delimiter)
    : bytes_(std::move(bytes)), tsv_(tsv), delimiter_(delimiter) {
    if (bytes_.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
        position_ = kByteOrderMark.size();
    const uint64_t bad = FirstLineNotUtf8(bytes_);
    if (bad != 0) throw DelimitedTextFault(bad, "not UTF-8 (save the table as UTF-8 text)");
}

bool DelimitedText::AtRowEnd() const {
    return position_ >= bytes_.size() || bytes_[position_] == '\n' ||
           (bytes_[position_] == '\r' && position_ + 1 < bytes_.size() &&
            bytes_[position_ + 1] == '\n') ||
           (bytes_[position_] == '\r' && position_ + 1 == bytes_.size());
}

void DelimitedText::SkipRowEnd() {
    if (position_ < bytes_.size() && bytes_[position_] == '\r') ++position_;
    if (position_ < bytes_.size() && bytes_[position_] == '\n') ++position_;
    ++line_;
}

bool DelimitedText::NextRow(std::vector<DelimitedField>& fields) {
    while (position_ < bytes_.size() && AtRowEnd()) SkipRowEnd();
    if (position_ >= bytes_.size()) return false;
    rowLine_ = line_;
    used_ = 0;
    if (tsv_) TsvRow(fields);
    else CsvRow(fields);
    fields.resize(used_);
    SkipRowEnd();
    return true;
}

// The next field of the row, its text empty; the fields of the row before keep their
// buffers for it.
DelimitedField& DelimitedText::NewField(std::vector<DelimitedField>& fields) {
    if (used_ == fields.size()) fields.emplace_back();
    DelimitedField& field = fields[used_++];
    field.text.clear();
    field.given = false;
    return field;
}

void DelimitedText::QuotedField(DelimitedField& field) {
    const uint64_t opened = line_;
    ++position_;
    for (;;) {
        const size_t quote = bytes_.find('"', position_);
        if (quote == std::string::npos)
            throw DelimitedTextFault(opened, "a quoted field is never closed");
        line_ += static_cast<uint64_t>(
            std::count(bytes_.begin() + static_cast<std::ptrdiff_t>(position_),
                       bytes_.begin() + static_cast<std::ptrdiff_t>(quote), '\n'));
        field.text.append(bytes_, position_, quote - position_);
        position_ = quote + 1;
        if (position_ < bytes_.size() && bytes_[position_] == '"') {
            field.text += '"';
            ++position_;
            continue;
        }
        break;
    }
    field.given = true;
    if (!AtRowEnd() && bytes_[position_] != delimiter_)
        throw DelimitedTextFault(line_, std::string("a quoted field is followed by '") +
                                            bytes_[position_] + "' rather than the delimiter");
}

void DelimitedText::CsvRow(std::vector<DelimitedField>& fields) {
    for (;;) {
        DelimitedField& field = NewField(fields);
        if (position_ < bytes_.size() && bytes_[position_] == '"') {
            QuotedField(field);
        } else {
            const size_t start = position_;
            while (!AtRowEnd() && bytes_[position_] != delimiter_) {
                if (bytes_[position_] == '"')
                    throw DelimitedTextFault(line_, "a quote inside an unquoted field");
                ++position_;
            }
            field.text.assign(bytes_, start, position_ - start);
            field.given = !field.text.empty();
        }
        if (AtRowEnd()) return;
        ++position_;  // the delimiter
    }
}

void DelimitedText::TsvRow(std::vector<DelimitedField>& fields) {
    for (;;) {
        DelimitedField& field = NewField(fields);
        const size_t start = position_;
        while (!AtRowEnd() && bytes_[position_] != '\t') {
            const char c = bytes_[position_++];
            if (c != '\\') {
                field.text += c;
                continue;
            }
            const char escaped = position_ < bytes_.size() ? bytes_[position_++] : '\0';
            switch (escaped) {
                case 't': field.text += '\t'; break;
                case 'n': field.text += '\n'; break;
                case 'r': field.text += '\r'; break;
                case '\\': field.text += '\\'; break;
                case 'e':
                    if (position_ - start == kTsvEmptyText.size() &&
                        (AtRowEnd() || bytes_[position_] == '\t'))
                        break;
                    throw DelimitedTextFault(line_, "\\e stands only alone in a field");
                default:
                    throw DelimitedTextFault(
                        line_, "unknown escape in a TSV field (\\t \\n \\r \\\\ \\e are known)");
            }
        }
        field.given = position_ > start;
        if (AtRowEnd()) return;
        ++position_;
    }
}

}  // namespace DWFInspect
