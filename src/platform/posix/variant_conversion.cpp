/*
 * Converts an automation value to another type in stages. VariantChangeType strips any indirection
 * with Dereference, then Convert chooses by target type: ToText for VT_BSTR, ToLong for VT_I4, a
 * copy for the value's own type. Numeric text is parsed into decimal digits and rounded there,
 * without passing through a double. The dereferenced value only borrows, the converted one owns
 * its contents, and the target is written last, after everything that can fail.
 */
#include <plintary/com.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

constexpr USHORT kBooleanAsWord = VARIANT_ALPHABOOL | VARIANT_LOCALBOOL;

bool IsBlank(OLECHAR c) { return c == u' ' || c == u'\t'; }
bool IsDigit(OLECHAR c) { return c >= u'0' && c <= u'9'; }

// A copy of the value's header with the indirection of a VT_BYREF form taken away; it
// borrows whatever the value refers to.
HRESULT Dereference(const VARIANTARG& source, VARIANT& plain) {
    // Copying first carries over the type and reserved words. The cases below then overwrite just
    // the union member that belongs to the type, so later code must read that member and no wider
    // one.
    plain = source;
    if ((source.vt & VT_BYREF) == 0) return S_OK;
    if (source.byref == nullptr) return E_INVALIDARG;
    plain.vt = static_cast<VARTYPE>(source.vt & ~VT_BYREF);
    switch (plain.vt) {
        case VT_VARIANT:
            // One level only: a reference to a reference to a variant is malformed.
            if (source.pvarVal->vt == (VT_BYREF | VT_VARIANT)) return DISP_E_TYPEMISMATCH;
            // The inner variant may itself be a reference to a simple type, such as VT_BYREF |
            // VT_I4, so it goes through the same steps.
            return Dereference(*source.pvarVal, plain);
        case VT_I1: plain.cVal = *source.pcVal; return S_OK;
        case VT_UI1: plain.bVal = *source.pbVal; return S_OK;
        case VT_I2: plain.iVal = *source.piVal; return S_OK;
        case VT_UI2: plain.uiVal = *source.puiVal; return S_OK;
        case VT_I4: plain.lVal = *source.plVal; return S_OK;
        case VT_UI4: plain.ulVal = *source.pulVal; return S_OK;
        case VT_I8: plain.llVal = *source.pllVal; return S_OK;
        case VT_UI8: plain.ullVal = *source.pullVal; return S_OK;
        case VT_INT: plain.intVal = *source.pintVal; return S_OK;
        case VT_UINT: plain.uintVal = *source.puintVal; return S_OK;
        case VT_R4: plain.fltVal = *source.pfltVal; return S_OK;
        case VT_R8: plain.dblVal = *source.pdblVal; return S_OK;
        case VT_BOOL: plain.boolVal = *source.pboolVal; return S_OK;
        case VT_BSTR: plain.bstrVal = *source.pbstrVal; return S_OK;
        case VT_UNKNOWN: plain.punkVal = *source.ppunkVal; return S_OK;
        case VT_DISPATCH: plain.pdispVal = *source.ppdispVal; return S_OK;
        default: return DISP_E_TYPEMISMATCH;
    }
}

// The value of every integer type except VT_UI8, and of a boolean, which counts as one.
bool SignedValue(const VARIANT& value, LONGLONG& out) {
    switch (value.vt) {
        // Whether plain char is signed depends on the platform; the cast makes the byte 0xFF read
        // as -1 everywhere.
        case VT_I1: out = static_cast<signed char>(value.cVal); return true;
        case VT_UI1: out = value.bVal; return true;
        case VT_I2: out = value.iVal; return true;
        case VT_UI2: out = value.uiVal; return true;
        case VT_I4: out = value.lVal; return true;
        case VT_UI4: out = value.ulVal; return true;
        case VT_I8: out = value.llVal; return true;
        case VT_INT: out = value.intVal; return true;
        case VT_UINT: out = value.uintVal; return true;
        // VARIANT_TRUE is -1, so a true boolean converts to -1, not 1.
        case VT_BOOL: out = value.boolVal; return true;
        default: return false;
    }
}

bool IsReal(VARTYPE vt) { return vt == VT_R4 || vt == VT_R8; }
double RealValue(const VARIANT& value) { return value.vt == VT_R4 ? value.fltVal : value.dblVal; }

// Leaves out untouched when the value does not fit in 32 bits.
HRESULT CheckedLong(LONGLONG value, LONG& out) {
    if (value < INT32_MIN || value > INT32_MAX) return DISP_E_OVERFLOW;
    out = static_cast<LONG>(value);
    return S_OK;
}

