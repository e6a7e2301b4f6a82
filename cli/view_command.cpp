// plintary view: one self-contained HTML page of a package (the product tree, the tables,
// the page, the attachments, the findings and, with --against, the changes), written by
// the library's view.
#include "command_line.h"
#include "library_run.h"
#include "package_input.h"

#include <cerrno>
#include <cstdint>
#include <string>

namespace PlintaryCli {

namespace {

// Decimal bytes, optionally followed by K, M or G for binary multiples.
uint64_t SizeOf(const CommandLine& line, const char* option) {
    const std::string text = line.Value(option);
    uint64_t value = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value > (UINT64_MAX - 9) / 10) break;
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    const std::string unit = text.substr(i);
    const int shift = unit.empty()  ? 0
                      : unit == "K" ? 10
                      : unit == "M" ? 20
                      : unit == "G" ? 30
                                    : -1;
    if (i == 0 || shift < 0 || value > (UINT64_MAX >> shift))
        throw UsageError("view: --" + std::string(option) +
                         " wants a size (such as 512K or 4M), not " + text);
    return value << shift;
}

std::string LastPart(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

int RunView(const CommandLine& line) {
    plintary::Options options = RunOptions();
    for (const char* size : {"max-file", "max-embedded"})
        if (line.Has(size)) options.set(size, std::to_string(SizeOf(line, size)));
    options.set("name", LastPart(line.arguments[0]));
    const std::string output = line.Has("output") ? line.Value("output") : "-";
    const std::string package = PackagePath(line.arguments[0]);
    const std::string older = line.Has("against") ? PackagePath(line.Value("against")) : "";
    if (!older.empty()) {
        options.set("against", older);
        options.set("against-name", LastPart(line.Value("against")));
    }
    // Replaced only by the whole page.
    plintary::view(package, plintary::Sink::path(output), options);
    return 0;
}

}  // namespace PlintaryCli
