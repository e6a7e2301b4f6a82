// plintary update: a package of this component's changed without being made again. The
// library's update (plintary_update) does the work; the command line reads its options,
// shows its progress and prints what was stored.
#include "command_line.h"
#include "commands.h"
#include "library_failure.h"
#include "library_tables.h"
#include "progress.h"
#include "run_files.h"
#include "run_stop.h"
#include "standard_output.h"

#include <nlohmann/json.hpp>
#include <plintary/plintary.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace PlintaryCli {

namespace {

// What the command line asks of the update. changes.data is left for RunUpdate to set, which owns
// the source that it points to.
struct UpdateArguments {
    std::string dataPath;  // "-": standard input
    plintary::Update changes;
};

UpdateArguments ArgumentsOf(const CommandLine& line) {
    UpdateArguments arguments;
    arguments.dataPath = line.Value("data");
    plintary::Update& changes = arguments.changes;
    // The lists keep the order of line.options; names other than these three are passed over.
    for (const auto& given : line.options) {
        const std::string name = given.first->longName;
        if (name == "attach") changes.attach.push_back(given.second);
        if (name == "remove") changes.remove.push_back(given.second);
        if (name == "table") changes.tables.push_back(given.second);
    }
    if (!changes.tables.empty() && !arguments.dataPath.empty())
        throw UsageError("update: give the new EDM data by --data or by --table, not both");
    if (changes.tables.empty() && (line.Has("format") || line.Has("delimiter")))
        throw UsageError("update: --format and --delimiter apply only to --table");
    return arguments;
}

// --data's document: a file, or standard input for "-"; null without --data.
std::unique_ptr<plintary::Source> DataSource(const std::string& path) {
    if (path.empty()) return nullptr;
    return std::make_unique<plintary::Source>(path == "-" ? plintary::Source::fd(0)
                                                          : plintary::Source::path(path));
}

}  // namespace

int RunUpdate(const CommandLine& line) {
    const std::string output = line.Value("output");
    if (output.empty()) throw UsageError("update: -o NEW is wanted (it may name PACKAGE itself)");
    UpdateArguments arguments = ArgumentsOf(line);
    plintary::Options options;
    SetTableOptions("update", line, options);
    // With the run's own folder as tmpdir, the update's temporary files go when that folder is
    // removed.
    options.set("tmpdir", RunFiles::Instance().Folder());
    const bool toStandardOutput = NamesStandardOutput(output);
    Progress progress(line.flags.quiet, line.flags.verbose);
    // The callback holds references to progress, output and toStandardOutput, so these have to
    // outlive the call of update.
    options.on_progress([&](plintary::Progress kind, uint64_t done, uint64_t total) {
        if (kind == plintary::Progress::bytes && total != 0) {
            // A report with done at 0 starts a copy: the target and the total are told before Done
            // moves the progress on.
            if (done == 0) progress.Copying(toStandardOutput ? "standard output" : output, total);
            progress.Done(done);
        }
        return LibraryRun::GoOn();
    });
    const std::unique_ptr<plintary::Source> data = DataSource(arguments.dataPath);
    // A plain pointer without ownership: data keeps the source alive until the function returns.
    arguments.changes.data = data.get();
    std::string result;
    const plintary::Sink collected = plintary::Sink::string(result);
    try {
        // Declared inside the try, so that a failure destroys it before the catch block runs:
        // after a stop by a signal its destructor holds the thread there, and the failure is not
        // reported.
        const LibraryRun run;
        plintary::update(line.arguments[0], output, arguments.changes, &collected, options);
    } catch (const plintary::Error& failure) {
        RethrowTableFault("update", failure);
    }
    // The result is parsed for the verbose listing alone; what is printed below is the library's
    // text unchanged.
    if (line.flags.verbose) {
        const nlohmann::json made = nlohmann::json::parse(result);
        for (const auto& file : made.at("files"))
            progress.Added(file.at("path").get<std::string>(), file.at("entry").get<std::string>());
    }
    progress.Finish();
    // When the package itself goes to standard output the result is left out, as its text would
    // mix with the package's bytes.
    if (!toStandardOutput) PrintDocument(result);
    return 0;
}

}  // namespace PlintaryCli
