// The plintary command line: the global options, then a command, each in a file of its own.
#include "command_line.h"
#include "commands.h"
#include "failures.h"
#include "run_files.h"
#include "standard_output.h"
#include "usage/help.h"
#include "util/nearest_name.h"

#include <plintary/plintary.hpp>

#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

namespace {

using namespace PlintaryCli;

int PrintVersions() {
    using plintary::version_of;
    std::printf("plintary %s\n", version_of("plintary").c_str());
    std::printf("package format: %s, DwfProductVersion %s\n", version_of("package-format").c_str(),
                version_of("dwf-product-version").c_str());
    std::printf("type library: %s\n", version_of("type-library").c_str());
    return 0;
}

// Just the first argument is looked up, and a name not found is thrown as a usage error for
// Guarded to report.
int RunHelp(const CommandLine& line) {
    if (line.arguments.empty()) {
        PrintProgramHelp(stdout);
        return 0;
    }
    const CommandInfo* command = FindCommand(line.arguments[0]);
    if (command == nullptr)
        throw UsageError("help: unknown command " + line.arguments[0] +
                         DWFUtil::DidYouMean(line.arguments[0], CommandNames()));
    PrintCommandHelp(*command, stdout);
    return 0;
}

int Dispatch(const CommandLine& line) {
    const std::string name = line.command->name;
    if (name == "version") return PrintVersions();
    if (name == "help") return RunHelp(line);
    // The run's folder is made after version and help have returned, so those two do not depend on
    // it.
    RunFiles::Instance().MakeFolder();
    if (name == "create") return RunCreate(line);
    if (name == "read") return RunRead(line);
    if (name == "extract") return RunExtract(line);
    if (name == "validate") return RunValidate(line);
    if (name == "diff") return RunDiff(line);
    if (name == "table") return RunTable(line);
    if (name == "catalog") return RunCatalog(line);
    if (name == "view") return RunView(line);
    if (name == "update") return RunUpdate(line);
    // A name that matched nothing above runs as info, so a new command needs its own line before
    // this one.
    return RunInfo(line);
}

int Run(const Arguments& arguments) {
    GlobalFlags flags;
    const size_t at = ParseGlobalOptions(arguments, flags);
    if (flags.version) return PrintVersions();
    if (at == arguments.size()) {
        // Help that was asked for goes to standard output with status 0; a missing command puts
        // the same text on standard error with status 2.
        PrintProgramHelp(flags.help ? stdout : stderr);
        return flags.help ? 0 : 2;
    }
    const CommandInfo* command = FindCommand(arguments[at]);
    if (command == nullptr)
        throw UsageError("unknown command " + arguments[at] +
                         DWFUtil::DidYouMean(arguments[at], CommandNames()));
    const CommandLine line =
        ParseCommandLine(*command, Arguments(arguments.begin() + at + 1, arguments.end()), flags);
    // The global flags went into ParseCommandLine, and the flags it answers with are tested
    // afresh, before any command runs.
    if (line.flags.help) {
        PrintCommandHelp(*command, stdout);
        return 0;
    }
    if (line.flags.version) return PrintVersions();
    return Dispatch(line);
}

int Guarded(const Arguments& arguments) {
    try {
        const int status = Run(arguments);
        // Flushed inside the try, so a failure thrown here ends in ReportFailure's status and not
        // in 0.
        if (status == 0) FlushStandardOutput();
        return status;
    } catch (...) {
        return ReportFailure();
    }
}

}  // namespace

int main(int argc, char** argv) {
    ReportUncaughtFailures();
    WatchSignals();
    const int status = Guarded(Arguments(argv + 1, argv + argc));
    // Has to come before the raise below, which ends the process.
    RunFiles::Instance().RemoveAll();
    if (status == -SIGPIPE) {
        // With the default action restored, the raise kills the process by SIGPIPE, which a shell
        // shows as 141 (128 + 13).
        signal(SIGPIPE, SIG_DFL);
        raise(SIGPIPE);
    }
    return status;
}