// Rounds half to even using floor, which also works below zero: 2.5 has the even floor 2 and stays
// 2, 3.5 goes up to 4, and -2.5 has the odd floor -3 and goes up to -2.
HRESULT LongFromReal(double value, LONG& out) {
    if (std::isnan(value)) return DISP_E_OVERFLOW;
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    // The range is tested after rounding, so 2147483647.4 still fits while 2147483647.5 rounds to
    // 2147483648 and overflows. Infinities are caught here too. The cast below is undefined for a
    // value out of range, so this test must come first.
    if (whole < static_cast<double>(INT32_MIN) || whole > static_cast<double>(INT32_MAX))
        return DISP_E_OVERFLOW;
    out = static_cast<LONG>(whole);
    return S_OK;
}

// A number written in decimal: its significant digits and where the decimal point falls
// among them (before the first digit at 0; may be negative or past the end).
struct DecimalText {
    bool negative = false;
    std::string digits;
    // The value is 0.digits times ten to the power of point: "12.5" has digits "125" and point 2.
    long point = 0;
};

// Reads an exponent's digits; beyond this size every value is 0 or out of range anyway.
bool ReadExponent(const OLECHAR* text, UINT length, UINT& i, long& exponent) {
    // Accumulation stops once the magnitude reaches this limit, so it never passes 999999 and fits
    // any long. The remaining digits are still consumed, or the caller would see them as trailing
    // garbage.
    constexpr long kLimit = 100000;
    bool negative = false;
    if (i < length && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    if (i >= length || !IsDigit(text[i])) return false;
    long magnitude = 0;
    for (; i < length && IsDigit(text[i]); ++i)
        if (magnitude < kLimit) magnitude = magnitude * 10 + (text[i] - u'0');
    exponent = negative ? -magnitude : magnitude;
    return true;
}

// Blanks, an optional sign, digits with an optional fraction, an optional exponent, blanks.
bool ParseDecimal(const OLECHAR* text, UINT length, DecimalText& out) {
    // Expects a fresh DecimalText, since digits and point are added to. "12.50e1" collects "1250"
    // with point 2, and the exponent moves the point to 3, giving 125.
    UINT i = 0;
    while (i < length && IsBlank(text[i])) ++i;
    if (i < length && (text[i] == u'+' || text[i] == u'-')) out.negative = text[i++] == u'-';
    bool seenPoint = false;
    for (; i < length; ++i) {
        if (IsDigit(text[i])) {
            out.digits += static_cast<char>(text[i]);
            if (!seenPoint) ++out.point;
        } else if (text[i] == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    // Rejects empty text, a lone sign and a lone point; "5." and ".5" both pass.
    if (out.digits.empty()) return false;
    if (i < length && (text[i] == u'e' || text[i] == u'E')) {
        long exponent = 0;
        if (!ReadExponent(text, length, ++i, exponent)) return false;
        out.point += exponent;
    }
    while (i < length && IsBlank(text[i])) ++i;
    if (i != length) return false;
    // Leading zeros are dropped so that point alone tells the size of the number: "0.05" is read
    // as "005" with point 1 and becomes "5" with point -1. Zero is reset to point 0, so "0e50" is
    // not taken for an overflow.
    const size_t leadingZeros = out.digits.find_first_not_of('0');
    if (leadingZeros == std::string::npos) {
        out.digits.clear();
        out.point = 0;
    } else {
        out.digits.erase(0, leadingZeros);
        out.point -= static_cast<long>(leadingZeros);
    }
    return true;
}

// Decides half-to-even rounding from the digits after the point. "2.5" stays at 2 because 2 is
// even and nothing follows the 5; "2.501" and "3.5" go up.
bool RoundsUp(const DecimalText& number, ULONGLONG wholePart) {
    // With a negative point the value is below 0.1, and with the point at or past the last digit
    // there is no fraction; neither rounds up.
    if (number.point < 0 || static_cast<size_t>(number.point) >= number.digits.size()) return false;
    const size_t first = static_cast<size_t>(number.point);
    const char roundingDigit = number.digits[first];
    if (roundingDigit != '5') return roundingDigit > '5';
    const bool moreFollows = number.digits.find_first_not_of('0', first + 1) != std::string::npos;
    return moreFollows || (wholePart % 2 == 1);
}

HRESULT LongFromText(BSTR text, LONG& out) {
    DecimalText number;
    if (text == nullptr || !ParseDecimal(text, SysStringLen(text), number))
        return DISP_E_TYPEMISMATCH;
    // Ten digits before the point already exceed every 32-bit value.
    if (number.point > 10) return DISP_E_OVERFLOW;
    ULONGLONG whole = 0;
    for (long i = 0; i < number.point; ++i) {
        const size_t at = static_cast<size_t>(i);
        // Positions past the stored digits count as zeros: "1e3" has the single digit "1" and
        // point 4, which gives 1000.
        whole = whole * 10 + (at < number.digits.size() ? number.digits[at] - '0' : 0);
    }
    if (RoundsUp(number, whole)) ++whole;
    // The sign is applied before the range check because the negative range reaches one further:
    // -2147483648 is accepted, 2147483648 is not.
    const LONGLONG signedWhole =
        number.negative ? -static_cast<LONGLONG>(whole) : static_cast<LONGLONG>(whole);
    return CheckedLong(signedWhole, out);
}

HRESULT ToLong(const VARIANT& value, LONG& out) {
    LONGLONG integer = 0;
    if (value.vt == VT_EMPTY) return CheckedLong(0, out);
    if (SignedValue(value, integer)) return CheckedLong(integer, out);
    // Compared while still unsigned, as a value above the LONGLONG range could turn negative in
    // the cast and pass the check.
    if (value.vt == VT_UI8)
        return value.ullVal > INT32_MAX ? DISP_E_OVERFLOW
                                        : CheckedLong(LONGLONG(value.ullVal), out);
    if (IsReal(value.vt)) return LongFromReal(RealValue(value), out);
    if (value.vt == VT_BSTR) return LongFromText(value.bstrVal, out);
    return DISP_E_TYPEMISMATCH;
}

// Shortest form at the type's precision, as "%G" writes it ("0.1", "1E+20", "1E-05").
std::string RealText(double value, int significantDigits) {
    if (value == 0.0) return "0";  // no "-0"
    char buffer[64];
    // to_chars ignores the locale, so the decimal point is always a full stop.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::general, significantDigits);
    std::string text(buffer, written.ptr);
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool NumberText(const VARIANT& value, std::string& out) {
    LONGLONG integer = 0;
    if (SignedValue(value, integer)) {
        out = std::to_string(integer);
    } else if (value.vt == VT_UI8) {
        out = std::to_string(value.ullVal);
    } else if (value.vt == VT_R4) {
        // Seven digits suit a float: 0.1f prints as "0.1", whereas 15 digits would show the error
        // of its binary form.
        out = RealText(value.fltVal, 7);
    } else if (value.vt == VT_R8) {
        out = RealText(value.dblVal, 15);
    } else {
        // An empty value succeeds and leaves out as it is; ToText passes an empty string, so the
        // result is empty text.
        return value.vt == VT_EMPTY;
    }
    return true;
}

HRESULT ToText(const VARIANT& value, USHORT flags, BSTR& out) {
    if (value.vt == VT_BSTR) {
        // A null BSTR stays null and counts as success, so a null result means out of memory only
        // when the source had a string.
        out = value.bstrVal == nullptr
                  ? nullptr
                  : SysAllocStringLen(value.bstrVal, SysStringLen(value.bstrVal));
        return (out == nullptr && value.bstrVal != nullptr) ? E_OUTOFMEMORY : S_OK;
    }
    std::string text;
    if (value.vt == VT_BOOL && (flags & kBooleanAsWord) != 0) {
        text = value.boolVal != VARIANT_FALSE ? "True" : "False";
    } else if (!NumberText(value, text)) {
        return DISP_E_TYPEMISMATCH;
    }
    const std::u16string wide(text.begin(), text.end());
    out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return out == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT Convert(const VARIANT& plain, USHORT flags, VARTYPE vt, VARIANT& converted) {
    // Starts from a zeroed value, so a failed conversion leaves no string or reference in
    // converted that would need releasing.
    VariantInit(&converted);
    if (vt == VT_BSTR) {
        converted.vt = VT_BSTR;
        return ToText(plain, flags, converted.bstrVal);
    }
    if (vt == VT_I4) {
        converted.vt = VT_I4;
        return ToLong(plain, converted.lVal);
    }
    if (vt == plain.vt) return VariantCopy(&converted, &plain);
    return DISP_E_TYPEMISMATCH;
}

}  // namespace

HRESULT VariantChangeType(VARIANTARG* target, const VARIANTARG* source, USHORT flags, VARTYPE vt) {
    if (target == nullptr || source == nullptr) return E_INVALIDARG;
    // Borrows the source's string or interface, so it must not be cleared.
    VARIANT plain;
    HRESULT hr = Dereference(*source, plain);
    if (FAILED(hr)) return hr;
    VARIANT converted;
    hr = Convert(plain, flags, vt, converted);
    if (FAILED(hr)) return hr;
    // Only now, as target may be the source whose string was just copied.
    VariantClear(target);
    *target = converted;
    // The assignment handed ownership of converted's contents to target, so converted must not be
    // cleared either.
    return S_OK;
}
