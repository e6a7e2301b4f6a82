/*
 * Makes, numbers and replaces files in one folder, holding its descriptor so that each file is
 * created relative to it. Create runs FileNames::Choose with a claim that tries MakeFile and, on a
 * taken name, follows the ExistingFiles setting. Whatever is made is noted in noted_, and
 * Replacement also records a pair in replacing_. Keep does the renames and releases the notes,
 * while destruction without it removes what is still noted.
 */
#include "client/extraction_folder.h"

#include "client/com_failure.h"
#include "client/output_file.h"
#include "client/temporary_paths.h"
#include "util/dwf_result.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace PlintaryClient {

namespace {

[[noreturn]] void RefuseFolder(const std::string& what, const std::string& path, int error) {
    using DWF::DwfResult;
    throw ComFailure(DwfResult::ComCode(DwfResult::File_Write_Error),
                     what + " " + path + ": " + std::strerror(error));
}

// The path without the slashes that end it: "out/" names the folder "out".
std::string Trimmed(const std::string& path) {
    // The size test leaves "/" itself whole.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    return trimmed;
}

std::string LastComponent(const std::string& path) {
    const std::string trimmed = Trimmed(path);
    return trimmed.substr(trimmed.find_last_of("/\\") + 1);
}

std::string ParentOf(const std::string& path) {
    const std::string trimmed = Trimmed(path);
    const size_t slash = trimmed.find_last_of('/');
    // "out" gives ".", "/out" gives "/", and "a/out/" gives "a".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
}

}  // namespace

ExtractionFolder::ExtractionFolder(const std::string& path, ExistingFiles existing)
    : path_(path), existing_(existing) {
    TemporaryPaths& files = TemporaryPaths::Instance();
    // 1 when this call made the folder, 0 when it was there already, and the negated errno when
    // mkdir failed.
    int made = 0;
    files.Exclusively([&] {
        if (mkdir(path.c_str(), 0777) == 0) made = 1;
        else if (errno != EEXIST) made = -errno;
    });
    if (made < 0) RefuseFolder("cannot make", path, -made);
    fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        // Saved first because rmdir may change errno. The destructor does not run for a
        // constructor that throws, so the new folder is taken back here.
        const int error = errno;
        if (made == 1) rmdir(path.c_str());
        RefuseFolder("cannot write into", path, error);
    }
    if (made == 1) {
        parentFd_ = open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parentFd_ >= 0) noted_.push_back(files.Note(parentFd_, LastComponent(path), true));
    }
}

ExtractionFolder::~ExtractionFolder() {
    // Backwards, because a folder made by the run is noted first and can be removed only once the
    // files in it are gone.
    for (auto it = noted_.rbegin(); it != noted_.rend(); ++it)
        TemporaryPaths::Instance().Remove(*it);
    if (fd_ >= 0) close(fd_);
    if (parentFd_ >= 0) close(parentFd_);
}

int ExtractionFolder::Create(const std::string& name, std::string& path) {
    int fd = -1;
    const std::string chosen = names_.Choose(name, [&](const std::string& candidate) {
        const int error = MakeFile(candidate, fd);
        if (fd >= 0) return true;
        if (error != EEXIST) throw OutputError(Join(candidate), error);
        // The claim succeeds with fd still -1, which is how Create tells its caller that the file
        // was skipped.
        if (existing_ == ExistingFiles::Skip) return true;
        if (existing_ == ExistingFiles::Number) return false;
        fd = Replacement(candidate);
        return true;
    });
    path = Join(chosen);
    return fd;
}

void ExtractionFolder::Keep() {
    for (const auto& [temporary, target] : replacing_)
        if (renameat(fd_, temporary.c_str(), fd_, target.c_str()) != 0)
            throw OutputError(Join(target), errno);
    // Notes are released only after every rename has worked, so a rename that fails leaves them to
    // the destructor.
    for (const uint64_t id : noted_) TemporaryPaths::Instance().Keep(id);
    noted_.clear();
}

// Makes the file anew under name, noted until kept; answers 0 or the errno.
int ExtractionFolder::MakeFile(const std::string& name, int& fd) {
    int error = 0;
    // Creating and noting happen in one exclusive step, so no file exists unnoted between the two.
    TemporaryPaths::Instance().Exclusively([&] {
        // The mode the process's umask leaves of 0666.
        fd = openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) error = errno;
        else noted_.push_back(TemporaryPaths::Instance().Note(fd_, name));
    });
    return error;
}

// The file that will replace target, a file or a link (never a folder), when the run keeps
// its files: made under a hidden name beside it.
int ExtractionFolder::Replacement(const std::string& target) {
    struct stat status {};
    // Refused now, as a rename over a folder would fail only in Keep. A link to a folder passes,
    // since the link itself is examined.
    if (fstatat(fd_, target.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode))
        throw OutputError(Join(target), EISDIR);
    for (uint64_t attempt = 0;; ++attempt) {
        // For notes.txt the first try is ".notes.txt.plintary-0"; a name already there moves on to
        // "-1".
        const std::string temporary = "." + target + ".plintary-" + std::to_string(attempt);
        int fd = -1;
        const int error = MakeFile(temporary, fd);
        if (fd >= 0) {
            replacing_.emplace_back(temporary, target);
            return fd;
        }
        if (error != EEXIST) throw OutputError(Join(target), error);
    }
}

std::string ExtractionFolder::Join(const std::string& name) const {
    return path_ + (path_.empty() || path_.back() == '/' ? "" : "/") + name;
}

}  // namespace PlintaryClient
