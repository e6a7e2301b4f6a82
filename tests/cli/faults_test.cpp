// Nothing lost on faults: paths that lead nowhere, what read --extract finds in its
// folder, a damaged section descriptor, a full file system under -o (a small tmpfs, when
// the test runs as root), the file-size limit, a result that cannot be written, SIGKILL,
// SIGTERM, SIGINT and SIGHUP sent while a command works, and the folders killed runs left.
#include "cli/cli_process.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using namespace CliTest;
using Json = nlohmann::json;

// Bytes that deflate cannot make smaller, so that a package is as large as its files.
std::string Noise(size_t size, uint32_t seed = 12345) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    return bytes;
}

// Waits, without a time limit of its own, until the condition holds or the process has
// ended; answers whether the condition held. A stuck test is ended by ctest's timeout.
template <class Condition>
bool AwaitWhileRunning(pid_t pid, Condition condition) {
    for (;;) {
        if (condition()) return true;
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            info.si_pid == pid)
            return condition();
        std::this_thread::yield();
    }
}

class CliFaults : public CliProcess {
protected:
    void TearDown() override {
        if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
        CliProcess::TearDown();
    }

    // Mounts a tmpfs of this size at dir_/name; false (with the reason) when that cannot
    // be done here.
    bool MountSmallFileSystem(const std::string& name, const std::string& size, std::string& why) {
        if (geteuid() != 0) {
            why = "not root: no tmpfs can be mounted for a full file system";
            return false;
        }
        const fs::path point = dir_ / name;
        fs::create_directories(point);
        if (mount("tmpfs", point.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) {
            why = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return false;
        }
        mounted_ = point.string();
        return true;
    }

    // Starts plintary in the test's directory, stdin from `input` (a path) and stdout and
    // stderr into files; answers its process id.
    pid_t Start(const std::vector<std::string>& arguments, const std::string& input = "/dev/null",
                const std::string& output = "stdout") {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (dir_ / output).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> words = {PLINTARY_CLI};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(&word[0]);
        argv.push_back(nullptr);
        std::vector<std::string> settings = {"TMPDIR=" + temporary_.string(),
                                             "PLINTARY_REGISTRY=" + (dir_ / "registry").string()};
        std::vector<char*> envp;
        for (std::string& setting : settings) envp.push_back(&setting[0]);
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (std::strncmp(*variable, "TMPDIR=", 7) != 0) envp.push_back(*variable);
        envp.push_back(nullptr);
        const std::string here = fs::current_path().string();
        fs::current_path(dir_);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        fs::current_path(here);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        return pid;
    }

    // The process's end, as a shell reports it: 128 + N when signal N ended it.
    int Wait(pid_t pid) {
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        return StatusOf(status);
    }

    // The run's own folder, once the component has made the file in it.
    bool RunFolderHas(const std::string& suffix) const {
        std::error_code error;
        for (const auto& folder : fs::directory_iterator(temporary_, error))
            for (const auto& file : fs::directory_iterator(folder.path(), error)) {
                const std::string name = file.path().filename().string();
                if (name.size() >= suffix.size() &&
                    name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                    return true;
            }
        return false;
    }

    // Whether the folder holds a file whose name begins with the prefix.
    static bool Holds(const fs::path& folder, const std::string& prefix) {
        std::error_code error;
        for (const auto& file : fs::directory_iterator(folder, error))
            if (file.path().filename().string().rfind(prefix, 0) == 0) return true;
        return false;
    }

    std::vector<std::string> Listing(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& file : fs::directory_iterator(folder))
            names.push_back(file.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Makes the folder look as if nothing had changed in it for two minutes.
    static void Age(const fs::path& folder) {
        fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::minutes(2));
    }

    // The run folders in TMPDIR.
    std::vector<fs::path> RunFolders() const {
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(temporary_))
            if (entry.path().filename().string().rfind("plintary-", 0) == 0)
                folders.push_back(entry.path());
        return folders;
    }

    // Starts create on EDM data that comes through a FIFO, which it waits on once its
    // folder has the package in it; answers its process id and the FIFO's descriptor.
    std::pair<pid_t, int> StartWaitingCreate(const std::string& fifo, const std::string& out) {
        fs::remove(dir_ / fifo);
        EXPECT_EQ(mkfifo((dir_ / fifo).c_str(), 0600), 0);
        const size_t before = RunFolders().size();
        const pid_t pid = Start({"create", "--data", fifo, "-o", out});
        const int fd = open((dir_ / fifo).c_str(), O_WRONLY);
        EXPECT_GE(fd, 0);
        const std::string start = R"({"items": [{"itemID": "P-1"},)";
        EXPECT_EQ(write(fd, start.data(), start.size()), static_cast<ssize_t>(start.size()));
        EXPECT_TRUE(AwaitWhileRunning(pid, [&] {
            std::error_code error;
            size_t packages = 0;
            for (const auto& folder : fs::directory_iterator(temporary_, error))
                for (const auto& file : fs::directory_iterator(folder.path(), error))
                    if (file.path().string().find("_Gorvex.dwf") != std::string::npos) ++packages;
            return packages > before;
        }));
        return {pid, fd};
    }

    std::string mounted_;
};

// Every path a command is given must lead somewhere: no folder is made on the way.
TEST_F(CliFaults, APathIntoAMissingFolderIsAnErrorNamingIt) {
    WriteFile(dir_ / "note.txt", "a note");
    const Outcome made = Run({"create", "--attach", "note.txt", "-o", "note.dwf"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string entry = Json::parse(made.out).at("files")[0].at("entry");
    fs::create_directories(dir_ / "folder");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"create", "--attach", "note.txt", "-o", "missing/out.dwf"},
         1,
         "cannot write missing/out.dwf: No such file or directory"},
        {{"create", "--attach", "note.txt", "-o", "folder"},
         1,
         "cannot write folder: Is a directory"},
        {{"extract", "note.dwf", entry, "-o", "missing/note.txt"},
         1,
         "cannot write missing/note.txt: No such file or directory"},
        {{"read", "note.dwf", "--extract", "missing/files"},
         1,
         "cannot make missing/files: No such file or directory"},
        {{"create", "--data", "missing/edm.json"},
         2,
         "cannot read missing/edm.json: No such file or directory"},
        {{"read", "missing/note.dwf"},
         1,
         "FILE_OPEN_Error (0x80040204): missing/note.dwf: No such file or directory"},
    };
    for (const Case& c : cases) {
        const Outcome run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_EQ(run.err, "plintary: " + c.message + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir_ / "missing")) << c.message;
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << c.message;
    }
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

