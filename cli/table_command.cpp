// plintary table: one kind of element of a package's EDM tree as a table for spreadsheets,
// CSV or TSV, written as the tree is walked.
#include "com_client.h"
#include "command_line.h"
#include "inspect_support.h"
#include "package_input.h"

#include <cstdio>

namespace PlintaryCli {

int RunTable(const CommandLine& line) {
    DWFInspect::TableOf of;
    if (!line.Has("of")) throw UsageError("table: missing --of");
    if (!DWFInspect::TableOfName(line.Value("of"), of))
        throw UsageError("table: unknown --of " + line.Value("of"));
    const std::string format = line.Value("format");
    if (!format.empty() && format != "csv" && format != "tsv")
        throw UsageError("table: unknown --format " + format);
    const std::string path = PackagePath(line.arguments[0]);
    DWFJson::JsonFileSink sink(stdout);
    Inspecting([&] {
        PlintaryClient::Table(
            path, of, format == "tsv" ? DWFInspect::TableFormat::Tsv : DWFInspect::TableFormat::Csv,
            StandardOutput(sink));
    });
    return 0;
}

}  // namespace PlintaryCli
