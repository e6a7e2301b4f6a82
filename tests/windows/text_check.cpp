// The Windows build's text conversions against the table the Linux tests use: the
// platform's wide text and the strings, with the system's BSTRs. Prints one line per
// converter, "ok ..." or "FAIL ..." with the first case it answers wrongly, and ends with
// TEXT-CHECK-DONE.
#include "platform/windows/wide_text.h"
#include "util/string.h"

#include "platform/utf_cases.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Counts failing converters rather than failing cases: each check returns at its first mismatch,
// so it adds at most one. main turns the total into the exit code.
int failures = 0;

std::string Hex(const std::string& bytes) {
    std::string out;
    // Room for two hex digits, the space and the terminator: the byte 0xC3 becomes "C3 ".
    char byte[4];
    // The element type has to be unsigned. A signed char holding 0xC3 would widen to a negative
    // int, print as FFFFFFC3 and be cut short by the buffer.
    for (const unsigned char c : bytes) {
        std::snprintf(byte, sizeof byte, "%02X ", c);
        out += byte;
    }
    return out;
}

std::string Hex(const std::u16string& units) {
    std::string out;
    char unit[8];
    for (const char16_t c : units) {
        std::snprintf(unit, sizeof unit, "%04X ", static_cast<unsigned>(c));
        out += unit;
    }
    return out;
}

// Both helpers copy unit by unit and convert nothing. wchar_t has 16 bits on Windows, so an
// unpaired surrogate passes through unchanged and the converter under test is the only code that
// can replace it.
std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
std::u16string Units(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

void CheckUtf8(const char* what, const std::function<std::u16string(const std::string&)>& convert) {
    for (const UtfCases::Utf8Case& c : UtfCases::Utf8()) {
        const std::u16string got = convert(c.in);
        if (got != UtfCases::Utf16Of(c.out)) {
            std::printf("FAIL %s of %s gives %s\n", what, Hex(c.in).c_str(), Hex(got).c_str());
            ++failures;
            return;
        }
    }
    std::printf("ok %s replaces each maximal ill-formed subpart of UTF-8 by U+FFFD\n", what);
}

void CheckUtf16(const char* what,
                const std::function<std::string(const std::u16string&)>& convert) {
    for (const UtfCases::Utf16Case& c : UtfCases::Utf16()) {
        const std::string got = convert(c.in);
        if (got != UtfCases::Utf8Of(c.out)) {
            std::printf("FAIL %s of %s gives %s\n", what, Hex(c.in).c_str(), Hex(got).c_str());
            ++failures;
            return;
        }
    }
    std::printf("ok %s replaces each unpaired surrogate by U+FFFD\n", what);
}

}  // namespace

int main() {
    CheckUtf8("WideFromUtf8",
              [](const std::string& in) { return Units(Platform::WideFromUtf8(in)); });
    CheckUtf8("String::FromUtf8",
              [](const std::string& in) { return Units(DWFUtil::String::FromUtf8(in).ToWide()); });
    CheckUtf8("NewBstrFromUtf8", [](const std::string& in) {
        const BSTR text = DWFUtil::NewBstrFromUtf8(in);
        // The length comes from SysStringLen instead of a search for a terminator, so a zero unit
        // inside the text is compared too. The units are copied out before the BSTR is freed.
        std::u16string units(text, text + SysStringLen(text));
        SysFreeString(text);
        return units;
    });
    CheckUtf8("String::ToBSTR", [](const std::string& in) {
        const BSTR text = DWFUtil::String::FromUtf8(in).ToBSTR();
        std::u16string units(text, text + SysStringLen(text));
        SysFreeString(text);
        return units;
    });
    CheckUtf16("Utf8FromWide",
               [](const std::u16string& in) { return Platform::Utf8FromWide(Wide(in)); });
    CheckUtf16("Utf8FromUtf16", [](const std::u16string& in) {
        const std::wstring wide = Wide(in);
        return DWFUtil::Utf8FromUtf16(wide.data(), wide.size());
    });
    CheckUtf16("String from a BSTR", [](const std::u16string& in) {
        // SysAllocStringLen copies the given number of units during the call, so the temporary
        // wide string may die right after it.
        const BSTR text = SysAllocStringLen(Wide(in).c_str(), static_cast<UINT>(in.size()));
        // The bytes are copied into a std::string within this statement, while the temporary
        // String is still alive, and the BSTR is freed only afterwards.
        const std::string utf8(DWFUtil::String(text, 0, SysStringLen(text)).NarrowView());
        SysFreeString(text);
        return utf8;
    });
    // Printed after failures as well, so it shows that the run got to its end; the exit code tells
    // whether the converters passed.
    std::printf("TEXT-CHECK-DONE\n");
    return failures == 0 ? 0 : 1;
}
