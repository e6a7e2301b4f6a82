// plintary read: the EDM tree of a package as JSON in the shape that create takes, and on
// request the client files the package stores, copied out under their own names.
#include "command_line.h"
#include "edm_json.h"
#include "file_names.h"
#include "inspect/stored_files.h"
#include "com_client.h"
#include "package_input.h"
#include "parsing_run.h"
#include "progress.h"
#include "run_files.h"
#include "read_tree.h"
#include "client/temporary_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace PlintaryCli {

namespace {

using PlintaryClient::TemporaryPaths;

using DWFInspect::StoredFile;

// The client files the EDM section's descriptor lists.
std::vector<StoredFile> StoredFiles(const ParsingRun& run) {
    using DWFInspect::kEdmDescriptorEntry;
    return DWFInspect::StoredFiles(DWFInspect::XmlTree(
        run.EntryCopy(kEdmDescriptorEntry), kEdmDescriptorEntry, DWFInspect::kStoredFilesShape));
}

std::string LastComponent(const std::string& path) {
    return path.substr(path.find_last_of("/\\") + 1);
}

// What read --extract does with a name that a file in the folder has already.
enum class Existing {
    Number,     // the file gets the next free number: notes (2).txt
    Overwrite,  // the file replaces it (--overwrite)
    Skip,       // the file is not extracted (--skip-existing)
};

// The folder read --extract writes into, made when it is missing (not its parents). Each
// file is made in it anew, never through a symbolic link: under a name nothing has, or,
// with Overwrite, under a temporary name that is renamed over the old file (or link) when
// the run keeps its files, so that a run that fails leaves the old one. Files of one
// package never take each other's names. Until the run keeps them, what it made goes again
// when the run fails or is interrupted, the folder too if the run made it.
class ExtractionFolder {
public:
    ExtractionFolder(const std::string& path, Existing existing)
        : path_(path), existing_(existing) {
        TemporaryPaths& files = TemporaryPaths::Instance();
        int made = 0;
        files.Exclusively([&] {
            if (mkdir(path.c_str(), 0777) == 0) made = 1;
            else if (errno != EEXIST) made = -errno;
        });
        if (made < 0) throw std::runtime_error("cannot make " + path + ": " + std::strerror(-made));
        fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) {
            const int error = errno;
            if (made == 1) rmdir(path.c_str());
            throw std::runtime_error("cannot write into " + path + ": " + std::strerror(error));
        }
        if (made == 1) {
            parentFd_ = open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (parentFd_ >= 0) noted_.push_back(files.Note(parentFd_, LastComponent(path), true));
        }
    }
    ~ExtractionFolder() {
        for (auto it = noted_.rbegin(); it != noted_.rend(); ++it)
            TemporaryPaths::Instance().Remove(*it);
        if (fd_ >= 0) close(fd_);
        if (parentFd_ >= 0) close(parentFd_);
    }
    ExtractionFolder(const ExtractionFolder&) = delete;
    ExtractionFolder& operator=(const ExtractionFolder&) = delete;

    // A new file for the name, under its first form that is free (or, with Overwrite, not
    // given to another file of the run); answers its descriptor and path, or -1 for a file
    // skipped with Skip.
    int Create(const std::string& name, std::string& path) {
        int fd = -1;
        const std::string chosen = names_.Choose(name, [&](const std::string& candidate) {
            const int error = MakeFile(candidate, candidate, fd);
            if (fd >= 0) return true;
            if (error != EEXIST) throw OutputError(Join(candidate), error);
            if (existing_ == Existing::Skip) return true;
            if (existing_ == Existing::Number) return false;
            fd = Replacement(candidate);
            return true;
        });
        path = Join(chosen);
        return fd;
    }

    // Every file made stays, in place of the old files it replaces.
    void Keep() {
        for (const auto& [temporary, target] : replacing_)
            if (renameat(fd_, temporary.c_str(), fd_, target.c_str()) != 0)
                throw OutputError(Join(target), errno);
        for (const uint64_t id : noted_) TemporaryPaths::Instance().Keep(id);
        noted_.clear();
    }

private:
    // Makes the file anew under name, noted under noted; answers 0 or the errno.
    int MakeFile(const std::string& name, const std::string& noted, int& fd) {
        int error = 0;
        TemporaryPaths::Instance().Exclusively([&] {
            fd = openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        NewFileMode());
            if (fd < 0) error = errno;
            else noted_.push_back(TemporaryPaths::Instance().Note(fd_, noted));
        });
        return error;
    }

    // The file that will replace target, a file or a link (never a folder), when the run
    // keeps its files: made under a hidden name beside it.
    int Replacement(const std::string& target) {
        struct stat status {};
        if (fstatat(fd_, target.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(status.st_mode))
            throw OutputError(Join(target), EISDIR);
        for (uint64_t attempt = 0;; ++attempt) {
            const std::string temporary = "." + target + ".plintary-" + std::to_string(attempt);
            int fd = -1;
            const int error = MakeFile(temporary, temporary, fd);
            if (fd >= 0) {
                replacing_.emplace_back(temporary, target);
                return fd;
            }
            if (error != EEXIST) throw OutputError(Join(target), error);
        }
    }

    static std::string ParentOf(const std::string& path) {
        std::string trimmed = path;
        while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
        const size_t slash = trimmed.find_last_of('/');
        return slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
    }
    std::string Join(const std::string& name) const {
        return path_ + (path_.empty() || path_.back() == '/' ? "" : "/") + name;
    }

    std::string path_;
    Existing existing_;
    std::vector<std::pair<std::string, std::string>> replacing_;  // temporary name, target
    int fd_ = -1;
    int parentFd_ = -1;
    std::vector<uint64_t> noted_;
    FileNames names_;
};

