#include "read_tree.h"

#include "command_line.h"
#include "progress.h"
#include "run_files.h"
#include "run_stop.h"
#include "standard_output.h"

#include <nlohmann/json.hpp>
#include <plintary/plintary.hpp>

#include <string_view>

namespace PlintaryCli {

namespace {

void SetExtraction(const CommandLine& line, plintary::Options& options) {
    if (!line.Has("extract")) return;
    options.set("extract", line.Value("extract"));
    if (line.Has("overwrite")) options.set("overwrite", "1");
    if (line.Has("skip-existing")) options.set("skip-existing", "1");
}

// -v's line of each file the document lists as extracted.
void TellExtracted(Progress& progress, const std::string& document) {
    const nlohmann::json read = nlohmann::json::parse(document);
    for (const auto& file : read.at("extracted"))
        progress.Extracted(file.at("entry").get<std::string>(), file.at("path").get<std::string>());
}

}  // namespace

int ReadTree(const CommandLine& line, const std::string& packagePath) {
    Progress progress(line.flags.quiet, line.flags.verbose);
    progress.ReadingItems();
    plintary::Options options;
    if (line.Has("omit-initial")) options.set("omit-initial", "1");
    if (line.Has("compact")) options.set("compact", "1");
    options.set("tmpdir", RunFiles::Instance().Folder());
    SetExtraction(line, options);
    bool extracting = false;
    options.on_progress([&](plintary::Progress kind, uint64_t done, uint64_t total) {
        if (kind == plintary::Progress::items) progress.ItemsRead(done);
        if (kind == plintary::Progress::bytes) {
            if (!extracting) progress.Extracting(total);
            extracting = true;
            progress.Done(done);
        }
        return LibraryRun::GoOn();
    });
    // The files extracted stay only once the document has reached standard output: each
    // piece is flushed as it comes. -v tells of them from the document, which lists them.
    const bool extract = line.Has("extract");
    const bool tell = extract && line.flags.verbose;
    std::string document;
    bool writing = false;
    const plintary::Sink out = plintary::Sink::callback([&](std::string_view bytes) {
        // The tree is read whole, and the files extracted, before its first bytes are
        // written.
        if (!writing) progress.Finish();
        writing = true;
        WriteStandardOutput(bytes);
        if (extract) FlushStandardOutput();
        if (tell) document.append(bytes);
    });
    {
        const LibraryRun run;
        plintary::read(packagePath, out, options);
    }
    progress.Finish();
    if (tell) TellExtracted(progress, document);
    EndStandardOutputLine();
    return 0;
}

}  // namespace PlintaryCli
