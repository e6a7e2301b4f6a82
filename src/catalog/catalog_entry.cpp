// The catalogue's C entry (plintary/catalog.h), the only names libplintarycatalog exports:
// each call's failures become its result code and the thread's last error, as in the
// module's C entry; nothing is thrown across the boundary.
#include "catalog/catalog_run.h"
#include "catalog/database.h"
#include "util/dwf_result.h"

#include <plintary/catalog.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

struct plintary_catalog {
    std::unique_ptr<DWFCatalog::Database> database;
};

namespace {

using DWF::DwfResult;

struct LastError {
    HRESULT code = S_OK;
    std::string message;
    std::string detail;
};

// One per thread, so a failure on one thread does not overwrite what another is about to read.
thread_local LastError lastError;

struct Failure {
    HRESULT code;
    std::string message;
    std::string detail;
};

Failure CodeFailure(DwfResult::Enum code, const std::string& detail = std::string()) {
    return {static_cast<HRESULT>(DwfResult::ComCode(code)), DwfResult::MessageText(code), detail};
}

// Runs the body and turns what it throws into a Failure, whose code is returned and whose texts
// are kept for the thread. A body that succeeds leaves S_OK and empty texts, so an earlier error
// is wiped by the next successful call.
template <class Body>
HRESULT Entry(Body&& body) {
    Failure failure{S_OK, std::string(), std::string()};
    try {
        body();
    } catch (const Failure& thrown) {
        failure = thrown;
    } catch (const DWFCatalog::DatabaseError& thrown) {
        // An error on opening is told apart from the other database errors, which are all reported
        // as write failures; the database's own text becomes the detail.
        const bool opening = thrown.Which() == DWFCatalog::DatabaseError::Kind::Open;
        failure = CodeFailure(opening ? DwfResult::FILE_OPEN_Error : DwfResult::File_Write_Error,
                              thrown.what());
    } catch (const std::bad_alloc&) {
        failure = CodeFailure(DwfResult::Out_Of_Memory_Error);
    } catch (...) {
        failure = CodeFailure(DwfResult::Internal_Error);
    }
    try {
        // The code is stored first because it needs no memory. If copying a text then fails, both
        // texts are emptied, so that the code is not paired with the words of an earlier failure.
        lastError.code = failure.code;
        lastError.message = failure.message;
        lastError.detail = failure.detail;
    } catch (const std::bad_alloc&) {
        lastError.message.clear();
        lastError.detail.clear();
    }
    return failure.code;
}

void Require(const void* argument, const char* name) {
    if (argument == nullptr) throw Failure{E_POINTER, std::string(name) + " is null", ""};
}

plintary_catalog_outcome OutcomeCode(DWFCatalog::Outcome outcome) {
    switch (outcome) {
        case DWFCatalog::Outcome::Loaded: return PLINTARY_CATALOG_OK;
        case DWFCatalog::Outcome::Skipped: return PLINTARY_CATALOG_SKIPPED;
        case DWFCatalog::Outcome::Failed: break;
    }
    return PLINTARY_CATALOG_FAILED;
}

}  // namespace

// The caller's pointer is set to null before the database is opened, so a later failure leaves
// null there. Until release() the unique_ptr owns the handle, and a failed schema check closes the
// database again.
HRESULT plintary_catalog_open(const char* database, plintary_catalog** catalog) {
    return Entry([&] {
        Require(database, "database");
        Require(catalog, "catalog");
        *catalog = nullptr;
        auto opened = std::make_unique<plintary_catalog>();
        opened->database = DWFCatalog::OpenDatabase(database);
        // The schema is made (or its version checked) before the handle is given out.
        DWFCatalog::CataloguePackages(*opened->database, {}, {}, nullptr);
        *catalog = opened.release();
    });
}

void plintary_catalog_close(plintary_catalog* catalog) { delete catalog; }

HRESULT plintary_catalog_add(plintary_catalog* catalog, const char* const* inputs,
                             size_t input_count, unsigned workers, int recursive,
                             plintary_catalog_report report, void* context,
                             plintary_catalog_counts* counts) {
    return Entry([&] {
        Require(catalog, "catalog");
        // A null array is accepted when the count is zero; otherwise the array and its entries
        // must be non-null, and a null entry fails the call before a package is read.
        if (input_count > 0) Require(inputs, "inputs");
        std::vector<std::string> paths;
        for (size_t i = 0; i < input_count; ++i) {
            Require(inputs[i], "an input");
            paths.emplace_back(inputs[i]);
        }
        DWFCatalog::RunOptions options;
        options.workers = workers;
        options.recursive = recursive != 0;
        // The callback answers zero to go on, the reverse of Reporter's true, hence the
        // comparison. The path and message it is given are good only during the call.
        const DWFCatalog::Reporter reporter = [&](const DWFCatalog::PackageOutcome& done) {
            if (report == nullptr) return true;
            return report(context, done.path.c_str(), OutcomeCode(done.outcome),
                          done.message.c_str()) == 0;
        };
        const DWFCatalog::RunCounts totals =
            DWFCatalog::CataloguePackages(*catalog->database, paths, options, reporter);
        // Reached only when the run returns, also when the callback ended it early; after a
        // failure the caller's counts are left untouched.
        if (counts != nullptr) *counts = {totals.loaded, totals.skipped, totals.failed};
    });
}

HRESULT plintary_catalog_last_error_code(void) { return lastError.code; }
// The pointer is into the thread's own record, so it is good only until that thread's next open or
// add call; a caller that needs the text longer must copy it.
const char* plintary_catalog_last_error_message(void) { return lastError.message.c_str(); }
const char* plintary_catalog_last_error_detail(void) { return lastError.detail.c_str(); }
