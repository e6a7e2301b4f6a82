// The files and folders the process makes on its way to a result (the temporary file
// beside an output, the files read --extract makes), noted while they are incomplete so
// that nothing of them is left when the work fails or is cut short. The owner of a noted
// path removes or keeps it; whoever ends the process early (the command line's signal
// handler) removes what is still noted, under the same lock that the renames completing
// outputs hold.
#pragma once

#include <cstdint>
#include <mutex>
#include <map>
#include <string>

namespace PlintaryClient {

class TemporaryPaths {
public:
    static TemporaryPaths& Instance();

    // Notes a file or an empty folder made under the name in the folder open as
    // directoryFd (which must stay open while it is noted): removed unless kept.
    uint64_t Note(int directoryFd, const std::string& name, bool isFolder = false);
    // It is complete: it stays.
    void Keep(uint64_t id);
    // Removes it now and forgets it.
    void Remove(uint64_t id);

    // Runs f while no removal can happen, such as the rename that completes an output.
    template <class F>
    void Exclusively(F f) {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        f();
    }

    // Removes every path still noted, the latest first.
    void RemoveAll();
    // The same for a process about to end: the lock stays held, nothing can be noted or
    // renamed after it.
    void RemoveAllForGood();

private:
    struct Made {
        int directoryFd;
        std::string name;
        bool isFolder;
    };
    TemporaryPaths() = default;
    void RemoveAllLocked();

    std::recursive_mutex lock_;
    std::map<uint64_t, Made> made_;  // by id, so the latest is last
    uint64_t nextId_ = 1;
};

}  // namespace PlintaryClient
