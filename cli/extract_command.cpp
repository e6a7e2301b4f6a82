// plintary extract: the bytes of one entry of a package, of this component's or another
// product's, into a file or onto standard output, by the library's extract. The entry is
// streamed from the package; nothing else of it is read, so a package whose EDM document
// is broken still gives up its files.
#include "command_line.h"
#include "library_run.h"
#include "package_input.h"
#include "progress.h"

#include <unistd.h>

namespace PlintaryCli {

int RunExtract(const CommandLine& line) {
    // As gzip does: the bytes of a file are no text for a terminal unless asked for.
    if (!line.Has("output") && isatty(STDOUT_FILENO))
        throw UsageError(
            "extract: not writing an entry to a terminal (give -o FILE, or -o - to write it anyway)");
    const std::string output = line.Has("output") ? line.Value("output") : "-";
    const std::string package = PackagePath(line.arguments[0]);
    const std::string& entry = line.arguments[1];
    Progress progress(line.flags.quiet, line.flags.verbose);
    plintary::Options options = RunOptions();
    // The library tells the entry's size as it begins the copy, then the bytes copied. The
    // output is made only once the entry is found, and replaced only by the whole entry.
    options.on_progress([&](plintary::Progress, uint64_t done, uint64_t total) {
        if (done == 0) progress.Extracting(total);
        else progress.Done(done);
        return true;
    });
    plintary::extract(package, entry, plintary::Sink::path(output), options);
    progress.Finish();
    progress.Extracted(entry, output == "-" ? "standard output" : output);
    return 0;
}

}  // namespace PlintaryCli
