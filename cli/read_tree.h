// plintary read: the tree, read by the library's read (plintary_read_with) and streamed to
// standard output as it is written; with --extract the library extracts the stored files
// as well and lists them in the document.
#pragma once

#include <string>

namespace PlintaryCli {

struct CommandLine;

// Reads the package at packagePath (a copy of a pipe's, see package_input.h); answers the
// exit status.
int ReadTree(const CommandLine& line, const std::string& packagePath);

}  // namespace PlintaryCli
