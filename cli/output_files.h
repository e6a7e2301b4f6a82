// The command line's own writes (standard output, a package read from a pipe into the run's
// folder) and their failure, which messages give as "cannot write WHAT: reason".
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace PlintaryCli {

class OutputError : public std::runtime_error {
public:
    OutputError(const std::string& what, int error);
    int Error() const { return error_; }

private:
    int error_;
};

// Writes all the bytes, going on after a short write or an interrupted one; 0 or the errno.
int WriteAll(int fd, const void* bytes, size_t size);

}  // namespace PlintaryCli
