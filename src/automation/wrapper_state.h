// The state of the creation run (and, later, the parsing run), one per process, shared by
// every wrapper object and guarded by the wrapper lock that each wrapper holds from its
// creation to its final release.
#pragma once

#include "edm/edm_section.h"
#include "eplot/eplot_page_descriptor.h"
#include "package/dwf_writer.h"
#include "util/dwf_result.h"
#include "util/ref_count.h"
#include "util/string.h"

#include <memory>
#include <mutex>

namespace DWFAutomation {

struct WrapperState {
    std::recursive_mutex lock;
    DWFUtil::String outputPath;
    // Declared in the order they are made; a run is taken down from the bottom up.
    std::unique_ptr<DWFEDM::EDMSectionManager> manager;
    std::unique_ptr<DWFWriter::DwfWriter> writer;
    // The initial page, kept only when it could not be completed: it holds its section
    // open, so that finishing the package reports it.
    std::unique_ptr<DWFEPlot::EPlotPageDescriptor> unfinishedPage;
    std::unique_ptr<DWFEDM::EDMSectionDescriptor> edmSection;

    bool CreationOpen() const { return writer != nullptr; }
};

WrapperState& TheWrapperState();

// The creation run. Each throws a result code when it cannot go on.
// Opens a new package in the temporary directory and answers its path; a run still open
// is dropped first, its package left as far as it got.
DWFUtil::String OpenCreation(WrapperState& state,
                             const DWFUtil::ObjectRef<DWFXmlObjects::XmlObject>& data);
// Stores a file in the EDM section and answers its entry name.
DWFUtil::String StoreFile(WrapperState& state, const DWFUtil::String& path);
// Writes the EDM section and the manifest and closes the package.
DWF::DwfResult::Enum FinishCreation(WrapperState& state);

}  // namespace DWFAutomation