// read --extract writes only files it makes: a symbolic link or a file that has a stored
// file's name is left as it is, and the stored file takes the next free name.
TEST_F(CliFaults, ExtractionNeverFollowsALinkNorReplacesAFile) {
    WriteFile(dir_ / "a/notes.txt", "first notes");
    WriteFile(dir_ / "b/notes.txt", "second notes");
    WriteFile(dir_ / "plan.pdf", "the plan");
    const Outcome made = Run({"create", "--attach", "a/notes.txt", "--attach", "b/notes.txt",
                              "--attach", "plan.pdf", "-o", "p.dwf"});
    ASSERT_EQ(made.status, 0) << made.err;
    WriteFile(dir_ / "elsewhere.txt", "not to be written");
    fs::create_directories(dir_ / "out");
    fs::create_symlink(dir_ / "elsewhere.txt", dir_ / "out/notes.txt");
    fs::create_symlink(dir_ / "nowhere", dir_ / "out/notes (2).txt");  // dangling
    WriteFile(dir_ / "out/plan.pdf", "an older plan");

    const Outcome run = Run({"read", "p.dwf", "--extract", "out"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json extracted = Json::parse(run.out).at("extracted");
    ASSERT_EQ(extracted.size(), 3u);
    EXPECT_EQ(extracted[0].at("path"), "out/notes (3).txt");
    EXPECT_EQ(extracted[1].at("path"), "out/notes (4).txt");
    EXPECT_EQ(extracted[2].at("path"), "out/plan (2).pdf");
    EXPECT_EQ(FileText(dir_ / "out/notes (3).txt"), "first notes");
    EXPECT_EQ(FileText(dir_ / "out/notes (4).txt"), "second notes");
    EXPECT_EQ(FileText(dir_ / "out/plan (2).pdf"), "the plan");
    EXPECT_EQ(FileText(dir_ / "elsewhere.txt"), "not to be written");
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "out/notes.txt"));
    EXPECT_EQ(FileText(dir_ / "out/plan.pdf"), "an older plan");
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

// A file system too small for the output: the old file stays as it was, and nothing is
// left on either file system.
TEST_F(CliFaults, AFullFileSystemUnderTheOutputLeavesTheOldFile) {
    std::string why;
    if (!MountSmallFileSystem("small", "1m", why)) GTEST_SKIP() << why;
    WriteFile(dir_ / "noise.bin", Noise(3 << 20));
    const Outcome made = Run({"create", "--attach", "noise.bin", "-o", "noise.dwf"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string entry = Json::parse(made.out).at("files")[0].at("entry");
    WriteFile(dir_ / "small/out.dwf", "the old package");
    WriteFile(dir_ / "small/noise.bin", "the old entry");
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"create", "--attach", "noise.bin", "-o", "small/out.dwf"},
         "cannot write small/out.dwf: No space left on device"},
        {{"extract", "noise.dwf", entry, "-o", "small/noise.bin"},
         "cannot write small/noise.bin: No space left on device"},
        {{"read", "noise.dwf", "--extract", "small/files"},
         "cannot write small/files/noise.bin: No space left on device"},
    };
    for (const Case& c : cases) {
        const Outcome run = Run(c.arguments);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_EQ(run.err, std::string("plintary: ") + c.message + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Listing(dir_ / "small"), (std::vector<std::string>{"noise.bin", "out.dwf"}))
            << c.message;
        EXPECT_EQ(FileText(dir_ / "small/out.dwf"), "the old package");
        EXPECT_EQ(FileText(dir_ / "small/noise.bin"), "the old entry");
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << c.message;
    }
}

