/*
 * Keeps a process-wide register of unfinished files and folders, guarded by one recursive lock.
 * Callers note a path when they make it and later give its id to Keep or Remove; the bulk removals
 * clear whatever is left.
 */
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
    made_.emplace(nextId_, Made{directoryFd, name, isFolder});
    // Ids start at 1, so a caller can use 0 for "nothing noted".
    return nextId_++;
}

void TemporaryPaths::Keep(uint64_t id) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    made_.erase(id);
}

void TemporaryPaths::Remove(uint64_t id) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    const auto it = made_.find(id);
    // An id already kept or removed is ignored.
    if (it == made_.end()) return;
    Unlink(it->second.directoryFd, it->second.name, it->second.isFolder);
    made_.erase(it);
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
    // Latest first, so files go before a folder noted ahead of them, which must be empty to be
    // removed.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        Unlink(it->second.directoryFd, it->second.name, it->second.isFolder);
    made_.clear();
}

}  // namespace PlintaryClient
