/*
 * Handles the tables and the caller's extra files for a creation run. The tables are read into a
 * tree, and under strict they are also written out as a document and validated. Both happen before
 * a CreationRun exists, so a refusal leaves nothing to undo. StoreGivenFiles then works on the
 * live run and adds to the list from which the result is written.
 */
#include "capi/creation_steps.h"

#include "capi/failure.h"
#include "client/edm_json_client.h"
#include "json/json_writer.h"

namespace PlintaryCEntry {

namespace {

using PlintaryClient::Check;
using PlintaryClient::ComRef;

// A new attachment in the package data's own list of attachments.
ComRef<IEDMAttachment> NewPackageAttachment(IEDMPackageData& data) {
    ComRef<IEDMAttachments> attachments;
    Check(data.GetEDMAttachments(attachments.Out()));
    // A null list means the package data has none yet. The Set call hands a list back through its
    // out pointer, and the add below needs it.
    if (!attachments) Check(data.SetEDMAttachments(attachments.Out()));
    ComRef<IEDMAttachment> attachment;
    Check(attachments->AddEDMAttachment(attachment.Out()));
    return attachment;
}

}  // namespace

DWFUtil::ObjectRef<DWFEDM::EDMPackageData> TablesTreeOf(const CreationInput& input) {
    if (input.tables.empty()) return DWFUtil::ObjectRef<DWFEDM::EDMPackageData>();
    return DWFInspect::ReadTables(input.tables, input.tableOptions);
}

void RefuseTableFindings(const CreationInput& input) {
    if (!input.strict || input.tables.empty()) return;
    DWFInspect::TableReadOptions asWritten = input.tableOptions;
    asWritten.asWritten = true;
    std::string document;
    DWFJson::JsonStringSink written(document);
    DWFInspect::WriteTablesDocument(input.tables, asWritten, written);
    DWFJson::JsonMemorySource source(document);
    std::string findings;
    DWFJson::JsonStringSink sink(findings);
    PlintaryClient::Inspecting([&] {
        PlintaryClient::ValidateData(source, "the tables", std::string(), false,
                                     PlintaryClient::DocumentOutput{sink, "the findings"});
    });
    if (findings.empty()) return;
    // The detail carries no final line feed; the text was tested for empty above, so back() is
    // valid.
    if (findings.back() == '\n') findings.pop_back();
    throw Failure(E_INVALIDARG, "strict: the tables have findings; nothing written", findings);
}

void StoreGivenFiles(PlintaryClient::CreationRun& run, const CreationInput& input,
                     std::vector<PlintaryClient::StoredFile>& stored) {
    for (size_t i = 0; i < input.attached.size(); ++i) {
        const std::string& path = input.attached[i];
        const std::string entry = run.Store(path);
        // recorded may be shorter than attached: with three files and recorded {true}, only the
        // first becomes an attachment, yet all three are stored and listed.
        if (i < input.recorded.size() && input.recorded[i])
            run.Complete(*NewPackageAttachment(run.Data()), path, entry);
        stored.push_back({path, entry});
    }
}

}  // namespace PlintaryCEntry
