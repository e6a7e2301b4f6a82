// plintary create: one creation run of the library (plintary_create_files), its EDM data
// from a JSON document or from tables and its stored files from the document's
// attachments and the command line. The command line reads its options, shows the run's
// progress and prints what was stored; a document with a fault leaves no package.
#include "command_line.h"
#include "commands.h"
#include "library_tables.h"
#include "package_input.h"
#include "progress.h"
#include "run_files.h"
#include "run_stop.h"
#include "standard_output.h"

#include <nlohmann/json.hpp>
#include <plintary/plintary.hpp>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace PlintaryCli {

namespace {

struct CreateArguments {
    std::string dataPath;    // empty: no data; "-": standard input
    std::string outputPath;  // empty: the package stays in TMPDIR
    plintary::Creation creation;
};

CreateArguments ArgumentsOf(const CommandLine& line) {
    CreateArguments arguments{line.Value("data"), line.Value("output"), {}};
    std::vector<plintary::File>& files = arguments.creation.files;
    for (const auto& given : line.options) {
        const std::string name = given.first->longName;
        if (name == "attach" || name == "attach-record")
            files.push_back({given.second, name != "attach"});
        if (name == "table") arguments.creation.tables.push_back(given.second);
    }
    if (!arguments.creation.tables.empty() && !arguments.dataPath.empty())
        throw UsageError("create: give the EDM data by --data or by --table, not both");
    if (arguments.creation.tables.empty() && (line.Has("format") || line.Has("delimiter")))
        throw UsageError("create: --format and --delimiter apply only to --table");
    return arguments;
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Whether the path names something other than a regular file: a pipe such as <(...) gives,
// a device.
bool IsStream(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// Where a relative "file" of the document at path is taken from: its folder, or the
// working folder for a document that comes through a pipe (whose /dev/fd/N says nothing
// of where it was made).
std::string FolderForFiles(const std::string& path) {
    const std::string folder = IsStream(path) ? std::string() : DirectoryOf(path);
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// --data's document: standard input for "-", else a file, which must be readable (a pipe
// is opened once, by the library).
std::unique_ptr<plintary::Source> DataSource(const std::string& path,
                                             plintary::Creation& creation) {
    if (path.empty()) return nullptr;
    if (path == "-") {
        creation.base_directory = std::string();
        return std::make_unique<plintary::Source>(plintary::Source::fd(0));
    }
    const bool stream = IsStream(path);
    if (!stream) std::fclose(OpenDocument(path));
    creation.base_directory = FolderForFiles(path);
    return std::make_unique<plintary::Source>(plintary::Source::path(path));
}

// --strict: a document with any finding of validate, warnings included, is refused before
// anything is written; the library reads it twice.
void SetStrict(const CommandLine& line, const std::string& dataPath, plintary::Options& options) {
    if (!line.Has("strict")) return;
    if (dataPath == "-" || (!dataPath.empty() && IsStream(dataPath)))
        throw UsageError("create --strict reads the document twice: give it as a file");
    options.set("strict", "1");
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// The findings of --strict on standard error, a line each, then the refusal.
[[noreturn]] void RethrowFailure(const plintary::Error& failure, const std::string& dataPath) {
    const bool ofTables = StartsWith(failure.message(), "strict: the tables have findings");
    if (failure.code() == E_INVALIDARG &&
        (ofTables || StartsWith(failure.message(), "strict: the EDM data has findings"))) {
        std::fprintf(stderr, "%s\n", failure.detail().c_str());
        size_t count = 1;
        for (const char c : failure.detail()) count += c == '\n' ? 1 : 0;
        throw UsageError("create --strict: " + std::to_string(count) + " finding(s) in " +
                         (ofTables ? std::string("the tables") : dataPath) + "; nothing written");
    }
    RethrowTableFault("create", failure);
}

struct StoredSize {
    uint64_t size;
    uint64_t compressed;
};

// The run's stages as the library tells of them: the files' bytes, the items, then the
// package's bytes copied to OUT.
class CreationProgress {
public:
    CreationProgress(Progress& progress, std::string copyTarget)
        : progress_(progress), copyTarget_(std::move(copyTarget)) {}

    bool Tell(plintary::Progress kind, uint64_t done, uint64_t total) {
        switch (kind) {
            case plintary::Progress::bytes: Bytes(done, total); break;
            case plintary::Progress::items:
                writing_ = true;
                if (done == 0) progress_.WritingItems(total);
                progress_.Done(done);
                break;
            case plintary::Progress::stored: sizes_.push_back({done, total}); break;
        }
        return LibraryRun::GoOn();
    }

    // -v's line of each file stored, in the order of the result's files.
    void TellStored(const std::string& result) {
        const nlohmann::json made = nlohmann::json::parse(result);
        size_t at = 0;
        for (const auto& file : made.at("files")) {
            const std::string path = file.at("path").get<std::string>();
            const std::string entry = file.at("entry").get<std::string>();
            if (at < sizes_.size())
                progress_.Added(path, entry, sizes_[at].size, sizes_[at].compressed);
            else progress_.Added(path, entry);
            ++at;
        }
    }

private:
    void Bytes(uint64_t done, uint64_t total) {
        if (done == 0) {
            if (writing_) progress_.Copying(copyTarget_, total);
            else progress_.StoringFiles(total);
        }
        progress_.Done(done);
    }

    Progress& progress_;
    std::string copyTarget_;
    bool writing_ = false;
    std::vector<StoredSize> sizes_;
};

// Without -o the package is made in the run's folder, and left in TMPDIR beside it: the
// result is told of the place it is left at.
std::string LeaveInTemporaryDirectory(std::string& result) {
    const std::string made = nlohmann::json::parse(result).at("package").get<std::string>();
    const std::string& folder = RunFiles::Instance().Folder();
    const std::string runFolder = folder.substr(folder.find_last_of('/')) + "/";
    const size_t at = result.find(runFolder);
    if (made.compare(0, folder.size() + 1, folder + "/") != 0 || at == std::string::npos)
        throw std::runtime_error("the package was made outside the run's folder: " + made);
    const std::string kept =
        RunFiles::Instance().TemporaryDirectory() + made.substr(made.find_last_of('/'));
    if (std::rename(made.c_str(), kept.c_str()) != 0)
        throw std::runtime_error("cannot write " + kept + ": " + std::strerror(errno));
    result.replace(at, runFolder.size(), "/");
    return kept;
}

// The result on standard output, with its line feed.
void PrintResult(const std::string& result) {
    WriteStandardOutput(result);
    EndStandardOutputLine();
}

}  // namespace

int RunCreate(const CommandLine& line) {
    CreateArguments arguments = ArgumentsOf(line);
    const bool toOutput = !arguments.outputPath.empty();
    const bool toStandardOutput = toOutput && NamesStandardOutput(arguments.outputPath);
    plintary::Options options;
    if (!arguments.creation.tables.empty()) SetTableOptions("create", line, options);
    SetStrict(line, arguments.dataPath, options);
    options.set("tmpdir", RunFiles::Instance().Folder());
    if (line.flags.verbose) options.set("stored-sizes", "1");
    Progress progress(line.flags.quiet, line.flags.verbose);
    CreationProgress stages(progress, toStandardOutput ? "standard output" : arguments.outputPath);
    options.on_progress([&](plintary::Progress kind, uint64_t done, uint64_t total) {
        return stages.Tell(kind, done, total);
    });
    const std::unique_ptr<plintary::Source> data =
        DataSource(arguments.dataPath, arguments.creation);
    arguments.creation.data = data.get();
    // The result is printed before the package is put at OUT: a result that cannot be
    // written fails the run with OUT as it was. Without -o no package is left in TMPDIR that
    // only the result would have told of.
    std::string result;
    const plintary::Sink printed = plintary::Sink::callback([&](std::string_view bytes) {
        result.append(bytes);
        if (!nlohmann::json::accept(result)) return;
        stages.TellStored(result);
        progress.Finish();
        if (toOutput) {
            if (!toStandardOutput) PrintResult(result);
            return;
        }
        const std::string kept = LeaveInTemporaryDirectory(result);
        try {
            PrintResult(result);
        } catch (...) {
            // Only the result would have told where the package is.
            std::remove(kept.c_str());
            throw;
        }
    });
    try {
        const LibraryRun run;
        plintary::create(arguments.creation, toOutput ? arguments.outputPath : std::string(),
                         &printed, options);
    } catch (const plintary::Error& failure) {
        RethrowFailure(failure, arguments.dataPath);
    }
    progress.Finish();
    return 0;
}

}  // namespace PlintaryCli
