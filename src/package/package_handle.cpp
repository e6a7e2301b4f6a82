/*
 * Opens a package once and serves bounded reads at explicit offsets from it. Open hands out a
 * handle only after the file has proved to be a regular one, with its size recorded.
 * PackageFileSource adds a position of its own on top of ReadAt, so several sources can read
 * through one handle independently.
 */
#include "package/package_handle.h"

#include "util/dwf_error.h"
#include "util/dwf_result.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>

namespace DWFReader {

using DWF::DwfResult;

std::shared_ptr<const PackageHandle> PackageHandle::Open(const DWFUtil::String& path) {
    const std::string_view name = path.NarrowView();
    std::shared_ptr<PackageHandle> handle(new (std::nothrow) PackageHandle());
    if (!handle) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    const int opened = handle->file_.Open(std::string(name).c_str());
    if (opened != 0) throw DWF::SystemFailure(DwfResult::FILE_OPEN_Error, name, opened);
    Platform::ReadOnlyFile::Kind kind = Platform::ReadOnlyFile::Other;
    const int status = handle->file_.Status(kind, handle->size_);
    if (status != 0) throw DWF::SystemFailure(DwfResult::FILE_OPEN_Error, name, status);
    // A folder or a pipe would not do as a package.
    if (kind == Platform::ReadOnlyFile::Directory)
        throw DWF::SystemFailure(DwfResult::FILE_OPEN_Error, name, EISDIR);
    if (kind != Platform::ReadOnlyFile::Regular)
        throw DWF::DwfError(DwfResult::FILE_OPEN_Error, std::string(name) + ": not a regular file");
    return handle;
}

size_t PackageHandle::ReadAt(uint64_t offset, unsigned char* buffer, size_t count) const {
    if (offset >= size_) return 0;
    // The check above keeps the subtraction from wrapping. For a size of 1000, an offset of 900
    // and a count of 200, 100 bytes are asked for.
    const auto wanted = static_cast<size_t>(std::min<uint64_t>(count, size_ - offset));
    size_t read = 0;
    const int error = file_.ReadAt(offset, buffer, wanted, read);
    if (error != 0) throw DWF::SystemFailure(DwfResult::File_Read_Error, std::string_view(), error);
    return read;
}

size_t PackageFileSource::Read(unsigned char* buffer, size_t capacity) {
    const size_t n = file_.ReadAt(position_, buffer, capacity);
    // Advances by what was really read; when ReadAt throws, the position stays where it was.
    position_ += n;
    return n;
}

}  // namespace DWFReader
