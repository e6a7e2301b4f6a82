// What a tool that hosts the component may be told while a run works, to show its
// progress: the bytes the package writer takes into each entry, and the EDM items that the
// document writer and reader go through. The calls come on the thread that called into
// the component, never on a worker thread, at most once per kBytesStep bytes or
// kItemsStep items and once more at the end of each entry or document; the run pays an
// addition and a comparison between them. An observer throws nothing but DWF::DwfError,
// with which it stops the run (User_Requested_Abort for a run the host cancels): the run
// then fails with that error as it fails for any of the library's, leaving nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace DWFUtil {

class RunObserver {
public:
    static constexpr uint64_t kBytesStep = uint64_t(1) << 20;
    static constexpr uint64_t kItemsStep = 1000;

    // The bytes the open entry has taken so far.
    virtual void EntryBytes(uint64_t bytes) = 0;
    // An entry is complete: its name, the bytes it took and the size they compressed to.
    virtual void EntryStored(std::string_view entry, uint64_t size, uint64_t compressedSize) = 0;
    // The Item elements written into the EDM document so far.
    virtual void ItemsWritten(uint64_t items) = 0;
    // The Item elements read from the EDM document so far.
    virtual void ItemsRead(uint64_t items) = 0;

protected:
    ~RunObserver() = default;
};

// The observer of the runs: that of the run open on the calling thread (run_settings.h),
// else the process's; null (the default) for none.
RunObserver* TheRunObserver();
void SetRunObserver(RunObserver* observer);

// Counts items for one document and tells the observer (when there was one as the count
// began) every kItemsStep of them, and the total at Finish.
class ItemTally {
public:
    using Report = void (RunObserver::*)(uint64_t items);

    explicit ItemTally(Report report) : observer_(TheRunObserver()), report_(report) {}

    void Count() {
        if (observer_ != nullptr && ++count_ % RunObserver::kItemsStep == 0)
            (observer_->*report_)(count_);
    }
    void Finish() {
        if (observer_ != nullptr && count_ % RunObserver::kItemsStep != 0)
            (observer_->*report_)(count_);
    }

private:
    RunObserver* observer_;
    Report report_;
    uint64_t count_ = 0;
};

}  // namespace DWFUtil
