// plintary table: one kind of element of a package's EDM tree as a table for spreadsheets,
// CSV or TSV, written as the tree is walked.
#include "command_line.h"
#include "inspect/table_export.h"
#include "inspect/tree_source.h"
#include "inspect_support.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace PlintaryCli {

namespace {

const char* const kUsage = "table PACKAGE --of items|bom|manufacturers|attachments|attributes [--format csv|tsv]";

int RunTable(const Arguments& arguments) {
    if (PrintsHelp(kTableCommand, arguments)) return 0;
    const CommandLine line = ParseCommandLine(kTableCommand, arguments, {{"PACKAGE"}, {"--of", "--format"}, {}});
    DWFInspect::TableOf of;
    if (line.Option("--of").empty()) throw UsageError("table: missing --of");
    if (!DWFInspect::TableOfName(line.Option("--of"), of)) throw UsageError("table: unknown --of " + line.Option("--of"));
    const std::string format = line.Option("--format");
    if (!format.empty() && format != "csv" && format != "tsv") throw UsageError("table: unknown --format " + format);
    std::unique_ptr<DWFInspect::TreeSource> tree;
    Inspecting([&] { tree = std::make_unique<DWFInspect::TreeSource>(line.positional[0]); });
    DWFJson::JsonFileSink sink(stdout);
    const int error = DWFInspect::WriteTable(tree->Root(), of,
                                             format == "tsv" ? DWFInspect::TableFormat::Tsv : DWFInspect::TableFormat::Csv, sink);
    if (error != 0) throw std::runtime_error(std::string("cannot write standard output: ") + std::strerror(error));
    return 0;
}

}  // namespace

const Command kTableCommand = {"table", kUsage, RunTable};

}  // namespace PlintaryCli
