// plintary info: what a package's manifest says about it (its properties, interfaces and
// sections with their resources) and the package header, as the library's info writes it.
#include "command_line.h"
#include "library_run.h"
#include "package_input.h"

namespace PlintaryCli {

int RunInfo(const CommandLine& line) {
    const std::string package = PackagePath(line.arguments[0]);
    plintary::info(package, StandardOutputSink(), RunOptions());
    EndLine();
    return 0;
}

}  // namespace PlintaryCli
