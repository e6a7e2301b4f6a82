// The threads a run of the C entry uses, counted in /proc/self/task from its progress
// callback: each case runs in a child of fork, so that it counts from a process of one
// thread and may narrow its CPU affinity mask.
#include <plintary/plintary.h>

#include "capi/capi_test_support.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Options = std::unique_ptr<plintary_options, void (*)(plintary_options*)>;

int ThreadsNow() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

// The most threads the process had at any progress call of the runs it watches.
struct PeakThreads {
    std::atomic<int> peak{0};
    static int Progress(void* state, int, uint64_t, uint64_t) {
        auto& self = *static_cast<PeakThreads*>(state);
        const int now = ThreadsNow();
        int seen = self.peak.load();
        while (now > seen && !self.peak.compare_exchange_weak(seen, now)) {}
        return 0;
    }
};

// The answer of check in a child of fork, as its exit status.
int InChild(const std::function<int()>& check) {
    const pid_t child = fork();
    if (child == 0) _exit(check());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr int kRunFailed = 100;

class WorkerThreads : public CEntryTest::InOwnFolder {
protected:
    // A few thousand items, with text enough that the EDM document passes a deflate
    // block and fills many ranges of items.
    void SetUp() override {
        InOwnFolder::SetUp();
        std::ofstream json(Path("items.json"));
        json << R"({"items": [)";
        for (int i = 0; i < 4000; ++i)
            json << (i ? "," : "") << R"({"itemID": "P-)" << i << R"(", "description": ")"
                 << std::string(300, char('a' + i % 26)) << R"("})";
        json << "]}";
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Creates the package and reads it back with these threads (empty: the default).
    int CreateAndRead(const std::string& package, const std::string& threads,
                      PeakThreads& peak) const {
        Options options(plintary_options_new(), plintary_options_free);
        if (!threads.empty()) plintary_options_set(options.get(), "threads", threads.c_str());
        plintary_options_set_progress(options.get(), &PeakThreads::Progress, &peak);
        const std::string data = Path("items.json");
        plintary_source in{};
        in.kind = PLINTARY_STREAM_PATH;
        in.path = data.c_str();
        CEntryTest::Collected made, read;
        const plintary_sink madeSink = made.Sink(), readSink = read.Sink();
        if (plintary_create_with(&in, nullptr, nullptr, 0, package.c_str(), options.get(),
                                 &madeSink) != S_OK ||
            plintary_read_with(package.c_str(), options.get(), &readSink) != S_OK ||
            read.text.find("P-3999") == std::string::npos)
            return kRunFailed;
        return 0;
    }
};

TEST_F(WorkerThreads, WithOneCpuInTheMaskARunUsesAtMostOneWorker) {
    const int answer = InChild([&] {
        cpu_set_t mask;
        CPU_ZERO(&mask);
        if (sched_getaffinity(0, sizeof mask, &mask) != 0) return kRunFailed;
        int first = 0;
        while (!CPU_ISSET(first, &mask)) ++first;
        CPU_ZERO(&mask);
        CPU_SET(first, &mask);
        if (sched_setaffinity(0, sizeof mask, &mask) != 0) return kRunFailed;
        PeakThreads peak;
        const int failed = CreateAndRead(Path("one.dwf"), "", peak);
        return failed != 0 ? failed : peak.peak.load();
    });
    EXPECT_GE(answer, 1);
    // The calling thread and one worker; the command line adds its signal thread.
    EXPECT_LE(answer, 2);
}

TEST_F(WorkerThreads, RunsOnSeveralThreadsShareOnePoolOfWorkers) {
    const int answer = InChild([&] {
        PeakThreads alone;
        if (CreateAndRead(Path("alone.dwf"), "4", alone) != 0) return kRunFailed;
        // The calling thread and four workers, the deflate's and the items' ranges together.
        if (alone.peak.load() > 1 + 4) return 1;
        PeakThreads together;
        std::atomic<int> failures{0};
        std::vector<std::thread> runs;
        for (int r = 0; r < 2; ++r)
            runs.emplace_back([&, r] {
                if (CreateAndRead(Path("run" + std::to_string(r) + ".dwf"), "4", together) != 0)
                    ++failures;
            });
        for (std::thread& run : runs) run.join();
        if (failures.load() != 0) return kRunFailed;
        // The main thread, the two runs' and the same four workers.
        return together.peak.load() <= 1 + 2 + 4 ? 0 : 2;
    });
    EXPECT_EQ(answer, 0);
}

}  // namespace
