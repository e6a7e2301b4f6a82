// validate and table over many packages (several arguments, or a folder): each package
// read on workers, the output in the order the packages were named, each part named by
// its package; a package that cannot be read is reported and the others go on.
#include "com_client.h"
#include "edm_json.h"
#include "inspect/table_export.h"
#include "inspect/tree_source.h"
#include "inspect/validation.h"
#include "failures.h"
#include "package_batch.h"
#include "package_batch_output.h"
#include "package_input.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace PlintaryCli {

namespace {

// Why the operation failed, as the command line says it of one package.
std::string FailureOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (...) {
        return FailureMessage();
    }
    return std::string();
}

std::vector<std::string> ReadablePaths(const CommandLine& line) {
    std::vector<std::string> paths;
    for (const std::string& package : PackagesOf(line)) paths.push_back(PackagePath(package));
    return paths;
}

void Print(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        throw OutputError("standard output", errno);
}

// The table's options as the command line checked them.
DWFInspect::TableOptions TableOptionsOf(const CommandLine& line) {
    DWFInspect::TableOptions options;
    options.root = line.Value("root");
    options.item = line.Value("item");
    options.leaves = line.Has("leaves");
    options.roots = line.Has("roots");
    options.initial = line.Has("initial");
    if (line.Has("depth")) options.depth = std::stoll(line.Value("depth"));
    if (line.Has("max-rows")) options.maxRows = std::stoull(line.Value("max-rows"));
    return options;
}

struct Validated {
    DWFInspect::Findings findings;
    std::string failure;
};

struct ReadTree {
    std::unique_ptr<DWFInspect::TreeSource> tree;
    std::string failure;
};

}  // namespace

int ValidateMany(const CommandLine& line) {
    const std::vector<std::string> paths = ReadablePaths(line);
    const bool json = line.Has("json");
    DWFJson::JsonFileSink sink(stdout);
    DWFJson::JsonWriter writer(sink);
    if (json) writer.StartArray();
    bool errors = false;
    InOrder<Validated>(
        paths.size(), WorkersOf(line),
        [&](size_t i) {
            Validated done;
            done.failure = FailureOf([&] { DWFInspect::ValidatePackage(paths[i], done.findings); });
            if (!done.failure.empty()) done.findings.Error(ShownAsGiven(paths[i]), done.failure);
            return done;
        },
        [&](size_t i, Validated& done) {
            const std::string package = ShownAsGiven(paths[i]);
            errors = errors || done.findings.ErrorCount() > 0;
            if (!json) return Print(PackageFindingsText(package, done.findings));
            writer.StartObject();
            writer.Key("package");
            writer.String(package);
            writer.Key("findings");
            DWFInspect::WriteFindingsJson(done.findings, writer);
            writer.EndObject();
        });
    if (json) {
        writer.EndArray();
        FinishOutput(writer);
    } else if (std::fflush(stdout) != 0) {
        throw OutputError("standard output", errno);
    }
    return errors ? 1 : 0;
}

int TableMany(const CommandLine& line) {
    DWFInspect::TableOf of{};
    DWFInspect::TableOfName(line.Value("of"), of);
    const DWFInspect::TableFormat format =
        line.Value("format") == "tsv" ? DWFInspect::TableFormat::Tsv : DWFInspect::TableFormat::Csv;
    const DWFInspect::TableOptions options = TableOptionsOf(line);
    const std::vector<std::string> paths = ReadablePaths(line);
    DWFJson::JsonFileSink out(stdout);
    bool failed = false, first = true;
    InOrder<ReadTree>(
        paths.size(), WorkersOf(line),
        [&](size_t i) {
            ReadTree read;
            read.failure =
                FailureOf([&] { read.tree = std::make_unique<DWFInspect::TreeSource>(paths[i]); });
            if (!read.failure.empty()) read.tree.reset();
            return read;
        },
        [&](size_t i, ReadTree& read) {
            const std::string package = ShownAsGiven(paths[i]);
            if (!read.tree) {
                std::fprintf(stderr, "plintary: %s: failed: %s\n", package.c_str(),
                             read.failure.c_str());
                failed = true;
                return;
            }
            PackageColumnSink sink(out, format, package, first);
            first = false;
            const int error = DWFInspect::WriteTable(read.tree->Root(), of, format, options, sink);
            if (error != 0) throw OutputError("standard output", error);
            read.tree.reset();
        });
    return failed ? 1 : 0;
}

}  // namespace PlintaryCli
