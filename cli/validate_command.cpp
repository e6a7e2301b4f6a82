// plintary validate: every finding a receiver can trip over in a package, or in an EDM
// JSON document before create makes a package of it, one line each (or as JSON). Exits 0
// without errors, 1 with errors, 2 for bad arguments.
#include "com_client.h"
#include "command_line.h"
#include "edm_json.h"
#include "inspect/validation.h"
#include "inspect/package_list.h"
#include "package_batch.h"
#include "package_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace PlintaryCli {

namespace {

// The findings of the package, or of the document --data names.
void Validate(const CommandLine& line, DWFInspect::Findings& findings) {
    if (!line.Has("data")) {
        DWFInspect::ValidatePackage(PackagePath(line.arguments[0]), findings);
        return;
    }
    const std::string path = line.Value("data");
    if (path == "-") {
        DWFJson::JsonFileSource input(stdin);
        DWFJson::JsonSpoolingSource source(input);
        DWFInspect::ValidateData(source, "standard input", std::string(), findings);
        return;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenDocument(path), std::fclose);
    DWFJson::JsonFileSource source(file.get());
    const size_t slash = path.find_last_of('/');
    DWFInspect::ValidateData(source, path,
                             slash == std::string::npos ? std::string() : path.substr(0, slash + 1),
                             findings);
}

}  // namespace

int RunValidate(const CommandLine& line) {
    if (line.Has("data") == !line.arguments.empty())
        throw UsageError("validate: give a PACKAGE or --data EDM.json, one of them");
    if (!line.Has("data") && DWFInspect::NamesManyPackages(line.arguments))
        return ValidateMany(line);
    DWFInspect::Findings findings;
    Validate(line, findings);
    if (line.Has("json")) {
        DWFJson::JsonFileSink sink(stdout);
        DWFJson::JsonWriter writer(sink);
        DWFInspect::WriteFindingsJson(findings, writer);
        FinishOutput(writer);
    } else {
        const std::string text = DWFInspect::FindingsText(findings);
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0)
            throw OutputError("standard output", errno);
    }
    return findings.ErrorCount() == 0 ? 0 : 1;
}

}  // namespace PlintaryCli
