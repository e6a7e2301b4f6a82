// The C entry's two jobs that are runs of the component's wrapper: creating a package from
// EDM data and files, and reading a package's EDM tree. Both throw Failure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace PlintaryCEntry {

// A creation run: the tree filled from the JSON document (empty: no EDM data), the files
// its attachments name stored (relative paths from baseDirectory, empty for the working
// directory), then the attached files; the package moved to output unless that is empty.
// Answers the document `plintary create` prints, without its final line feed. A failed run
// leaves no package.
std::string CreatePackage(std::string_view document, const std::string& baseDirectory,
                          const std::vector<std::string>& attached, const std::string& output);

// A parsing run: the package's EDM tree as the document `plintary read` prints, without
// its final line feed.
std::string ReadPackage(const std::string& package);

}  // namespace PlintaryCEntry
