#include "run_files.h"

#include "run_stop.h"

#include <plintary/plintary.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace PlintaryCli {

namespace {

const int kWatchedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A run's folder is "plintary-" and six characters of mkdtemp's; the run holds the lock of
// the file kLockName in it while it lives.
const char kFolderPrefix[] = "plintary-";
constexpr size_t kFolderNameSize = sizeof kFolderPrefix - 1 + 6;
const char kLockName[] = ".lock";
// A folder left this long unchanged, with its lock free, is one whose run has ended
// without removing it; younger, it may be a run's that has not taken its lock yet.
constexpr time_t kStaleSeconds = 60;

unsigned theFileMode = 0644;

// Held while the run's folder is made or removed, so that the signal watcher never removes
// one half made.
std::mutex& FolderLock() {
    static std::mutex* lock = new std::mutex();  // never destroyed: the watcher may need it
    return *lock;
}

sigset_t WatchedSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kWatchedSignals) sigaddset(&set, signal);
    return set;
}

void* WaitForSignals(void*) {
    const sigset_t set = WatchedSet();
    int signal = 0;
    // A run of the library that completes before it takes the stop lets the signal go.
    do {
        while (sigwait(&set, &signal) != 0) {}
    } while (StopLibraryRun());
    RunFiles::Instance().RemoveAllForGood();
    // Ends the process as the signal would have: the shell sees 128 + its number.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigaction(signal, &defaultAction, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// Removes what lies under the folder, the folder too; the component's own thread may still
// be making a file in it, so a folder that is not empty yet is tried again.
void RemoveTree(const std::string& folder) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        if (!std::filesystem::exists(std::filesystem::symlink_status(folder, error))) return;
    }
}

// Makes the lock file in the run's folder and takes its lock, for as long as the process
// lives; answers 0 or the errno.
int LockFolder(const std::string& folder) {
    const int fd = open((folder + "/" + kLockName).c_str(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    if (flock(fd, LOCK_EX) != 0) {
        const int error = errno;
        close(fd);
        return error;
    }
    return 0;  // the descriptor stays open, and the lock held, until the process ends
}

bool IsRunFolderName(const char* name) {
    return std::strncmp(name, kFolderPrefix, sizeof kFolderPrefix - 1) == 0 &&
           std::strlen(name) == kFolderNameSize;
}

// Whether the entry of the folder open as baseFd is a run's folder that its run left: a
// folder of this user (not a link to one), unchanged for a while, whose lock file is there
// and free. Its lock is taken into lockFd, to be held while it is removed.
bool IsLeftOver(int baseFd, const char* name, time_t now, int& lockFd) {
    struct stat status {};
    if (fstatat(baseFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != geteuid() || now - status.st_mtime < kStaleSeconds)
        return false;
    const int folderFd =
        openat(baseFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (folderFd < 0) return false;
    lockFd = openat(folderFd, kLockName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    close(folderFd);
    if (lockFd < 0) return false;
    struct stat lock {};
    if (fstat(lockFd, &lock) == 0 && S_ISREG(lock.st_mode) && lock.st_uid == geteuid() &&
        flock(lockFd, LOCK_EX | LOCK_NB) == 0)
        return true;
    close(lockFd);
    lockFd = -1;
    return false;
}

// Removes the folders of runs that ended without removing them (a SIGKILL, a crash); never
// a live run's, which holds its lock, nor another user's.
void RemoveLeftOverFolders(const std::string& base, const std::string& own) {
    DIR* listing = opendir(base.c_str());
    if (listing == nullptr) return;
    const time_t now = std::time(nullptr);
    const std::string ownName = own.substr(own.find_last_of('/') + 1);
    while (const dirent* entry = readdir(listing)) {
        if (!IsRunFolderName(entry->d_name) || ownName == entry->d_name) continue;
        int lockFd = -1;
        if (!IsLeftOver(dirfd(listing), entry->d_name, now, lockFd)) continue;
        RemoveTree(base + "/" + entry->d_name);
        close(lockFd);
    }
    closedir(listing);
}

}  // namespace

void WatchSignals() {
    const mode_t mask = umask(0);
    umask(mask);
    theFileMode = 0666 & ~mask;

    signal(SIGPIPE, SIG_IGN);
    // Past the file-size limit a write fails with EFBIG, as a full disk fails one.
    signal(SIGXFSZ, SIG_IGN);
    const sigset_t set = WatchedSet();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    pthread_t watcher;
    if (pthread_create(&watcher, nullptr, WaitForSignals, nullptr) != 0) {
        // Without the watcher the signals do what they always do.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return;
    }
    pthread_detach(watcher);
}

unsigned NewFileMode() { return theFileMode; }

RunFiles& RunFiles::Instance() {
    // Never destroyed: the watcher may need it while the process exits.
    static RunFiles* files = new RunFiles();
    return *files;
}

void RunFiles::MakeFolder() {
    const char* given = std::getenv("TMPDIR");
    std::string base = given != nullptr && given[0] != '\0' ? given : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string pattern = base + "/plintary-XXXXXX";
    int error = 0;
    {
        const std::lock_guard<std::mutex> hold(FolderLock());
        if (mkdtemp(&pattern[0]) == nullptr) {
            error = errno;
        } else {
            temporaryDirectory_ = base;
            folder_ = pattern;
            error = LockFolder(folder_);
        }
    }
    if (error != 0) {
        RemoveAll();
        throw std::runtime_error("cannot make a temporary folder in " + base + ": " +
                                 std::strerror(error));
    }
    setenv("TMPDIR", folder_.c_str(), 1);
    RemoveLeftOverFolders(base, folder_);
}

void RunFiles::RemoveAll() {
    const std::lock_guard<std::mutex> hold(FolderLock());
    RemoveFolder();
}

void RunFiles::RemoveAllForGood() {
    // What the library's runs are still writing; then the folder, whose lock stays held
    // while the process ends.
    plintary::abandon_outputs();
    FolderLock().lock();
    RemoveFolder();
}

void RunFiles::RemoveFolder() {
    if (!folder_.empty()) RemoveTree(folder_);
    folder_.clear();
}

}  // namespace PlintaryCli
