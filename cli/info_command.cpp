// plintary info: what a package's manifest says about it (its properties, interfaces and
// sections with their resources) and the package header, as the component's package
// summary writes it (inspect/package_summary.h), which the C entry's plintary_info shares.
#include "command_line.h"
#include "edm_json.h"
#include "inspect/package_summary.h"
#include "parsing_run.h"

namespace PlintaryCli {

namespace {

const char* const kUsage = "info PACKAGE";

int RunInfo(const Arguments& arguments) {
    if (PrintsHelp(kInfoCommand, arguments)) return 0;
    const CommandLine line = ParseCommandLine(kInfoCommand, arguments, {{"PACKAGE"}, {}, {}});
    DWFJson::JsonFileSink sink(stdout);
    DWFJson::JsonWriter writer(sink);
    try {
        DWFInspect::WritePackageSummary(line.positional[0], writer);
    } catch (const DWF::DwfError& failure) {
        throw ResultFailure(failure);
    }
    FinishOutput(writer);
    return 0;
}

}  // namespace

const Command kInfoCommand = {"info", kUsage, RunInfo};

}  // namespace PlintaryCli
