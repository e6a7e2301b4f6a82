// What the C entry's tests share: a test that runs in its own folder, the component's
// temporary directory below it, as the command line's tests do, and a sink that collects.
#pragma once

#include <plintary/plintary.h>

#include "cli/cli_process.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace CEntryTest {

// The working directory and TMPDIR are the test's while it runs and are given back when it
// ends, so that the next test makes its folder where this one found TMPDIR.
class InOwnFolder : public CliTest::CliProcess {
protected:
    void SetUp() override {
        CliProcess::SetUp();
        previous_ = std::filesystem::current_path();
        const char* temporary = std::getenv("TMPDIR");
        previousTemporary_ = temporary != nullptr ? temporary : "";
        std::filesystem::current_path(dir_);
        setenv("TMPDIR", temporary_.c_str(), 1);
        setenv("PLINTARY_REGISTRY", (dir_ / "registry").c_str(), 1);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        if (previousTemporary_.empty()) unsetenv("TMPDIR");
        else setenv("TMPDIR", previousTemporary_.c_str(), 1);
        CliProcess::TearDown();
    }

private:
    std::filesystem::path previous_;
    std::string previousTemporary_;
};

// A sink that collects what it is given.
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

}  // namespace CEntryTest
