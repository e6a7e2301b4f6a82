// Writes the module's generated sources, expanded from the interface table, into a folder:
// the type library's IDL (Plintary.idl), the registration scripts (registry/NNN.rgs), the
// resource lines that carry them into the module (registry_scripts.rc), and the public
// headers that describe the interfaces and the result codes to clients
// (include/plintary/interfaces.h and results.h).
#include "automation/public_headers.h"
#include "automation/registry_scripts.h"
#include "automation/type_library_idl.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) std::fprintf(stderr, "make_module_sources: cannot write %s\n", path.string().c_str());
    return static_cast<bool>(out);
}

// A path as a resource script's string: forward slashes, which the resource compiler takes
// on every host, with quotes and backslashes escaped.
std::string ResourcePath(const fs::path& path) {
    std::string text;
    for (char c : path.generic_string()) {
        if (c == '"' || c == '\\') text += '\\';
        text += c;
    }
    return "\"" + text + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_module_sources DIR\n");
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]);
    std::error_code error;
    fs::create_directories(folder / "registry", error);
    if (!error) fs::create_directories(folder / "include" / "plintary", error);
    if (error) {
        std::fprintf(stderr, "make_module_sources: cannot make %s\n", folder.string().c_str());
        return 1;
    }
    bool ok = WriteFile(folder / "Plintary.idl", DWFAutomation::TypeLibraryIdl());
    std::string resources =
        "// The registration scripts, generated from the interface table: do not edit.\n";
    for (const DWFAutomation::RegistryScript& script : DWFAutomation::RegistryScripts()) {
        const fs::path path = folder / "registry" / (std::to_string(script.number) + ".rgs");
        ok = WriteFile(path, script.text) && ok;
        resources += std::to_string(script.number) + " REGISTRY " + ResourcePath(path) + "\n";
    }
    ok = WriteFile(folder / "registry_scripts.rc", resources) && ok;
    ok = WriteFile(folder / "include" / "plintary" / "interfaces.h",
                   DWFAutomation::InterfacesHeader()) &&
         ok;
    ok = WriteFile(folder / "include" / "plintary" / "results.h", DWFAutomation::ResultsHeader()) &&
         ok;
    return ok ? 0 : 1;
}
