// plintary extract: the bytes of one entry of a package, of this component's or another
// product's, into a file or onto standard output. The entry is streamed from the package;
// nothing else of it is read, so a package whose EDM document is broken still gives up
// its files.
#include "com_client.h"
#include "command_line.h"
#include "package_file.h"
#include "package_input.h"
#include "progress.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace PlintaryCli {

int RunExtract(const CommandLine& line) {
    // As gzip does: the bytes of a file are no text for a terminal unless asked for.
    if (!line.Has("output") && isatty(STDOUT_FILENO))
        throw UsageError(
            "extract: not writing an entry to a terminal (give -o FILE, or -o - to write it anyway)");
    const std::string output = line.Has("output") ? line.Value("output") : "-";
    CheckOutputPath(output);
    PackageFile package(PackagePath(line.arguments[0]));
    const std::string& entry = line.arguments[1];
    Progress progress(line.flags.quiet, line.flags.verbose);
    progress.Extracting(package.EntrySize(entry));
    OutputFile file(output);
    CountingStream out(file.Descriptor(), [&](uint64_t written) { progress.Done(written); });
    try {
        package.CopyEntry(entry, out.Stream(), file.Name());
    } catch (...) {
        // The reader fails when the destination does: the destination's reason it is.
        if (out.Error() != 0) file.Failed(out.Error());
        throw;
    }
    if (std::fflush(out.Stream()) != 0) file.Failed(out.Error() != 0 ? out.Error() : errno);
    file.Commit();
    progress.Finish();
    progress.Extracted(entry, file.Name());
    return 0;
}

}  // namespace PlintaryCli
