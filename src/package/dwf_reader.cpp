/*
 * Opens a package, reads its zip directory into records indexed by normalised name, and serves the
 * entries as streams, temporary files, copies or parsed XML. Before an entry is inflated its
 * record is located, its support checked and its data offset resolved. Streams over one entry
 * share a decompressor kept in the record under the package's lock, while extraction, copying and
 * parsing run inflaters of their own. Failures of decompressors and document reads stay with the
 * records, and GetVersion and GetTypeInfo refuse to answer while one is there.
 */
#include "package/dwf_reader.h"

#include "package/entry_chunks.h"
#include "package/zip_directory.h"
#include "package/zip_format.h"
#include "util/com_handles.h"
#include "util/dwf_error.h"
#include "util/file_istream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>

namespace DWFReader {
namespace {

using DWF::DwfResult;
using DWFUtil::String;

constexpr size_t kExtractChunkSize = 65536;
constexpr std::string_view kTypeInfoSuffix = ".TYPEINFO";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// Two names mean the same entry when their keys are equal: "/Sheets/A.W2D" and "sheets\a.w2d" both
// give "sheets\a.w2d". Only ASCII letters are folded; other bytes stay as they are. A name of
// nothing but separators gives an empty key.
std::string EntryNameKey(std::string_view name) {
    while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '/') c = '\\';
    }
    return key;
}

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// "(DWF V06.00)" and the like; see DwfReader::HeaderCode.
DwfReader::HeaderCode CheckHeader(const unsigned char (&bytes)[DWFPackage::kPackageHeaderSize],
                                  int32_t& version) {
    static const unsigned char kZipSignature[] = {'P', 'K', 3, 4};
    version = 0;
    if (std::memcmp(bytes, kZipSignature, sizeof kZipSignature) == 0) return DwfReader::BareZip;
    const bool package = std::memcmp(bytes, "(DWF V", 6) == 0;
    const bool graphics = std::memcmp(bytes, "(W2D V", 6) == 0;
    const bool pattern = IsDigit(bytes[6]) && IsDigit(bytes[7]) && bytes[8] == '.' &&
                         IsDigit(bytes[9]) && IsDigit(bytes[10]) && bytes[11] == ')';
    if (!(package || graphics) || !pattern) return DwfReader::Unrecognised;
    // Two digits on each side of the point make one number: "06.00" gives 600 and "05.50" gives
    // 550.
    version = (bytes[6] - '0') * 1000 + (bytes[7] - '0') * 100 + (bytes[9] - '0') * 10 +
              (bytes[10] - '0');
    if (package) return version >= 600 ? DwfReader::DwfPackage : DwfReader::OlderPackage;
    if (version >= 600) return DwfReader::GraphicsStream;
    // A graphics header below 600 is not accepted, so the version goes back to 0, as for the other
    // unrecognised headers.
    version = 0;
    return DwfReader::Unrecognised;
}

DWFUtil::ComRef<DWFUtil::FileIStream> OpenFileStream(const String& path) {
    using DWFUtil::FileIStream;
    auto stream =
        DWFUtil::ComRef<FileIStream>::Adopt(FileIStream::Create(path, FileIStream::ReadExisting));
    if (!stream->IsOpen())
        throw DWF::SystemFailure(DwfResult::FILE_OPEN_Error, path.NarrowView(), errno);
    return stream;
}

