#include "read_tree.h"

#include "command_line.h"
#include "progress.h"
#include "run_files.h"
#include "run_stop.h"
#include "standard_output.h"

#include <plintary/plintary.hpp>

#include <string_view>

namespace PlintaryCli {

int ReadTree(const CommandLine& line, const std::string& packagePath) {
    Progress progress(line.flags.quiet, line.flags.verbose);
    progress.ReadingItems();
    plintary::Options options;
    if (line.Has("omit-initial")) options.set("omit-initial", "1");
    if (line.Has("compact")) options.set("compact", "1");
    options.set("tmpdir", RunFiles::Instance().Folder());
    options.on_progress([&](plintary::Progress kind, uint64_t done, uint64_t) {
        if (kind == plintary::Progress::items) progress.ItemsRead(done);
        return LibraryRun::GoOn();
    });
    bool writing = false;
    const plintary::Sink out = plintary::Sink::callback([&](std::string_view bytes) {
        // The tree is read whole before its first bytes are written.
        if (!writing) progress.Finish();
        writing = true;
        WriteStandardOutput(bytes);
    });
    {
        const LibraryRun run;
        plintary::read(packagePath, out, options);
    }
    progress.Finish();
    EndStandardOutputLine();
    return 0;
}

}  // namespace PlintaryCli