// A write that the file-size limit stops while the EDM document is stored fails the run
// with the writer's code: no package, and never one without the document.
TEST_F(CliFaults, AWriteStoppedByTheFileSizeLimitFailsTheRunAndLeavesNoPackage) {
    // 1,000 items with a description of 1,000 random hex digits: about 500 KB deflated.
    const std::string noise = Noise(1000 * 1000);
    std::string items;
    for (size_t i = 0; i < 1000; ++i) {
        std::string description;
        for (size_t k = 0; k < 1000; ++k)
            description += "0123456789abcdef"[static_cast<unsigned char>(noise[i * 1000 + k]) % 16];
        if (i != 0) items += ", ";
        items += R"({"itemID": "P-)" + std::to_string(i) + R"(", "description": ")" + description +
                 R"("})";
    }
    WriteFile(dir_ / "items.json", R"({"items": [)" + items + "]}");
    // 400 blocks of 512 bytes: the header and the first entries fit, the document does not.
    const Outcome run = RunPipeline(
        "trap '' XFSZ; ulimit -f 400; \"$PLINTARY\" create --data items.json -o out.dwf\n");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(
        run.err.rfind(R"(plintary: File_Write_Error (0x80040206): TavroEDM\EDMdata.xml: )", 0), 0u)
        << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "out.dwf"));
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

