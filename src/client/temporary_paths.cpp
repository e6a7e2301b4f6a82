#include "client/temporary_paths.h"

#include <fcntl.h>
#include <unistd.h>

namespace PlintaryClient {

namespace {

void Unlink(int directoryFd, const std::string& name, bool isFolder) {
    unlinkat(directoryFd, name.c_str(), isFolder ? AT_REMOVEDIR : 0);
}

}  // namespace

TemporaryPaths& TemporaryPaths::Instance() {
    // Never destroyed: a signal handler's thread may need it while the process exits.
    static TemporaryPaths* paths = new TemporaryPaths();
    return *paths;
}

uint64_t TemporaryPaths::Note(int directoryFd, const std::string& name, bool isFolder) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    made_.push_back({nextId_, directoryFd, name, isFolder});
    return nextId_++;
}

void TemporaryPaths::Keep(uint64_t id) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    for (auto it = made_.begin(); it != made_.end(); ++it) {
        if (it->id == id) {
            made_.erase(it);
            return;
        }
    }
}

void TemporaryPaths::Remove(uint64_t id) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    for (auto it = made_.begin(); it != made_.end(); ++it) {
        if (it->id == id) {
            Unlink(it->directoryFd, it->name, it->isFolder);
            made_.erase(it);
            return;
        }
    }
}

void TemporaryPaths::RemoveAll() {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    RemoveAllLocked();
}

void TemporaryPaths::RemoveAllForGood() {
    lock_.lock();  // and kept, while the process ends
    RemoveAllLocked();
}

void TemporaryPaths::RemoveAllLocked() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        Unlink(it->directoryFd, it->name, it->isFolder);
    made_.clear();
}

}  // namespace PlintaryClient
