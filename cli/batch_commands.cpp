// validate and table over many packages (several arguments, or a folder), by the library's
// many-package runs: each package read on workers, the output in the order the packages
// were named, each part named by its package; a package that cannot be read is reported
// and the others go on.
#include "library_run.h"
#include "output_files.h"
#include "package_batch.h"
#include "package_input.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace PlintaryCli {

namespace {

// The arguments as the library reads them: what comes through a pipe copied first.
struct Inputs {
    std::vector<std::string> paths;
    bool copied = false;  // some path is a copy, which the output must call by its name
};

Inputs InputsOf(const CommandLine& line) {
    Inputs inputs;
    for (const std::string& argument : line.arguments) {
        inputs.paths.push_back(PackagePath(argument));
        inputs.copied = inputs.copied || ShownAsGiven(inputs.paths.back()) != inputs.paths.back();
    }
    return inputs;
}

void SetBatchOptions(const CommandLine& line, plintary::Options& options) {
    options.set("jobs", std::to_string(WorkersOf(line)));
    if (line.Has("recursive")) options.set("recursive", "1");
}

// Standard output, or, when the output names copies, a document given to standard output
// whole once it is complete, each copy called by what it was made of.
class BatchOutput {
public:
    explicit BatchOutput(bool copied) : copied_(copied) {}

    plintary::Sink Sink() {
        return copied_ ? plintary::Sink::string(document_) : StandardOutputSink();
    }

    // Hands the document out; throws OutputError.
    void Finish() {
        const std::string shown = ShownAsGiven(document_);
        if (std::fwrite(shown.data(), 1, shown.size(), stdout) != shown.size() ||
            std::fflush(stdout) != 0)
            throw OutputError("standard output", errno);
    }

private:
    bool copied_;
    std::string document_;
};

}  // namespace

int ValidateMany(const CommandLine& line) {
    const bool json = line.Has("json");
    plintary::Options options = RunOptions();
    SetBatchOptions(line, options);
    if (json) options.set("json", "1");
    const Inputs inputs = InputsOf(line);
    BatchOutput out(inputs.copied);
    const size_t errors = plintary::validate_packages(inputs.paths, out.Sink(), options);
    out.Finish();
    if (json) EndLine();
    return errors > 0 ? 1 : 0;
}

int TableMany(const CommandLine& line, plintary::Options& options) {
    SetBatchOptions(line, options);
    const Inputs inputs = InputsOf(line);
    BatchOutput out(inputs.copied);
    const plintary::Sink failures = plintary::Sink::callback([](std::string_view told) {
        std::fprintf(stderr, "plintary: %s", ShownAsGiven(std::string(told)).c_str());
    });
    size_t failed = 0;
    try {
        failed = plintary::table_packages(inputs.paths, out.Sink(), &failures, options);
    } catch (const plintary::Error& failure) {
        // A walk of the structure that stopped ends the run with its reason alone.
        if (failure.code() == PLINTARY_E_Failure && !failure.detail().empty())
            throw std::runtime_error(failure.detail());
        throw;
    }
    out.Finish();
    return failed > 0 ? 1 : 0;
}

}  // namespace PlintaryCli
