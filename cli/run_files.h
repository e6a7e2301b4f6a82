// What a run makes besides its result, so that nothing of it is left when the run ends,
// fails or is interrupted: a folder of its own under TMPDIR, which the component is given
// as its TMPDIR (the package being written, a package read from a pipe, the reader's
// copies of entries all go there), and the outputs still being written elsewhere (a
// temporary file beside -o's file, the files read --extract makes).
//
// SIGINT, SIGTERM and SIGHUP are blocked in every thread and taken by a thread of their
// own, which removes all of it and then ends the process by the same signal. SIGPIPE is
// ignored: a write to a closed pipe fails with EPIPE like any other write.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace PlintaryCli {

// Called first in main, before any other thread exists.
void WatchSignals();

// The mode a new file gets: 0666 less the process's umask.
unsigned NewFileMode();

class RunFiles {
public:
    static RunFiles& Instance();

    // Makes the run's folder under TMPDIR and makes it the component's TMPDIR. Throws
    // std::runtime_error "cannot make a temporary folder in DIR: reason".
    void MakeFolder();
    const std::string& Folder() const { return folder_; }
    // TMPDIR as it was given to the process, with no trailing slash.
    const std::string& TemporaryDirectory() const { return temporaryDirectory_; }

    // Notes a file or an empty folder that the run made under the name in the folder open
    // as directoryFd (which must stay open while it is noted): removed unless kept.
    uint64_t Note(int directoryFd, const std::string& name, bool isFolder = false);
    // It is complete: it stays.
    void Keep(uint64_t id);
    // Removes it now and forgets it.
    void Remove(uint64_t id);

    // Runs f while no cleaning can happen, such as the rename that completes an output.
    template <class F>
    void Exclusively(F f) {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        f();
    }

    // Removes every output still noted, the latest first, and the run's folder.
    void RemoveAll();
    // The same for a run about to be ended by a signal; nothing can be noted after it.
    void RemoveAllForGood();

private:
    struct Made {
        uint64_t id;
        int directoryFd;
        std::string name;
        bool isFolder;
    };
    RunFiles() = default;
    void RemoveAllLocked();

    std::recursive_mutex lock_;
    std::string folder_;
    std::string temporaryDirectory_;
    std::vector<Made> made_;
    uint64_t nextId_ = 1;
};

}  // namespace PlintaryCli
