// plintary extract: the bytes of one entry of a package, of this component's or another
// product's, into a file or onto standard output, by the library's extract. The entry is
// streamed from the package; nothing else of it is read, so a package whose EDM document
// is broken still gives up its files.
#include "command_line.h"
#include "library_run.h"
#include "output_files.h"
#include "package_input.h"
#include "progress.h"

#include <unistd.h>

#include <memory>

namespace PlintaryCli {

namespace {

// The output, made when the first bytes come (or when the entry turns out empty), so that
// an entry the package does not have makes no file.
class EntryOutput {
public:
    EntryOutput(std::string path, Progress& progress)
        : path_(std::move(path)), progress_(progress) {}

    plintary::Sink Sink() {
        return plintary::Sink::callback([this](std::string_view bytes) {
            OutputFile& file = File();
            const int error = WriteAll(file.Descriptor(), bytes.data(), bytes.size());
            if (error != 0) file.Failed(error);
            written_ += bytes.size();
            progress_.Done(written_);
        });
    }

    OutputFile& File() {
        if (!file_) file_ = std::make_unique<OutputFile>(path_);
        return *file_;
    }

private:
    std::string path_;
    Progress& progress_;
    std::unique_ptr<OutputFile> file_;
    uint64_t written_ = 0;
};

}  // namespace

int RunExtract(const CommandLine& line) {
    // As gzip does: the bytes of a file are no text for a terminal unless asked for.
    if (!line.Has("output") && isatty(STDOUT_FILENO))
        throw UsageError(
            "extract: not writing an entry to a terminal (give -o FILE, or -o - to write it anyway)");
    const std::string output = line.Has("output") ? line.Value("output") : "-";
    CheckOutputPath(output);
    const std::string package = PackagePath(line.arguments[0]);
    const std::string& entry = line.arguments[1];
    Progress progress(line.flags.quiet, line.flags.verbose);
    EntryOutput out(output, progress);
    plintary::Options options = RunOptions();
    // The library tells the entry's size as it begins the copy.
    options.on_progress([&](plintary::Progress, uint64_t done, uint64_t total) {
        if (done == 0) progress.Extracting(total);
        return true;
    });
    plintary::extract(package, entry, out.Sink(), options);
    out.File().Commit();
    progress.Finish();
    progress.Extracted(entry, out.File().Name());
    return 0;
}

}  // namespace PlintaryCli
