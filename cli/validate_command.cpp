// plintary validate: every finding a receiver can trip over in a package, or in an EDM
// JSON document before create makes a package of it, one line each (or as JSON). Exits 0
// without errors, 1 with errors, 2 for bad arguments.
#include "command_line.h"
#include "library_run.h"
#include "package_batch.h"
#include "package_input.h"

#include <unistd.h>

#include <cstdio>

namespace PlintaryCli {

namespace {

// The EDM JSON document of --data: "-" is standard input.
size_t ValidateDocument(const std::string& path, plintary::Options& options) {
    options.set("input", "data");
    if (path == "-") {
        options.set("name", "standard input");
        return plintary::validate(plintary::Source::fd(STDIN_FILENO), StandardOutputSink(),
                                  options);
    }
    // Told as the command line tells an input it cannot read, before the run reads it.
    std::fclose(OpenDocument(path));
    return plintary::validate(plintary::Source::path(path), StandardOutputSink(), options);
}

size_t ValidatePackage(const std::string& path, plintary::Options& options) {
    options.set("input", "package");
    return plintary::validate(plintary::Source::path(path), StandardOutputSink(), options);
}

}  // namespace

int RunValidate(const CommandLine& line) {
    const bool data = line.Has("data");
    if (data == !line.arguments.empty())
        throw UsageError("validate: give a PACKAGE or --data EDM.json, one of them");
    if (!data && NamesManyPackages(line.arguments)) return ValidateMany(line);
    const bool json = line.Has("json");
    plintary::Options options = RunOptions();
    if (json) options.set("json", "1");
    const size_t errors = data ? ValidateDocument(line.Value("data"), options)
                               : ValidatePackage(PackagePath(line.arguments[0]), options);
    if (json) EndLine();
    return errors == 0 ? 0 : 1;
}

}  // namespace PlintaryCli
