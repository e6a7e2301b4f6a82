/*
 * Turns a command's argument into a path that can be opened and sought in. Regular files keep
 * their own path, while pipes and sockets are drained by Spool into a numbered file of the run's
 * folder. Each finished copy is recorded in Copies, which numbers the next one and lets
 * ShownAsGiven put the user's name back into messages.
 */
#include "package_input.h"

#include "commands.h"
#include "output_files.h"
#include "run_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace PlintaryCli {

namespace {

constexpr size_t kChunk = size_t(1) << 20;

// The copies made, each with the name of what it was made of.
std::vector<std::pair<std::string, std::string>>& Copies() {
    static std::vector<std::pair<std::string, std::string>> copies;
    return copies;
}

// Copies what the descriptor delivers into a file of the run's folder, one for each pipe
// read (diff reads two); answers its path.
std::string Spool(int fd, const std::string& name) {
    // The first copy gets number 1, the second 2, since the list grows by one with each finished
    // copy.
    const std::string path = RunFiles::Instance().Folder() + "/package-from-pipe-" +
                             std::to_string(Copies().size() + 1) + ".dwf";
    // O_EXCL refuses a name that already exists, and mode 0600 keeps the copy to its owner.
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) throw OutputError(path, errno);
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    int error = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer.get(), kChunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may change errno.
            const int reason = errno;
            close(out);
            throw std::runtime_error("cannot read " + name + ": " + std::strerror(reason));
        }
        if (n == 0) break;
        error = WriteAll(out, buffer.get(), static_cast<size_t>(n));
        if (error != 0) break;
    }
    // A write error can surface as late as close, but an earlier error is the one reported.
    if (close(out) != 0 && error == 0) error = errno;
    if (error != 0) throw OutputError(path, error);
    Copies().emplace_back(path, name);
    return path;
}

bool IsPipe(const struct stat& status) {
    return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

}  // namespace

std::string PackagePath(const std::string& argument) {
    struct stat status {};
    if (argument == "-") {
        if (isatty(STDIN_FILENO))
            throw UsageError("standard input is a terminal: give a package file, or pipe one in");
        // A file given as standard input is read where it is, if read from its start.
        if (fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode) &&
            lseek(STDIN_FILENO, 0, SEEK_CUR) == 0)
            return "/dev/stdin";
        return Spool(STDIN_FILENO, "standard input");
    }
    // A path that cannot be examined is answered unchanged, which leaves the failure to whoever
    // opens it.
    if (stat(argument.c_str(), &status) != 0 || !IsPipe(status)) return argument;
    const int fd = open(argument.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot read " + argument + ": " + std::strerror(errno));
    try {
        const std::string path = Spool(fd, argument);
        close(fd);
        return path;
    } catch (...) {
        // Spool does not close the descriptor it reads, so both ways out of here do.
        close(fd);
        throw;
    }
}

std::FILE* OpenDocument(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    int reason = errno;
    struct stat status {};
    // Opening a folder for reading can succeed on Linux and fail only at the first read, so it is
    // caught here and told as EISDIR.
    if (file != nullptr && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        file = nullptr;
        reason = EISDIR;
    }
    if (file == nullptr)
        throw std::runtime_error("cannot read " + path + ": " + std::strerror(reason));
    return file;
}

std::string ShownAsGiven(std::string text) {
    for (const auto& [path, name] : Copies()) {
        // The search goes on behind the inserted name, so a name that itself contains the path
        // cannot loop.
        for (size_t at = text.find(path); at != std::string::npos;
             at = text.find(path, at + name.size()))
            text.replace(at, path.size(), name);
    }
    return text;
}

}  // namespace PlintaryCli
