/*
 * Answers questions about single entries of a package through one reader, opened in the
 * constructor and kept until the object goes. Each call turns the UTF-8 entry name into the
 * reader's string type, and a missing entry becomes a DwfError that carries the name as given.
 */
#include "package_file.h"

namespace PlintaryCli {

using DWFUtil::String;

PackageFile::PackageFile(const std::string& path)
    : reader_(std::make_unique<DWFReader::DwfReader>(String::FromUtf8(path), String())) {}

std::string PackageFile::EntryCopy(const std::string& entry) {
    const String path = reader_->ExtractEntry(String::FromUtf8(entry));
    // An empty path is taken to mean that the package lacks the entry.
    if (path.IsEmpty()) throw DWF::DwfError(DWF::DwfResult::File_Not_In_DWF, entry);
    return std::string(path.NarrowView());
}

void PackageFile::RequireEntry(const std::string& entry) {
    if (!reader_->HasFile(String::FromUtf8(entry)))
        throw DWF::DwfError(DWF::DwfResult::File_Not_In_DWF, entry);
}

uint64_t PackageFile::EntrySize(const std::string& entry) {
    DWFReader::EntryInfo info;
    const DWF::DwfResult::Enum found = reader_->GetFileInfo(String::FromUtf8(entry), info);
    // Whatever result the reader gave is passed on, not just a missing entry.
    if (found != DWF::DwfResult::Success) throw DWF::DwfError(found, entry);
    return info.uncompressedSize;
}

void PackageFile::CopyEntry(const std::string& entry, std::FILE* destination,
                            const std::string& destinationName) {
    reader_->CopyEntry(String::FromUtf8(entry), destination, destinationName);
}

}  // namespace PlintaryCli
