// Converting automation values between types, as late-bound callers need it: what they pass
// (any integer, a real, a boolean, a number as text, possibly by reference) to the text or
// 32-bit integer a member takes.
#pragma once

#include "platform/posix/dispatch.h"
#include "platform/posix/variant.h"

#define VARIANT_NOVALUEPROP 0x01
// A boolean becomes "True" or "False" instead of "-1" or "0".
#define VARIANT_ALPHABOOL 0x02
#define VARIANT_NOUSEROVERRIDE 0x04
// As VARIANT_ALPHABOOL; the texts are always the English ones here.
#define VARIANT_LOCALBOOL 0x10

// Converts source (dereferenced when VT_BYREF) to type vt, into target, which is cleared
// first and may be source itself. Targets: VT_BSTR, VT_I4, and any source's own type.
// Reals and numeric text round half to even on their way to VT_I4; a value outside its
// range gives DISP_E_OVERFLOW, anything else unconvertible DISP_E_TYPEMISMATCH. On failure
// target is left as it was.
HRESULT VariantChangeType(VARIANTARG* target, const VARIANTARG* source, USHORT flags, VARTYPE vt);
