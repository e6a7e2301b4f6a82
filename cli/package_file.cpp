/*
 * Wraps the package reader so that its DwfError failures leave as ResultFailure. The constructor
 * opens the reader that the other methods share, and each call into it goes through Reporting. An
 * absent entry that the reader signals by a return value is turned into a ResultFailure here.
 */
#include "package_file.h"

#include "parsing_run.h"

namespace PlintaryCli {

namespace {

using DWFUtil::String;

// The reader's codes reach the user as the component would report them.
template <class Operation>
decltype(auto) Reporting(Operation operation) {
    try {
        return operation();
    } catch (const DWF::DwfError& failure) {
        // Only DwfError is translated; other exceptions pass through unchanged.
        throw ResultFailure(failure);
    }
}

}  // namespace

PackageFile::PackageFile(const std::string& path) {
    Reporting([&] {
        reader_ = std::make_unique<DWFReader::DwfReader>(String::FromUtf8(path), String());
    });
}

std::string PackageFile::EntryCopy(const std::string& entry) {
    const String path = Reporting([&] { return reader_->ExtractEntry(String::FromUtf8(entry)); });
    // Here absence shows as an empty path, not as an exception.
    if (path.IsEmpty()) throw ResultFailure(DWF::DwfError(DWF::DwfResult::File_Not_In_DWF, entry));
    return std::string(path.NarrowView());
}

void PackageFile::RequireEntry(const std::string& entry) {
    if (!Reporting([&] { return reader_->HasFile(String::FromUtf8(entry)); }))
        throw ResultFailure(DWF::DwfError(DWF::DwfResult::File_Not_In_DWF, entry));
}

uint64_t PackageFile::EntrySize(const std::string& entry) {
    DWFReader::EntryInfo info;
    const DWF::DwfResult::Enum found =
        Reporting([&] { return reader_->GetFileInfo(String::FromUtf8(entry), info); });
    // The reader's own code is passed on, so a result other than File_Not_In_DWF keeps its
    // meaning.
    if (found != DWF::DwfResult::Success) throw ResultFailure(DWF::DwfError(found, entry));
    return info.uncompressedSize;
}

void PackageFile::CopyEntry(const std::string& entry, std::FILE* destination,
                            const std::string& destinationName) {
    Reporting([&] { reader_->CopyEntry(String::FromUtf8(entry), destination, destinationName); });
}

}  // namespace PlintaryCli
