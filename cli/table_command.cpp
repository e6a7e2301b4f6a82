// plintary table: one kind of element of a package's EDM tree as a table for spreadsheets,
// CSV or TSV, written as the tree is walked.
#include "com_client.h"
#include "command_line.h"
#include "inspect/table_export.h"
#include "inspect/tree_source.h"
#include "inspect_support.h"
#include "package_input.h"
#include "util/nearest_name.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace PlintaryCli {

namespace {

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
    std::unique_ptr<DWFInspect::TreeSource> tree;
    Inspecting(
        [&] { tree = std::make_unique<DWFInspect::TreeSource>(PackagePath(line.arguments[0])); });
    DWFJson::JsonFileSink sink(stdout);
    const int error = DWFInspect::WriteTable(
        tree->Root(), of,
        format == "tsv" ? DWFInspect::TableFormat::Tsv : DWFInspect::TableFormat::Csv, sink);
    if (error != 0) throw OutputError("standard output", error);
    return 0;
}

}  // namespace PlintaryCli
