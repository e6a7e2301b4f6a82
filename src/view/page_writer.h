// One self-contained HTML page of a package: the product tree, the tables of its elements,
// the ePlot page's thumbnail and the manifest's summary, the attachments (small ones
// embedded, to download), the findings of validation and, against an older revision, the
// changes. The page needs nothing else and asks for nothing: its policy admits its one
// script and one style (resources of the library, named by their SHA-256) and data: and
// blob: images only.
//
// The data travels in <script type="application/json"> blocks, decoded by the page as it
// needs them:
//   meta        {"name", "against", "summary", "package", "itemBlocks", "findings",
//                "changes", "totals", "files", "thumbnail"} as it is (every "<" escaped)
//   index       per block of items: [itemID, revisionID, description, category,
//               globalUnitOfMeasure, makeBuy, the manufacturer parts joined by "\n"]
//   items       per block of items: their JSON form, as read writes them
//   structure   {"roots": [node], "first": [edge], "child": [node], "quantity": [text]},
//               a node being an item's position and node N's edges first[N] to first[N+1]
//   file        one stored file's bytes (base64), the thumbnail's too
// "package" is the package data's JSON form with its items left out ("items": [] where it
// has them): the items' blocks, read in order, fill that list back to the whole tree.
// Blocks are deflated (raw deflate, then base64) unless the options say otherwise.
#pragma once

#include "json/json_writer.h"

#include <cstdint>
#include <string>

namespace DWFView {

struct PageOptions {
    uint64_t maxFileSize = 1 << 20;       // the largest stored file embedded
    uint64_t maxEmbeddedSize = 16 << 20;  // all embedded files together
    uint32_t itemsPerBlock = 2000;
    bool deflate = true;
    std::string packageName;  // how the page calls the package; the path's last part if empty
    std::string olderName;
};

// Writes the page of the package at packagePath, compared with the one at olderPath when
// that is not empty; either may be an EDM JSON document too. Throws what
// DWFInspect::TreeSource throws for an input that cannot be read. Returns 0, or the errno
// of the first failed write.
int WritePage(const std::string& packagePath, const std::string& olderPath,
              const PageOptions& options, DWFJson::JsonSink& out);

}  // namespace DWFView
