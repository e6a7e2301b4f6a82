// What a run makes besides its result, so that nothing of it is left when the run ends,
// fails or is interrupted: a folder of its own under TMPDIR, which each library run is
// given as its temporary folder (the package being written, a package read from a pipe,
// the reader's copies of entries all go there), and the outputs still being written
// elsewhere (a temporary file beside -o's file, the files read --extract makes), which the
// library notes and takes back (plintary::abandon_outputs).
//
// SIGINT, SIGTERM and SIGHUP are blocked in every thread and taken by a thread of their
// own, which removes all of it and then ends the process by the same signal. SIGPIPE and
// SIGXFSZ are ignored: a write to a closed pipe fails with EPIPE, one past the file-size
// limit with EFBIG, like any other write.
//
// What a SIGKILL leaves, the next run removes: a run holds an flock on the file .lock in
// its folder for as long as it lives, and a new run removes the plintary-* folders in TMPDIR
// of its own user that have not changed for a minute and whose lock it can take.
#pragma once

#include <string>

namespace PlintaryCli {

// Called first in main, before any other thread exists.
void WatchSignals();

// The mode a new file gets: 0666 less the process's umask.
unsigned NewFileMode();

class RunFiles {
public:
    static RunFiles& Instance();

    // Makes the run's folder under TMPDIR, takes its lock and makes it the component's
    // TMPDIR, then removes the folders that ended runs left there. Throws
    // std::runtime_error "cannot make a temporary folder in DIR: reason".
    void MakeFolder();
    const std::string& Folder() const { return folder_; }
    // TMPDIR as it was given to the process, with no trailing slash.
    const std::string& TemporaryDirectory() const { return temporaryDirectory_; }

    // Removes every output still noted, the latest first, and the run's folder.
    void RemoveAll();
    // The same for a run about to be ended by a signal; nothing can be noted after it.
    void RemoveAllForGood();

private:
    RunFiles() = default;
    void RemoveFolder();

    std::string folder_;
    std::string temporaryDirectory_;
};

}  // namespace PlintaryCli
