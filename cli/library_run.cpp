#include "library_run.h"

#include "output_files.h"
#include "run_files.h"

#include <cerrno>
#include <cstdio>

namespace PlintaryCli {

plintary::Options RunOptions() {
    plintary::Options options;
    const std::string& folder = RunFiles::Instance().Folder();
    if (!folder.empty()) options.set("tmpdir", folder);
    return options;
}

plintary::Sink StandardOutputSink() {
    // The library writes in small pieces; stdio buffers them, and only this thread writes
    // standard output meanwhile, so no piece needs stdio's lock.
    return plintary::Sink::callback([](std::string_view bytes) {
        if (fwrite_unlocked(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
            throw OutputError("standard output", errno != 0 ? errno : EIO);
    });
}

void EndLine() {
    if (std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0)
        throw OutputError("standard output", errno);
}

}  // namespace PlintaryCli
