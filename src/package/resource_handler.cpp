/*
 * Feeds resources from memory, from a file or from a serialized XML object into a package through
 * a DwfResourceWriter. Each write method obtains its own writer from GetResourceWriter, pushes the
 * content through it, records the outcome with SetError and answers whether it succeeded. The file
 * variant has a separate Open step, which WriteContent runs itself when no stream is open yet.
 */
#include "package/resource_handler.h"

#include <cerrno>
#include <filesystem>

#include "package/dwf_writer.h"
#include "util/dwf_error.h"
#include "xml/xml_writer.h"

#include <new>

namespace DWFWriter {

using DWF::DwfResult;
using DWFUtil::String;

namespace {
// Accepts both separators, whatever the platform, and takes the later one: in "a\b/c.txt" that is
// the slash at 3. Negative when there is neither.
int LastSeparator(const String& path) {
    const int slash = path.FindLast('/');
    const int backslash = path.FindLast('\\');
    return slash > backslash ? slash : backslash;
}
}  // namespace

String FileNameOfPath(const String& path) {
    const int separator = LastSeparator(path);
    return separator < 0 ? path : path.Substring(static_cast<uint32_t>(separator + 1));
}

// The folder part is removed first, so that a dot in it does not count: "v1.2/readme" has no
// extension. The last dot decides, so "a.tar.gz" gives "gz".
String ExtensionOfPath(const String& path) {
    const String name = FileNameOfPath(path);
    const int dot = name.FindLast('.');
    return dot < 0 ? String() : name.Substring(static_cast<uint32_t>(dot + 1));
}

ResourceHandler::ResourceHandler(const String& role, const String& mime)
    : role_(role), mime_(mime) {}

ResourceHandler::ResourceHandler(const String& name, const String& extension, const String& role,
                                 const String& mime)
    : role_(role), mime_(mime), name_(name), extension_(extension) {}

// Null as long as writer_ is not set, so callers test the result. The caller owns the writer it
// gets.
std::unique_ptr<DwfResourceWriter> ResourceHandler::GetResourceWriter() const {
    if (writer_ == nullptr) return nullptr;
    DwfResourceWriter* resourceWriter = new (std::nothrow) DwfResourceWriter(*writer_);
    if (resourceWriter == nullptr) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    return std::unique_ptr<DwfResourceWriter>(resourceWriter);
}

bool ResourceHandler::WriteXmlObject(const DWFXmlObjects::XmlObject& object) {
    const std::unique_ptr<DwfResourceWriter> out = GetResourceWriter();
    if (!out) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    {
        // The inner block ends the XML writer, after its flush, before the error of the output
        // beneath it is read.
        DWFXmlObjects::XmlWriter writer(*out);
        object.Serialize(writer);
        writer.Flush();
    }
    SetError(out->Error());
    return !out->Failed();
}

// Only the pointer is kept, so the caller's bytes must stay in place until WriteContent is done.
MemoryResourceHandler::MemoryResourceHandler(const unsigned char* data, size_t size,
                                             const String& title, const String& extension,
                                             const String& role, const String& mime)
    : ResourceHandler(role, mime), data_(data), size_(size) {
    SetTitle(title);
    SetExtension(extension);
}

bool MemoryResourceHandler::WriteContent() {
    std::unique_ptr<DwfResourceWriter> out = GetResourceWriter();
    if (!out) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    const size_t kChunk = 1 << 20;
    // A size of 2.5 MiB goes out as 1, 1 and 0.5 MiB, and a failed piece stops the loop before the
    // next. With a size of 0 nothing is written.
    for (size_t done = 0; done < size_ && !out->Failed(); done += kChunk) {
        const size_t n = size_ - done < kChunk ? size_ - done : kChunk;
        out->Write(reinterpret_cast<const char*>(data_) + done, n);
    }
    SetError(out->Error());
    return !out->Failed();
}

// For "maps/site.dwf" the title becomes "site.dwf", extension included, and the extension "dwf".
FileResourceHandler::FileResourceHandler(const String& path, const String& role, const String& mime)
    : ResourceHandler(role, mime), path_(path) {
    SetTitle(FileNameOfPath(path));
    SetExtension(ExtensionOfPath(path));
}

// Only regular files are stored: opening a pipe or a device for reading could block for
// ever, and a directory has no bytes.
DWF::DwfError FileResourceHandler::Open() {
    stream_.Reset();
    namespace fs = std::filesystem;
    std::error_code status;
    // The error_code overload reports a failed lookup through status instead of throwing.
    const fs::file_status file = fs::status(fs::u8path(path_.NarrowView()), status);
    const std::string_view path = path_.NarrowView();
    DWF::DwfError failure;
    if (status) failure = DWF::SystemFailure(DwfResult::FILE_OPEN_Error, path, status.value());
    else if (fs::is_directory(file))
        failure = DWF::SystemFailure(DwfResult::FILE_OPEN_Error, path, EISDIR);
    else if (!fs::is_regular_file(file))
        failure =
            DWF::DwfError(DwfResult::FILE_OPEN_Error, std::string(path) + ": not a regular file");
    if (!failure.Failed()) {
        stream_ = DWFUtil::ComRef<DWFUtil::FileIStream>::Adopt(
            DWFUtil::FileIStream::Create(path_, DWFUtil::FileIStream::ReadExisting));
        if (!stream_->IsOpen()) {
            failure = DWF::SystemFailure(DwfResult::FILE_OPEN_Error, path, errno);
            stream_.Reset();
        }
    }
    // Stored on success too, which replaces the error of an earlier attempt.
    SetError(failure);
    return failure;
}

bool FileResourceHandler::WriteContent() {
    // Uses the stream of an earlier Open if there is one. When opening fails here, Open has
    // already recorded the reason.
    if (!stream_ && Open().Failed()) return false;
    std::unique_ptr<DwfResourceWriter> out = GetResourceWriter();
    if (!out) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);

    static const ULONG kChunk = 64 * 1024;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kChunk]);
    if (!buffer) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    DWF::DwfError error;
    for (;;) {
        ULONG read = 0;
        if (FAILED(stream_->Read(buffer.get(), kChunk, &read))) {
            error = DWF::SystemFailure(DwfResult::File_Read_Error, path_.NarrowView(), errno);
            break;
        }
        // A successful read of 0 bytes marks the end of the file; a short read just goes round
        // again.
        if (read == 0) break;
        if (out->Write(buffer.get(), read) != 0) {
            error = out->Error();
            break;
        }
    }
    // The stream has been read to its end or has failed, so it is dropped; another WriteContent
    // opens the file afresh and starts at its first byte.
    stream_.Reset();
    SetError(error);
    return !error.Failed();
}

}  // namespace DWFWriter
