// A package archive made in memory from entries stored as they are (no compression), with
// the package header in front, for the targets that put fuzzed bytes into a package.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace PlintaryFuzz {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, bytes

std::string StoredPackage(const ZipEntries& entries);

}  // namespace PlintaryFuzz
