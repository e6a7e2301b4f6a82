/*
 * Funnels text, wide, narrow and raw writes into one call on the package writer, and keeps the
 * first refusal as the error while later writes are still attempted.
 */
#include "package/dwf_writer.h"

#include <cstring>
#include <string_view>

namespace DWFWriter {

int DwfResourceWriter::WriteData(const void* data, int length) {
    if (data == nullptr) return Ok;
    if (length < 0) {
        Fail();
        return WriteFailed;
    }
    return Write(data, static_cast<size_t>(length));
}

int DwfResourceWriter::WriteString(const DWFUtil::String& text) {
    const std::string_view utf8 = text.NarrowView();
    if (utf8.empty()) return Ok;
    return Write(utf8.data(), utf8.size());
}

int DwfResourceWriter::WriteWide(const DWFUtil::WideChar* text) {
    return WriteString(DWFUtil::String(text));
}

int DwfResourceWriter::WriteNarrow(const char* text) {
    if (text == nullptr || *text == '\0') return Ok;
    return Write(text, std::strlen(text));
}

int DwfResourceWriter::Write(const void* bytes, size_t length) {
    if (writer_.WriteBytes(bytes, length)) return Ok;
    Fail();
    return WriteFailed;
}

void DwfResourceWriter::Fail() {
    if (failed_) return;
    failed_ = true;
    error_ = writer_.LastError();
    // A negative length fails without the package writer being asked, so its last error may not be
    // a failure; the fallback code keeps Error() from reading as success.
    if (!error_.Failed()) error_ = DWF::DwfResult::File_Write_Error;
}

}  // namespace DWFWriter
