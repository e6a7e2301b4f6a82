// plintary diff: what changed between two revisions, each a package or an EDM JSON
// document, as the lines of a change order (or as JSON). Exits as diff(1) does: 0 when
// they are equal, 1 when they differ, 2 on trouble.
#include "com_client.h"
#include "command_line.h"
#include "edm_json.h"
#include "inspect/diff_report.h"
#include "inspect_support.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace PlintaryCli {

namespace {

const char* const kUsage = "diff A B [--json]";

int Compare(const Arguments& given) {
    Arguments arguments = given;
    const bool json = TakeFlag(arguments, "--json");
    const CommandLine line = ParseCommandLine(kDiffCommand, arguments, {{"A", "B"}, {}, {}});
    std::unique_ptr<DWFInspect::TreeSource> before;
    std::unique_ptr<DWFInspect::TreeSource> after;
    Inspecting([&] {
        before = std::make_unique<DWFInspect::TreeSource>(line.positional[0]);
        after = std::make_unique<DWFInspect::TreeSource>(line.positional[1]);
    });
    DWFJson::JsonFileSink sink(stdout);
    bool differ = false;
    if (json) {
        DWFJson::JsonWriter writer(sink);
        writer.StartArray();
        DWFInspect::DiffJsonSink changes(writer);
        differ = DWFInspect::DiffTrees(*before, *after, changes);
        writer.EndArray();
        FinishOutput(writer);
    } else {
        DWFInspect::DiffTextSink changes(sink);
        differ = DWFInspect::DiffTrees(*before, *after, changes);
        const int error = changes.Error() != 0 ? changes.Error() : sink.Flush();
        if (error != 0) throw std::runtime_error(std::string("cannot write standard output: ") + std::strerror(error));
    }
    return differ ? 1 : 0;
}

// Every failure is trouble, bad arguments included.
int RunDiff(const Arguments& arguments) {
    if (PrintsHelp(kDiffCommand, arguments)) return 0;
    try {
        return Compare(arguments);
    } catch (const ComFailure& failure) {
        std::fprintf(stderr, "plintary: %s\n", FailureText(failure).c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "plintary: %s\n", failure.what());
    }
    return 2;
}

}  // namespace

const Command kDiffCommand = {"diff", kUsage, RunDiff};

}  // namespace PlintaryCli