// A section descriptor that is cut short or no XML fails read --extract like any damaged
// entry: one line with the code, exit 1, and nothing made is left, the folder it was to
// make, the files already extracted into one that was there and the run's folder.
TEST_F(CliFaults, ADamagedDescriptorFailsReadExtractAndLeavesNothing) {
    if (!HasPython()) GTEST_SKIP() << "no python3 to rewrite the package with";
    WriteFile(dir_ / "note.txt", "a note");
    const Outcome made = Run({"create", "--attach-record", "note.txt", "-o", "p.dwf"});
    ASSERT_EQ(made.status, 0) << made.err;
    // Every entry as it was but the descriptor, which becomes the first half of itself or
    // the given text.
    const std::string rewrite =
        "import sys, zipfile\n"
        "source = zipfile.ZipFile(sys.argv[1])\n"
        "with open(sys.argv[2], 'wb') as out:\n"
        "    out.write(b'(DWF V06.00)')\n"
        "    with zipfile.ZipFile(out, 'w') as package:\n"
        "        for info in source.infolist():\n"
        "            data = source.read(info)\n"
        "            if info.filename == 'TavroEDM\\\\descriptor.xml':\n"
        "                data = data[:len(data) // 2] if sys.argv[3] == 'half' else "
        "sys.argv[3].encode()\n"
        "            package.writestr(info, data)\n";
    fs::create_directories(dir_ / "kept");
    WriteFile(dir_ / "kept/old.txt", "was there");
    for (const char* descriptor : {"half", "hello", ""}) {
        SCOPED_TRACE(descriptor);
        ASSERT_TRUE(RunPython(rewrite, {"p.dwf", "bad.dwf", descriptor}));
        for (const char* folder : {"out", "kept"}) {
            const Outcome run = Run({"read", "--extract", folder, "bad.dwf"});
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_EQ(run.err.rfind("plintary: Invalid_XML_Content_Error (0x80040229): "
                                    "TavroEDM\\descriptor.xml",
                                    0),
                      0u)
                << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_TRUE(TemporaryDirectoryIsEmpty());
        }
        EXPECT_FALSE(fs::exists(dir_ / "out"));
        EXPECT_EQ(Listing(dir_ / "kept"), std::vector<std::string>{"old.txt"});
    }
}

