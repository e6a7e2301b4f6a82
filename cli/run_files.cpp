#include "run_files.h"

#include "client/temporary_paths.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace PlintaryCli {

namespace {

const int kWatchedSignals[] = {SIGINT, SIGTERM, SIGHUP};

unsigned theFileMode = 0644;

sigset_t WatchedSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kWatchedSignals) sigaddset(&set, signal);
    return set;
}

void* WaitForSignals(void*) {
    const sigset_t set = WatchedSet();
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {}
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

using PlintaryClient::TemporaryPaths;

// Removes what lies under the folder, the folder too; the component's own thread may still
// be making a file in it, so a folder that is not empty yet is tried again.
void RemoveTree(const std::string& folder) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        if (!std::filesystem::exists(std::filesystem::symlink_status(folder, error))) return;
    }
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
    TemporaryPaths::Instance().Exclusively([&] {
        if (mkdtemp(&pattern[0]) == nullptr) {
            error = errno;
            return;
        }
        temporaryDirectory_ = base;
        folder_ = pattern;
    });
    if (error != 0)
        throw std::runtime_error("cannot make a temporary folder in " + base + ": " +
                                 std::strerror(error));
    setenv("TMPDIR", folder_.c_str(), 1);
}

void RunFiles::RemoveAll() {
    TemporaryPaths& paths = TemporaryPaths::Instance();
    paths.Exclusively([&] {
        paths.RemoveAll();
        RemoveFolder();
    });
}

void RunFiles::RemoveAllForGood() {
    TemporaryPaths::Instance().RemoveAllForGood();  // its lock kept, while the process ends
    RemoveFolder();
}

void RunFiles::RemoveFolder() {
    if (!folder_.empty()) RemoveTree(folder_);
    folder_.clear();
}

}  // namespace PlintaryCli