struct FileCloser {
    // Closes the file when an exception unwinds. The result of fclose is lost here, so a path that
    // must know whether the data was written closes the file itself.
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

const char DwfReader::kManifestEntry[] = "manifest.xml";

namespace {

// The lock of the package's decompressors; none for a reader that opened no package.
std::unique_lock<std::mutex> DecompressorsHeld(
    const std::shared_ptr<const PackageHandle>& package) {
    // A lock without a mutex owns nothing, so callers hold the result the same way in both cases.
    // The mutex belongs to the package, which must outlive the returned lock.
    return package ? std::unique_lock<std::mutex>(package->DecompressorLock())
                   : std::unique_lock<std::mutex>();
}

}  // namespace

DwfReader::DwfReader(const String& packagePath, const String& password)
    : packagePath_(packagePath), password_(password) {
    // An empty path leaves the reader closed: open_ stays false, and lookups then throw
    // Toolkit_Usage_Error.
    if (packagePath.IsEmpty()) return;
    package_ = PackageHandle::Open(packagePath);
    packageSize_ = package_->Size();
    ReadDirectory();
    open_ = true;
}

DwfReader::~DwfReader() {
    {
        // Child streams can outlive the reader and share these decompressors, so the references
        // are dropped under the same lock that the streams take.
        const std::unique_lock<std::mutex> lock = DecompressorsHeld(package_);
        for (Record& record : entries_) record.decompressor = nullptr;
    }
    open_ = false;
    temporaryFiles_.RemoveAll();
}

void DwfReader::ReadDirectory() {
    DirectoryRecords directory;
    try {
        PackageFileSource file(*package_);
        directory = ZipDirectory::Read(file, packageSize_);
    } catch (const DWF::DwfError& failure) {
        throw failure.Within(packagePath_.NarrowView());
    }
    countedEntries_ = directory.countedEntries;
    unaccountedDirectoryBytes_ = directory.unaccountedBytes;
    entries_.reserve(directory.entries.size());
    for (DirectoryEntry& entry : directory.entries) {
        Record record;
        static_cast<DirectoryEntry&>(record) = std::move(entry);
        // The key comes from the record because the entry has just been moved from. The index
        // holds positions, and the current size is the place that the record takes on the next
        // line.
        index_.insert(EntryNameKey(record.info.name.NarrowView()), entries_.size());
        entries_.push_back(std::move(record));
    }
}

// Null means that the package has no such entry; a closed reader throws instead. The pointer leads
// into entries_, so it holds only while that vector is not resized.
DwfReader::Record* DwfReader::Locate(const String& entryName) {
    if (!open_) throw DWF::DwfError(DwfResult::Toolkit_Usage_Error);
    const auto found = index_.find(EntryNameKey(entryName.NarrowView()));
    return found == index_.end() ? nullptr : &entries_[found->second];
}

// Where the entry's data begins, past its local header.
void DwfReader::ResolveDataOffset(Record& record) {
    if (record.dataOffsetKnown) return;
    PackageFileSource file(*package_);
    record.dataOffset = ZipDirectory::DataOffset(file, packageSize_, record);
    // Set only after the local header has been read, so a failure leaves the offset unknown and
    // the next call tries again.
    record.dataOffsetKnown = true;
}

int32_t DwfReader::GetVersion(int32_t& version, String& type) {
    ThrowIfEntryReadFailed();
    // Both parts are non-negative once SetPackageVersion has stored a recognised header, and the
    // file is not read again. An unrecognised header stores nothing, so the next call reads it
    // anew.
    if (major_ >= 0 && minor_ >= 0) {
        version = major_ * 100 + minor_;
        type = typeInfo_;
        return headerCode_;
    }
    version = 0;
    type = String();
    unsigned char header[DWFPackage::kPackageHeaderSize];
    if (!open_ || package_->ReadAt(0, header, sizeof header) != sizeof header) return Unrecognised;
    int32_t found = 0;
    const HeaderCode code = CheckHeader(header, found);
    if (code == Unrecognised) return Unrecognised;
    SetPackageVersion(code, found);
    version = found;
    if (code != DwfPackage) return code;
    SetTypeInfo(GetTypeInfo());
    type = typeInfo_;
    return code;
}

void DwfReader::SetPackageVersion(int32_t code, int32_t version) {
    if (code == Unrecognised) return;
    headerCode_ = code;
    // 612 is kept as major 6 and minor 12, which GetVersion joins again as 6 * 100 + 12.
    major_ = version / 100;
    minor_ = version % 100;
}

DWF::DwfResult::Enum DwfReader::GetFileInfo(const String& entryName, EntryInfo& info) {
    // Checked before Locate, which would throw on a closed reader where this method answers with a
    // code.
    if (!open_) return DwfResult::Toolkit_Usage_Error;
    const Record* record = Locate(entryName);
    if (record == nullptr) return DwfResult::File_Not_In_DWF;
    info = record->info;
    return DwfResult::Success;
}

String DwfReader::GetTypeInfo() {
    ThrowIfEntryReadFailed();
    // The first match in directory order decides: an entry named "ABC.TYPEINFO" gives "ABC". The
    // search is case-sensitive, unlike lookups by key.
    for (const Record& record : entries_) {
        const std::string_view name = record.info.name.NarrowView();
        if (name.find(kTypeInfoSuffix) != std::string_view::npos) {
            return String::FromUtf8(name.substr(0, name.size() - kTypeInfoSuffix.size()));
        }
    }
    return String();
}

bool DwfReader::HasFile(const String& entryName) {
    if (!open_) throw DWF::DwfError(DwfResult::Toolkit_Usage_Error);
    return !entryName.IsEmpty() && Locate(entryName) != nullptr;
}

// A recorded file takes precedence over the package's entry in OpenEntryStream, ExtractEntry and
// ReadDocument, which then do not consult the directory. CopyEntry reads from the package
// regardless. When nothing is recorded, path is left untouched.
bool DwfReader::GetExtractedPath(const String& entryName, String& path) {
    const auto found = extractedPaths_.find(EntryNameKey(entryName.NarrowView()));
    if (found == extractedPaths_.end()) return false;
    path = found->second;
    return true;
}

void DwfReader::AddExtractedPath(const String& entryName, const String& path) {
    extractedPaths_[EntryNameKey(entryName.NarrowView())] = path;
}

IStream* DwfReader::OpenEntryStream(const String& entryName) {
    String path;
    // Detach passes the stream's reference to the caller, who must release it.
    if (GetExtractedPath(entryName, path)) return OpenFileStream(path).Detach();
    Record* record = Locate(entryName);
    if (record == nullptr)
        throw DWF::DwfError(DwfResult::File_Not_In_DWF, std::string(entryName.NarrowView()));
    return OpenChildStream(*record);
}

ChildStream* DwfReader::OpenChildStream(Record& record) {
    EntryInflater::CheckSupported(record.info);
    ResolveDataOffset(record);
    {
        // This scope must end before ChildStream::Create, which takes the same non-recursive mutex
        // and would otherwise deadlock. The first stream over an entry makes the decompressor;
        // later ones find it in the record.
        const std::lock_guard<std::mutex> lock(package_->DecompressorLock());
        if (!record.decompressor) {
            FileDecompressor* made = new (std::nothrow) FileDecompressor(
                package_, record.info, record.dataOffset, std::string(password_.NarrowView()));
            if (made == nullptr) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
            record.decompressor = made;
        }
    }
    return ChildStream::Create(record.decompressor);
}

// An unknown name gives an empty string, not an exception. The path is recorded only after the
// whole entry has been written, so a failed extraction is not found by a later call, while a
// repeated successful one returns the same file.
String DwfReader::ExtractEntry(const String& entryName) {
    String path;
    if (GetExtractedPath(entryName, path)) return path;
    if (!HasFile(entryName)) return String();
    Record& record = *Locate(entryName);
    try {
        EntryInflater::CheckSupported(record.info);
        ResolveDataOffset(record);
    } catch (const DWF::DwfError& failure) {
        // Only these two steps are wrapped, because WriteEntry puts the entry's name on its own
        // failures.
        throw failure.Within(record.info.name.NarrowView());
    }
    path = MakeTempPath(record.info.name);
    WriteEntryToFile(record, path);
    AddExtractedPath(entryName, path);
    return path;
}

void DwfReader::WriteEntryToFile(Record& record, const String& path) {
    try {
        std::unique_ptr<FILE, FileCloser> file(DWFUtil::OpenFile(path, "wb"));
        if (!file) throw DWF::SystemFailure(DwfResult::FILE_OPEN_Error, path.NarrowView(), errno);
        WriteEntry(record, file.get(), path.NarrowView());
        // Buffered bytes may reach the disk only at the close, so a full disk can first show here.
        // The release keeps FileCloser from closing the file a second time.
        if (std::fclose(file.release()) != 0)
            throw DWF::SystemFailure(DwfResult::File_Write_Error, path.NarrowView(), errno);
    } catch (const DWF::DwfError&) {
        // Unwinding has closed the file by now, so it can be removed on Windows too. The error
        // code keeps a failed removal from replacing the failure being rethrown.
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::u8path(path.NarrowView()), ignored);
        throw;
    }
}

