// plintary read without --extract: the tree alone, read by the library's read
// (plintary_read_with) and streamed to standard output as it is written.
#pragma once

#include <string>

namespace PlintaryCli {

struct CommandLine;

// Reads the package at packagePath (a copy of a pipe's, see package_input.h); answers the
// exit status.
int ReadTree(const CommandLine& line, const std::string& packagePath);

}  // namespace PlintaryCli
