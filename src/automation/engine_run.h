// A run of the engine: the creation run and the parsing run with the objects each has
// open. Runs are independent of one another, so runs on different threads of one process
// go side by side; one run is used by one thread at a time. The automation wrapper's run
// is the module's one (wrapper_state.h); the C entry and the package tools own theirs.
#pragma once

#include "automation/error_report.h"
#include "edm/edm_model.h"
#include "edm/edm_section.h"
#include "edm/gorvex_reader.h"
#include "eplot/eplot_page_descriptor.h"
#include "manifest/manifest.h"
#include "package/dwf_writer.h"
#include "util/dwf_error.h"
#include "util/dwf_result.h"
#include "util/ref_count.h"
#include "util/string.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DWFAutomation {

struct EngineRun {
    DWFUtil::String outputPath;
    // Declared in the order they are made; a run is taken down from the bottom up.
    std::unique_ptr<DWFEDM::EDMSectionManager> manager;
    std::unique_ptr<DWFWriter::DwfWriter> writer;
    // The initial page, kept only when it could not be completed: it holds its section
    // open, so that finishing the package reports it.
    std::unique_ptr<DWFEPlot::EPlotPageDescriptor> unfinishedPage;
    // Why the initial page's descriptor could not be stored, reported at the end.
    DWF::DwfError pageFailure;
    std::unique_ptr<DWFEDM::EDMSectionDescriptor> edmSection;
    // The parsing run's package.
    std::unique_ptr<DWFEDM::GorvexReader> reader;

    bool CreationOpen() const { return writer != nullptr; }
};

// The creation run. Each throws a result code when it cannot go on.
// Opens a new package in the temporary directory and answers its path; a run still open
// is dropped first, its package left as far as it got. A run that cannot be opened is
// abandoned.
DWFUtil::String OpenCreation(EngineRun& run,
                             const DWFUtil::ObjectRef<DWFEDM::EDMPackageData>& data);
// Takes down the open run and deletes its package file, for a run whose path the client
// was not given.
void AbandonCreation(EngineRun& run) noexcept;
// Stores a file in the EDM section and answers its entry name.
DWFUtil::String StoreFile(EngineRun& run, const DWFUtil::String& path);
// The bytes stored under the entry by the open creation run.
uint64_t StoredSize(EngineRun& run, const DWFUtil::String& entry);
// Writes the EDM section and the manifest and closes the package: the first failure of
// the run's writing (the initial page's descriptor, the EDM document or descriptor, the
// manifest and directory).
DWF::DwfError FinishCreation(EngineRun& run);

// The parsing run. OpenParsing throws kForeignPackage (automation/error_report.h) for a
// package that this component did not write, and other result codes otherwise.
//
// A package property that makes OpenParsing refuse the package: the one at a 1-based
// position, absent (or of another kind than a simple property) or with another value.
struct ProductMismatch {
    uint32_t position;
    const char* required;  // the value wanted, as a sentence part: "TAVRO", "0.2 or 0.3"
    bool present;
    DWFUtil::String name;   // of the property found there
    DWFUtil::String value;  // found there
};

// What OpenParsing makes of a manifest's package properties: every property that makes
// it refuse the package, and the entry it reads the EDM document from (when position 6
// names none, the entry this component writes it to).
struct ProductCheck {
    std::vector<ProductMismatch> mismatches;
    DWFUtil::String edmEntry;
};
ProductCheck CheckProduct(const DWFManifest::Manifest& manifest);

// Opens the package, checks that this component wrote it and reads its EDM tree. The
// new reader replaces one still open (which is destroyed, with its temporary files) once
// the package has opened; a package that cannot be opened leaves the open one in place.
DWFUtil::ObjectRef<DWFEDM::EDMPackageData> OpenParsing(EngineRun& run, const DWFUtil::String& path);
// A temporary copy of the entry; empty when the package has no such entry.
DWFUtil::String ExtractFile(EngineRun& run, const DWFUtil::String& entryName);
void FinishParsing(EngineRun& run);

}  // namespace DWFAutomation
