// plintary table: one kind of element of a package's EDM tree, or one view of its product
// structure, as a table for spreadsheets, CSV or TSV, written by the library's table as
// the tree is walked.
#include "command_line.h"
#include "library_run.h"
#include "package_batch.h"
#include "package_input.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace PlintaryCli {

namespace {

// A count of decimal digits alone; UsageError for anything else.
uint64_t Count(const CommandLine& line, const char* option) {
    const std::string text = line.Value(option);
    uint64_t value = 0;
    bool digits = !text.empty();
    for (const char c : text) {
        digits = digits && c >= '0' && c <= '9' && value <= (UINT64_MAX - 9) / 10;
        if (digits) value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (!digits || value > static_cast<uint64_t>(INT64_MAX))
        throw UsageError("table: --" + std::string(option) + " wants a count, not " + text);
    return value;
}

// Sets the option to the value of --NAME, a value the library refuses being unknown.
void SetChoice(const CommandLine& line, const char* name, plintary::Options& options) {
    try {
        options.set(name, line.Value(name));
    } catch (const plintary::Error&) {
        throw UsageError("table: unknown --" + std::string(name) + " " + line.Value(name) +
                         line.NearestChoice(name));
    }
}

plintary::Options OptionsOf(const CommandLine& line) {
    plintary::Options options = RunOptions();
    if (!line.Has("of")) throw UsageError("table: missing --of");
    SetChoice(line, "of", options);
    if (!line.Value("format").empty()) SetChoice(line, "format", options);
    for (const char* text : {"root", "item"})
        if (line.Has(text)) options.set(text, line.Value(text));
    for (const char* flag : {"leaves", "roots", "initial"})
        if (line.Has(flag)) options.set(flag, "1");
    if (line.Has("depth")) options.set("depth", std::to_string(Count(line, "depth")));
    if (line.Has("max-rows")) {
        const uint64_t rows = Count(line, "max-rows");
        if (rows == 0) throw UsageError("table: --max-rows wants at least 1");
        options.set("max-rows", std::to_string(rows));
    }
    return options;
}

// The library's failures of a table run as the command line tells them: options that do
// not fit the kind (their message names the option) are bad arguments, and a walk of the
// structure that stopped says why.
[[noreturn]] void RethrowTableFailure(const plintary::Error& failure) {
    if (failure.code() == E_INVALIDARG && failure.message().rfind("--", 0) == 0)
        throw UsageError("table: " + failure.message());
    if (failure.code() == PLINTARY_E_Failure && !failure.detail().empty())
        throw std::runtime_error("table: " + failure.detail());
    throw failure;
}

// The library checks the options against the kind before it opens its input: a run on no
// input tells whether they fit, before any input is read.
void CheckOptions(const plintary::Options& options) {
    try {
        plintary::table(std::string(), plintary::Sink::callback([](std::string_view) {}), options);
    } catch (const plintary::Error& failure) {
        if (failure.code() == E_INVALIDARG) RethrowTableFailure(failure);
    }
}

}  // namespace

int RunTable(const CommandLine& line) {
    plintary::Options options = OptionsOf(line);
    CheckOptions(options);
    if (NamesManyPackages(line.arguments)) return TableMany(line, options);
    const std::string path = PackagePath(line.arguments[0]);
    try {
        plintary::table(path, StandardOutputSink(), options);
    } catch (const plintary::Error& failure) {
        RethrowTableFailure(failure);
    }
    return 0;
}

}  // namespace PlintaryCli