// The destination stays open and belongs to the caller; after a failure it may hold the first part
// of the entry.
void DwfReader::CopyEntry(const String& entryName, FILE* destination,
                          std::string_view destinationName) {
    Record* record = Locate(entryName);
    if (record == nullptr)
        throw DWF::DwfError(DwfResult::File_Not_In_DWF, std::string(entryName.NarrowView()));
    try {
        EntryInflater::CheckSupported(record->info);
        ResolveDataOffset(*record);
    } catch (const DWF::DwfError& failure) {
        throw failure.Within(record->info.name.NarrowView());
    }
    WriteEntry(*record, destination, destinationName);
}

// Failures of the entry name it; a failed write names the destination.
void DwfReader::WriteEntry(Record& record, FILE* destination, std::string_view destinationName) {
    std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[kExtractChunkSize]);
    if (!chunk) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    size_t n = 0;
    try {
        PackageFileSource source(*package_);
        // The offset must have been resolved by the caller. The source and inflater are local, so
        // this read neither moves nor locks the decompressor that streams share.
        source.Rewind(record.dataOffset);
        EntryInflater inflater(record.info, source, std::string(password_.NarrowView()));
        for (;;) {
            n = inflater.Produce(chunk.get(), kExtractChunkSize);
            // Zero marks the end of the entry. An entry of 150000 bytes can come as 65536, 65536
            // and 18928 bytes, then 0.
            if (n == 0) break;
            if (std::fwrite(chunk.get(), 1, n, destination) != n)
                throw DWF::SystemFailure(DwfResult::File_Write_Error, destinationName, errno);
        }
    } catch (const DWF::DwfError& failure) {
        // A write failure already names the destination, and the entry is not at fault.
        if (failure == DwfResult::File_Write_Error) throw;
        throw failure.Within(record.info.name.NarrowView());
    }
}

