// plintary update: a package of this component's changed without being made again. The
// library's update (client/package_update.h) does the work; the command line reads its
// options, shows its progress and prints what was stored.
#include "client/package_update.h"
#include "com_client.h"
#include "command_line.h"
#include "edm_json.h"
#include "progress.h"
#include "run_files.h"
#include "table_arguments.h"

namespace PlintaryCli {

namespace {

using PlintaryClient::StoredFile;
using PlintaryClient::UpdateOptions;

UpdateOptions OptionsOf(const CommandLine& line) {
    UpdateOptions options;
    options.dataPath = line.Value("data");
    for (const auto& given : line.options) {
        const std::string name = given.first->longName;
        if (name == "attach") options.attach.push_back(given.second);
        if (name == "remove") options.remove.push_back(given.second);
        if (name == "table") options.tables.push_back(TableFileOf("update", given.second));
    }
    if (!options.tables.empty() && !options.dataPath.empty())
        throw UsageError("update: give the new EDM data by --data or by --table, not both");
    if (options.tables.empty() && (line.Has("format") || line.Has("delimiter")))
        throw UsageError("update: --format and --delimiter apply only to --table");
    options.tableOptions = TableReadOptionsOf("update", line);
    return options;
}

void PrintResult(const std::string& package, const std::vector<StoredFile>& stored) {
    DWFJson::JsonFileSink sink(stdout);
    DWFJson::JsonWriter writer(sink);
    PlintaryClient::WriteCreationResult(writer, package, stored);
    FinishOutput(writer);
}

}  // namespace

int RunUpdate(const CommandLine& line) {
    const std::string output = line.Value("output");
    if (output.empty()) throw UsageError("update: -o NEW is wanted (it may name PACKAGE itself)");
    const UpdateOptions options = OptionsOf(line);
    const bool toStandardOutput = OutputFile::IsStandardOutput(output);
    CheckOutputPath(output);
    Progress progress(line.flags.quiet, line.flags.verbose);
    std::vector<StoredFile> stored;
    try {
        stored = PlintaryClient::UpdatePackage(
            line.arguments[0], output, options, [&](uint64_t done, uint64_t total) {
                if (done == 0)
                    progress.Copying(toStandardOutput ? "standard output" : output, total);
                progress.Done(done);
            });
    } catch (const DWFInspect::TableFileFault&) {
        RethrowTableFault();
    } catch (const DWFInspect::TableContentFault&) {
        RethrowTableFault();
    }
    for (const StoredFile& file : stored) progress.Added(file.path, file.entry);
    progress.Finish();
    if (!toStandardOutput) PrintResult(output, stored);
    return 0;
}

}  // namespace PlintaryCli
