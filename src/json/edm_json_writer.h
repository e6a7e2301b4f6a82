// EDM data as JSON, in the shape EDMJsonReader takes: every element an object with each of
// its text attributes (in the order of the automation properties, read as they read), then
// its lists as arrays; a list kept by a single child appears exactly when the element has
// that child. The tree is written as it is walked, straight into the writer.
//
// With threads of 2 or more, a list of more than kElementsPerRange elements is written in
// ranges of that many, each range by one of `threads` workers into a text of its own and
// spliced into the writer in order by the calling thread (which writes a range itself when
// no worker has taken it by its turn): the bytes are the same for any count. At most
// threads + 2 ranges are in flight; ranges this short (some 370 KiB of text for items of
// the benchmark's shape) keep that under 7 MiB beside the tree at 16 threads, and shorter
// ones cost more in hand-over than they save. Fewer than 2 threads write everything on the
// calling thread.
//
// With omitInitial, an attribute that holds its initial text (never set, or set to that
// text, as every attribute of a tree read from a package is) is left out; what is left is
// still read back to the same tree.
#pragma once

#include "edm/edm_model.h"
#include "json/json_writer.h"

namespace DWFJson {

// How a tree is written; the defaults write every attribute.
struct EDMJsonWriteOptions {
    bool omitInitial = false;
};

constexpr uint32_t kElementsPerRange = 64;

// threads: the workers that write long lists (above).
void WriteEDMJson(const DWFEDM::EDMElement& element, JsonWriter& writer,
                  const EDMJsonWriteOptions& options = EDMJsonWriteOptions(), unsigned threads = 0);
// The members alone, into an object the caller has opened.
void WriteEDMJsonMembers(const DWFEDM::EDMElement& element, JsonWriter& writer,
                         const EDMJsonWriteOptions& options = EDMJsonWriteOptions(),
                         unsigned threads = 0);

}  // namespace DWFJson
