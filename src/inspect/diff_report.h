// The differences of tree_diff.h written out: as the lines of a change order, or as JSON.
// Values are shown as a client reads them (unique identifiers without their underscore).
//
// Text: one line per element of a list of the package data that was added (+), removed
// (-) or changed (~), and one for the package data's own attributes:
//   ~ package: documentID D-1 -> D-2
//   + item P-0100000
//   ~ item P-0000042: revisionID C -> D; billOfMaterial: + P-0000301 x2, ~ P-0000290 itemQuantity 1 -> 3
// A change is "name old -> new"; a list's changes follow its JSON key; a changed element
// inside a list shows its one change, or its changes in parentheses. An element is named
// by its key, "#N" after it for the N-th of equal keys, "xQ" for a bill-of-material line
// added or removed with quantity Q. A value that is empty or holds anything but letters,
// digits and ._:/\@+#- is quoted as a JSON string.
//
// JSON: an array of objects, one per change, each with "change" (added, removed,
// changed) and "path", the steps from the package data to the element, each
// {"list": JSON key, the key's attributes..., "occurrence": N when N > 1}; added and
// removed elements carry "element", their JSON form; a changed attribute "attribute",
// "old" and "new"; changed bytes "attribute": "content" with {"size", "crc"} objects.
#pragma once

#include "inspect/tree_diff.h"
#include "json/json_writer.h"

#include <string>

namespace DWFInspect {

class DiffTextSink final : public DiffSink {
public:
    explicit DiffTextSink(DWFJson::JsonSink& out) : out_(out) {}
    void Report(const DWFEDM::EDMChildInfo* list, const ElementChange& change) override;
    // 0, or the errno of the first failed write.
    int Error() const { return error_; }

private:
    DWFJson::JsonSink& out_;
    int error_ = 0;
};

// The caller opens and closes the array.
class DiffJsonSink final : public DiffSink {
public:
    explicit DiffJsonSink(DWFJson::JsonWriter& writer) : writer_(writer) {}
    void Report(const DWFEDM::EDMChildInfo* list, const ElementChange& change) override;

private:
    DWFJson::JsonWriter& writer_;
};

}  // namespace DWFInspect
