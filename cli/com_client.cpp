#include "com_client.h"

#include "module/module.h"

#include <cstdio>
#include <new>

namespace PlintaryCli {

namespace {

// Text arrives here as UTF-8 already checked by the JSON parser, or as paths from the
// command line; a byte that starts no well-formed sequence stands for itself.
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

char32_t DecodeAt(const std::string& text, size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = SequenceLength(lead);
    if (length == 1 || at + length > text.size()) {
        ++at;
        return lead;
    }
    static const unsigned char kLeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t code = lead & kLeadMask[length];
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(byte)) {
            ++at;
            return lead;
        }
        code = (code << 6) | (byte & 0x3F);
    }
    at += length;
    return code;
}

std::u16string Utf16(const std::string& utf8) {
    std::u16string wide;
    wide.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const char32_t code = DecodeAt(utf8, at);
        if (code >= 0x10000) {
            wide += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<char16_t>(code);
        }
    }
    return wide;
}

void AppendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::string Description(IErrorInfo* info) {
    Text description;
    if (info == nullptr || FAILED(info->GetDescription(description.Out()))) return std::string();
    return description.Utf8();
}

}  // namespace

Text::Text(const std::string& utf8) {
    const std::u16string wide = Utf16(utf8);
    text_ = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (text_ == nullptr) throw std::bad_alloc();
}

std::string Text::Utf8() const { return Utf8OfBstr(text_); }

std::string Utf8OfBstr(BSTR text) {
    const UINT length = SysStringLen(text);
    std::string utf8;
    utf8.reserve(length);
    for (UINT i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
            const char16_t low = text[++i];
            AppendUtf8(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00), utf8);
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(0xFFFD, utf8);
        } else {
            AppendUtf8(unit, utf8);
        }
    }
    return utf8;
}

ComFailure::ComFailure(HRESULT code, const std::string& description)
    : std::runtime_error(description), code_(code), description_(description) {}

ComFailure FailureOf(HRESULT code) {
    IErrorInfo* info = nullptr;
    const bool hasInfo = GetErrorInfo(0, &info) == S_OK;
    const std::string description = hasInfo ? Description(info) : std::string();
    if (info != nullptr) info->Release();
    return ComFailure(code, description);
}

void Check(HRESULT code) {
    if (FAILED(code)) throw FailureOf(code);
}

std::string FailureText(const ComFailure& failure) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(failure.Code()));
    const std::string description =
        failure.Description().empty() ? "no error information" : failure.Description();
    return description + " (" + code + ")";
}

HRESULT CreateFromFactory(REFCLSID clsid, REFIID iid, void** object) {
    *object = nullptr;
    ComRef<IClassFactory> factory;
    const HRESULT hr = DllGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.Out()));
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(nullptr, iid, object);
}

}  // namespace PlintaryCli
