// Independent runs through the C entry on 8 threads at once, the package tools and the
// creation and parsing runs alike: each thread's documents and packages are those of the
// same runs one after another, each run tells its own progress callback, on its own
// thread, and keeps its temporary files in its own folder. Built on its own, so that
// `make tsan` runs it under ThreadSanitizer.
#include <plintary/plintary.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Collects a run's output in memory. The sink points back to this object, so the object has to
// stay where it is, neither moved nor destroyed, until the run that uses the sink has ended.
struct Collected {
    std::string text;
    plintary_sink Sink() {
        plintary_sink sink{};
        sink.kind = PLINTARY_STREAM_CALLBACK;
        // A lambda without captures converts to the plain function pointer that the C struct
        // wants, so the object has to come in through state. The bytes are appended by their
        // count, since a piece need not end in a zero byte.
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
    // The thread is noted when the Watch is made, so it has to be made on the thread that will
    // start the run. One made elsewhere would report every call as misplaced.
    std::thread::id thread = std::this_thread::get_id();
    // A plain int is enough, because the callback is expected on the run's own thread alone. A
    // call from another thread is what this test looks for, and ThreadSanitizer can report it as
    // well.
    int calls = 0;
    bool elsewhere = false;
    static int Progress(void* state, int, uint64_t, uint64_t) {
        auto& self = *static_cast<Watch*>(state);
        ++self.calls;
        // The flag is only ever added to, so one misplaced call stays visible however many proper
        // ones follow.
        self.elsewhere |= std::this_thread::get_id() != self.thread;
        return 0;
    }
};

// The text with each name a run gave at random (the stored files' entries: 32 hex digits)
// replaced by its place among them, so that two runs of the same inputs compare equal.
std::string WithoutRandomNames(const std::string& text) {
    // Only upper case letters count, as in the entry names, so lower case text breaks a run of
    // digits.
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    std::vector<std::string> names;
    std::string out;
    // The header has no step because each branch moves i on by itself, past a whole run of digits
    // or past one other character.
    for (size_t i = 0; i < text.size();) {
        size_t end = i;
        while (end < text.size() && hex(text[end])) ++end;
        // The run is as long as it can be, so it must be exactly 32 digits: 31 or 33 in a row are
        // ordinary text. At a character that is no digit end equals i, and max makes the step one,
        // without which the loop would stand still. "2024" is copied in one step of four.
        if (end - i != 32) {
            out.append(text, i, std::max(end, i + 1) - i);
            i = std::max(end, i + 1);
            continue;
        }
        const std::string name = text.substr(i, 32);
        const auto known = std::find(names.begin(), names.end(), name);
        // For a new name known is the end, so its number is the count of names so far, the place
        // it is about to get. The first name becomes "#0", the next new one "#1", and the first
        // seen again "#0".
        out += "#" + std::to_string(known - names.begin());
        // The comparison has to come before push_back, which may move the vector's storage and
        // leave known pointing nowhere.
        if (known == names.end()) names.push_back(name);
        i = end;
    }
    return out;
}

using Job = std::function<HRESULT(const plintary_options*, const plintary_sink*)>;

class ConcurrentRuns : public ::testing::Test {
protected:
    // Makes two packages with the same 1500 items, P-0 to P-1499, each with P-0 in its bill of
    // material. They differ in document ID and revision, "a" or "b", so a comparison of the two
    // has something to find and a mix-up of their outputs shows.
    void SetUp() override {
        std::string pattern = fs::temp_directory_path() / "plintary_concurrent_XXXXXX";
        // mkdtemp writes the name it chose over the six X in the string's own buffer, so the path
        // is taken from pattern only afterwards.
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
    // The temporary folders and packages of the threads all lie below dir_, so this one call
    // removes them. The threads must have been joined by then.
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

// The four jobs run one after another first, and their outputs are what the threads are held to.
// Then each of 8 threads does three of them with its own options, sink, progress callback and
// temporary folder; only the two packages are shared.
TEST_F(ConcurrentRuns, EightThreadsRunIndependentValidateTableAndInfoRuns) {
    const std::string a = Path("a.dwf");
    const std::string b = Path("b.dwf");
    // The jobs hold a and b by reference and are called from all threads at once. That works
    // because they only read them, and because the threads are joined before this test returns.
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
    };
    // All jobs get the same settings, so one expected text per job will do. The caller owns the
    // options, and the deleter of the unique_ptr frees them after the run.
    const auto optionsFor = [](const fs::path& folder, int threads) {
        Options options(plintary_options_new(), plintary_options_free);
        plintary_options_set(options.get(), "of", "bom");
        plintary_options_set(options.get(), "tmpdir", folder.c_str());
        plintary_options_set(options.get(), "threads", std::to_string(threads).c_str());
        return options;
    };
    // The places match those in jobs: expected[j] is the output of jobs[j].
    std::vector<std::string> expected;
    for (const auto& job : jobs) {
        Collected out;
        const plintary_sink sink = out.Sink();
        const Options options = optionsFor(dir_, 0);
        EXPECT_EQ(job.second(options.get(), &sink), S_OK) << plintary_last_error_message();
        expected.push_back(out.text);
    }

    constexpr int kThreads = 8;
    // Threads only count what went wrong, in atomics. The verdict is given after the join, on the
    // test's own thread.
    std::atomic<int> mismatches{0};
    std::atomic<int> misplacedProgress{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied since the loop changes it while the thread runs. Everything else is taken by
        // reference and outlives the threads thanks to the join below.
        threads.emplace_back([&, t] {
            const fs::path folder = dir_ / ("tmp" + std::to_string(t));
            fs::create_directories(folder);
            for (int round = 0; round < 3; ++round) {
                // Neighbouring threads start at different jobs: thread 0 does jobs 0, 1 and 2,
                // thread 7 does 3, 0 and 1. With four jobs and eight threads, each job is given to
                // two threads in every round.
                const size_t j = static_cast<size_t>(t + round) % jobs.size();
                Watch watch;
                // The thread setting is 0, 1 or 2 here, while the expected texts were made with 0,
                // so the output may not depend on it.
                const Options options = optionsFor(folder, t % 3);
                plintary_options_set_progress(options.get(), &Watch::Progress, &watch);
                Collected out;
                const plintary_sink sink = out.Sink();
                if (jobs[j].second(options.get(), &sink) != S_OK || out.text != expected[j])
                    ++mismatches;
                // A Watch belongs to one run, so a count of 0 means that this run told its
                // callback nothing, which is as wrong as telling it on another thread.
                if (watch.elsewhere || watch.calls == 0) ++misplacedProgress;
                // The options are still alive here, so the run itself has to clear its folder, not
                // the freeing of its options.
                if (!fs::is_empty(folder)) ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(misplacedProgress.load(), 0);
}

// A creation of the package of one thread and round, with a file of its own stored
// beside the EDM data and one that an attachment names, then reads of it and of the
// shared packages: the packages read as the same creation made alone reads, the shared
// ones as they read alone.
TEST_F(ConcurrentRuns, EightThreadsRunIndependentCreatesAndReads) {
    // The run's number goes into every file, such as 3005 letters in the notes of run 5, so data
    // that strayed from one run to another changes the tree. The folder stays, and the threads
    // later read their input from it.
    const auto dataFor = [&](int run) {
        const fs::path folder = dir_ / ("files" + std::to_string(run));
        fs::create_directories(folder);
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete on disk before a creation reads it.
        std::ofstream(folder / "drawing.txt") << "drawing of run " << run << '\n';
        std::ofstream(folder / "notes.txt") << std::string(3000 + run, 'n');
        std::string json = R"({"documentID": "R)" + std::to_string(run) + R"(", "items": [)";
        for (int i = 0; i < 300; ++i)
            json += std::string(i ? "," : "") + R"({"itemID": "P-)" + std::to_string(i) +
                    R"(", "makeBuy": "buy", "isTopLevel": "yes", "revisionID": ")" +
                    std::to_string(run) +
                    R"(", "billOfMaterial": [{"billOfMaterialItemID": "P-0",)" +
                    R"( "itemQuantity": "2"}]})";
        // The attachment has a bare name. This fixture leaves the working directory alone and the
        // creation is given no base, so drawing.txt has to be found beside data.json.
        json += R"(], "attachments": [{"file": "drawing.txt", "description": "run )" +
                std::to_string(run) + R"("}]})";
        std::ofstream(folder / "data.json") << json;
        return folder;
    };
    const auto create = [&](const fs::path& folder, const fs::path& tmp, int threads,
                            const std::string& output, Watch* watch) {
        Options options(plintary_options_new(), plintary_options_free);
        plintary_options_set(options.get(), "tmpdir", tmp.c_str());
        plintary_options_set(options.get(), "threads", std::to_string(threads).c_str());
        if (watch != nullptr) plintary_options_set_progress(options.get(), &Watch::Progress, watch);
        // Both paths get names of their own because files and source keep only pointers to them,
        // which must hold until the call returns.
        const std::string data = (folder / "data.json").string();
        const std::string notes = (folder / "notes.txt").string();
        const char* files[] = {notes.c_str()};
        plintary_source source{};
        source.kind = PLINTARY_STREAM_PATH;
        source.path = data.c_str();
        return plintary_create_with(&source, nullptr, files, 1, output.c_str(), options.get(),
                                    nullptr);
    };
    const auto read = [](const std::string& package, const fs::path& tmp, Watch* watch,
                         std::string& tree) {
        Options options(plintary_options_new(), plintary_options_free);
        plintary_options_set(options.get(), "tmpdir", tmp.c_str());
        if (watch != nullptr) plintary_options_set_progress(options.get(), &Watch::Progress, watch);
        Collected out;
        const plintary_sink sink = out.Sink();
        const HRESULT hr = plintary_read_with(package.c_str(), options.get(), &sink);
        // Every creation gives its stored files new names, so the trees compare equal only with
        // these replaced. The text is taken over on failure as well, so callers look at the code
        // first.
        tree = WithoutRandomNames(out.text);
        return hr;
    };

