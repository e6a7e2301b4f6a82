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
    int status;
    std::string out;
    std::string err;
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

inline bool HasPython() { return std::system("python3 -c 'import zipfile' >/dev/null 2>&1") == 0; }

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

    Outcome Run(const std::vector<std::string>& arguments) const {
        WriteFile(dir_ / "stdin", "");
        std::string command = "cd " + Quote(dir_.string()) + " && TMPDIR=" + Quote(temporary_.string()) +
                              " PLINTARY_REGISTRY=" + Quote((dir_ / "registry").string()) + " " + Quote(PLINTARY_CLI);
        for (const std::string& argument : arguments) command += " " + Quote(argument);
        command += " <stdin >stdout 2>stderr";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileText(dir_ / "stdout"), FileText(dir_ / "stderr")};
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
};

}  // namespace CliTest
