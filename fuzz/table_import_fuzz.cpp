// The bytes as tables for create --table: lines "--- KIND" (items, bom, manufacturers,
// attachments, attributes, alternates, package) start each table, the bytes before the
// first such line are an items table. The format and delimiter come from a hash of the
// input, so that a finding reproduces. The tables are read into a tree; a tree that comes
// out is written as every kind of table and read back, which must give the same tree,
// unless the written tables cannot name their owners apart (an itemID and revisionID that
// two items share), which the reader refuses.
#include "inspect/table_export.h"
#include "inspect/table_import.h"
#include "json/edm_json_writer.h"
#include "json/json_writer.h"
#include "util/string.h"
#include "util/temporary_directory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

using DWFInspect::TableFile;
using DWFInspect::TableFormat;
using DWFInspect::TableOf;

constexpr size_t kMostTables = 8;
constexpr std::string_view kMarker = "--- ";
constexpr TableOf kReadable[] = {TableOf::Items,       TableOf::Bom,        TableOf::Manufacturers,
                                 TableOf::Attachments, TableOf::Attributes, TableOf::Alternates,
                                 TableOf::Package};

uint64_t HashOf(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

// The table files of this process, rewritten for each input.
std::string TablePath(size_t index, TableFormat format) {
    static const std::string base = std::string(DWFUtil::TemporaryDirectory().NarrowView()) +
                                    "plintary_table_fuzz_" + std::to_string(getpid()) + "_";
    return base + std::to_string(index) + (format == TableFormat::Tsv ? ".tsv" : ".csv");
}

// A new file each time: truncating one in place makes the file system flush it on close.
bool WriteFile(const std::string& path, std::string_view bytes) {
    std::remove(path.c_str());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

struct Part {
    TableOf of;
    std::string_view bytes;
};

// A marker's kind; items for a name of no readable kind.
TableOf KindOf(std::string_view name) {
    TableOf of = TableOf::Items;
    if (!DWFInspect::TableOfName(name, of) || !DWFInspect::ReadableTable(of)) return TableOf::Items;
    return of;
}

std::vector<Part> PartsOf(std::string_view input) {
    std::vector<Part> parts{{TableOf::Items, {}}};
    size_t start = 0;
    size_t line = 0;
    while (line <= input.size()) {
        const size_t end = std::min(input.find('\n', line), input.size());
        const std::string_view text = input.substr(line, end - line);
        if (text.substr(0, kMarker.size()) == kMarker && parts.size() < kMostTables) {
            parts.back().bytes = input.substr(start, line - start);
            parts.push_back({KindOf(text.substr(kMarker.size())), {}});
            start = std::min(end + 1, input.size());
        }
        line = end + 1;
    }
    parts.back().bytes = input.substr(start);
    if (parts.size() > 1 && parts.front().bytes.empty()) parts.erase(parts.begin());
    return parts;
}

std::string Json(const DWFEDM::EDMPackageData& data) {
    std::string text;
    DWFJson::JsonStringSink sink(text);
    DWFJson::JsonWriter writer(sink);
    DWFJson::WriteEDMJson(data, writer);
    writer.Finish();
    return text;
}

// Every readable kind of the tree's tables, written to this process's files.
std::vector<TableFile> WriteTables(const DWFEDM::EDMPackageData& data, TableFormat format) {
    std::vector<TableFile> tables;
    for (const TableOf of : kReadable) {
        std::string bytes;
        DWFJson::JsonStringSink sink(bytes);
        if (DWFInspect::WriteTable(data, of, format, DWFInspect::TableOptions(), sink) != 0)
            std::abort();
        const std::string path = TablePath(tables.size(), format);
        if (!WriteFile(path, bytes)) return {};
        tables.push_back({of, path});
    }
    return tables;
}

void Fail(const char* what, const std::string& first, const std::string& second) {
    std::fprintf(stderr, "%s\n  first:  %s\n  second: %s\n", what, first.c_str(), second.c_str());
    std::abort();
}

void CheckRoundTrip(const DWFEDM::EDMPackageData& data, TableFormat format) {
    const std::vector<TableFile> tables = WriteTables(data, format);
    if (tables.empty()) return;
    const std::string expected = Json(data);
    try {
        const auto again = DWFInspect::ReadTables(tables, DWFInspect::TableReadOptions());
        const std::string actual = Json(*again);
        if (actual != expected)
            Fail("the written tables read back to another tree", expected, actual);
    } catch (const DWFInspect::TableContentFault& fault) {
        // Only owners that the written columns cannot tell apart are refused.
        for (const std::string& line : fault.Faults())
            if (line.find("names 2 items") == std::string::npos &&
                line.find(" items; name the one") == std::string::npos)
                Fail("the written tables are refused", expected, line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const uint64_t hash = HashOf(input);
    DWFInspect::TableReadOptions options;
    options.formatGiven = (hash & 1) != 0;
    options.format = (hash & 2) != 0 ? TableFormat::Tsv : TableFormat::Csv;
    options.delimiter = ",;|\t"[(hash >> 2) & 3];
    options.asWritten = ((hash >> 4) & 7) == 0;
    const TableFormat named = options.formatGiven ? TableFormat::Csv : options.format;

    std::vector<TableFile> tables;
    for (const Part& part : PartsOf(input)) {
        const std::string path = TablePath(tables.size(), named);
        if (!WriteFile(path, part.bytes)) return 0;
        tables.push_back({part.of, path});
    }
    try {
        const auto tree = DWFInspect::ReadTables(tables, options);
        if (!options.asWritten)
            CheckRoundTrip(*tree, (hash & 32) != 0 ? TableFormat::Tsv : TableFormat::Csv);
    } catch (const DWFInspect::TableContentFault&) {}
    return 0;
}
