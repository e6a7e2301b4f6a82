// A run's progress told to the caller's callback (plintary_options_set_progress), as the
// component's run observer: the bytes of the caller's files while they are stored, the EDM
// items written or read. A non-zero answer of the callback cancels the run: this call and
// every later one throw the library's User_Requested_Abort, which the run fails with.
#pragma once

#include "util/run_observer.h"

#include <plintary/com.h>

#pragma GCC visibility push(default)
#include <plintary/api.h>
#pragma GCC visibility pop

#include <cstdint>

namespace PlintaryCEntry {

class RunProgress final : public DWFUtil::RunObserver {
public:
    RunProgress(plintary_progress_callback callback, void* state)
        : callback_(callback), state_(state) {}

    bool Wanted() const { return callback_ != nullptr; }
    bool Cancelled() const { return cancelled_; }

    // The run begins: the callback is told of done 0 of total (0: unknown).
    void Begin(int kind, uint64_t total);
    // The caller's files, of total bytes, are stored from now until FilesStored.
    void StoringFiles(uint64_t total);
    void FilesStored();
    // The items of the EDM document, total of them, are written from now on.
    void WritingItems(uint64_t total);
    // "stored-sizes": each file stored is told of as PLINTARY_PROGRESS_STORED as well.
    void TellStoredSizes(bool tell) { tellStoredSizes_ = tell; }
    // Bytes the run writes itself (an update's new package), done of total.
    void BytesWritten(uint64_t done, uint64_t total) { Tell(PLINTARY_PROGRESS_BYTES, done, total); }

    void EntryBytes(uint64_t bytes) override;
    void EntryStored(std::string_view entry, uint64_t size, uint64_t compressedSize) override;
    void ItemsWritten(uint64_t items) override;
    void ItemsRead(uint64_t items) override;

    // Throws the failure of a cancelled run.
    [[noreturn]] static void ThrowCancelled();

private:
    void Tell(int kind, uint64_t done, uint64_t total);

    plintary_progress_callback callback_;
    void* state_;
    bool cancelled_ = false;
    bool storingFiles_ = false;
    uint64_t bytesTotal_ = 0;
    uint64_t bytesBefore_ = 0;  // of the files stored before the open entry
    uint64_t itemsTotal_ = 0;
    bool tellStoredSizes_ = false;
};

}  // namespace PlintaryCEntry
