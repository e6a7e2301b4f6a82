/*
 * Converts between a GUID and its braced text. Both directions go through sixteen bytes in written
 * order and share one table of digit positions, so the field sizes matter only in ToBytes and
 * FromBytes. Reading checks the layout first, then the digits; the two public readers differ only
 * in the code they return for refused text.
 */
#include <plintary/com.h>

namespace {

// Two braces, four dashes and 32 digits.
constexpr int kTextLength = 38;  // without the terminator
// Where each of the sixteen bytes' two digits start, in GUID field order.
constexpr int kByteOffsets[16] = {1, 3, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 29, 31, 33, 35};
constexpr int kDashOffsets[4] = {9, 14, 19, 24};

// The GUID's bytes in the order they are written: the first three fields most significant
// byte first, then the eight trailing bytes.
void ToBytes(REFGUID guid, uint8_t bytes[16]) {
    // Shifts rather than a memory copy, so the host's byte order has no effect: 0x1CF2B120 gives
    // 1C, F2, B1, 20.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(guid.Data1 >> (24 - 8 * i));
    bytes[4] = static_cast<uint8_t>(guid.Data2 >> 8);
    bytes[5] = static_cast<uint8_t>(guid.Data2);
    bytes[6] = static_cast<uint8_t>(guid.Data3 >> 8);
    bytes[7] = static_cast<uint8_t>(guid.Data3);
    for (int i = 0; i < 8; ++i) bytes[8 + i] = guid.Data4[i];
}

GUID FromBytes(const uint8_t bytes[16]) {
    GUID guid{};
    for (int i = 0; i < 4; ++i) guid.Data1 = (guid.Data1 << 8) | bytes[i];
    guid.Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    guid.Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) guid.Data4[i] = bytes[8 + i];
    return guid;
}

int DigitValue(OLECHAR c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// Looks for an early terminator before touching the fixed positions, so a short text is not read
// past its end. The digits are left to ParseGuid.
bool HasLayout(LPCOLESTR text) {
    for (int i = 0; i < kTextLength; ++i)
        if (text[i] == 0) return false;
    if (text[kTextLength] != 0 || text[0] != u'{' || text[kTextLength - 1] != u'}') return false;
    for (int offset : kDashOffsets)
        if (text[offset] != u'-') return false;
    return true;
}

bool ParseGuid(LPCOLESTR text, GUID& guid) {
    if (text == nullptr || !HasLayout(text)) return false;
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i) {
        const int high = DigitValue(text[kByteOffsets[i]]);
        const int low = DigitValue(text[kByteOffsets[i] + 1]);
        if (high < 0 || low < 0) return false;
        // For example, "2B" gives 2 * 16 + 11 = 43.
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    guid = FromBytes(bytes);
    return true;
}

// Stores a zero GUID when the text is refused, null text included, so the caller's old value does
// not survive a failure.
HRESULT ParseInto(LPCOLESTR text, GUID* guid, HRESULT refusal) {
    if (guid == nullptr) return E_INVALIDARG;
    GUID parsed{};
    const bool ok = ParseGuid(text, parsed);
    *guid = parsed;
    return ok ? S_OK : refusal;
}

}  // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity) {
    // Nothing is written unless all 39 units fit.
    if (buffer == nullptr || capacity < kTextLength + 1) return 0;
    static const char kDigits[] = "0123456789ABCDEF";
    uint8_t bytes[16];
    ToBytes(guid, bytes);
    buffer[0] = u'{';
    for (int offset : kDashOffsets) buffer[offset] = u'-';
    for (int i = 0; i < 16; ++i) {
        buffer[kByteOffsets[i]] = static_cast<OLECHAR>(kDigits[bytes[i] >> 4]);
        buffer[kByteOffsets[i] + 1] = static_cast<OLECHAR>(kDigits[bytes[i] & 0xF]);
    }
    buffer[kTextLength - 1] = u'}';
    buffer[kTextLength] = 0;
    return kTextLength + 1;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
    return ParseInto(text, clsid, CO_E_CLASSSTRING);
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid) { return ParseInto(text, iid, E_INVALIDARG); }
