// plintary catalog: many packages into a catalogue in SQLite or PostgreSQL, through the
// catalogue's own library and C entry (plintary/catalog.h), one line per package as it is
// done. Exits 1 when any package failed.
#include "command_line.h"
#include "commands.h"
#include "library_failure.h"
#include "package_batch.h"
#include "standard_output.h"

#include <plintary/catalog.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace PlintaryCli {

namespace {

// Told as a failure of the component, with its code.
[[noreturn]] void CatalogFailure() {
    throw std::runtime_error(CodedText(plintary_catalog_last_error_code(),
                                       plintary_catalog_last_error_message(),
                                       plintary_catalog_last_error_detail()));
}

struct Closer {
    void operator()(plintary_catalog* catalog) const { plintary_catalog_close(catalog); }
};

// Each outcome reaches standard output at once, so that a reader follows the run; a write
// that fails ends it.
int PrintOutcome(void* context, const char* path, plintary_catalog_outcome outcome,
                 const char* message) {
    auto* error = static_cast<int*>(context);
    std::string line = path;
    switch (outcome) {
        case PLINTARY_CATALOG_OK: line += ": ok\n"; break;
        case PLINTARY_CATALOG_SKIPPED: line += ": skipped\n"; break;
        case PLINTARY_CATALOG_FAILED: line += std::string(": failed: ") + message + "\n"; break;
    }
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() ||
        std::fflush(stdout) != 0) {
        *error = errno != 0 ? errno : EIO;
        return 1;
    }
    return 0;
}

}  // namespace

int RunCatalog(const CommandLine& line) {
    const unsigned workers = WorkersOf(line);
    plintary_catalog* opened = nullptr;
    if (FAILED(plintary_catalog_open(line.arguments[0].c_str(), &opened))) CatalogFailure();
    const std::unique_ptr<plintary_catalog, Closer> catalog(opened);
    std::vector<const char*> inputs;
    for (size_t i = 1; i < line.arguments.size(); ++i) inputs.push_back(line.arguments[i].c_str());
    int outputError = 0;
    plintary_catalog_counts counts{};
    if (FAILED(plintary_catalog_add(catalog.get(), inputs.data(), inputs.size(), workers,
                                    line.Has("recursive") ? 1 : 0, PrintOutcome, &outputError,
                                    &counts)))
        CatalogFailure();
    if (outputError != 0) StandardOutputFailed(outputError);
    return counts.failed == 0 ? 0 : 1;
}

}  // namespace PlintaryCli
