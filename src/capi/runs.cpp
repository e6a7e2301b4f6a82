/*
 * Runs the creation and the reading of packages, with creation as the larger part. CreatePackage
 * does its reading of tables and its strict checks first, then fills the run's tree, stores the
 * files, finishes the package and hands over the result. The order matters: refusals come before
 * the CreationRun is made, and the run is kept only after delivery and any move have succeeded.
 */
#include "capi/runs.h"

#include "capi/creation_steps.h"
#include "capi/failure.h"
#include "client/creation_run.h"
#include "client/edm_json_client.h"
#include "client/output_file.h"
#include "json/json_writer.h"

#include <sys/stat.h>

#include <new>

namespace PlintaryCEntry {

namespace {

using PlintaryClient::AttachedFile;
using PlintaryClient::ComRef;
using PlintaryClient::CreationRun;
using PlintaryClient::StoredFile;

// The document's EDM data, read into the run's tree; the attachments that name a file.
std::vector<AttachedFile> Fill(DWFJson::JsonSource& document, const CreationInput& input,
                               IEDMPackageData& data) {
    try {
        return PlintaryClient::FillPackageData(document, input.dataName, input.baseDirectory, data);
    } catch (const PlintaryClient::DataFault& fault) {
        // A fault in the data becomes an invalid argument with the same text; other exceptions
        // pass through unchanged.
        throw Failure(E_INVALIDARG, fault.what());
    }
}

// Refuses data with any finding of validation, before anything is made.
void RefuseFindings(DWFJson::JsonSource& document, const CreationInput& input) {
    std::string findings;
    DWFJson::JsonStringSink sink(findings);
    PlintaryClient::Inspecting([&] {
        PlintaryClient::ValidateData(document, input.dataName, input.baseDirectory, false,
                                     PlintaryClient::DocumentOutput{sink, "the findings"});
    });
    if (!findings.empty()) {
        if (findings.back() == '\n') findings.pop_back();
        throw Failure(E_INVALIDARG, "strict: the EDM data has findings; nothing written", findings);
    }
    // Validation has read the source to its end, and Fill must read the same document again from
    // the start.
    if (!document.Rewind())
        throw Failure(E_INVALIDARG, "strict: the EDM data cannot be read twice");
}

std::string CreationResult(const std::string& package, const std::vector<StoredFile>& stored) {
    std::string document;
    DWFJson::JsonStringSink sink(document);
    DWFJson::JsonWriter writer(sink);
    PlintaryClient::WriteCreationResult(writer, package, stored);
    // The writer's target is a string in memory, so its failure is reported as a lack of memory.
    if (writer.Finish() != 0) throw std::bad_alloc();
    return document;
}

// Serves only the progress total: a path that is missing or not a regular file adds 0 instead of
// failing the run here.
uint64_t SizeOf(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)
               ? static_cast<uint64_t>(status.st_size)
               : 0;
}

uint64_t ItemCount(IEDMPackageData& data) {
    ComRef<IEDMItems> items;
    PlintaryClient::Check(data.GetEDMItems(items.Out()));
    // Stays 0 when the package data has no list of items.
    LONG count = 0;
    if (items) PlintaryClient::Check(items->GetEDMItemCount(&count));
    return static_cast<uint64_t>(count);
}

}  // namespace

void CreatePackage(const CreationInput& input, RunProgress& progress,
                   const std::function<void(const std::string& result)>& deliver) {
    const auto tables = TablesTreeOf(input);
    std::unique_ptr<DWFJson::JsonSpoolingSource> spooled;
    DWFJson::JsonSource* document = input.data;
    if (document != nullptr && input.strict) {
        // Strict needs two passes over the data, so the source is wrapped in one that can be
        // rewound. Without strict the caller's source is read once, directly.
        spooled = std::make_unique<DWFJson::JsonSpoolingSource>(*document);
        document = spooled.get();
        RefuseFindings(*document, input);
    }
    RefuseTableFindings(input);
    CreationRun run(CreationRun::Route::OwnRun);
    std::vector<AttachedFile> named;
    if (document != nullptr) named = Fill(*document, input, run.Data());
    if (tables) PlintaryClient::AdoptTree(run.Data(), *tables);
    // The total covers both groups of files and must be known before the first is stored: a named
    // file of 100 bytes and an attached one of 50 are announced as 150.
    uint64_t total = 0;
    for (const AttachedFile& file : named) total += SizeOf(file.path);
    for (const std::string& path : input.attached) total += SizeOf(path);
    progress.StoringFiles(total);
    std::vector<StoredFile> stored;
    for (const AttachedFile& file : named) {
        const std::string entry = PlintaryClient::StoreAttachedFile(run, file);
        run.Complete(*file.attachment, file.path, entry, file.given);
        stored.push_back({file.path, entry});
    }
    StoreGivenFiles(run, input, stored);
    // Ends the byte count before Finish, so that entries stored from there on do not push it past
    // the announced total.
    progress.FilesStored();
    // Counted once the tree has its data, tables and attachments, and announced before Finish so
    // that ItemsWritten has its total.
    progress.WritingItems(ItemCount(run.Data()));
    run.Finish();
    if (input.output.empty()) {
        deliver(CreationResult(run.PackagePath(), stored));
    } else {
        PlintaryClient::FileMove move(
            run.PackagePath(), input.output,
            [&](uint64_t done, uint64_t total) { progress.BytesWritten(done, total); });
        // The result names the final path although the package is not there yet; if deliver
        // throws, Commit is not reached.
        deliver(CreationResult(input.output, stored));
        move.Commit();
    }
    // Comes last on both paths, so an exception from any step above leaves the run not kept.
    run.Keep();
}

void ReadPackage(const std::string& package, bool omitInitial,
                 const PlintaryClient::DocumentOutput& out,
                 const PlintaryClient::Extraction* extraction) {
    PlintaryClient::ReadTree(package, omitInitial, out, extraction);
}

}  // namespace PlintaryCEntry
