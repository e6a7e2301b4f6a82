// The error information the component leaves for a failure carries its description, the
// result code's message text, as clients expect; beside it this interface of our own
// offers the detail that explains the failure (the file or entry and the system's reason),
// for the tools built with the component (the command line, the C entry). Ask the thread's
// error information (GetErrorInfo) for it with QueryInterface.
#pragma once

#include "platform/com.h"

namespace DWFAutomation {

class IErrorDetail : public IUnknown {
public:
    // The detail as a new string owned by the caller; an empty one when the failure has
    // none. E_POINTER for null.
    virtual HRESULT STDMETHODCALLTYPE GetDetail(BSTR* detail) = 0;

protected:
    ~IErrorDetail() = default;
};

// {70777586-6694-44C7-9AD4-42CBBD806FAC}
constexpr IID IID_IErrorDetail = {
    0x70777586, 0x6694, 0x44C7, {0x9A, 0xD4, 0x42, 0xCB, 0xBD, 0x80, 0x6F, 0xAC}};

}  // namespace DWFAutomation
