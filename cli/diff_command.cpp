// plintary diff: what changed between two revisions, each a package or an EDM JSON
// document, as the lines of a change order (or as JSON). Exits as diff(1) does: 0 when
// they are equal, 1 when they differ, 2 on trouble.
#include "com_client.h"
#include "command_line.h"
#include "edm_json.h"
#include "inspect/diff_report.h"
#include "failures.h"
#include "package_input.h"
#include "structure/flat_diff.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace PlintaryCli {

namespace {

int CompareTotals(const DWFInspect::TreeSource& before, const DWFInspect::TreeSource& after,
                  bool json, DWFJson::JsonFileSink& sink) {
    const DWFStructure::ProductStructure beforeStructure(before.Root());
    const DWFStructure::ProductStructure afterStructure(after.Root());
    bool differ = false;
    if (json) {
        DWFJson::JsonWriter writer(sink);
        writer.StartArray();
        DWFStructure::TotalChangeJson changes(writer);
        differ = DWFStructure::DiffTotals(beforeStructure, afterStructure, changes);
        writer.EndArray();
        FinishOutput(writer);
    } else {
        DWFStructure::TotalChangeText changes(sink);
        differ = DWFStructure::DiffTotals(beforeStructure, afterStructure, changes);
        const int error = changes.Error() != 0 ? changes.Error() : sink.Flush();
        if (error != 0) throw OutputError("standard output", error);
    }
    return differ ? 1 : 0;
}

int Compare(const CommandLine& line) {
    const bool json = line.Has("json");
    if (line.arguments[0] == "-" && line.arguments[1] == "-")
        throw UsageError("diff: only one of A and B can be - (standard input)");
    std::unique_ptr<DWFInspect::TreeSource> before;
    std::unique_ptr<DWFInspect::TreeSource> after;
    before = std::make_unique<DWFInspect::TreeSource>(PackagePath(line.arguments[0]));
    after = std::make_unique<DWFInspect::TreeSource>(PackagePath(line.arguments[1]));
    DWFJson::JsonFileSink sink(stdout);
    if (line.Has("flat")) return CompareTotals(*before, *after, json, sink);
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
    } catch (...) {
        const int status = ReportFailure();
        return status == -SIGPIPE ? status : 2;
    }
}

}  // namespace PlintaryCli
