// The files a package reader extracts: inside a directory of its own, made under the
// system's temporary directory with the prefix "dwf" on the first file, each under its
// entry's folder path and keeping its extension.
//
// Entry names come from the package, so only their plain folder and file names are
// used: empty, "." and ".." parts, drive letters ("C:") and server names ("\\server") are
// dropped, and nothing is ever made outside the directory. Two files for the same name
// get distinct paths (a number goes before the extension). RemoveAll deletes everything
// made, the latest first, so directories go after their contents.
#pragma once

#include "util/string.h"

#include <string>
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
    // Every file and directory made, in the order made.
    const std::vector<DWFUtil::String>& Paths() const { return paths_; }

    // Deletes every path made; one that stays is reported on the diagnostic channel.
    void RemoveAll();

private:
    void MakeDirectory();
    std::string MakeFolder(const std::string& parent, const std::string& part);
    std::string MakeUniqueFile(const std::string& folder, const std::string& fileName);
    void Record(const std::string& path);

    DWFUtil::String directory_;
    std::vector<DWFUtil::String> paths_;
};

}  // namespace DWFReader
