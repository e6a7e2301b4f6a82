// An EDM tree to compare or tabulate, read the way the component reads it: from a package
// as InitParser does (the product properties checked, the document chosen by them), or
// from an EDM JSON document as create does (values stored by the properties' rules). A
// file is taken for JSON when its first byte past white space (and a byte order mark) is
// "{".
//
// What is known of the bytes an attachment names comes with it: the size and CRC-32 of
// the stored entry its universalResourceID names (from the archive's directory; nothing is
// inflated), or of the file a JSON document's attachment gives under "file".
#pragma once

#include "edm/edm_model.h"
#include "json/data_fault.h"
#include "util/ref_count.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace DWFAutomation {
struct EngineRun;
}

namespace DWFInspect {

using DWFJson::DataFault;

// A file that cannot be read: the document itself, or a file one of its attachments names
// ("PATH: items[0].attachments[0].file: cannot read FILE: reason"). Comparing or tabulating
// without it would report what is not so.
class UnreadableFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Content {
    uint64_t size = 0;
    uint32_t crc = 0;
};

class TreeSource {
public:
    // Throws the reader's DwfError for a package that cannot be read, one of
    // Target_Dwf_File_Format_Not_Match_GorvexWrapper with a detail for one that another
    // product wrote, DataFault for a JSON document that is no EDM data, UnreadableFile for
    // a document or an attachment's file that cannot be read.
    explicit TreeSource(const std::string& path);
    ~TreeSource();
    TreeSource(const TreeSource&) = delete;
    TreeSource& operator=(const TreeSource&) = delete;

    const DWFEDM::EDMPackageData& Root() const { return *root_; }
    bool IsPackage() const { return state_ != nullptr; }

    // What is known of the bytes the attachment names; false when nothing is.
    bool ContentOf(const DWFEDM::EDMAttachment& attachment, Content& content) const;

private:
    void ReadPackage(const std::string& path);
    void ReadData(const std::string& path);

    DWFUtil::ObjectRef<DWFEDM::EDMPackageData> root_;
    std::unique_ptr<DWFAutomation::EngineRun> state_;                   // a package's parsing run
    std::unordered_map<const DWFEDM::EDMElement*, std::string> files_;  // a JSON document's
};

// Whether the file at path holds JSON rather than a package.
bool LooksLikeJson(const std::string& path);

}  // namespace DWFInspect
