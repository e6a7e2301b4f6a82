/* The detail of a failure, beside its error information.
 *
 * A failed call of the component returns its code and leaves error information whose
 * description is the code's message text ("FILE_OPEN_Error"). The same object answers
 * IErrorDetail, whose GetDetail gives what the failure concerns and why, where the
 * component knows it ("drawings/plan.pdf: No such file or directory"), or an empty string:
 *
 *   IErrorInfo* info = nullptr;
 *   IErrorDetail* detail = nullptr;
 *   if (GetErrorInfo(0, &info) == S_OK &&
 *       info->QueryInterface(IID_IErrorDetail, reinterpret_cast<void**>(&detail)) == S_OK) {
 *       BSTR text = nullptr;
 *       detail->GetDetail(&text);  // the caller frees text with SysFreeString
 *       ...
 *   }
 *
 * Error information that crosses an apartment arrives without it. C++ only; C clients
 * have plintary_last_error_detail (plintary/api.h). */
#ifndef PLINTARY_ERROR_DETAIL_H
#define PLINTARY_ERROR_DETAIL_H

#include <plintary/com.h>

#if defined(__cplusplus)

struct IErrorDetail : public IUnknown {
    /* A new string owned by the caller; an empty one when the failure has no detail.
     * E_POINTER for null. */
    virtual HRESULT STDMETHODCALLTYPE GetDetail(BSTR* detail) = 0;

protected:
    ~IErrorDetail() = default;
};

/* {70777586-6694-44C7-9AD4-42CBBD806FAC} */
inline constexpr IID IID_IErrorDetail = {
    0x70777586, 0x6694, 0x44C7, {0x9A, 0xD4, 0x42, 0xCB, 0xBD, 0x80, 0x6F, 0xAC}};

#endif

#endif /* PLINTARY_ERROR_DETAIL_H */
