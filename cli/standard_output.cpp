/*
 * Sends text through stdio and turns a short or failed write into a plintary::Error. The writing
 * functions clear errno before they call stdio, so that the reason told is not one left by an
 * earlier call.
 */
#include "standard_output.h"

#include <plintary/plintary.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace PlintaryCli {

[[noreturn]] void StandardOutputFailed(int error) {
    throw plintary::Error(
        PLINTARY_E_File_Write_Error,
        std::string("cannot write standard output: ") + std::strerror(error != 0 ? error : EIO),
        std::string());
}

bool NamesStandardOutput(const std::string& path) {
    if (path == "-") return true;
    struct stat output {
    }, named{};
    // Device and inode together identify a file, so the file that the shell redirected output to
    // is recognised by its path.
    return fstat(STDOUT_FILENO, &output) == 0 && stat(path.c_str(), &named) == 0 &&
           output.st_dev == named.st_dev && output.st_ino == named.st_ino;
}

void FlushStandardOutput() {
    errno = 0;
    // The stream's error mark outlasts the write that set it, so an earlier failure is reported
    // here too; with errno at 0 the reason told is EIO's.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) StandardOutputFailed(errno);
}

void WriteStandardOutput(std::string_view bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        StandardOutputFailed(errno);
}

void EndStandardOutputLine() {
    errno = 0;
    if (std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0) StandardOutputFailed(errno);
}

void PrintDocument(const std::string& document) {
    WriteStandardOutput(document);
    EndStandardOutputLine();
}

}  // namespace PlintaryCli
