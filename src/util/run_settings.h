// What one run of the component overrides, on the thread that runs it, of what the process
// reads from its environment and holds for all: the temporary directory, the threads it
// may use and the observer of its work. Runs on different threads of one process then
// each have their own, which an environment shared by all the threads cannot give.
//
// The settings hold while a ScopedRunSettings lives on the thread; the component consults
// them where it would read the environment (TemporaryDirectory, ThreadsSetting,
// TheRunObserver), always on the calling thread.
#pragma once

#include <string>

namespace DWFUtil {

class RunObserver;

struct RunSettings {
    std::string temporaryDirectory;   // empty: the process's ($TMPDIR)
    int threads = -1;                 // below 0: the process's (PLINTARY_THREADS)
    RunObserver* observer = nullptr;  // the run's, null for none (the process's is not used)
};

// The settings of the run open on this thread; null when none is.
const RunSettings* ThisThreadsRun();

class ScopedRunSettings {
public:
    explicit ScopedRunSettings(RunSettings settings);
    ~ScopedRunSettings();
    ScopedRunSettings(const ScopedRunSettings&) = delete;
    ScopedRunSettings& operator=(const ScopedRunSettings&) = delete;

private:
    RunSettings settings_;
    const RunSettings* previous_;
};

}  // namespace DWFUtil
