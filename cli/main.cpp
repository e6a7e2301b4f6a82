// The plintary command line: the global options, then a command, each in a file of its own.
#include "com_client.h"
#include "command_line.h"
#include "commands.h"
#include "failures.h"
#include "package_input.h"
#include "run_files.h"
#include "automation/interface_table.h"
#include "automation/package_identity.h"
#include "module/exports.h"
#include "package/dwf_writer.h"
#include "usage/help.h"
#include "util/settings.h"

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace PlintaryCli;

// More workers than this gain little on a deflate of 1 MiB blocks, and each costs memory.
constexpr unsigned kMostDefaultThreads = 16;

// The command line is the component's host, so it lets the component use the machine's
// threads unless PLINTARY_THREADS says how many. Set before any other thread runs and
// before the component reads it.
void DefaultThreads() {
    if (std::getenv(DWFUtil::kThreadsVariable) != nullptr) return;
    const unsigned threads =
        std::clamp(std::thread::hardware_concurrency(), 1u, kMostDefaultThreads);
    setenv(DWFUtil::kThreadsVariable, std::to_string(threads).c_str(), 1);
}

int PrintVersions() {
    const unsigned format = DWFWriter::DwfWriter::kPackageVersion;
    std::printf("plintary %s\n", PlintaryVersion());
    std::printf("package format: DWF V%02u.%02u, DwfProductVersion %s\n", format / 100,
                format % 100, DWFAutomation::PackageIdentity::kDwfProductVersion);
    std::printf("type library: %s %d.%d\n", PLINTARY_LIBRARY_NAME, PLINTARY_LIBRARY_VERSION_MAJOR,
                PLINTARY_LIBRARY_VERSION_MINOR);
    return 0;
}

int RunHelp(const CommandLine& line) {
    if (line.arguments.empty()) {
        PrintProgramHelp(stdout);
        return 0;
    }
    const CommandInfo* command = FindCommand(line.arguments[0]);
    if (command == nullptr) throw UsageError("help: unknown command " + line.arguments[0]);
    PrintCommandHelp(*command, stdout);
    return 0;
}

int Dispatch(const CommandLine& line) {
    const std::string name = line.command->name;
    if (name == "version") return PrintVersions();
    if (name == "help") return RunHelp(line);
    RunFiles::Instance().MakeFolder();
    if (name == "create") return RunCreate(line);
    if (name == "read") return RunRead(line);
    if (name == "extract") return RunExtract(line);
    if (name == "validate") return RunValidate(line);
    if (name == "diff") return RunDiff(line);
    if (name == "table") return RunTable(line);
    if (name == "catalog") return RunCatalog(line);
    if (name == "view") return RunView(line);
    return RunInfo(line);
}

int Run(const Arguments& arguments) {
    GlobalFlags flags;
    const size_t at = ParseGlobalOptions(arguments, flags);
    if (flags.version) return PrintVersions();
    if (at == arguments.size()) {
        PrintProgramHelp(flags.help ? stdout : stderr);
        return flags.help ? 0 : 2;
    }
    const CommandInfo* command = FindCommand(arguments[at]);
    if (command == nullptr) throw UsageError("unknown command " + arguments[at]);
    const CommandLine line =
        ParseCommandLine(*command, Arguments(arguments.begin() + at + 1, arguments.end()), flags);
    if (line.flags.help) {
        PrintCommandHelp(*command, stdout);
        return 0;
    }
    if (line.flags.version) return PrintVersions();
    return Dispatch(line);
}

// What stdio still holds for standard output (help, versions, short documents) reaches it
// here, so that a full disk fails the run instead of losing the text.
void FlushStandardOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        throw OutputError("standard output", errno != 0 ? errno : EIO);
}

int Guarded(const Arguments& arguments) {
    try {
        const int status = Run(arguments);
        if (status == 0) FlushStandardOutput();
        return status;
    } catch (...) {
        return ReportFailure();
    }
}

}  // namespace

int main(int argc, char** argv) {
    DefaultThreads();
    ReportUncaughtFailures();
    WatchSignals();
    const int status = Guarded(Arguments(argv + 1, argv + argc));
    RunFiles::Instance().RemoveAll();
    if (status == -SIGPIPE) {
        signal(SIGPIPE, SIG_DFL);
        raise(SIGPIPE);
    }
    return status;
}
