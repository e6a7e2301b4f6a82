// How a signal stops a run of the library. The library cleans up after a run it cancels
// (its temporary files, an output still being written), which it cannot do for a run that
// the process ends under it; so while a LibraryRun lives, the signal watcher (run_files.h)
// asks the run to stop through its progress callback and waits for it to end before it
// ends the process by the signal. A run that completes all the same keeps what it made,
// and the command goes on as if no signal had come.
#pragma once

namespace PlintaryCli {

// One run of the library, on the thread that called it.
class LibraryRun {
public:
    LibraryRun();
    // Should the run end by a failure while a signal asks it to stop, the thread waits
    // here for the watcher to end the process.
    ~LibraryRun();
    LibraryRun(const LibraryRun&) = delete;
    LibraryRun& operator=(const LibraryRun&) = delete;

    // For the run's progress callback: false once a signal asks the run to stop.
    static bool GoOn();

private:
    int uncaught_;
};

// Called by the signal watcher: asks the open run, if there is one, to stop, and waits for
// it to end (a while at most: a run waiting for its input calls back no more). Answers true
// when the run completed all the same, and the signal is to be let go.
bool StopLibraryRun();

}  // namespace PlintaryCli
