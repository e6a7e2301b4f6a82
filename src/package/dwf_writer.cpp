/*
 * Keeps a ZipArchiveWriter and a SectionManager in step, so that a resource's archive entry and
 * its registration for the manifest come and go together. BeginResource opens, records and
 * registers an entry, WriteBytes and EndResource work on that one open entry, and AbandonResource
 * undoes both sides. Two members decide which calls are allowed: a null archive_ means the package
 * is closed, and entryOpen_ marks the single entry that can be open. Close asks the manager for
 * the manifest text after the last resource is settled, so an entry taken out at that point is
 * unregistered before the text is made.
 */
#include "package/dwf_writer.h"

#include "util/allocation.h"
#include "util/dwf_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>

namespace DWFWriter {
namespace {

using DWF::DwfResult;
using DWFUtil::String;

const char kManifestName[] = "manifest.xml";

}  // namespace

DwfWriter::DwfWriter(const String& outputPath, SectionManager& manager, const String& password,
                     uint32_t version, const ZipLimits& limits)
    : manager_(manager), outputPath_(outputPath), version_(version), password_(password) {
    if (version != kPackageVersion) throw DWF::DwfError(DwfResult::Invalid_DWF_Version_Error);
    archive_ = ZipArchiveWriter::Open(outputPath, version, limits);
    if (!archive_)
        throw DWF::SystemFailure(DwfResult::ZipLib_Error, outputPath.NarrowView(), errno);
}

DwfWriter::~DwfWriter() {
    if (!archive_) return;
    try {
        Close();
    } catch (...) {
        // Nobody is left to tell; Finish is there for callers who want to know.
    }
}

bool DwfWriter::BeginResource(SectionDescriptor& section, const String& entryName,
                              const String& role, const String& mime) {
    if (!archive_ || entryOpen_) return Refuse(DwfResult::Toolkit_Usage_Error);
    if (entryName.IsEmpty()) return Refuse(DwfResult::Invalid_Argument_Error);
    // One place is for this entry and one for the manifest: with 2 left the resource is accepted,
    // with 1 left it is refused.
    if (archive_->EntriesLeft() < 2) return Refuse(DwfResult::ZipLib_Error);

    const DwfResult::Enum opened =
        archive_->OpenEntry(entryName.NarrowView(), password_.NarrowView());
    if (opened != DwfResult::Success) return RefuseEntry(opened, entryName);
    try {
        // Recorded before registering, so that both ways out below can undo it with
        // ForgetOpenEntry. If recording itself throws, entryOpen_ is still false and only the
        // archive has an entry to take back.
        NoteOpenEntry(&section, entryName);
    } catch (...) {
        archive_->DiscardEntry();
        throw;
    }
    bool registered = false;
    try {
        registered = manager_.RegisterResource(section, entryName, role, mime);
    } catch (...) {
        ForgetOpenEntry();
        archive_->DiscardEntry();
        throw;
    }
    if (!registered) {
        // Nothing follows the entry's header yet, so the next entry simply goes over it.
        ForgetOpenEntry();
        const DwfResult::Enum undone = archive_->DiscardEntry();
        // A failed undo outranks the manager's refusal, because it concerns the state of the
        // archive itself.
        return Refuse(undone != DwfResult::Success ? undone : DwfResult::Toolkit_Usage_Error);
    }
    return true;
}

bool DwfWriter::WriteBytes(const void* bytes, size_t length) {
    if (!archive_ || !entryOpen_) return Refuse(DwfResult::Toolkit_Usage_Error);
    const DwfResult::Enum written = archive_->WriteEntryData(bytes, length);
    if (written != DwfResult::Success) return RefuseEntry(written, currentEntryName_);
    if (observer_ != nullptr) {
        entryBytes_ += length;
        // Reports at most once per call, however many steps the write crossed. With a step of S, a
        // write that takes the count from S - 1 to 3S gives one report of 3S, and the next is due
        // at 4S.
        if (entryBytes_ >= nextReport_) {
            nextReport_ = entryBytes_ + DWFUtil::RunObserver::kBytesStep;
            observer_->EntryBytes(entryBytes_);
        }
    }
    return true;
}

bool DwfWriter::EndResource() {
    if (!archive_ || !entryOpen_) return Refuse(DwfResult::Toolkit_Usage_Error);
    const DwfResult::Enum closed = archive_->CloseEntry();
    if (closed != DwfResult::Success) return RefuseEntry(closed, currentEntryName_);
    // Finds the record NoteOpenEntry made. Its sizes stay 0 until here, which is why
    // GetResourceSize answers 0 for an entry still being written.
    ResourceInfo& info = resources_[currentEntryName_];
    info.uncompressedSize = archive_->UncompressedSize();
    info.compressedSize = archive_->CompressedSize();
    info.dataOffset = archive_->DataOffset();  // moved forward when it took ZIP64
    entryOpen_ = false;
    currentSection_ = nullptr;
    if (observer_ != nullptr)
        observer_->EntryStored(currentEntryName_.NarrowView(), archive_->UncompressedSize(),
                               archive_->CompressedSize());
    return true;
}

bool DwfWriter::AbandonResource() {
    if (!archive_ || !entryOpen_) return Refuse(DwfResult::Toolkit_Usage_Error);
    const DwfResult::Enum undone = archive_->DiscardEntry();
    // The entry counts as gone even when the archive could not undo it, so a second
    // AbandonResource is refused. In that case the manager is not told, and the resource stays
    // registered.
    entryOpen_ = false;
    resources_.erase(currentEntryName_);
    SectionDescriptor* section = currentSection_;
    currentSection_ = nullptr;
    if (undone != DwfResult::Success) return Refuse(undone);
    // The section is null for the manifest, which is never registered, and after DescriptorClosed
    // has dropped the pointer.
    if (section != nullptr && !manager_.UnregisterResource(*section, currentEntryName_)) {
        return Refuse(DwfResult::Toolkit_Usage_Error);
    }
    return true;
}

void DwfWriter::Discard() {
    // With archive_ null the destructor skips Close, so neither the manifest nor CloseArchive
    // follows.
    archive_.reset();
    entryOpen_ = false;
    currentSection_ = nullptr;
}

bool DwfWriter::Close() {
    if (!archive_) return Refuse(DwfResult::Toolkit_Usage_Error);
    bool ok = true;
    if (entryOpen_ && !EndResource()) ok = GiveUpOpenEntry();
    // Tried even when the open entry failed. If both fail, lastError_ ends up with the manifest's
    // reason.
    if (!WriteManifest()) ok = false;
    const DwfResult::Enum closed = archive_->CloseArchive();
    // Saved before the archive is destroyed, since that may change errno.
    const int closeErrno = errno;
    archive_.reset();
    if (closed != DwfResult::Success) {
        // An earlier failure keeps its place as the reason; the close's own is reported only when
        // all went well before it.
        if (ok) lastError_ = DWF::SystemFailure(closed, outputPath_.NarrowView(), closeErrno);
        ok = false;
    }
    // Kept apart from lastError_, which later refused calls overwrite, so Finish can be asked
    // again and gives the same answer.
    closeResult_ = ok ? DwfResult::Success : lastError_;
    return ok;
}

DWF::DwfError DwfWriter::Finish() {
    if (archive_) Close();
    if (openDescriptorCount_ != 0)
        return DWF::DwfError(DwfResult::Open_Section_Descriptor_Error,
                             "a section was still being written when the package was closed");
    return closeResult_;
}

uint32_t DwfWriter::GetResourceSize(const String& entryName) const {
    const auto found = resources_.find(entryName);
    if (found == resources_.end()) return 0;
    // Sizes beyond 32 bits are capped, not wrapped: 5,000,000,000 bytes answer 4,294,967,295.
    return static_cast<uint32_t>(std::min<uint64_t>(found->second.uncompressedSize, UINT32_MAX));
}

bool DwfWriter::MakeSectionName(const String& type, String& name) {
    return manager_.MakeSectionName(type, name);
}

bool DwfWriter::AddSection(SectionDescriptor& section) {
    if (!archive_) return Refuse(DwfResult::Toolkit_Usage_Error);
    return manager_.AddSection(section);
}

bool DwfWriter::AddInterface(const String& objectId, const String& name, const String& href) {
    return manager_.AddInterface(objectId, name, href);
}

bool DwfWriter::MakeResourceName(SectionDescriptor& section, const String& extension,
                                 String& name) {
    return manager_.MakeResourceName(section, extension, name);
}

void DwfWriter::DescriptorClosed() {
    if (openDescriptorCount_ > 0) --openDescriptorCount_;
    // The call does not say which descriptor went, so the pointer is dropped for any of them.
    if (entryOpen_) currentSection_ = nullptr;
}

bool DwfWriter::Refuse(const DWF::DwfError& reason) {
    lastError_ = reason;
    return false;
}

// A failure of the archive while an entry is written: the entry, and for a write that
// failed, the file and the system's reason.
bool DwfWriter::RefuseEntry(DwfResult::Enum reason, const String& entryName) {
    // Read first, because building the strings below may change errno. Callers must likewise do
    // nothing between the failed archive call and this one.
    const int error = errno;
    std::string detail(entryName.NarrowView());
    if (reason == DwfResult::File_Write_Error) {
        detail += ": ";
        detail += DWF::SystemFailure(reason, outputPath_.NarrowView(), error).Detail();
    } else if (reason == DwfResult::ZipLib_Error) {
        detail += ": beyond what the container holds";
    }
    return Refuse(DWF::DwfError(reason, std::move(detail)));
}

// What it allocates comes first: when memory runs out, the writer is left as it was.
void DwfWriter::NoteOpenEntry(SectionDescriptor* section, const String& entryName) {
    String name = DWFUtil::Allocating([&] { return entryName; });
    ResourceInfo& info = resources_[entryName];
    info = ResourceInfo();
    info.localHeaderOffset = archive_->LocalHeaderOffset();
    info.dataOffset = archive_->DataOffset();
    entryOpen_ = true;
    currentEntryName_ = std::move(name);
    currentSection_ = section;
    // Fetched once per entry, so the byte reports and the completion of one entry go to the same
    // observer.
    observer_ = DWFUtil::TheRunObserver();
    entryBytes_ = 0;
    nextReport_ = DWFUtil::RunObserver::kBytesStep;
}

// Undoes NoteOpenEntry for an entry that is not going to be written.
void DwfWriter::ForgetOpenEntry() noexcept {
    resources_.erase(currentEntryName_);
    entryOpen_ = false;
    currentSection_ = nullptr;
}

// Takes the open entry out after a failure, keeping that failure as the last error.
bool DwfWriter::GiveUpOpenEntry() {
    // Copied because AbandonResource may put its own refusal into lastError_.
    const DWF::DwfError reason = lastError_;
    AbandonResource();
    lastError_ = reason;
    return false;
}

bool DwfWriter::WriteManifest() {
    String text;
    const DWF::DwfError fetched = FetchManifestText(text);
    if (fetched.Failed()) return Refuse(fetched);
    const String name(kManifestName);
    // Goes to the archive directly, not through BeginResource, whose check would refuse the last
    // place kept for this entry.
    const DwfResult::Enum opened = archive_->OpenEntry(name.NarrowView(), password_.NarrowView());
    if (opened != DwfResult::Success) return RefuseEntry(opened, name);
    try {
        NoteOpenEntry(nullptr, name);
    } catch (...) {
        archive_->DiscardEntry();
        throw;
    }
    DwfResourceWriter out(*this);
    // An empty text succeeds without reaching WriteBytes and leaves an empty entry.
    if (out.Write(text.NarrowView().data(), text.NarrowView().size()) != 0)
        return GiveUpOpenEntry();
    return EndResource() || GiveUpOpenEntry();
}

// Asked before the entry is opened, so that a manager that throws leaves nothing half
// written and the archive can still be finished.
DWF::DwfError DwfWriter::FetchManifestText(String& text) {
    try {
        text = manager_.GetManifestText();
        return DwfResult::Success;
    } catch (const DWF::DwfError& error) {
        // An error thrown with a success code becomes Failure; otherwise WriteManifest would go on
        // with text it never received.
        return error.Failed() ? error : DWF::DwfError(DwfResult::Failure);
    } catch (const std::bad_alloc&) {
        return DwfResult::Out_Of_Memory_Error;
    }
}

}  // namespace DWFWriter
