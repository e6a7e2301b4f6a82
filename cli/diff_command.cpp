// plintary diff: what changed between two revisions, each a package or an EDM JSON
// document, as the lines of a change order (or as JSON); with --flat, the changes of the
// items' total quantities. Exits as diff(1) does: 0 when they are equal, 1 when they
// differ, 2 on trouble.
#include "command_line.h"
#include "failures.h"
#include "library_run.h"
#include "package_input.h"

#include <signal.h>

namespace PlintaryCli {

namespace {

int Compare(const CommandLine& line) {
    const bool json = line.Has("json");
    if (line.arguments[0] == "-" && line.arguments[1] == "-")
        throw UsageError("diff: only one of A and B can be - (standard input)");
    const std::string before = PackagePath(line.arguments[0]);
    const std::string after = PackagePath(line.arguments[1]);
    plintary::Options options = RunOptions();
    if (json) options.set("json", "1");
    if (line.Has("flat")) options.set("flat", "1");
    const bool differ = plintary::diff(before, after, StandardOutputSink(), options);
    if (json) EndLine();
    return differ ? 1 : 0;
}

}  // namespace

// Every failure is trouble, bad arguments included.
int RunDiff(const CommandLine& line) {
    try {
        return Compare(line);
    } catch (...) {
        const int status = ReportFailure();
        return status == -SIGPIPE ? status : 2;
    }
}

}  // namespace PlintaryCli