String DwfReader::MakeTempPath(const String& entryName) {
    return temporaryFiles_.MakeFile(entryName);
}

// Takes the lock because stream reads work on the decompressors under it. A bad password outranks
// other failures wherever it stands: if the third entry failed to read and the seventh has a bad
// password, the answer is PasswordFailed.
DwfReader::State DwfReader::GetState() const {
    const std::unique_lock<std::mutex> lock = DecompressorsHeld(package_);
    State state = Ready;
    for (const Record& record : entries_) {
        const DWF::DwfError none;
        for (const DWF::DwfError* failure :
             {record.decompressor ? &record.decompressor->Failure() : &none,
              &record.documentFailure}) {
            if (*failure == DwfResult::Bad_Password_Error) return PasswordFailed;
            // The search goes on, since a later record may still hold a password failure.
            if (failure->Failed()) state = EntryReadFailed;
        }
    }
    return state;
}

void DwfReader::ThrowIfEntryReadFailed() const {
    if (GetState() != Ready) throw DWF::DwfError(DwfResult::Stream_In_Progress);
}

namespace {

// What a parse that did not succeed says about the document.
DWF::DwfError DocumentFailure(DwfResult::Enum parsed, const DWFUtil::XmlParser& parser) {
    return parser.Failure(parsed);
}

}  // namespace

// A missing or unsupported entry throws, while a failed parse or a failed read of the entry's data
// in ParseEntry comes back as the returned error.
DWF::DwfError DwfReader::ReadDocument(const String& entryName,
                                      DWFUtil::IXmlParserCallback& callback, DocumentKind kind) {
    DWFUtil::XmlParser parser(&callback);
    if (kind == DocumentKind::Data) parser.SetValueLimit(0);
    String path;
    if (GetExtractedPath(entryName, path)) {
        const auto stream = OpenFileStream(path);
        return DocumentFailure(parser.Parse(stream.get()), parser).Within(entryName.NarrowView());
    }
    Record* record = Locate(entryName);
    if (record == nullptr)
        throw DWF::DwfError(DwfResult::File_Not_In_DWF, std::string(entryName.NarrowView()));
    EntryInflater::CheckSupported(record->info);
    ResolveDataOffset(*record);
    return ParseEntry(*record, parser).Within(record->info.name.NarrowView());
}

DWF::DwfError DwfReader::ParseEntry(Record& record, DWFUtil::XmlParser& parser) {
    DwfResult::Enum parsed = DwfResult::Success;
    try {
        PackageFileSource source(*package_);
        source.Rewind(record.dataOffset);
        EntryInflater inflater(record.info, source, std::string(password_.NarrowView()));
        EntryChunks chunks(inflater, record.info.uncompressedSize, EntryChunks::ReadAheadWanted());
        // After a failed parse the entry is still read to its end, for its own verdict.
        for (std::string_view chunk = chunks.Next(); !chunk.empty(); chunk = chunks.Next()) {
            if (parsed == DwfResult::Success) parsed = parser.Feed(chunk.data(), chunk.size());
        }
    } catch (const DWF::DwfError& entryFailure) {
        // Kept so that GetState reports it. It also takes the place of any parse error, since
        // damaged data can be what broke the XML. A parse error alone is not recorded, and the
        // reader's state stays as it was.
        record.documentFailure = entryFailure;
        return entryFailure;
    }
    // Finish is called only when the parser accepted every chunk; otherwise the first parse error
    // stands.
    return DocumentFailure(parsed == DwfResult::Success ? parser.Finish() : parsed, parser);
}

}  // namespace DWFReader
