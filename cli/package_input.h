// The package (or, for diff and table, the EDM JSON document) a command reads. The
// container is read by seeking, and what the file holds is told by its first bytes, so
// what comes through a pipe (PACKAGE "-" for standard input, or a path that names a pipe,
// such as /dev/stdin or <(...)) is first copied into the run's folder; a file is read
// where it is.
#pragma once

#include <cstdio>
#include <string>

namespace PlintaryCli {

// The path to open for the argument. Throws UsageError when standard input is a terminal,
// std::runtime_error when the copy fails ("cannot read standard input: reason").
std::string PackagePath(const std::string& argument);

// Opens an input document (create --data, validate --data) for reading. A file that
// cannot be opened, or a folder, is a failure of the run, not of the arguments: throws
// std::runtime_error "cannot read PATH: reason".
std::FILE* OpenDocument(const std::string& path);

// The text with the path of each copy PackagePath made replaced by what the copy was made
// of ("standard input", the pipe's path), so that messages name what the user gave.
std::string ShownAsGiven(std::string text);

}  // namespace PlintaryCli
