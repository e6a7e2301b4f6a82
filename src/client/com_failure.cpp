/*
 * Brings the failures of several layers into one form, ComFailure, holding a COM code, a
 * description and a detail. Check and FailureOf start from an HRESULT and the error information
 * left on the thread, while CurrentFailure starts from the exception being handled and sorts it by
 * type. Failures that have a library code pass through ResultFailure, which looks up both the COM
 * code and the message text. FailureText turns the outcome into one string for a reader.
 */
#include "client/com_failure.h"

#include "automation/error_detail.h"
#include "automation/error_report.h"
#include "client/edm_json_client.h"
#include "client/output_file.h"
#include "inspect/table_export.h"
#include "inspect/table_import.h"
#include "inspect/tree_source.h"
#include "structure/product_structure.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace PlintaryClient {

// The description goes to the base as well, so a handler that knows only std::exception still gets
// it from what(); the code and the detail are not in that text.
ComFailure::ComFailure(HRESULT code, const std::string& description, const std::string& detail)
    : std::runtime_error(description), code_(code), description_(description), detail_(detail) {}

ComFailure FailureOf(HRESULT code) {
    const DWFAutomation::ErrorText text = DWFAutomation::TakeErrorInformation();
    return ComFailure(code, text.description, text.detail);
}

void Check(HRESULT code) {
    if (FAILED(code)) throw FailureOf(code);
}

ComFailure ResultFailure(const DWF::DwfError& failure) {
    return ComFailure(DWF::DwfResult::ComCode(failure.Code()),
                      DWF::DwfResult::MessageText(failure.Code()), failure.Detail());
}

namespace {

// Tables whose rows do not fit: the last fault is the message, the ones before it the
// detail, a line each.
ComFailure TableFaults(const std::vector<std::string>& faults) {
    if (faults.empty()) return ComFailure(E_INVALIDARG, "the tables do not fit");
    std::string before;
    // Stops before the last fault, which becomes the description. Faults a, b and c give the
    // detail "a\nb" and the description c; a single fault leaves the detail empty.
    for (size_t i = 0; i + 1 < faults.size(); ++i) before += (i != 0 ? "\n" : "") + faults[i];
    return ComFailure(E_INVALIDARG, faults.back(), before);
}

}  // namespace

ComFailure CurrentFailure() {
    using DWF::DwfResult;
    // The rethrow needs an exception in flight: outside a catch block it would end the process.
    // The handler for std::exception has to stay behind the ones for its derived types, such as
    // ComFailure and std::bad_alloc, or it would take them first and report Internal_Error.
    try {
        throw;
    } catch (const ComFailure& failure) {
        return failure;
    } catch (const DWF::DwfError& failure) {
        return ResultFailure(failure);
    } catch (const std::bad_alloc&) {
        return ResultFailure(DwfResult::Out_Of_Memory_Error);
    } catch (const OutputError& failure) {
        return ComFailure(DwfResult::ComCode(DwfResult::File_Write_Error), failure.what());
    } catch (const DataFault& fault) {
        return ComFailure(E_INVALIDARG, fault.what());
    } catch (const DWFInspect::UnreadableFile& unreadable) {
        // Told in its own words, with the file and the reason as the detail.
        const std::string said = unreadable.what();
        const std::string cannotRead = "cannot read ";
        // The last occurrence counts, so text in front of it is dropped from the detail: "x:
        // cannot read a: denied" gives "a: denied". Without the phrase the whole message is the
        // detail.
        const size_t file = said.rfind(cannotRead);
        return ComFailure(DwfResult::ComCode(DwfResult::FILE_OPEN_Error), said,
                          file == std::string::npos ? said : said.substr(file + cannotRead.size()));
    } catch (const DWFInspect::TableOptionsFault& fault) {
        return ComFailure(E_INVALIDARG, fault.what());
    } catch (const DWFInspect::TableContentFault& fault) {
        return TableFaults(fault.Faults());
    } catch (const DWFInspect::TableFileFault& fault) {
        return ComFailure(DwfResult::ComCode(DwfResult::FILE_OPEN_Error), fault.what());
    } catch (const DWFStructure::StructureStop& stop) {
        return ResultFailure(DWF::DwfError(DwfResult::Failure, stop.what()));
    } catch (const std::exception& failure) {
        return ResultFailure(DWF::DwfError(DwfResult::Internal_Error, failure.what()));
    } catch (...) {
        return ResultFailure(DwfResult::Internal_Error);
    }
}

std::string FailureText(const ComFailure& failure) {
    // "0x", eight digits and the closing null take 11 of the 16 characters.
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(failure.Code()));
    const std::string description =
        failure.Description().empty() ? "no error information" : failure.Description();
    std::string text = description + " (" + code + ")";
    if (!failure.Detail().empty()) text += ": " + failure.Detail();
    return text;
}

}  // namespace PlintaryClient