struct ExtractedFile {
    std::string entry;
    std::string path;
};

// Streams one stored file from the run's package into a new file of the folder; before
// tells the bytes extracted before it. The bytes come from the file the run opened, as the
// EDM tree and the descriptor did, whatever has become of its path since.
ExtractedFile Extract(ExtractionFolder& folder, const StoredFile& file, Progress& progress,
                      uint64_t before) {
    std::string path;
    const int fd = folder.Create(DWFInspect::ExtractedName(file), path);
    if (fd < 0) return {file.entry, std::string()};
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    CountingStream out(fd, [&](uint64_t written) { progress.Done(before + written); });
    try {
        PlintaryClient::CopyParsedEntry(file.entry, out.Stream(), path);
    } catch (...) {
        // The reader fails when the destination does: the destination's reason it is.
        if (out.Error() != 0) throw OutputError(path, out.Error());
        throw;
    }
    if (std::fflush(out.Stream()) != 0)
        throw OutputError(path, out.Error() != 0 ? out.Error() : errno);
    progress.Extracted(file.entry, path);
    return {file.entry, path};
}

std::vector<ExtractedFile> ExtractStoredFiles(const ParsingRun& run, ExtractionFolder& folder,
                                              Progress& progress) {
    using PlintaryClient::ParsedEntrySize;
    const std::vector<StoredFile> files = StoredFiles(run);
    uint64_t total = 0;
    for (const StoredFile& file : files) total += ParsedEntrySize(file.entry);
    progress.Extracting(total);
    std::vector<ExtractedFile> extracted;
    uint64_t done = 0;
    for (const StoredFile& file : files) {
        ExtractedFile made = Extract(folder, file, progress, done);
        if (!made.path.empty()) extracted.push_back(std::move(made));
        done += ParsedEntrySize(file.entry);
    }
    return extracted;
}

Existing ExistingFiles(const CommandLine& line) {
    const bool overwrite = line.Has("overwrite");
    const bool skip = line.Has("skip-existing");
    if ((overwrite || skip) && !line.Has("extract"))
        throw UsageError(std::string("read: ") + (overwrite ? "--overwrite" : "--skip-existing") +
                         " needs --extract");
    if (overwrite && skip)
        throw UsageError("read: --overwrite and --skip-existing exclude each other");
    return overwrite ? Existing::Overwrite : skip ? Existing::Skip : Existing::Number;
}

}  // namespace

int RunRead(const CommandLine& line) {
    const Existing existing = ExistingFiles(line);
    const std::string packagePath = PackagePath(line.arguments[0]);
    if (!line.Has("extract")) return ReadTree(line, packagePath);
    Progress progress(line.flags.quiet, line.flags.verbose);
    progress.ReadingItems();
    const ParsingRun run(packagePath);
    IEDMPackageData& data = run.Data();
    std::vector<ExtractedFile> extracted;
    const bool extract = line.Has("extract");
    std::unique_ptr<ExtractionFolder> folder;
    if (extract) {
        folder = std::make_unique<ExtractionFolder>(line.Value("extract"), existing);
        extracted = ExtractStoredFiles(run, *folder, progress);
    }
    progress.Finish();

    DWFJson::JsonFileSink sink(stdout);
    DWFJson::JsonWriter writer(
        sink, line.Has("compact") ? DWFJson::JsonStyle::Compact : DWFJson::JsonStyle::Pretty);
    DWFJson::EDMJsonWriteOptions options;
    options.omitInitial = line.Has("omit-initial");
    writer.StartObject();
    WritePackageDataMembers(data, writer, options);
    if (extract) {
        writer.Key("extracted");
        writer.StartArray();
        for (const ExtractedFile& file : extracted) {
            writer.StartObject();
            writer.Key("entry");
            writer.String(file.entry);
            writer.Key("path");
            writer.String(file.path);
            writer.EndObject();
        }
        writer.EndArray();
    }
    writer.EndObject();
    FinishOutput(writer);
    if (folder) folder->Keep();
    return 0;
}

}  // namespace PlintaryCli
