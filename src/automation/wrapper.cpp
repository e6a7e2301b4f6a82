/*
 * Carries out package creation and parsing for COM callers against the one run state that all
 * wrappers of the process share. Each method that returns something refuses a null result pointer
 * and nulls the result first, then works inside Guarded. InitCreator opens a creation that
 * AddEPlotPage adds files to and FinishCreator ends. InitParser opens a parse that FinishParser
 * ends.
 */
#include "automation/wrapper.h"

#include "automation/data_objects.h"
#include "automation/error_report.h"
#include "automation/wrapper_state.h"

namespace DWFAutomation {

using DWF::DwfResult;
using DWFUtil::String;

namespace {
// The length comes from the BSTR's own prefix, 0 for a null one, not from a search for a
// terminating zero.
String TextOf(BSTR text) { return String(text, 0, SysStringLen(text)); }

HRESULT Answer(const String& text, BSTR* result) {
    *result = text.ToBSTR();
    return *result == nullptr ? E_OUTOFMEMORY : S_OK;
}
}  // namespace

CGorvexWrapper::CGorvexWrapper() { TheWrapperState().lock.lock(); }

// The mutex is recursive, so one thread may hold several wrappers, but each must be destroyed on
// the thread that made it: only the owner may unlock.
CGorvexWrapper::~CGorvexWrapper() { TheWrapperState().lock.unlock(); }

HRESULT CGorvexWrapper::InitCreator(BSTR* tempDwfFilePathName, IEDMPackageData** packageData) {
    if (packageData == nullptr) return E_POINTER;
    *packageData = nullptr;
    if (tempDwfFilePathName != nullptr) *tempDwfFilePathName = nullptr;
    return Guarded(Info(), [&] {
        auto data = NewObject<CEDMPackageData>();
        if (!data) return E_OUTOFMEMORY;
        const String path = OpenCreation(TheWrapperState(), data->ModelObject());
        const HRESULT hr =
            tempDwfFilePathName != nullptr ? Answer(path, tempDwfFilePathName) : S_OK;
        // The creation is already open when its path cannot be handed out, so it is closed again
        // here; the data object goes with its smart pointer.
        if (FAILED(hr)) {
            AbandonCreation(TheWrapperState());
            return hr;
        }
        *packageData = data.Detach();
        return hr;
    });
}

HRESULT CGorvexWrapper::AddEPlotPage(BSTR resFilePathName, BSTR* uniqueResID) {
    if (uniqueResID == nullptr) return E_POINTER;
    *uniqueResID = nullptr;
    return Guarded(Info(), [&] {
        return Answer(StoreFile(TheWrapperState(), TextOf(resFilePathName)), uniqueResID);
    });
}

HRESULT CGorvexWrapper::FinishCreator() {
    return Guarded(Info(),
                   [&] { return ReportFailure(Info(), FinishCreation(TheWrapperState())); });
}

HRESULT CGorvexWrapper::InitParser(BSTR localDwfFilePathName, IEDMPackageData** packageData) {
    if (packageData == nullptr) return E_POINTER;
    *packageData = nullptr;
    return Guarded(Info(), [&] {
        const auto tree = OpenParsing(TheWrapperState(), TextOf(localDwfFilePathName));
        auto data = NewObject<CEDMPackageData>(tree);
        if (!data) return E_OUTOFMEMORY;
        *packageData = data.Detach();
        return S_OK;
    });
}

HRESULT CGorvexWrapper::FinishParser() {
    return Guarded(Info(), [&] {
        FinishParsing(TheWrapperState());
        return S_OK;
    });
}

HRESULT CGorvexWrapper::GetAttachmentFile(BSTR herfName, BSTR* materializeFile) {
    if (materializeFile == nullptr) return E_POINTER;
    *materializeFile = nullptr;
    return Guarded(Info(), [&] {
        return Answer(ExtractFile(TheWrapperState(), TextOf(herfName)), materializeFile);
    });
}

}  // namespace DWFAutomation
