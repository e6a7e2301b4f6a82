// The component's entry object. It holds nothing but its count and its hold on the
// process-wide wrapper lock; the creation and parsing runs live in the wrapper state,
// shared by every wrapper of the process.
#pragma once

#include "automation/automation_object.h"

namespace DWFAutomation {

class CGorvexWrapper final : public AutomationObject<IGorvexWrapper> {
public:
    // Waits until the wrappers of other threads are released.
    CGorvexWrapper();
    ~CGorvexWrapper() override;

    HRESULT STDMETHODCALLTYPE InitCreator(BSTR* tempDwfFilePathName,
                                          IEDMPackageData** packageData) override;
    HRESULT STDMETHODCALLTYPE AddEPlotPage(BSTR resFilePathName, BSTR* uniqueResID) override;
    HRESULT STDMETHODCALLTYPE InitParser(BSTR localDwfFilePathName,
                                         IEDMPackageData** packageData) override;
    HRESULT STDMETHODCALLTYPE FinishCreator() override;
    HRESULT STDMETHODCALLTYPE FinishParser() override;
    HRESULT STDMETHODCALLTYPE GetAttachmentFile(BSTR herfName, BSTR* materializeFile) override;
};

}  // namespace DWFAutomation
