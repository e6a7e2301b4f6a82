// Opens a DWF 6 package for reading: its 12-byte header, its archive directory, and its
// entries, as byte streams or extracted to temporary files. The archive is read with or
// without the header in front. Entry names are matched without regard to the case of
// ASCII letters, with either separator, with or without a leading one.
//
// Every entry is checked as it is read (EntryInflater): its output stops at its declared
// size, and it must end there with the directory's CRC-32, or the read fails with
// Corrupt_File_Error. Memory stays bounded whatever the directory declares.
//
// The package file is opened once, when the reader is made, and everything after that is
// read through that handle at explicit offsets (PackageHandle): the header, the directory,
// the local headers and the entries all come from the file that was opened, whatever
// happens to its path meanwhile (another package renamed over it, the path deleted).
//
// Failures are thrown as DwfError values unless an operation says it returns one.
// Destroying the reader deletes every temporary file and directory it made; streams it
// handed out stay readable after it.
//
// The manifest and EDM readers derive from it and read their documents with ReadDocument.
#pragma once

#include "package/child_stream.h"
#include "package/entry_inflater.h"
#include "package/file_decompressor.h"
#include "package/package_handle.h"
#include "package/temporary_files.h"
#include "package/zip_directory.h"
#include "platform/com.h"
#include "util/dwf_error.h"
#include "util/dwf_result.h"
#include "util/map.h"
#include "util/ref_count.h"
#include "util/string.h"
#include "xml/xml_parser.h"

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace DWFReader {

// How the reader compares entry names: ASCII letters in lower case, every separator a
// backslash, no leading separator.
std::string EntryNameKey(std::string_view name);

// Something in the archive's own records that a receiver can trip over; entry is empty for
// the archive as a whole.
struct ArchiveProblem {
    std::string entry;
    bool warning = false;
    std::string message;
    bool dataUnreadable = false;  // the entry's data cannot be found at all
};

class DwfReader {
public:
    // What the first 12 bytes of the file are (GetVersion).
    enum HeaderCode : int32_t {
        DwfPackage = 0,      // "(DWF Vxx.yy)", version 6.00 or later
        GraphicsStream = 1,  // "(W2D Vxx.yy)", version 6.00 or later: not a package
        OlderPackage = 2,    // "(DWF Vxx.yy)" before 6.00
        BareZip = 3,         // a ZIP archive without the header
        Unrecognised = 4,
    };

    // Ready until a read of an entry fails (through an entry stream or ReadDocument);
    // GetVersion and GetTypeInfo then throw Stream_In_Progress. Other entries can still be
    // read.
    enum State : int32_t { Ready = 4, PasswordFailed = 5, EntryReadFailed = 7 };

    static const char kManifestEntry[];  // "manifest.xml"

    // Opens the package file and reads its directory: FILE_OPEN_Error when the path is not
    // a readable regular file or the file cannot be opened as a ZIP archive (no end record found),
    // Corrupt_File_Error when the directory is damaged. The password deciphers
    // enciphered entries. An empty path gives a reader without an archive, on which the
    // entry operations throw Toolkit_Usage_Error.
    DwfReader(const DWFUtil::String& packagePath, const DWFUtil::String& password);
    virtual ~DwfReader();
    DwfReader(const DwfReader&) = delete;
    DwfReader& operator=(const DwfReader&) = delete;

    // The header code, with the version as major × 100 + minor ("06.00" gives 600; 0
    // when there is none) and, for a DWF package, the package type (GetTypeInfo). The
    // answer is kept once the header is recognised.
    int32_t GetVersion(int32_t& version, DWFUtil::String& type);
    // Returns Success, File_Not_In_DWF, or Toolkit_Usage_Error without an archive.
    DWF::DwfResult::Enum GetFileInfo(const DWFUtil::String& entryName, EntryInfo& info);
    // The package type: the name of the first entry whose name contains ".TYPEINFO",
    // without its last nine characters; empty when there is none.
    DWFUtil::String GetTypeInfo();
    // False for the empty name.
    bool HasFile(const DWFUtil::String& entryName);
    bool GetExtractedPath(const DWFUtil::String& entryName, DWFUtil::String& path);
    void AddExtractedPath(const DWFUtil::String& entryName, const DWFUtil::String& path);
    // Keeps the header code and version; the code Unrecognised is not kept.
    void SetPackageVersion(int32_t code, int32_t version);
    void SetTypeInfo(const DWFUtil::String& type) { typeInfo_ = type; }

    // The directory, in archive order: every record it holds, whatever the end record
    // counts.
    size_t EntryCount() const { return entries_.size(); }
    const EntryInfo& EntryAt(size_t index) const { return entries_[index].info; }

    // The entry's bytes, uncompressed, as a stream with one reference for the caller:
    // from its extracted file when it has been extracted, otherwise a ChildStream.
    // File_Not_In_DWF when there is no such entry, Unsupported_File_Type_Error for a
    // compression method other than stored and deflated, Corrupt_File_Error when its
    // data would lie beyond the end of the file, ZipLib_Error when its local header
    // cannot be read.
    IStream* OpenEntryStream(const DWFUtil::String& entryName);

    // The path of a temporary file holding the entry, written once and kept until the
    // reader goes; empty when there is no such entry. The entry is streamed to the file
    // in bounded memory; a read that fails removes the file and throws as the entry
    // streams do, File_Write_Error when the file cannot be written.
    DWFUtil::String ExtractEntry(const DWFUtil::String& entryName);

    // Writes the entry's bytes to the open file, checked as the entry streams are, in
    // bounded memory: File_Not_In_DWF when there is no such entry, File_Write_Error when
    // the file does not take them, the entry's code when it cannot be read.
    // destinationName is how a failed write calls the file.
    void CopyEntry(const DWFUtil::String& entryName, FILE* destination,
                   std::string_view destinationName = "standard output");

    // A new, empty temporary file for the entry name (TemporaryFiles::MakeFile).
    DWFUtil::String MakeTempPath(const DWFUtil::String& entryName);

    State GetState() const;
    const DWFUtil::String& PackagePath() const { return packagePath_; }
    uint64_t PackageSize() const { return packageSize_; }
    // The reader's temporary directory; empty before the first extraction.
    const DWFUtil::String& TemporaryDirectory() const { return temporaryFiles_.Directory(); }

    // Parses the entry as an XML document, the callback receiving the parser's events,
    // and answers the parse's result. XmlParser's default limits hold (the size, the depth,
    // the length of one text or tag), and for a Description that of one attribute value:
    // a document of Data (the EDM document) keeps every value it holds, however long. The entry is inflated straight from the package file in chunks that are
    // fed to the parser, on a worker thread a few chunks ahead when PLINTARY_THREADS is 2
    // or more (the events come on the calling thread either way); an extracted entry is
    // read from its file. A damaged entry answers its own code (Corrupt_File_Error,
    // ZipLib_Error, Bad_Password_Error, File_Read_Error, ...) rather than the parse's:
    // when the parse fails, the rest of the entry is still inflated and checked, and when
    // the parse went well but the entry's end is damaged, the entry's code tells the
    // caller to drop whatever it built. File_Not_In_DWF is thrown when there is no such
    // entry, and the codes of OpenEntryStream for an entry that cannot be read at all.
    // A parse that the callback stopped answers the callback's StopReason(). The failure's
    // detail names the entry and, where known, the reason.
    enum class DocumentKind { Description, Data };
    DWF::DwfError ReadDocument(const DWFUtil::String& entryName,
                               DWFUtil::IXmlParserCallback& callback,
                               DocumentKind kind = DocumentKind::Description);

    // The archive's records checked against each other, in archive order: the package
    // header; the end record's count of entries against the records the directory holds
    // (all of which the reader reads), and directory bytes that are no record; each entry's local header against its directory record; names that lead out
    // of the folder they are extracted into; names given twice (as the reader compares
    // them, so that the later entry cannot be reached); entries whose bytes overlap.
    // Nothing is inflated; a read failure is thrown.
    std::vector<ArchiveProblem> CheckArchive();

    // Inflates the entry at the index to its end, checked as every read is, and keeps
    // nothing of it: Success, or the entry's failure with its name in front.
    DWF::DwfError TestEntry(size_t index);

private:
    struct Record : DirectoryEntry {
        uint64_t dataOffset = 0;
        bool dataOffsetKnown = false;
        DWFUtil::ObjectRef<FileDecompressor> decompressor;  // shared by the entry's streams
        DWF::DwfError documentFailure;                      // of ReadDocument
    };

    void ReadDirectory();
    Record* Locate(const DWFUtil::String& entryName);
    void ResolveDataOffset(Record& record);
    ChildStream* OpenChildStream(Record& record);
    void WriteEntryToFile(Record& record, const DWFUtil::String& path);
    void WriteEntry(Record& record, FILE* destination, std::string_view destinationName);
    DWF::DwfError ParseEntry(Record& record, DWFUtil::XmlParser& parser);
    void ThrowIfEntryReadFailed() const;

    std::shared_ptr<const PackageHandle> package_;  // the one open file every read goes through
    uint64_t packageSize_ = 0;
    DWFUtil::String packagePath_;
    DWFUtil::String password_;
    int32_t headerCode_ = Unrecognised;
    int32_t major_ = -1;
    int32_t minor_ = -1;
    DWFUtil::String typeInfo_;
    bool open_ = false;
    std::vector<Record> entries_;
    uint64_t countedEntries_ = 0;  // as the end record counts them (ZipDirectory::Read)
    uint64_t unaccountedDirectoryBytes_ = 0;
    DWFUtil::Map<std::string, size_t> index_;  // entry name key → entries_
    DWFUtil::Map<std::string, DWFUtil::String> extractedPaths_;
    TemporaryFiles temporaryFiles_;
};

}  // namespace DWFReader
