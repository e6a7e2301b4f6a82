// plintary table: one kind of element of a package's EDM tree, or one view of its product
// structure, as a table for spreadsheets, CSV or TSV, written as the tree is walked.
#include "com_client.h"
#include "command_line.h"
#include "edm_json.h"
#include "inspect/package_list.h"
#include "package_batch.h"
#include "package_input.h"
#include "structure/product_structure.h"
#include "util/nearest_name.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace PlintaryCli {

namespace {

// A count of decimal digits alone; UsageError for anything else.
uint64_t Count(const CommandLine& line, const char* option) {
    const std::string text = line.Value(option);
    uint64_t value = 0;
    bool digits = !text.empty();
    for (const char c : text) {
        digits = digits && c >= '0' && c <= '9' && value <= (UINT64_MAX - 9) / 10;
        if (digits) value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (!digits || value > static_cast<uint64_t>(INT64_MAX))
        throw UsageError("table: --" + std::string(option) + " wants a count, not " + text);
    return value;
}

DWFInspect::TableOptions OptionsOf(const CommandLine& line) {
    DWFInspect::TableOptions options;
    options.root = line.Value("root");
    options.item = line.Value("item");
    options.leaves = line.Has("leaves");
    options.roots = line.Has("roots");
    options.initial = line.Has("initial");
    if (line.Has("depth")) options.depth = static_cast<int64_t>(Count(line, "depth"));
    if (line.Has("max-rows")) {
        options.maxRows = Count(line, "max-rows");
        if (options.maxRows == 0) throw UsageError("table: --max-rows wants at least 1");
    }
    return options;
}

// The "did you mean" of the option's value, among the choices its description lists.
std::string Nearest(const CommandLine& line, const char* option) {
    return DWFUtil::DidYouMean(line.Value(option), line.command->FindLong(option)->Choices());
}

}  // namespace

int RunTable(const CommandLine& line) {
    DWFInspect::TableOf of;
    if (!line.Has("of")) throw UsageError("table: missing --of");
    if (!DWFInspect::TableOfName(line.Value("of"), of))
        throw UsageError("table: unknown --of " + line.Value("of") + Nearest(line, "of"));
    const std::string format = line.Value("format");
    if (!format.empty() && format != "csv" && format != "tsv")
        throw UsageError("table: unknown --format " + format + Nearest(line, "format"));
    const DWFInspect::TableOptions options = OptionsOf(line);
    try {
        DWFInspect::CheckTableOptions(of, options);
    } catch (const DWFInspect::TableOptionsFault& fault) {
        throw UsageError(std::string("table: ") + fault.what());
    }
    const DWFInspect::TableFormat tableFormat =
        format == "tsv" ? DWFInspect::TableFormat::Tsv : DWFInspect::TableFormat::Csv;
    if (DWFInspect::NamesManyPackages(line.arguments))
        return TableMany(line, of, tableFormat, options);
    const std::string path = PackagePath(line.arguments[0]);
    DWFJson::JsonFileSink sink(stdout);
    try {
        PlintaryClient::Table(path, of, tableFormat, options, StandardOutput(sink));
    } catch (const DWFInspect::TableOptionsFault& fault) {
        throw UsageError(std::string("table: ") + fault.what());
    } catch (const DWFStructure::StructureStop& stop) {
        throw std::runtime_error(std::string("table: ") + stop.what());
    }
    return 0;
}

}  // namespace PlintaryCli
