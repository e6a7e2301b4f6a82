// plintary extract: the bytes of one entry of a package, of this component's or another
// product's, into a file or onto standard output. The entry is streamed from the package;
// nothing else of it is read, so a package whose EDM document is broken still gives up
// its files.
#include "command_line.h"
#include "package_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace PlintaryCli {

namespace {

[[noreturn]] void CannotWrite(const std::string& what) {
    throw std::runtime_error("cannot write " + what + ": " + std::strerror(errno));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

void ToStandardOutput(PackageFile& package, const std::string& entry) {
    package.CopyEntry(entry, stdout);
    if (std::fflush(stdout) != 0) CannotWrite("standard output");
}

void ToFile(PackageFile& package, const std::string& entry, const std::string& path) {
    package.RequireEntry(entry);
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
    if (!out) CannotWrite(path);
    try {
        package.CopyEntry(entry, out.get());
    } catch (...) {
        out.reset();
        std::remove(path.c_str());
        throw;
    }
    if (std::fclose(out.release()) != 0) CannotWrite(path);
}

}  // namespace

int RunExtract(const CommandLine& line) {
    PackageFile package(line.arguments[0]);
    const std::string& entry = line.arguments[1];
    if (!line.Has("output"))
        ToStandardOutput(package, entry);
    else
        ToFile(package, entry, line.Value("output"));
    return 0;
}

}  // namespace PlintaryCli
