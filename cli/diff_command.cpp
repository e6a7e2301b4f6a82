// plintary diff: what changed between two revisions, each a package or an EDM JSON
// document, as the lines of a change order (or as JSON). Exits as diff(1) does: 0 when
// they are equal, 1 when they differ, 2 on trouble.
#include "com_client.h"
#include "command_line.h"
#include "edm_json.h"
#include "inspect/diff_report.h"
#include "inspect_support.h"
#include "package_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace PlintaryCli {

namespace {

int Compare(const CommandLine& line) {
    const bool json = line.Has("json");
    if (line.arguments[0] == "-" && line.arguments[1] == "-")
        throw UsageError("diff: only one of A and B can be - (standard input)");
    std::unique_ptr<DWFInspect::TreeSource> before;
    std::unique_ptr<DWFInspect::TreeSource> after;
    Inspecting([&] {
        before = std::make_unique<DWFInspect::TreeSource>(PackagePath(line.arguments[0]));
        after = std::make_unique<DWFInspect::TreeSource>(PackagePath(line.arguments[1]));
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
        if (error != 0) throw OutputError("standard output", error);
    }
    return differ ? 1 : 0;
}

}  // namespace

// Every failure is trouble, bad arguments included.
int RunDiff(const CommandLine& line) {
    try {
        return Compare(line);
    } catch (const OutputError& failure) {
        // Whoever read the changes has gone: the common handler ends the run quietly.
        if (failure.Error() == EPIPE) throw;
        std::fprintf(stderr, "plintary: %s\n", failure.what());
    } catch (const ComFailure& failure) {
        std::fprintf(stderr, "plintary: %s\n", ShownAsGiven(FailureText(failure)).c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "plintary: %s\n", ShownAsGiven(failure.what()).c_str());
    }
    return 2;
}

}  // namespace PlintaryCli
