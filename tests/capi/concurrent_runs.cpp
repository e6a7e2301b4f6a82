// Independent runs of the package tools through the C entry on 8 threads at once: each
// thread's documents are those of the same runs one after another, each run tells its own
// progress callback, on its own thread, and keeps its temporary files in its own folder.
// Built on its own, so that `make tsan` runs it under ThreadSanitizer.
#include <plintary/plintary.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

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

struct Collected {
    std::string text;
    plintary_sink Sink() {
        plintary_sink sink{};
        sink.kind = PLINTARY_STREAM_CALLBACK;
        sink.write = [](void* state, const char* bytes, size_t size) {
            static_cast<Collected*>(state)->text.append(bytes, size);
            return 0;
        };
        sink.state = this;
        return sink;
    }
};

using Options = std::unique_ptr<plintary_options, void (*)(plintary_options*)>;

// What one run tells its callback: the calls, and whether any came on another thread.
struct Watch {
    std::thread::id thread = std::this_thread::get_id();
    int calls = 0;
    bool elsewhere = false;
    static int Progress(void* state, int, uint64_t, uint64_t) {
        auto& self = *static_cast<Watch*>(state);
        ++self.calls;
        self.elsewhere |= std::this_thread::get_id() != self.thread;
        return 0;
    }
};

using Job = std::function<HRESULT(const plintary_options*, const plintary_sink*)>;

class ConcurrentRuns : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = fs::temp_directory_path() / "plintary_concurrent_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        for (const char* name : {"a", "b"}) {
            std::string json = std::string(R"({"documentID": ")") + name + R"(", "items": [)";
            for (int i = 0; i < 1500; ++i)
                json += std::string(i ? "," : "") + R"({"itemID": "P-)" + std::to_string(i) +
                        R"(", "revisionID": ")" + name +
                        R"(", "billOfMaterial": [{"billOfMaterialItemID": "P-0"}]})";
            json += "]}";
            const std::string package = (dir_ / (std::string(name) + ".dwf")).string();
            ASSERT_EQ(plintary_create(json.data(), json.size(), nullptr, nullptr, 0,
                                      package.c_str(), nullptr, nullptr),
                      S_OK)
                << plintary_last_error_message();
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(ConcurrentRuns, EightThreadsRunIndependentValidateTableAndInfoRuns) {
    const std::string a = Path("a.dwf");
    const std::string b = Path("b.dwf");
    const std::vector<std::pair<const char*, Job>> jobs = {
        {"validate",
         [&](const plintary_options* o, const plintary_sink* s) {
             plintary_source in{};
             in.kind = PLINTARY_STREAM_PATH;
             in.path = a.c_str();
             return plintary_validate(&in, o, s, nullptr);
         }},
        {"table", [&](auto o, auto s) { return plintary_table(b.c_str(), o, s); }},
        {"info", [&](auto o, auto s) { return plintary_info_with(a.c_str(), o, s); }},
        {"diff",
         [&](auto o, auto s) { return plintary_diff(a.c_str(), b.c_str(), o, s, nullptr); }},
        // Runs with workers of their own, whose progress is still told on the run's thread.
        {"validate of many",
         [&](auto o, auto s) {
             const char* const both[] = {a.c_str(), b.c_str()};
             return plintary_validate_packages(both, 2, o, s, nullptr);
         }},
        {"table of many",
         [&](auto o, auto s) {
             const char* const both[] = {b.c_str(), a.c_str()};
             return plintary_table_packages(both, 2, o, s, nullptr, nullptr);
         }},
    };
    const auto optionsFor = [](const fs::path& folder, int threads) {
        Options options(plintary_options_new(), plintary_options_free);
        plintary_options_set(options.get(), "of", "bom");
        plintary_options_set(options.get(), "tmpdir", folder.c_str());
        plintary_options_set(options.get(), "threads", std::to_string(threads).c_str());
        plintary_options_set(options.get(), "jobs", "3");
        return options;
    };
    std::vector<std::string> expected;
    for (const auto& job : jobs) {
        Collected out;
        const plintary_sink sink = out.Sink();
        const Options options = optionsFor(dir_, 0);
        EXPECT_EQ(job.second(options.get(), &sink), S_OK) << plintary_last_error_message();
        expected.push_back(out.text);
    }

    constexpr int kThreads = 8;
    std::atomic<int> mismatches{0};
    std::atomic<int> misplacedProgress{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const fs::path folder = dir_ / ("tmp" + std::to_string(t));
            fs::create_directories(folder);
            for (int round = 0; round < 3; ++round) {
                const size_t j = static_cast<size_t>(t + round) % jobs.size();
                Watch watch;
                const Options options = optionsFor(folder, t % 3);
                plintary_options_set_progress(options.get(), &Watch::Progress, &watch);
                Collected out;
                const plintary_sink sink = out.Sink();
                if (jobs[j].second(options.get(), &sink) != S_OK || out.text != expected[j])
                    ++mismatches;
                if (watch.elsewhere || watch.calls == 0) ++misplacedProgress;
                if (!fs::is_empty(folder)) ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(misplacedProgress.load(), 0);
}

}  // namespace
