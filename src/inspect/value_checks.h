// The checks of an EDM tree's values, the same for a package's document and for an EDM
// JSON document about to become one:
//   - a value holding a character that XML 1.0 forbids (the document writes a control
//     character as a reference such as &#x01;, which strict parsers refuse): a warning;
//   - a value of a normalised property that its rule would store as "Other" (an
//     enumeration value mistyped; a change of letter case, a shortened word and "Other"
//     itself are fine): a warning;
//   - a unique identifier given to more than one element of its class: an error at each
//     later one;
//   - each attachment, as the caller's AttachmentCheck judges it.
// A value that is its attribute's initial text counts as not given and is not checked.
#pragma once

#include "edm/edm_model.h"
#include "inspect/findings.h"
#include "inspect/tree_walk.h"

#include <string>

namespace DWFInspect {

// The form of the tree's values: as a package stores them (unique identifiers behind an
// underscore), or as a JSON document writes them.
enum class ValueForm : uint8_t { Stored, AsWritten };

// Checks what an attachment says about its file against the file itself.
class AttachmentCheck {
public:
    virtual void Check(const DWFEDM::EDMAttachment& attachment, const std::string& path,
                       PathStyle style, Findings& findings) = 0;

protected:
    ~AttachmentCheck() = default;
};

void CheckValues(const DWFEDM::EDMPackageData& root, PathStyle style, ValueForm form,
                 AttachmentCheck& attachments, Findings& findings);

// Whether an attachment's isFileInPackage says its file is in the package.
bool SaysFileInPackage(const DWFEDM::EDMAttachment& attachment);
// The attachment's fileSize when it gives one: true with bytes set when it is a decimal
// count; false with given set when it is something else.
bool GivenFileSize(const DWFEDM::EDMAttachment& attachment, uint64_t& bytes, bool& given);

}  // namespace DWFInspect
