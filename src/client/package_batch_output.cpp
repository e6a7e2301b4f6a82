/*
 * Labels output with the package it came from while the bytes stream through. PackageColumnSink
 * follows rows and quotes byte by byte, and its state lasts from one Write to the next, so a row
 * may be split anywhere between calls.
 */
#include "client/package_batch_output.h"

namespace PlintaryClient {

using DWFInspect::TableFormat;

// Field reads format_, which is declared, and so initialised, before field_.
PackageColumnSink::PackageColumnSink(DWFJson::JsonSink& out, TableFormat format,
                                     const std::string& package, bool withHeader)
    : out_(out), format_(format), field_(Field(package)), withHeader_(withHeader) {}

// The path as a field of the format, quoted or escaped as the table's own fields are.
std::string PackageColumnSink::Field(const std::string& text) const {
    std::string field;
    if (format_ == TableFormat::Csv) {
        // A path such as a"b,c.dwf becomes "a""b,c.dwf"; one without special characters stays
        // bare.
        if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
        field = "\"";
        for (const char c : text) field += c == '"' ? std::string("\"\"") : std::string(1, c);
        return field + "\"";
    }
    for (const char c : text) {
        switch (c) {
            case '\t': field += "\\t"; break;
            case '\n': field += "\\n"; break;
            case '\r': field += "\\r"; break;
            case '\\': field += "\\\\"; break;
            default: field += c;
        }
    }
    return field;
}

int PackageColumnSink::Write(const char* data, size_t size) {
    const char separator = format_ == TableFormat::Csv ? ',' : '\t';
    buffer_.clear();
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        // With package p.dwf, "x,y\n1,2\n" becomes "package,x,y\np.dwf,1,2\n", or just
        // "p.dwf,1,2\n" without the header.
        const bool passed = withHeader_ || !header_;
        if (rowStart_ && passed) {
            buffer_ += header_ ? std::string("package") : field_;
            buffer_ += separator;
        }
        rowStart_ = false;
        if (passed) buffer_ += c;
        // A row ends at a line feed outside quotes; CSV doubles the quotes inside a field.
        if (format_ == TableFormat::Csv && c == '"') quoted_ = !quoted_;
        // A doubled quote flips quoted_ twice and leaves it as it was.
        if (c == '\n' && !quoted_) {
            rowStart_ = true;
            header_ = false;
        }
    }
    // A chunk wholly inside a dropped header leaves nothing to pass on, which is success.
    return buffer_.empty() ? 0 : out_.Write(buffer_.data(), buffer_.size());
}

int PackageColumnSink::Flush() { return out_.Flush(); }

std::string PackageFindingsText(const std::string& package, const DWFInspect::Findings& findings) {
    const std::string text = DWFInspect::FindingsText(findings);
    std::string named;
    bool lineStart = true;
    for (const char c : text) {
        // Waits for a line's first byte, so a final line feed adds no stray prefix.
        if (lineStart) named += package + ": ";
        named += c;
        lineStart = c == '\n';
    }
    return named;
}

}  // namespace PlintaryClient
