// plintary extract: the bytes of one entry of a package, of this component's or another
// product's, into a file or onto standard output.
#include "parsing_run.h"
#include "command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace PlintaryCli {

namespace {

const char* const kUsage = "extract PACKAGE ENTRY [-o OUT]";

[[noreturn]] void CannotWrite(const char* what) {
    throw std::runtime_error(std::string("cannot write ") + what + ": " + std::strerror(errno));
}

void WriteToStandardOutput(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    char buffer[1 << 16];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        if (std::fwrite(buffer, 1, count, stdout) != count) {
            std::fclose(in);
            CannotWrite("standard output");
        }
    }
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) throw std::runtime_error("cannot read " + path);
    if (std::fflush(stdout) != 0) CannotWrite("standard output");
}

int RunExtract(const Arguments& arguments) {
    if (PrintsHelp(kExtractCommand, arguments)) return 0;
    const CommandLine line = ParseCommandLine(kExtractCommand, arguments, {{"PACKAGE", "ENTRY"}, {"-o"}, {}});
    const ParsingRun run(line.positional[0]);
    const std::string& entry = line.positional[1];
    if (line.Option("-o").empty())
        WriteToStandardOutput(run.EntryCopy(entry));
    else
        run.CopyEntry(entry, line.Option("-o"));
    return 0;
}

}  // namespace

const Command kExtractCommand = {"extract", kUsage, RunExtract};

}  // namespace PlintaryCli
