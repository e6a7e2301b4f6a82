// A package opened through the package layer itself, for the commands whose answer needs
// no EDM tree (info, extract): they read what they need and nothing more, and work on a
// package whose EDM document is broken or that another product wrote.
#pragma once

#include "package/dwf_reader.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace PlintaryCli {

class PackageFile {
public:
    // Throws the reader's failure when the file cannot be opened as a package.
    explicit PackageFile(const std::string& path);

    // The path of a temporary copy of the entry, valid while this object lives; throws
    // File_Not_In_DWF when the package has no such entry.
    std::string EntryCopy(const std::string& entry);
    // Throws File_Not_In_DWF when the package has no such entry.
    void RequireEntry(const std::string& entry);
    // The entry's size, uncompressed; throws File_Not_In_DWF when there is no such entry.
    uint64_t EntrySize(const std::string& entry);
    // Writes the entry's bytes to the open file, which messages call destinationName.
    void CopyEntry(const std::string& entry, std::FILE* destination,
                   const std::string& destinationName);

private:
    std::unique_ptr<DWFReader::DwfReader> reader_;
};

}  // namespace PlintaryCli
