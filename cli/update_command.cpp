// plintary update: a package of this component's changed without being made again. The
// library's update (plintary_update) does the work; the command line reads its options,
// shows its progress and prints what was stored.
#include "command_line.h"
#include "commands.h"
#include "library_failure.h"
#include "progress.h"
#include "run_files.h"
#include "run_stop.h"
#include "standard_output.h"

#include <nlohmann/json.hpp>
#include <plintary/plintary.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace PlintaryCli {

namespace {

struct UpdateArguments {
    std::string dataPath;  // "-": standard input
    plintary::Update changes;
};

UpdateArguments ArgumentsOf(const CommandLine& line) {
    UpdateArguments arguments;
    arguments.dataPath = line.Value("data");
    plintary::Update& changes = arguments.changes;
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

// --format and --delimiter, checked by the library as it takes them.
void SetTableOptions(const CommandLine& line, plintary::Options& options) {
    const std::string format = line.Value("format");
    if (!format.empty()) {
        try {
            options.set("format", format);
        } catch (const plintary::Error&) {
            throw UsageError("update: unknown --format " + format);
        }
    }
    if (!line.Has("delimiter")) return;
    const std::string delimiter = line.Value("delimiter");
    try {
        options.set("delimiter", delimiter);
    } catch (const plintary::Error&) {
        throw UsageError(
            "update: --delimiter wants one character other than a quote or a line break, "
            "not " +
            delimiter);
    }
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// A table given wrongly is a fault of the arguments; rows that do not fit are told a line
// each, the last as the run's failure (status 2).
[[noreturn]] void RethrowTableFault(const plintary::Error& failure) {
    if (failure.code() == E_INVALIDARG && StartsWith(failure.message(), "--table "))
        throw UsageError("update: " + failure.message());
    if (failure.code() == E_INVALIDARG && !failure.detail().empty()) {
        std::string before = failure.detail();
        for (size_t start = 0; start <= before.size();) {
            const size_t end = std::min(before.find('\n', start), before.size());
            std::fprintf(stderr, "plintary: %s\n", before.substr(start, end - start).c_str());
            start = end + 1;
        }
        throw UsageError(failure.message());
    }
    throw failure;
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
    SetTableOptions(line, options);
    options.set("tmpdir", RunFiles::Instance().Folder());
    const bool toStandardOutput = NamesStandardOutput(output);
    Progress progress(line.flags.quiet, line.flags.verbose);
    options.on_progress([&](plintary::Progress kind, uint64_t done, uint64_t total) {
        if (kind == plintary::Progress::bytes && total != 0) {
            if (done == 0) progress.Copying(toStandardOutput ? "standard output" : output, total);
            progress.Done(done);
        }
        return LibraryRun::GoOn();
    });
    const std::unique_ptr<plintary::Source> data = DataSource(arguments.dataPath);
    arguments.changes.data = data.get();
    std::string result;
    const plintary::Sink collected = plintary::Sink::string(result);
    try {
        const LibraryRun run;
        plintary::update(line.arguments[0], output, arguments.changes, &collected, options);
    } catch (const plintary::Error& failure) {
        RethrowTableFault(failure);
    }
    if (line.flags.verbose) {
        const nlohmann::json made = nlohmann::json::parse(result);
        for (const auto& file : made.at("files"))
            progress.Added(file.at("path").get<std::string>(), file.at("entry").get<std::string>());
    }
    progress.Finish();
    if (!toStandardOutput) PrintDocument(result);
    return 0;
}

}  // namespace PlintaryCli
