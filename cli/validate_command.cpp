// plintary validate: every finding a receiver can trip over in a package, or in an EDM
// JSON document before create makes a package of it, one line each (or as JSON). Exits 0
// without errors, 1 with errors, 2 for bad arguments.
#include "command_line.h"
#include "edm_json.h"
#include "inspect/validation.h"
#include "inspect_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace PlintaryCli {

namespace {

const char* const kUsage = "validate PACKAGE|--data EDM.json|- [--json]";

int RunValidate(const Arguments& given) {
    if (PrintsHelp(kValidateCommand, given)) return 0;
    Arguments arguments = given;
    const bool json = TakeFlag(arguments, "--json");
    const bool data = std::find(arguments.begin(), arguments.end(), "--data") != arguments.end();
    const CommandLine line = data ? ParseCommandLine(kValidateCommand, arguments, {{}, {"--data"}, {}})
                                  : ParseCommandLine(kValidateCommand, arguments, {{"PACKAGE"}, {}, {}});
    DWFInspect::Findings findings;
    Inspecting([&] {
        if (!data) {
            DWFInspect::ValidatePackage(line.positional[0], findings);
            return;
        }
        const std::string path = line.Option("--data");
        if (path == "-") {
            DWFJson::JsonFileSource input(stdin);
            DWFJson::JsonSpoolingSource source(input);
            DWFInspect::ValidateData(source, "standard input", std::string(), findings);
            return;
        }
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
        if (!file) throw UsageError("cannot read " + path + ": " + std::strerror(errno));
        DWFJson::JsonFileSource source(file.get());
        const size_t slash = path.find_last_of('/');
        DWFInspect::ValidateData(source, path, slash == std::string::npos ? std::string() : path.substr(0, slash + 1),
                                 findings);
    });
    if (json) {
        DWFJson::JsonFileSink sink(stdout);
        DWFJson::JsonWriter writer(sink);
        DWFInspect::WriteFindingsJson(findings, writer);
        FinishOutput(writer);
    } else {
        const std::string text = DWFInspect::FindingsText(findings);
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
            throw std::runtime_error(std::string("cannot write standard output: ") + std::strerror(errno));
    }
    return findings.ErrorCount() == 0 ? 0 : 1;
}

}  // namespace

const Command kValidateCommand = {"validate", kUsage, RunValidate};

}  // namespace PlintaryCli
