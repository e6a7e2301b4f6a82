// Writes one DWF 6 package: the section resources as archive entries, in the order they
// are written, then manifest.xml, whose text the section manager supplies when the
// package is closed.
//
// Calls go: construction; per resource BeginResource, WriteBytes any number of times,
// EndResource (or AbandonResource); Close or Finish. The destructor closes a package
// still open and never throws.
//
// A false answer leaves its reason in LastError(): File_Write_Error for I/O failures,
// ZipLib_Error for compression failures and for an archive past what the container holds,
// Toolkit_Usage_Error for calls out of order or refused by the section manager,
// Invalid_Argument_Error for an empty entry name, and from Close whatever the section
// manager threw while making the manifest text.
//
// The run's observer (util/run_observer.h), if any, is told of the bytes each entry takes
// and of each entry completed.
//
// DwfResourceWriter, below, is the sink that writes into the open entry.
#pragma once

#include "package/section_manager.h"
#include "package/zip_archive_writer.h"
#include "util/byte_sink.h"
#include "util/dwf_error.h"
#include "util/dwf_result.h"
#include "util/map.h"
#include "util/run_observer.h"
#include "util/string.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace DWFWriter {

class DwfWriter {
public:
    static constexpr uint32_t kPackageVersion = 600;

    // Creates the file and writes the package header. Throws Invalid_DWF_Version_Error for
    // any version but 600, before the file is touched, ZipLib_Error when the file cannot
    // be made and Out_Of_Memory_Error when there is no memory for the archive. A non-empty
    // password enciphers every entry. The limits are the format's unless a test asks for
    // smaller ones.
    DwfWriter(const DWFUtil::String& outputPath, SectionManager& manager,
              const DWFUtil::String& password, uint32_t version,
              const ZipLimits& limits = ZipLimits());
    ~DwfWriter();
    DwfWriter(const DwfWriter&) = delete;
    DwfWriter& operator=(const DwfWriter&) = delete;

    // Opens an entry and has the section manager register it as a resource of the
    // section. A refused resource leaves no trace in the archive. One entry is always kept
    // back for manifest.xml.
    bool BeginResource(SectionDescriptor& section, const DWFUtil::String& entryName,
                       const DWFUtil::String& role, const DWFUtil::String& mime);
    // After a failure the entry takes no more data: AbandonResource it.
    bool WriteBytes(const void* bytes, size_t length);
    bool EndResource();
    // Takes the open entry back out of the archive and out of the manifest, for a resource
    // whose source failed part way or whose entry could not be finished. The writer then
    // takes the next resource.
    bool AbandonResource();

    // Closes the file as far as it got, writing nothing more: the package stays incomplete.
    // Every later call is refused as after Close.
    void Discard();

    // Finishes an open entry, writes manifest.xml, the directory and the end record. False
    // when any of it failed (a resource that could not be finished is taken out, and the
    // rest still written), or when the package is already closed.
    bool Close();
    // Closes if still open; then Open_Section_Descriptor_Error while section descriptors
    // made on this writer are alive, else how the close went.
    DWF::DwfError Finish();
    // The reason, with the entry (and for a failed write the file and the system's reason).
    const DWF::DwfError& LastError() const { return lastError_; }
    bool IsOpen() const { return archive_ != nullptr; }
    const DWFUtil::String& OutputPath() const { return outputPath_; }
    uint32_t Version() const { return version_; }

    // Bytes given to the entry once EndResource succeeded; 0 for names never finished.
    uint32_t GetResourceSize(const DWFUtil::String& entryName) const;

    // Passed on to the section manager.
    bool MakeSectionName(const DWFUtil::String& type, DWFUtil::String& name);
    bool AddSection(SectionDescriptor& section);  // false once the package is closed
    bool AddInterface(const DWFUtil::String& objectId, const DWFUtil::String& name,
                      const DWFUtil::String& href);
    bool MakeResourceName(SectionDescriptor& section, const DWFUtil::String& extension,
                          DWFUtil::String& name);

    // Section descriptors count themselves in and out. A descriptor that goes while an
    // entry is open leaves that entry to Close, which then no longer names it to the
    // section manager, since the descriptor it was registered under may be gone.
    void DescriptorOpened() { ++openDescriptorCount_; }
    void DescriptorClosed();
    int32_t OpenDescriptorCount() const { return openDescriptorCount_; }

private:
    struct ResourceInfo {
        uint64_t uncompressedSize = 0;
        uint64_t compressedSize = 0;
        uint64_t localHeaderOffset = 0;
        uint64_t dataOffset = 0;
    };

    bool Refuse(const DWF::DwfError& reason);
    bool RefuseEntry(DWF::DwfResult::Enum reason, const DWFUtil::String& entryName);
    void NoteOpenEntry(SectionDescriptor* section, const DWFUtil::String& entryName);
    void ForgetOpenEntry() noexcept;
    bool GiveUpOpenEntry();
    bool WriteManifest();
    DWF::DwfError FetchManifestText(DWFUtil::String& text);

    std::unique_ptr<ZipArchiveWriter> archive_;
    SectionManager& manager_;
    DWFUtil::Map<DWFUtil::String, ResourceInfo> resources_;
    DWFUtil::String currentEntryName_;
    DWFUtil::String outputPath_;
    bool entryOpen_ = false;
    int32_t openDescriptorCount_ = 0;
    uint32_t version_;
    DWFUtil::String password_;
    SectionDescriptor* currentSection_ = nullptr;
    // Of the open entry, for the run's observer.
    DWFUtil::RunObserver* observer_ = nullptr;
    uint64_t entryBytes_ = 0;
    uint64_t nextReport_ = 0;
    DWF::DwfError lastError_;
    DWF::DwfError closeResult_;
};

// The sink through which resource handlers and the manifest write into the open entry of
// a package writer.
class DwfResourceWriter final : public DWFUtil::ByteSink {
public:
    explicit DwfResourceWriter(DwfWriter& writer) : writer_(writer) {}

    // Into the open entry. Returns 0, or EIO when the package writer refused the bytes
    // (Error tells why), EINVAL for bytes given by a null pointer; writing nothing succeeds.
    int Write(const char* data, size_t size) override;

    // Set by the first failed write and kept, so a handler can check once at the end.
    bool Failed() const { return failed_; }
    // Why that write failed: the package writer's code (File_Write_Error, or ZipLib_Error
    // for an entry beyond the container's limits); Success while nothing failed.
    const DWF::DwfError& Error() const { return error_; }

private:
    int Fail(DWF::DwfError reason, int errorNumber);

    DwfWriter& writer_;
    bool failed_ = false;
    DWF::DwfError error_;
};

}  // namespace DWFWriter
