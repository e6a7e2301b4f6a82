// EDM data as JSON for the command line: read into and written from the component's data
// objects by the component's own JSON service (json/edm_json_service.h), so the command
// line, the C entry and the component can never disagree on the shape.
#pragma once

#include "com_client.h"
#include "commands.h"
#include "json/edm_json_service.h"
#include "json/json_reader.h"
#include "json/json_writer.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace PlintaryCli {

// For the small documents the command line makes itself (info); keys in insertion order.
using Json = nlohmann::ordered_json;

// An attachment whose "file" is to be stored in the package.
struct AttachedFile {
    ComRef<IEDMAttachment> attachment;
    std::string path;  // relative paths taken from the document's directory
    DWFJson::EDMAttachmentGiven given;
};

// Fills data from the document and answers the attachments that name a file, in document
// order. name is how messages call the document; baseDirectory is its directory (empty for
// the working directory). A document that is no EDM data throws UsageError:
// "NAME: parse error at line ..." for its syntax, "PLACE: problem" for a value of the
// wrong shape, "cannot read NAME: reason" when reading fails.
std::vector<AttachedFile> FillPackageData(DWFJson::JsonSource& source, const std::string& name,
                                          const std::string& baseDirectory, IEDMPackageData& data);

// Completes the attachment from the file stored under entry (fileName, fileSize,
// isFileInPackage, universalResourceID), leaving alone what the document gave.
void CompleteAttachment(IEDMAttachment& attachment, const std::string& path, const std::string& entry,
                        const DWFJson::EDMAttachmentGiven& given = DWFJson::EDMAttachmentGiven());

// Writes the members of the package data's object into an object the caller opened.
void WritePackageDataMembers(IEDMPackageData& data, DWFJson::JsonWriter& writer,
                             const DWFJson::EDMJsonWriteOptions& options = DWFJson::EDMJsonWriteOptions());

// Has the component tell the observer of its runs' progress; null: no one.
void ObserveRuns(DWFUtil::RunObserver* observer);

// Ends the document with a line feed and hands it out; a failure to write standard output
// is thrown.
void FinishOutput(DWFJson::JsonWriter& writer);

}  // namespace PlintaryCli
