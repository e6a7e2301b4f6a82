/*
 * Manages what an automation value owns: a BSTR or one interface reference. VariantCopy clears the
 * target before filling it, and VariantClear ends in VariantInit, so a cleared value can be
 * cleared again.
 */
#include <plintary/com.h>

namespace {
IUnknown* HeldInterface(const VARIANTARG& value) {
    // The type must match exactly, so a VT_BYREF form yields null and its interface is neither
    // released nor given a reference.
    if (value.vt == VT_UNKNOWN) return value.punkVal;
    if (value.vt == VT_DISPATCH) return value.pdispVal;
    return nullptr;
}
}  // namespace

void VariantInit(VARIANTARG* value) {
    if (value == nullptr) return;
    value->vt = VT_EMPTY;
    value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
    value->llVal = 0;
}

HRESULT VariantClear(VARIANTARG* value) {
    if (value == nullptr) return E_INVALIDARG;
    if (value->vt == VT_BSTR) {
        SysFreeString(value->bstrVal);
    } else if (IUnknown* held = HeldInterface(*value)) {
        held->Release();
    }
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* target, const VARIANTARG* source) {
    if (target == nullptr || source == nullptr) return E_INVALIDARG;
    if (target == source) return S_OK;
    VariantClear(target);
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        // The target was cleared above, so it is VT_EMPTY after this failure.
        if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
    } else if (IUnknown* held = HeldInterface(*source)) {
        held->AddRef();
    }
    *target = copy;
    return S_OK;
}