    constexpr int kThreads = 8;
    constexpr int kRounds = 2;
    // Each run's package read alone, and the shared packages' trees.
    std::vector<std::string> alone(kThreads * kRounds);
    // This loop runs before any thread starts, so a failure can end the test here, and alone is
    // only read from then on.
    for (int run = 0; run < kThreads * kRounds; ++run) {
        const std::string package = Path(("alone" + std::to_string(run) + ".dwf").c_str());
        ASSERT_EQ(create(dataFor(run), dir_, 0, package, nullptr), S_OK)
            << plintary_last_error_message() << ": " << plintary_last_error_detail();
        ASSERT_EQ(read(package, dir_, nullptr, alone[run]), S_OK) << plintary_last_error_message();
    }
    std::string sharedTree;
    ASSERT_EQ(read(Path("a.dwf"), dir_, nullptr, sharedTree), S_OK);

    std::atomic<int> mismatches{0};
    std::atomic<int> misplacedProgress{0};
    std::atomic<int> leftBehind{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const fs::path tmp = dir_ / ("tmp" + std::to_string(t));
            fs::create_directories(tmp);
            for (int round = 0; round < kRounds; ++round) {
                // Gives each thread its own two numbers, from 0 to 15: thread 3 has runs 6 and 7.
                // No two threads share an output package or a place in alone.
                const int run = t * kRounds + round;
                // The package is named apart from the one made alone, so that both exist and
                // neither creation writes over the other.
                const std::string package = Path(("side" + std::to_string(run) + ".dwf").c_str());
                Watch created;
                Watch readBack;
                Watch readShared;
                std::string tree;
                std::string shared;
                // The chain stops at the first failure, so a run adds one mismatch at most and no
                // package is read that wasn't made. The reads left out make no progress calls, so
                // one failed creation shows up in misplacedProgress as well.
                if (create(dir_ / ("files" + std::to_string(run)), tmp, t % 3, package, &created) !=
                        S_OK ||
                    read(package, tmp, &readBack, tree) != S_OK || tree != alone[run] ||
                    read(Path("a.dwf"), tmp, &readShared, shared) != S_OK || shared != sharedTree)
                    ++mismatches;
                for (const Watch* watch : {&created, &readBack, &readShared})
                    if (watch->elsewhere || watch->calls == 0) ++misplacedProgress;
                // Counted apart from the mismatches, so that a file left in the folder isn't taken
                // for a wrong tree.
                if (!fs::is_empty(tmp)) ++leftBehind;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(misplacedProgress.load(), 0);
    EXPECT_EQ(leftBehind.load(), 0);
}

// Two parties that each wait, inside a run, until the other is inside its own: they meet
// only when neither run waits for the other to end.
class Meeting {
public:
    // Answers whether the other came before the wait ran out.
    bool Arrive() {
        std::unique_lock<std::mutex> hold(lock_);
        ++arrived_;
        met_.notify_all();
        // The wait gives up the lock, which lets the other party in. The second to arrive finds
        // the count at 2 and returns at once. If the runs took turns, the first would wait its 30
        // seconds and answer false, and the test would fail instead of hanging.
        return met_.wait_for(hold, std::chrono::seconds(30), [&] { return arrived_ >= 2; });
    }

private:
    std::mutex lock_;
    std::condition_variable met_;
    // The count isn't set back, so a Meeting serves for one meeting only.
    int arrived_ = 0;
};

// A party to the meeting: its run's progress callback arrives once, at the first call that
// comes from inside the run (a read tells of its first items, a creation of its files).
struct Party {
    Meeting& meeting;
    // Keeps a party from arriving twice. A second arrival by the same run would bring the count to
    // 2 and pass for the other party.
    bool arrived = false;
    bool met = false;
    static int Progress(void* state, int, uint64_t done, uint64_t total) {
        auto& self = *static_cast<Party*>(state);
        // A call with both numbers at 0 doesn't count as coming from inside the run, so the
        // callback waits for one that has progress to tell.
        const bool inside = done != 0 || total != 0;
        if (inside && !self.arrived) {
            self.arrived = true;
            // Blocks inside the callback, which holds this party's run open until the other run
            // has got as far or the wait is over.
            self.met = self.meeting.Arrive();
        }
        return 0;
    }
};

TEST_F(ConcurrentRuns, ACreationAndAReadAreInsideTheirRunsAtOnce) {
    const fs::path file = dir_ / "notes.txt";
    std::ofstream(file) << "notes";
    Meeting meeting;
    Party creator{meeting};
    Party reader{meeting};
    // Starting as failures, these show a call that didn't get to store its result.
    HRESULT created = E_FAIL;
    HRESULT read = E_FAIL;
    std::thread creation([&] {
        Options options(plintary_options_new(), plintary_options_free);
        plintary_options_set_progress(options.get(), &Party::Progress, &creator);
        const std::string path = file.string();
        const char* files[] = {path.c_str()};
        // There is no data source, only a file to store. The string that Path returns lives until
        // the end of the full expression, so its pointer holds for the whole call.
        created = plintary_create_with(nullptr, nullptr, files, 1, Path("met.dwf").c_str(),
                                       options.get(), nullptr);
    });
    std::thread reading([&] {
        Options options(plintary_options_new(), plintary_options_free);
        plintary_options_set_progress(options.get(), &Party::Progress, &reader);
        Collected out;
        const plintary_sink sink = out.Sink();
        read = plintary_read_with(Path("a.dwf").c_str(), options.get(), &sink);
    });
    // Both threads are joined before their results are read, so the codes and the two parties need
    // no lock of their own.
    creation.join();
    reading.join();
    EXPECT_EQ(created, S_OK);
    EXPECT_EQ(read, S_OK);
    // Checked apart from the meeting: a party that didn't arrive had a run without a fitting
    // progress call, while one that arrived and didn't meet waited in vain.
    EXPECT_TRUE(creator.arrived && reader.arrived);
    // Both answers are needed. If the runs took turns, the later one would find the earlier
    // arrival still counted and answer true, and only the earlier one's answer would be false.
    EXPECT_TRUE(creator.met && reader.met);
}

}  // namespace