// The file-size limit makes a write fail with EFBIG, as a full disk does: the command
// fails with the reason, takes back what it made and is not killed by SIGXFSZ.
TEST_F(CliFaults, TheFileSizeLimitFailsACommandInsteadOfKillingIt) {
    WriteFile(dir_ / "noise.bin", Noise(1 << 20));
    const Outcome made = Run({"create", "--attach", "noise.bin", "-o", "noise.dwf"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string entry = Json::parse(made.out).at("files")[0].at("entry");
    struct Case {
        const char* command;
        const char* start;  // of the error line
    };
    const Case cases[] = {
        {"create --attach noise.bin -o out.dwf", "plintary: File_Write_Error (0x80040206): "},
        {"read --extract files noise.dwf", "plintary: cannot write files/noise.bin: "},
        {"extract -o out.bin noise.dwf 'ENTRY'", "plintary: cannot write out.bin: "},
    };
    for (const Case& c : cases) {
        std::string command = c.command;
        const size_t at = command.find("ENTRY");
        if (at != std::string::npos) command.replace(at, 5, entry);
        SCOPED_TRACE(command);
        // 400 blocks of 512 bytes: less than the megabyte to be written.
        const Outcome run = RunPipeline("ulimit -f 400; \"$PLINTARY\" " + command + "\n");
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err.rfind(c.start, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("File too large\n"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir_ / "out.dwf"));
        EXPECT_FALSE(fs::exists(dir_ / "out.bin"));
        EXPECT_FALSE(fs::exists(dir_ / "files"));
        EXPECT_FALSE(Holds(dir_, ".out."));
        EXPECT_TRUE(TemporaryDirectoryIsEmpty());
    }
}

// create writes its result before it puts the package at OUT: a result that cannot be
// written fails the run and leaves OUT as it was, whether the package would have been
// renamed there or copied to another file system (when a tmpfs can be mounted).
TEST_F(CliFaults, AResultThatCannotBeWrittenLeavesTheOutputAsItWas) {
    WriteFile(dir_ / "note.txt", "a note");
    std::vector<std::string> outputs = {"out.dwf"};
    std::string why;
    if (MountSmallFileSystem("other", "16m", why)) outputs.push_back("other/out.dwf");
    for (const std::string& output : outputs) {
        SCOPED_TRACE(output);
        WriteFile(dir_ / output, "the old package");
        const Outcome run = Run({"create", "--attach", "note.txt", "-o", output}, "", "/dev/full");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "plintary: cannot write standard output: No space left on device\n");
        EXPECT_EQ(FileText(dir_ / output), "the old package");
        EXPECT_FALSE(Holds(fs::path(dir_ / output).parent_path(), ".out.dwf."));
        EXPECT_TRUE(TemporaryDirectoryIsEmpty());
    }
}

// A run's folder outlives a SIGKILL, but not the next run once it has been left for a
// minute: the next run takes its free lock and removes it. A live run's folder, however
// old, stays, and its run completes.
TEST_F(CliFaults, TheNextRunRemovesTheFolderOfAKilledRunButNotOfALiveOne) {
    const auto [killed, killedFifo] = StartWaitingCreate("killed.fifo", "killed.dwf");
    kill(killed, SIGKILL);
    EXPECT_EQ(Wait(killed), 128 + SIGKILL);
    close(killedFifo);
    const std::vector<fs::path> left = RunFolders();
    ASSERT_EQ(left.size(), 1u);

    const auto [live, liveFifo] = StartWaitingCreate("live.fifo", "live.dwf");
    std::vector<fs::path> folders = RunFolders();
    ASSERT_EQ(folders.size(), 2u);
    for (const fs::path& folder : folders) Age(folder);

    const Outcome next = Run({"create", "-o", "next.dwf"});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_FALSE(fs::exists(left[0]));
    ASSERT_EQ(RunFolders().size(), 1u);

    const std::string rest = R"({"itemID": "P-2"}]})";
    EXPECT_EQ(write(liveFifo, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    close(liveFifo);
    EXPECT_EQ(Wait(live), 0) << FileText(dir_ / "stderr");
    const Outcome read = Run({"read", "--compact", "live.dwf"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(Json::parse(read.out).at("items").size(), 2u);
    EXPECT_FALSE(fs::exists(dir_ / "killed.dwf"));
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

// Only a run's folder of this user, left for a minute with its lock file there and free,
// is removed; a held lock, a recent change, a missing lock file, a link, a name that is no
// run's and another user's folder (when the test runs as root) keep theirs.
TEST_F(CliFaults, ARunRemovesOnlyFoldersThatEndedRunsLeft) {
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {"plintary-left01", true},  {"plintary-held01", false}, {"plintary-young1", false},
        {"plintary-nolock", false}, {"plintary-link01", false}, {"plintary-fuzz.abcdef", false},
        {"plintary-other1", false},
    };
    for (const Case& c : cases) {
        fs::create_directories(temporary_ / c.name);
        WriteFile(temporary_ / c.name / "package.dwf", "left");
        if (std::string(c.name) != "plintary-nolock") WriteFile(temporary_ / c.name / ".lock", "");
    }
    // The link names a folder that would be removed, were it in TMPDIR itself.
    fs::create_directories(dir_ / "aside/plintary-target");
    WriteFile(dir_ / "aside/plintary-target/.lock", "");
    fs::remove_all(temporary_ / "plintary-link01");
    fs::create_directory_symlink(dir_ / "aside/plintary-target", temporary_ / "plintary-link01");
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown((temporary_ / "plintary-other1").c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown((temporary_ / "plintary-other1/.lock").c_str(), 65534, 65534), 0);
    }
    for (const Case& c : cases)
        if (std::string(c.name) != "plintary-young1") Age(temporary_ / c.name);
    Age(dir_ / "aside/plintary-target");
    const int held = open((temporary_ / "plintary-held01/.lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    const Outcome run = Run({"create", "-o", "p.dwf"});
    EXPECT_EQ(run.status, 0) << run.err;
    close(held);
    for (const Case& c : cases) {
        if (std::string(c.name) == "plintary-other1" && !root) continue;
        EXPECT_EQ(fs::exists(fs::symlink_status(temporary_ / c.name)), !c.removed) << c.name;
    }
    EXPECT_TRUE(fs::exists(dir_ / "aside/plintary-target/.lock"));
}

// SIGKILL while the package is copied to another file system: the path holds the old file
// or the complete new one, never a part.
TEST_F(CliFaults, AKilledCopyLeavesTheOldPackageOrTheNewOne) {
    std::string why;
    if (!MountSmallFileSystem("other", "256m", why)) GTEST_SKIP() << why;
    const std::string noise = Noise(48 << 20);
    WriteFile(dir_ / "noise.bin", noise);
    WriteFile(dir_ / "other/out.dwf", "the old package");
    const pid_t pid = Start({"create", "--attach", "noise.bin", "-o", "other/out.dwf"});
    const bool copying = AwaitWhileRunning(pid, [&] { return Holds(dir_ / "other", ".out.dwf."); });
    kill(pid, SIGKILL);
    const int status = Wait(pid);
    const std::string left = FileText(dir_ / "other/out.dwf");
    if (status == 128 + SIGKILL && copying) {
        EXPECT_EQ(left, "the old package");
    } else {
        ASSERT_EQ(status, 0) << FileText(dir_ / "stderr");
        EXPECT_EQ(left.rfind("(DWF V06.00)PK", 0), 0u);
        EXPECT_GT(left.size(), noise.size());
    }
    // The next run is not disturbed by what SIGKILL left.
    const Outcome again = Run({"create", "--attach", "noise.bin", "-o", "other/out.dwf"});
    EXPECT_EQ(again.status, 0) << again.err;
    const Outcome read = Run({"read", "other/out.dwf", "--extract", "files"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(FileText(dir_ / "files/noise.bin"), noise);
}

// A signal while create waits for its EDM data: the run's folder and the package in it
// go, the old output stays, and the process ends by the signal.
TEST_F(CliFaults, ASignalEndsCreateAndLeavesNothing) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove(dir_ / "edm.fifo");
        ASSERT_EQ(mkfifo((dir_ / "edm.fifo").c_str(), 0600), 0);
        WriteFile(dir_ / "out.dwf", "the old package");
        const pid_t pid = Start({"create", "--data", "edm.fifo", "-o", "out.dwf"});
        const int fifo = open((dir_ / "edm.fifo").c_str(), O_WRONLY);
        ASSERT_GE(fifo, 0);
        const std::string start = R"({"items": [{"itemID": "P-1"},)";
        ASSERT_EQ(write(fifo, start.data(), start.size()), static_cast<ssize_t>(start.size()));
        EXPECT_TRUE(AwaitWhileRunning(pid, [&] { return RunFolderHas("_Gorvex.dwf"); }));
        kill(pid, signal);
        EXPECT_EQ(Wait(pid), 128 + signal);
        close(fifo);
        EXPECT_TRUE(TemporaryDirectoryIsEmpty());
        EXPECT_EQ(FileText(dir_ / "out.dwf"), "the old package");
        EXPECT_FALSE(Holds(dir_, ".out.dwf."));
    }
}

// A signal while a package comes through a pipe, while an entry goes out through one, and
// while read writes its result after extracting: the run's folder, the partial copy and
// the extracted files go.
TEST_F(CliFaults, ASignalEndsReadingAndExtractingAndLeavesNothing) {
    WriteFile(dir_ / "noise.bin", Noise(4 << 20));
    std::string document = R"({"items": [)";
    for (int i = 0; i < 2000; ++i)
        document +=
            std::string(i == 0 ? "" : ",") + R"({"itemID": "P-)" + std::to_string(i) + "\"}";
    WriteFile(dir_ / "edm.json", document + "]}");
    const Outcome made =
        Run({"create", "--data", "edm.json", "--attach", "noise.bin", "-o", "noise.dwf"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string entry = Json::parse(made.out).at("files")[0].at("entry");
    const std::string package = FileText(dir_ / "noise.dwf");

    // The package arrives through a pipe that is held open half way.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"read", "-"}, {"info", "-"}, {"extract", "-", entry, "-o", "x.bin"}}) {
        SCOPED_TRACE(arguments[0]);
        fs::remove(dir_ / "in.fifo");
        ASSERT_EQ(mkfifo((dir_ / "in.fifo").c_str(), 0600), 0);
        // Opened for both, so that neither this open nor the child's waits for the other.
        const int fifo = open((dir_ / "in.fifo").c_str(), O_RDWR);
        ASSERT_GE(fifo, 0);
        const pid_t pid = Start(arguments, (dir_ / "in.fifo").string());
        ASSERT_EQ(write(fifo, package.data(), package.size() / 2),
                  static_cast<ssize_t>(package.size() / 2));
        EXPECT_TRUE(AwaitWhileRunning(pid, [&] { return RunFolderHas(".dwf"); }));
        kill(pid, SIGINT);
        EXPECT_EQ(Wait(pid), 128 + SIGINT);
        close(fifo);
        EXPECT_TRUE(TemporaryDirectoryIsEmpty());
        EXPECT_FALSE(fs::exists(dir_ / "x.bin"));
    }

    // The entry goes out through a pipe that nobody reads, so extract waits in its write.
    {
        ASSERT_EQ(mkfifo((dir_ / "out.fifo").c_str(), 0600), 0);
        const int reader = open((dir_ / "out.fifo").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        const pid_t pid = Start({"extract", "noise.dwf", entry}, "/dev/null", "out.fifo");
        EXPECT_TRUE(AwaitWhileRunning(pid, [&] { return !fs::is_empty(temporary_); }));
        kill(pid, SIGTERM);
        EXPECT_EQ(Wait(pid), 128 + SIGTERM);
        close(reader);
        EXPECT_TRUE(TemporaryDirectoryIsEmpty());
    }

    // read writes its result, more than a pipe holds, after extracting: interrupted there,
    // it takes the files it extracted back, and the folder it made for them.
    {
        fs::remove(dir_ / "out.fifo");
        ASSERT_EQ(mkfifo((dir_ / "out.fifo").c_str(), 0600), 0);
        const int reader = open((dir_ / "out.fifo").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        const pid_t pid =
            Start({"read", "noise.dwf", "--extract", "files"}, "/dev/null", "out.fifo");
        EXPECT_TRUE(AwaitWhileRunning(pid, [&] {
            std::error_code error;
            return fs::file_size(dir_ / "files/noise.bin", error) == (4u << 20);
        }));
        kill(pid, SIGTERM);
        EXPECT_EQ(Wait(pid), 128 + SIGTERM);
        close(reader);
        EXPECT_FALSE(fs::exists(dir_ / "files"));
        EXPECT_TRUE(TemporaryDirectoryIsEmpty());
    }
}

// A signal while an entry is written beside its output: the temporary file goes and the
// old file stays; had the entry been complete first, the new file is whole.
TEST_F(CliFaults, ASignalDuringAnOutputLeavesTheOldFileOrTheNewOne) {
    const std::string noise = Noise(64 << 20);
    WriteFile(dir_ / "noise.bin", noise);
    const Outcome made = Run({"create", "--attach", "noise.bin", "-o", "noise.dwf"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string entry = Json::parse(made.out).at("files")[0].at("entry");
    WriteFile(dir_ / "x.bin", "the old entry");
    const pid_t pid = Start({"extract", "noise.dwf", entry, "-o", "x.bin"});
    const bool writing = AwaitWhileRunning(pid, [&] { return Holds(dir_, ".x.bin."); });
    kill(pid, SIGTERM);
    const int status = Wait(pid);
    if (status == 128 + SIGTERM && writing) {
        EXPECT_EQ(FileText(dir_ / "x.bin"), "the old entry");
    } else {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(FileText(dir_ / "x.bin"), noise);
    }
    EXPECT_FALSE(Holds(dir_, ".x.bin."));
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

}  // namespace
