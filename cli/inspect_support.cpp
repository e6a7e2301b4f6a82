#include "inspect_support.h"

#include "automation/wrapper_state.h"
#include "com_client.h"
#include "inspect/tree_source.h"
#include "parsing_run.h"

#include <stdexcept>

namespace PlintaryCli {

void Inspecting(const std::function<void()>& operation) {
    using DWFAutomation::ForeignPackage;
    try {
        operation();
    } catch (const DWF::DwfError& failure) {
        throw ResultFailure(failure);
    } catch (const ForeignPackage& foreign) {
        throw ComFailure(static_cast<HRESULT>(ForeignPackage::Code), ForeignPackage::Text,
                         foreign.detail);
    } catch (const DWFInspect::DataFault& fault) {
        throw UsageError(fault.what());
    } catch (const DWFInspect::UnreadableFile& unreadable) {
        throw std::runtime_error(unreadable.what());
    }
}

}  // namespace PlintaryCli
