/*
 * Answers message texts and COM codes from one table expanded from the code list, and searches
 * that table for the way back.
 */
#include "util/dwf_result.h"

namespace DWF {
namespace {

struct CodeInfo {
    const char* text;
    uint32_t comCode;
};

// Indexed by the negated code.
#define PLINTARY_RESULT_ROW(name, number, com) {#name, com},
// Row n must hold code -n, so the list has to run from 0 downward without gaps: -8 reads row 8.
const CodeInfo kCodes[] = {PLINTARY_RESULT_CODES(PLINTARY_RESULT_ROW)};
#undef PLINTARY_RESULT_ROW

constexpr int32_t kCount = static_cast<int32_t>(sizeof kCodes / sizeof kCodes[0]);

const CodeInfo& Lookup(DwfResult::Enum code) {
    const int32_t index = -static_cast<int32_t>(code);
    return (index >= 0 && index < kCount) ? kCodes[index]
                                          : kCodes[-static_cast<int32_t>(DwfResult::Undefined)];
}

}  // namespace

const char* DwfResult::MessageText(Enum code) { return Lookup(code).text; }

HRESULT DwfResult::ComCode(Enum code) { return static_cast<HRESULT>(Lookup(code).comCode); }

DwfResult::Enum DwfResult::FromComCode(HRESULT com) {
    // Starts past Success, so S_OK answers Undefined like a value that is not listed.
    for (int32_t index = 1; index < kCount; ++index)
        if (kCodes[index].comCode == static_cast<uint32_t>(com)) return static_cast<Enum>(-index);
    return Undefined;
}

int32_t DwfResult::Count() { return kCount; }

}  // namespace DWF
