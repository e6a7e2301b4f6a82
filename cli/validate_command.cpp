// plintary validate: every finding a receiver can trip over in a package, or in an EDM
// JSON document before create makes a package of it, one line each (or as JSON). Exits 0
// without errors, 1 with errors, 2 for bad arguments.
#include "com_client.h"
#include "command_line.h"
#include "edm_json.h"
#include "inspect/package_list.h"
#include "package_batch.h"
#include "package_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace PlintaryCli {

namespace {

size_t ValidateDocument(const std::string& path, bool json, DWFJson::JsonSink& sink) {
    if (path == "-") {
        DWFJson::JsonFileSource input(stdin);
        DWFJson::JsonSpoolingSource source(input);
        return PlintaryClient::ValidateData(source, "standard input", std::string(), json,
                                            StandardOutput(sink));
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenDocument(path), std::fclose);
    DWFJson::JsonFileSource source(file.get());
    const size_t slash = path.find_last_of('/');
    return PlintaryClient::ValidateData(
        source, path, slash == std::string::npos ? std::string() : path.substr(0, slash + 1), json,
        StandardOutput(sink));
}

}  // namespace

int RunValidate(const CommandLine& line) {
    const bool data = line.Has("data");
    if (data == !line.arguments.empty())
        throw UsageError("validate: give a PACKAGE or --data EDM.json, one of them");
    if (!data && DWFInspect::NamesManyPackages(line.arguments)) return ValidateMany(line);
    const bool json = line.Has("json");
    DWFJson::JsonFileSink sink(stdout);
    const size_t errors = data ? ValidateDocument(line.Value("data"), json, sink)
                               : PlintaryClient::ValidatePackage(PackagePath(line.arguments[0]),
                                                                 json, StandardOutput(sink));
    if (json) EndJsonLine();
    return errors == 0 ? 0 : 1;
}

}  // namespace PlintaryCli
