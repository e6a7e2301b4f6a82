// The files a package reader extracts: inside a directory of its own, made under the
// system's temporary directory with the prefix "dwf" on the first file, each under its
// entry's folder path and keeping its extension.
//
// Entry names come from the package, so only their plain folder and file names are
// used: empty, "." and ".." parts, drive letters ("C:") and server names ("\\server") are
// dropped, and nothing is ever made outside the directory. Two files for the same name
// get distinct paths (a number goes before the extension); the numbering of a name goes on
// where it stopped, so n files of one name cost n names tried, not n² / 2. RemoveAll
// deletes everything made, the latest first, so directories go after their contents; it
// allocates nothing, so a reader can always be destroyed when memory has run out.
#pragma once

#include "util/string.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace DWFReader {

class TemporaryFiles {
public:
    TemporaryFiles() = default;
    ~TemporaryFiles() { RemoveAll(); }
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;

    // A new, empty file for the entry. Throws Temp_Path_Error when the directory or a
    // folder cannot be made, Temp_File_Error when the file cannot.
    DWFUtil::String MakeFile(const DWFUtil::String& entryName);

    // The reader's directory; empty before the first file.
    const DWFUtil::String& Directory() const { return directory_; }
    // How many file names were tried so far: one per file while no names collide.
    uint64_t NamesTried() const { return namesTried_; }

    // Deletes every path made; one that stays is reported on the diagnostic channel.
    void RemoveAll() noexcept;

private:
    void MakeDirectory();
    std::string MakeFolder(const std::string& parent, const std::string& part);
    std::string MakeUniqueFile(const std::string& folder, const std::string& fileName);
    void Record(const std::string& path);

    DWFUtil::String directory_;
    // Every file and directory made, in the order made, as the paths the deletion takes.
    std::vector<std::filesystem::path> paths_;
    // Per folder and file name, the number the next file of that name tries first.
    std::unordered_map<std::string, int> nextNumber_;
    uint64_t namesTried_ = 0;
};

}  // namespace DWFReader
