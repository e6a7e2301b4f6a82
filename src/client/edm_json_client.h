// EDM data as JSON for the component's own tools: read into and written from the data
// objects by the component's JSON service (json/edm_json_service.h), reached through the
// module's entry points as the automation classes are, so that no tool can disagree with
// another on the shape.
#pragma once

#include "client/com_objects.h"
#include "client/creation_run.h"
#include "json/data_fault.h"
#include "json/edm_json_service.h"
#include "json/json_reader.h"
#include "json/json_writer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace PlintaryClient {

// An attachment whose "file" is to be stored in the package.
struct AttachedFile {
    ComRef<IEDMAttachment> attachment;
    std::string path;  // relative paths taken from the document's directory
    DWFJson::EDMAttachmentGiven given;
    std::string place;  // the JSON path of its "file"
};

using DWFJson::DataFault;

// Fills data from the document and answers the attachments that name a file, in document
// order. name is how messages call the document (empty: it goes unnamed); baseDirectory
// is its directory (empty for the working directory). A document that is no EDM data
// throws DataFault: "NAME: parse error at line ..." for its syntax, "PLACE: problem" for a
// value of the wrong shape, "cannot read NAME: reason" when reading fails.
std::vector<AttachedFile> FillPackageData(DWFJson::JsonSource& source, const std::string& name,
                                          const std::string& baseDirectory, IEDMPackageData& data);

// Fills data from a tree the caller built, as FillPackageData fills it from the tree's
// JSON document: its values stored as the properties store them, its children moved into
// data (the tree keeps none). Throws the component's failure.
void AdoptTree(IEDMPackageData& data, DWFEDM::EDMPackageData& tree);

// Stores the file of an attachment in the run: its entry. A failure names the JSON path of
// the "file" in front of its detail.
std::string StoreAttachedFile(CreationRun& run, const AttachedFile& file);

// Completes the attachment from the file stored under entry (fileName, fileSize,
// isFileInPackage, universalResourceID), leaving alone what the document gave.
void CompleteAttachment(IEDMAttachment& attachment, const std::string& path,
                        const std::string& entry,
                        const DWFJson::EDMAttachmentGiven& given = DWFJson::EDMAttachmentGiven());

// Writes the members of the package data's object into an object the caller opened.
void WritePackageDataMembers(
    IEDMPackageData& data, DWFJson::JsonWriter& writer,
    const DWFJson::EDMJsonWriteOptions& options = DWFJson::EDMJsonWriteOptions());

// The size of an entry of the package the parsing run has open, and its bytes written to
// the open file (destinationName in messages), from the file InitParser opened. Each
// throws the component's failure.
uint64_t ParsedEntrySize(const std::string& entry);
void CopyParsedEntry(const std::string& entry, FILE* destination,
                     const std::string& destinationName);

// Has the component tell the observer of its runs' progress; null: no one.
void ObserveRuns(DWFUtil::RunObserver* observer);

}  // namespace PlintaryClient
