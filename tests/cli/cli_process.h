// Running the command line as a separate process, the way a user runs it, in a directory
// of the test's own that is also the component's temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace CliTest {

namespace fs = std::filesystem;

struct Outcome {
    int status;  // the exit status; 128 + N for a process ended by signal N
    std::string out;
    std::string err;
    std::string terminal;  // what went to the pseudo-terminal, for RunOnTerminal
};

inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const fs::path& path, const std::string& text) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Changes one byte in the middle of the entry's stored bytes, which the reader finds by its
// CRC (or as bad deflate data) only while it copies the entry.
inline void DamageEntry(const fs::path& package, const std::string& entry) {
    std::string bytes = FileText(package);
    const size_t name = bytes.find(entry);  // in the entry's local header, the first
    ASSERT_NE(name, std::string::npos) << entry;
    const auto field = [&](size_t at) {
        return size_t(uint8_t(bytes[at])) | size_t(uint8_t(bytes[at + 1])) << 8;
    };
    const size_t stored = field(name - 30 + 18);
    ASSERT_GT(stored, 2u) << entry;
    bytes[name + entry.size() + field(name - 2) + stored / 2] ^= 0x55;
    WriteFile(package, bytes);
}

inline bool HasPython() { return std::system("python3 -c 'import zipfile' >/dev/null 2>&1") == 0; }

inline int StatusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

class CliProcess : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/plintary_cli_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        temporary_ = dir_ / "tmp";
        fs::create_directories(temporary_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The settings every run has, for a shell command line.
    std::string Environment() const {
        return "TMPDIR=" + Quote(temporary_.string()) +
               " PLINTARY_REGISTRY=" + Quote((dir_ / "registry").string()) + " " +
               extraEnvironment_;
    }
    std::string CommandLine(const std::vector<std::string>& arguments) const {
        std::string command = Quote(PLINTARY_CLI);
        for (const std::string& argument : arguments) command += " " + Quote(argument);
        return command;
    }

    // Runs plintary with the input on stdin, stdout and stderr into files (or where
    // `output` sends stdout, as "/dev/full").
    Outcome Run(const std::vector<std::string>& arguments, const std::string& input = "",
                const std::string& output = "stdout") const {
        WriteFile(dir_ / "stdin", input);
        WriteFile(dir_ / "stdout", "");
        return RunInShell(Environment() + " " + CommandLine(arguments) + " <stdin >" + output +
                          " 2>stderr");
    }

    // Runs a shell command line in the test's directory, with the settings of every run and
    // $PLINTARY naming the program; stdout and stderr as for Run.
    Outcome RunPipeline(const std::string& script) const {
        WriteFile(dir_ / "script.sh", script);
        return RunInShell("PLINTARY=" + Quote(PLINTARY_CLI) + " " + Environment() +
                          " sh script.sh >stdout 2>stderr");
    }

    // Runs plintary with stdout, stderr or both on a pseudo-terminal, made by Python's pty;
    // what is not on the terminal goes into files as for Run.
    Outcome RunOnTerminal(const std::vector<std::string>& arguments, bool stdoutTerminal,
                          bool stderrTerminal) const {
        const std::string script =
            "import os, pty, subprocess, sys\nmaster, slave = pty.openpty()\nout = slave if "
            "sys.argv[1] == '1' else open('stdout', 'wb')\nerr = slave if sys.argv[2] == '1' else "
            "open('stderr', 'wb')\nchild = subprocess.Popen(sys.argv[3:], stdin=open('stdin', "
            "'rb'), stdout=out, stderr=err)\nos.close(slave)\nseen = b''\nwhile True:\n    "
            "try:\n        chunk = os.read(master, 65536)\n    except OSError:\n        break\n    "
            "if not chunk:\n        break\n    seen += chunk\nstatus = "
            "child.wait()\nopen('terminal', 'wb').write(seen)\nsys.exit(status if status >= 0 else "
            "128 - status)\n";
        WriteFile(dir_ / "terminal.py", script);
        WriteFile(dir_ / "stdin", "");
        WriteFile(dir_ / "stdout", "");
        WriteFile(dir_ / "stderr", "");
        std::string command = Environment() + " python3 terminal.py " +
                              (stdoutTerminal ? "1 " : "0 ") + (stderrTerminal ? "1 " : "0 ") +
                              CommandLine(arguments);
        Outcome outcome = RunInShell(command);
        outcome.terminal = FileText(dir_ / "terminal");
        return outcome;
    }

    // Runs a python3 script in the test's directory; true when it succeeded.
    bool RunPython(const std::string& script, const std::vector<std::string>& arguments) const {
        WriteFile(dir_ / "script.py", script);
        std::string command = "cd " + Quote(dir_.string()) + " && python3 script.py";
        for (const std::string& argument : arguments) command += " " + Quote(argument);
        return std::system(command.c_str()) == 0;
    }

    bool TemporaryDirectoryIsEmpty() const { return fs::is_empty(temporary_); }

    fs::path dir_;
    fs::path temporary_;
    std::string extraEnvironment_;  // more settings for the runs, "NAME=value ..."

private:
    Outcome RunInShell(const std::string& command) const {
        const int status = std::system(("cd " + Quote(dir_.string()) + " && " + command).c_str());
        return {StatusOf(status), FileText(dir_ / "stdout"), FileText(dir_ / "stderr"),
                std::string()};
    }
};

}  // namespace CliTest
