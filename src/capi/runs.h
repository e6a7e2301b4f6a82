// The C entry's two jobs that are runs of the component's wrapper: creating a package from
// EDM data and files, and reading a package's EDM tree. Both throw Failure.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace PlintaryCEntry {

// A creation run: the tree filled from the JSON document (empty: no EDM data), the files
// its attachments name stored (relative paths from baseDirectory, empty for the working
// directory), then the attached files; the package moved to output unless that is empty.
// deliver is given the document `plintary create` prints, without its final line feed,
// before the package is put at output: should it throw, output stays as it was. A failed
// run leaves no package.
void CreatePackage(std::string_view document, const std::string& baseDirectory,
                   const std::vector<std::string>& attached, const std::string& output,
                   const std::function<void(const std::string& result)>& deliver);

// A parsing run: the package's EDM tree as the document `plintary read` prints, without
// its final line feed.
std::string ReadPackage(const std::string& package);

}  // namespace PlintaryCEntry
