/*
 * Turns the run's events into callback calls, all through Tell, which also holds the cancellation.
 * Byte events count only between StoringFiles and FilesStored.
 */
#include "capi/run_progress.h"

#include "util/dwf_error.h"

namespace PlintaryCEntry {

void RunProgress::ThrowCancelled() {
    throw DWF::DwfError(DWF::DwfResult::User_Requested_Abort, "cancelled by the progress callback");
}

void RunProgress::Tell(int kind, uint64_t done, uint64_t total) {
    // Once cancelled, the callback is not asked again.
    if (cancelled_) ThrowCancelled();
    if (callback_ == nullptr || callback_(state_, kind, done, total) == 0) return;
    cancelled_ = true;
    ThrowCancelled();
}

void RunProgress::Begin(int kind, uint64_t total) { Tell(kind, 0, total); }

void RunProgress::StoringFiles(uint64_t total) {
    storingFiles_ = true;
    bytesTotal_ = total;
    bytesBefore_ = 0;
    Tell(PLINTARY_PROGRESS_BYTES, 0, total);
}

void RunProgress::FilesStored() { storingFiles_ = false; }

void RunProgress::EntryBytes(uint64_t bytes) {
    // The event gives bytes of the open entry alone: after a stored file of 100 bytes, 20 bytes
    // into the next are told as 120.
    if (storingFiles_) Tell(PLINTARY_PROGRESS_BYTES, bytesBefore_ + bytes, bytesTotal_);
}

void RunProgress::EntryStored(std::string_view, uint64_t size, uint64_t compressedSize) {
    if (!storingFiles_) return;
    // Added before telling, so the next entry starts from this sum.
    bytesBefore_ += size;
    Tell(PLINTARY_PROGRESS_BYTES, bytesBefore_, bytesTotal_);
    if (tellStoredSizes_) Tell(PLINTARY_PROGRESS_STORED, size, compressedSize);
}

void RunProgress::WritingItems(uint64_t total) {
    itemsTotal_ = total;
    Tell(PLINTARY_PROGRESS_ITEMS, 0, total);
}

void RunProgress::ItemsWritten(uint64_t items) {
    Tell(PLINTARY_PROGRESS_ITEMS, items, itemsTotal_);
}

void RunProgress::ItemsRead(uint64_t items) { Tell(PLINTARY_PROGRESS_ITEMS, items, 0); }

}  // namespace PlintaryCEntry
