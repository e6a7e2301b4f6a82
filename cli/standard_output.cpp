#include "standard_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace PlintaryCli {

namespace {

[[noreturn]] void WriteFailed(int error) {
    throw plintary::Error(
        PLINTARY_E_File_Write_Error,
        std::string("cannot write standard output: ") + std::strerror(error != 0 ? error : EIO),
        std::string());
}

}  // namespace

bool NamesStandardOutput(const std::string& path) {
    if (path == "-") return true;
    struct stat output {
    }, named{};
    return fstat(STDOUT_FILENO, &output) == 0 && stat(path.c_str(), &named) == 0 &&
           output.st_dev == named.st_dev && output.st_ino == named.st_ino;
}

void FlushStandardOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) WriteFailed(errno);
}

void PrintDocument(const std::string& document) {
    if (std::fwrite(document.data(), 1, document.size(), stdout) != document.size() ||
        std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0)
        WriteFailed(errno);
}

}  // namespace PlintaryCli
