/*
 * Gathers everything written into one string and hands it back whole or copied into a caller's
 * buffer. Getting the text does not consume it, so each call starts again from the beginning.
 */
#include "util/io_handler.h"

#include <algorithm>
#include <cstring>

namespace DWFUtil {

int StringIOHandler::GetString(String& out) {
    out = content_;
    return Ok;
}

int StringIOHandler::GetWide(WideChar* buffer, int capacity) {
    if (buffer == nullptr || capacity < 1) return Unsupported;
    const WideString text = content_.ToWide();
    // One unit is kept for the terminator: with capacity 4, "ABCDE" comes back as "ABC" and a
    // zero, still with Ok.
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::char_traits<WideChar>::copy(buffer, text.data(), n);
    buffer[n] = 0;
    return Ok;
}

int StringIOHandler::GetNarrow(char* buffer, int capacity) {
    if (buffer == nullptr || capacity < 1) return Unsupported;
    const auto text = content_.NarrowView();
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return Ok;
}

int StringIOHandler::WriteString(const String& text) {
    content_ += text;
    return Ok;
}

int StringIOHandler::WriteWide(const WideChar* text) {
    content_ += String(text);
    return Ok;
}

int StringIOHandler::WriteNarrow(const char* text) {
    content_ += String(text);
    return Ok;
}

}  // namespace DWFUtil
