/*
 * Carries stream reads, writes and seeks over to a stdio FILE, and opens or creates files by path.
 * Create keeps whatever OpenFile returns, so a failed open shows up later as E_FAIL from each
 * operation or through IsOpen. The stream owns its FILE and closes it when the last Release
 * destroys the object.
 */
#include "util/file_istream.h"

#include "util/dwf_error.h"
#include "util/dwf_result.h"

#include <new>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

namespace DWFUtil {

FILE* OpenFile(const String& path, const char* mode) {
    if (path.IsEmpty()) return nullptr;
#if defined(_WIN32)
    const WideString widePath = path.ToWide();
    const WideString wideMode = String(mode).ToWide();
    return _wfopen(widePath.c_str(), wideMode.c_str());
#else
    return std::fopen(path.Narrow(), mode);
#endif
}

bool CreateNewFile(const String& path) {
    if (path.IsEmpty()) return false;
#if defined(_WIN32)
    // The system C library has no exclusive mode for fopen.
    const int descriptor = _wopen(path.ToWide().c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                                  _S_IREAD | _S_IWRITE);
    if (descriptor < 0) return false;
    _close(descriptor);
    return true;
#else
    // The x makes the open fail when the name exists, so the check and the creation are one step
    // and no existing file is emptied.
    FILE* file = std::fopen(path.Narrow(), "wbx");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
#endif
}

FileIStream* FileIStream::Create(const String& path, int mode) {
    FileIStream* stream = new (std::nothrow) FileIStream(path);
    if (stream == nullptr) throw DWF::DwfError(DWF::DwfResult::Out_Of_Memory_Error);
    // Every mode but ReadExisting opens with "w+b", which creates the file or empties the one
    // already there.
    stream->file_ = OpenFile(path, mode == ReadExisting ? "rb" : "w+b");
    return stream;
}

FileIStream::~FileIStream() {
    if (file_ != nullptr) std::fclose(file_);
}

HRESULT FileIStream::Read(void* buffer, ULONG count, ULONG* read) {
    if (file_ == nullptr) return E_FAIL;
    // Reading at the end succeeds with a count of 0, and keeps doing so until a successful Seek
    // clears the end-of-file flag.
    if (std::feof(file_)) {
        if (read != nullptr) *read = 0;
        return S_OK;
    }
    const size_t n = std::fread(buffer, 1, count, file_);
    if (read != nullptr) *read = static_cast<ULONG>(n);
    if (n == 0 && std::ferror(file_)) return E_FAIL;
    return S_OK;
}

HRESULT FileIStream::Write(const void* data, ULONG count, ULONG* written) {
    if (file_ == nullptr) return E_FAIL;
    const size_t n = std::fwrite(data, 1, count, file_);
    if (written != nullptr) *written = static_cast<ULONG>(n);
    if (n == 0 && count != 0 && std::ferror(file_)) return E_FAIL;
    return S_OK;
}

HRESULT FileIStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // The origin is checked first because it indexes kWhence, and the && chain below skips the
    // lookup and the seek once ok is false.
    bool ok = file_ != nullptr && origin <= 2;
#if defined(_WIN32)
    ok = ok && _fseeki64(file_, move.QuadPart, kWhence[origin]) == 0;
    const long long position = ok ? _ftelli64(file_) : -1;
#else
    ok = ok && fseeko(file_, static_cast<off_t>(move.QuadPart), kWhence[origin]) == 0;
    const long long position = ok ? static_cast<long long>(ftello(file_)) : -1;
#endif
    if (!ok || position < 0) {
        if (newPosition != nullptr) newPosition->QuadPart = 0;
        return E_FAIL;
    }
    if (newPosition != nullptr) newPosition->QuadPart = static_cast<ULONGLONG>(position);
    return S_OK;
}

}  // namespace DWFUtil
