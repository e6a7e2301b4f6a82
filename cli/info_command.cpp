// plintary info: what a package's manifest says about it (its properties, interfaces and
// sections with their resources) and the package header, as the component's package
// summary writes it (inspect/package_summary.h), which the C entry's plintary_info shares.
#include "command_line.h"
#include "edm_json.h"
#include "package_input.h"

namespace PlintaryCli {

int RunInfo(const CommandLine& line) {
    const std::string package = PackagePath(line.arguments[0]);
    DWFJson::JsonFileSink sink(stdout);
    PlintaryClient::Info(package, StandardOutput(sink));
    EndJsonLine();
    return 0;
}

}  // namespace PlintaryCli
