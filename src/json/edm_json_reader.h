// EDM data from JSON: one object per element, its text attributes under their XML names,
// its lists as arrays; a class without attributes of its own (Items, Attachments, ...) is
// the array of its list, under the key its parent gives it (see edm_description.h). An
// attachment may name a file to store with "file".
//
// The document is read as it streams, straight into the tree: no document is held whole.
// The first fault in document order ends the reading: a syntax error (the reader's
// message), or a value of the wrong shape, reported with its place as in
// items[3].billOfMaterial[0].itemQuantity: "expected a string", "expected an array",
// "expected an object", "unknown key". A key given twice: the later value wins, a list's
// elements included. Values are stored by the rules the automation properties apply.
#pragma once

#include "edm/edm_model.h"
#include "json/json_reader.h"
#include "util/ref_count.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DWFJson {

class EDMJsonReader final : public JsonHandler {
public:
    struct AttachedFile {
        DWFUtil::ObjectRef<DWFEDM::EDMAttachment> attachment;
        std::string path;  // relative paths are taken from the base directory
        // The attributes the document gave the attachment, a bit per attribute index
        // (EDMAttachment::fileName, ...).
        uint32_t givenAttributes = 0;
        std::string place;  // the JSON path of its "file", for messages

        bool Gave(uint32_t attribute) const { return (givenAttributes & (1u << attribute)) != 0; }
    };

    // How values reach the tree: as the automation properties store them, or exactly as
    // the document writes them (for checking what a document says).
    enum class Values : uint8_t { Stored, AsWritten };

    // Fills data; baseDirectory is where relative file paths start (empty: as they are).
    EDMJsonReader(DWFEDM::EDMPackageData& data, std::string baseDirectory,
                  Values values = Values::Stored);

    // The fault that stopped the reading, as "place: problem"; empty when there was none.
    const std::string& Fault() const { return fault_; }
    // The attachments that name a file and are still in the tree, in document order.
    std::vector<AttachedFile> TakeFiles();

    bool StartObject() override;
    bool Key(std::string_view key) override;
    bool EndObject() override;
    bool StartArray() override;
    bool EndArray() override;
    bool String(std::string_view value) override;
    bool Number(std::string_view text) override;
    bool Boolean(bool value) override;
    bool Null() override;

private:
    // What the next value must be.
    enum class Expect : uint8_t { Root, Attribute, File, List, Element, Nothing };

    struct Open {
        bool isList = false;
        DWFUtil::ObjectRef<DWFEDM::EDMElement>
            element;  // being filled, or whose list the array fills
        DWFEDM::EDMClassId listClass{};
        uint32_t nextIndex = 0;  // of the array's next element
        std::string key;         // the member being read in an object
        // The attribute values read so far, stored when the object ends.
        std::string values;
        uint32_t valueEnds[DWFEDM::EDMElement::kMaxAttributes] = {};
        uint32_t valueStarts[DWFEDM::EDMElement::kMaxAttributes] = {};
        uint32_t setValues = 0;      // bit per attribute
        uint32_t childKeysSeen = 0;  // bit per child entry, for keys given twice
        int pendingAttribute = -1;
        int pendingChild = -1;
    };

    bool Misplaced();
    bool Fail(std::string place, const std::string& problem);
    std::string Place(bool withKey) const;
    Open& Push();
    bool OpenElement(DWFUtil::ObjectRef<DWFEDM::EDMElement> element);
    bool OpenList(Open& parent, const DWFEDM::EDMChildInfo& child, uint32_t childIndex);
    void StoreValues(Open& object);
    std::string Resolve(std::string_view path) const;

    DWFEDM::EDMPackageData& data_;
    std::string baseDirectory_;
    std::vector<Open> open_;
    size_t depth_ = 0;  // open_[0 .. depth_) are in use; the rest keep their buffers
    Expect expect_ = Expect::Root;
    std::string fault_;
    std::string scratch_;
    std::vector<AttachedFile> files_;
    bool replaced_ = false;  // a key given twice dropped children read before
    Values values_;
};

// The rule for an attachment whose JSON object names a "file", once the file is stored:
// what the object did not give (givenAttributes, as AttachedFile has them) is taken from
// the file, universalResourceID its entry (unless entry is empty: not stored), fileName
// the file's own name, fileSize its size in bytes, isFileInPackage "Yes".
void CompleteAttachment(DWFEDM::EDMAttachment& attachment, uint32_t givenAttributes,
                        std::string_view entry, std::string_view path, uint64_t size);

}  // namespace DWFJson
