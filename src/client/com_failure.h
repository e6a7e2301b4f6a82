// A failed call of the component, as its own tools (the command line, the C entry) take it
// from the automation boundary: the COM code, the description its error information gave
// and the detail beside it (the file or entry and the reason).
#pragma once

#include "platform/com.h"
#include "util/dwf_error.h"

#include <new>
#include <stdexcept>
#include <string>

namespace PlintaryClient {

class ComFailure : public std::runtime_error {
public:
    ComFailure(HRESULT code, const std::string& description,
               const std::string& detail = std::string());
    HRESULT Code() const { return code_; }
    const std::string& Description() const { return description_; }
    const std::string& Detail() const { return detail_; }

private:
    HRESULT code_;
    std::string description_;
    std::string detail_;
};

// The failure of a call that answered code, described by the calling thread's error
// information; to be taken before any further call replaces that.
ComFailure FailureOf(HRESULT code);
// Throws FailureOf(code) for a failure code.
void Check(HRESULT code);
// A failure of the library, described by its code's message text and its detail.
ComFailure ResultFailure(const DWF::DwfError& failure);

// Runs a step of a run of the engine's own and throws its failure as the wrapper reports
// that of the same step to its clients: a ComFailure as it is, a failure of the library
// as ResultFailure, no memory as Out_Of_Memory_Error, anything else as Internal_Error.
template <class Step>
auto EngineStep(Step&& step) -> decltype(step()) {
    try {
        return step();
    } catch (const ComFailure&) {
        throw;
    } catch (const DWF::DwfError& failure) {
        throw ResultFailure(failure);
    } catch (const std::bad_alloc&) {
        throw ResultFailure(DWF::DwfResult::Out_Of_Memory_Error);
    } catch (...) {
        throw ResultFailure(DWF::DwfResult::Internal_Error);
    }
}

// The failure being handled, whatever form it was thrown in: to be called in a catch block.
// A ComFailure is itself; the library's DwfError and the automation layer's failures are
// reported as the component would report them, std::bad_alloc as Out_Of_Memory_Error, an
// OutputError as File_Write_Error described by its message, a document that is no EDM data
// and table options that do not fit as E_INVALIDARG described by their message, tables
// whose rows do not fit as E_INVALIDARG described by the last fault with the earlier ones
// as detail, a file a document names or a table file that cannot be read as
// FILE_OPEN_Error described by its message (with the file and the reason as detail), a
// walk of
// the product structure that stopped (a cycle, too many rows) as Failure with the reason
// as detail, and anything else as Internal_Error (with the exception's message as detail,
// when it has one).
ComFailure CurrentFailure();

// "MESSAGE (0xHHHHHHHH)", then ": DETAIL" when there is one; "no error information" for
// a failure that left none.
std::string FailureText(const ComFailure& failure);

}  // namespace PlintaryClient
