#include "package/dwf_reader.h"

#include "package/entry_chunks.h"
#include "package/zip_format.h"

#include "util/file_istream.h"

#include <minizip/unzip.h>
#if defined(_WIN32)
#include <minizip/iowin32.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>

namespace DWFReader {
namespace {

using DWF::DwfResult;
using DWFUtil::String;

constexpr size_t kMaxNameLength = 0xFFFF;
constexpr size_t kExtractChunkSize = 65536;
constexpr std::string_view kTypeInfoSuffix = ".TYPEINFO";

unzFile AsArchive(void* handle) { return static_cast<unzFile>(handle); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Entry names compare by this key: ASCII letters in lower case, every separator a
// backslash, no leading separator.
std::string NameKey(std::string_view name) {
    while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '/') c = '\\';
    }
    return key;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// "(DWF V06.00)" and the like; see DwfReader::HeaderCode.
DwfReader::HeaderCode CheckHeader(const unsigned char (&bytes)[DWFPackage::kPackageHeaderSize], int32_t& version) {
    static const unsigned char kZipSignature[] = {'P', 'K', 3, 4};
    version = 0;
    if (std::memcmp(bytes, kZipSignature, sizeof kZipSignature) == 0) return DwfReader::BareZip;
    const bool package = std::memcmp(bytes, "(DWF V", 6) == 0;
    const bool graphics = std::memcmp(bytes, "(W2D V", 6) == 0;
    const bool pattern = IsDigit(bytes[6]) && IsDigit(bytes[7]) && bytes[8] == '.' &&
                         IsDigit(bytes[9]) && IsDigit(bytes[10]) && bytes[11] == ')';
    if (!(package || graphics) || !pattern) return DwfReader::Unrecognised;
    version = (bytes[6] - '0') * 1000 + (bytes[7] - '0') * 100 + (bytes[9] - '0') * 10 +
              (bytes[10] - '0');
    if (package) return version >= 600 ? DwfReader::DwfPackage : DwfReader::OlderPackage;
    if (version >= 600) return DwfReader::GraphicsStream;
    version = 0;
    return DwfReader::Unrecognised;
}

bool ReadFileStart(const String& path, unsigned char (&bytes)[DWFPackage::kPackageHeaderSize]) {
    FILE* file = DWFUtil::OpenFile(path, "rb");
    if (file == nullptr) return false;
    const size_t n = std::fread(bytes, 1, DWFPackage::kPackageHeaderSize, file);
    std::fclose(file);
    return n == DWFPackage::kPackageHeaderSize;
}

// The size of a regular file that can be opened for reading; FILE_OPEN_Error otherwise
// (a directory or a pipe would not do as a package).
uint64_t ReadableFileSize(const String& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file = fs::u8path(path.NarrowView());
    if (!fs::is_regular_file(file, error)) throw DwfResult::FILE_OPEN_Error;
    const uintmax_t size = fs::file_size(file, error);
    if (error) throw DwfResult::FILE_OPEN_Error;
    FILE* probe = DWFUtil::OpenFile(path, "rb");
    if (probe == nullptr) throw DwfResult::FILE_OPEN_Error;
    std::fclose(probe);
    return size;
}

IStream* OpenFileStream(const String& path) {
    using DWFUtil::FileIStream;
    FileIStream* stream = FileIStream::Create(path, FileIStream::ReadExisting);
    if (!stream->IsOpen()) {
        stream->Release();
        throw DwfResult::FILE_OPEN_Error;
    }
    return stream;
}

// The compressed bytes of the archive's current entry, as minizip reads them whole.
class ArchiveEntrySource final : public CompressedSource {
public:
    explicit ArchiveEntrySource(unzFile archive) : archive_(archive) {
        int method = 0;
        int level = 0;
        if (unzOpenCurrentFile2(archive_, &method, &level, 1) != UNZ_OK) {
            throw DwfResult::ZipLib_Error;
        }
    }
    ~ArchiveEntrySource() override { unzCloseCurrentFile(archive_); }
    ArchiveEntrySource(const ArchiveEntrySource&) = delete;
    ArchiveEntrySource& operator=(const ArchiveEntrySource&) = delete;

    size_t Read(unsigned char* buffer, size_t capacity) override {
        const auto wanted = static_cast<unsigned>(std::min<size_t>(capacity, size_t(1) << 30));
        const int n = unzReadCurrentFile(archive_, buffer, wanted);
        if (n < 0) throw n == UNZ_ERRNO ? DwfResult::File_Read_Error : DwfResult::ZipLib_Error;
        return static_cast<size_t>(n);
    }

private:
    unzFile archive_;
};

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

const char DwfReader::kManifestEntry[] = "manifest.xml";

void DwfReader::ArchiveCloser::operator()(void* archive) const {
    unzClose(static_cast<unzFile>(archive));
}

DwfReader::DwfReader(const String& packagePath, const String& password)
    : packagePath_(packagePath), password_(password) {
    if (packagePath.IsEmpty()) return;
    packageSize_ = ReadableFileSize(packagePath);
#if defined(_WIN32)
    // Through the system's wide-path file functions: the narrow ones take the code page.
    zlib_filefunc64_def files;
    fill_win32_filefunc64W(&files);
    archive_.reset(unzOpen2_64(packagePath.ToWide().c_str(), &files));
#else
    archive_.reset(unzOpen64(packagePath.Narrow()));
#endif
    if (!archive_) throw DwfResult::FILE_OPEN_Error;
    ReadDirectory();
}

DwfReader::~DwfReader() {
    {
        std::lock_guard<std::mutex> lock(ReaderLock());
        for (Record& record : entries_) record.decompressor = nullptr;
    }
    archive_.reset();
    temporaryFiles_.RemoveAll();
}

void DwfReader::ReadDirectory() {
    unzFile archive = AsArchive(archive_.get());
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK) throw DwfResult::Corrupt_File_Error;
    if (global.number_entry == 0) return;
    std::string nameBuffer(kMaxNameLength + 1, '\0');
    int status = unzGoToFirstFile(archive);
    while (status == UNZ_OK) {
        Record record = ReadCurrentRecord(nameBuffer);
        index_.insert(NameKey(record.info.name.NarrowView()), entries_.size());
        entries_.push_back(record);
        status = unzGoToNextFile(archive);
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) throw DwfResult::Corrupt_File_Error;
}

// The directory record minizip stands at.
DwfReader::Record DwfReader::ReadCurrentRecord(std::string& nameBuffer) {
    unzFile archive = AsArchive(archive_.get());
    unz_file_info64 info{};
    unz64_file_pos position{};
    if (unzGetCurrentFileInfo64(archive, &info, nameBuffer.data(), nameBuffer.size(), nullptr, 0,
                                nullptr, 0) != UNZ_OK ||
        unzGetFilePos64(archive, &position) != UNZ_OK) {
        throw DwfResult::Corrupt_File_Error;
    }
    Record record;
    const size_t nameLength = std::min<size_t>(info.size_filename, kMaxNameLength);
    record.info.name = String::FromUtf8(std::string_view(nameBuffer.data(), nameLength));
    record.info.flags = static_cast<uint16_t>(info.flag);
    record.info.method = static_cast<uint16_t>(info.compression_method);
    record.info.dosDateTime = static_cast<uint32_t>(info.dosDate);
    record.info.crc = static_cast<uint32_t>(info.crc);
    record.info.compressedSize = info.compressed_size;
    record.info.uncompressedSize = info.uncompressed_size;
    record.directoryPosition = position.pos_in_zip_directory;
    record.entryNumber = position.num_of_file;
    return record;
}

DwfReader::Record* DwfReader::Locate(const String& entryName) {
    if (!archive_) throw DwfResult::Toolkit_Usage_Error;
    const auto found = index_.find(NameKey(entryName.NarrowView()));
    return found == index_.end() ? nullptr : &entries_[found->second];
}

void DwfReader::GoToEntry(const Record& record) {
    unz64_file_pos position{};
    position.pos_in_zip_directory = record.directoryPosition;
    position.num_of_file = record.entryNumber;
    if (unzGoToFilePos64(AsArchive(archive_.get()), &position) != UNZ_OK) {
        throw DwfResult::ZipLib_Error;
    }
}

// Where the entry's data begins, past its local header, which minizip checks against the
// directory; the data must lie within the file.
void DwfReader::ResolveDataOffset(Record& record) {
    if (record.dataOffsetKnown) return;
    GoToEntry(record);
    uint64_t offset = 0;
    {
        ArchiveEntrySource opened(AsArchive(archive_.get()));
        offset = unzGetCurrentFileZStreamPos64(AsArchive(archive_.get()));
    }
    if (offset > packageSize_ || record.info.compressedSize > packageSize_ - offset) {
        throw DwfResult::Corrupt_File_Error;
    }
    record.dataOffset = offset;
    record.dataOffsetKnown = true;
}

int32_t DwfReader::GetVersion(int32_t& version, String& type) {
    ThrowIfEntryReadFailed();
    if (major_ >= 0 && minor_ >= 0) {
        version = major_ * 100 + minor_;
        type = typeInfo_;
        return headerCode_;
    }
    version = 0;
    type = String();
    unsigned char header[DWFPackage::kPackageHeaderSize];
    if (!archive_ || !ReadFileStart(packagePath_, header)) return Unrecognised;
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
    major_ = version / 100;
    minor_ = version % 100;
}

DWF::DwfResult::Enum DwfReader::GetFileInfo(const String& entryName, EntryInfo& info) {
    if (!archive_) return DwfResult::Toolkit_Usage_Error;
    const Record* record = Locate(entryName);
    if (record == nullptr) return DwfResult::File_Not_In_DWF;
    info = record->info;
    return DwfResult::Success;
}

String DwfReader::GetTypeInfo() {
    ThrowIfEntryReadFailed();
    for (const Record& record : entries_) {
        const std::string_view name = record.info.name.NarrowView();
        if (name.find(kTypeInfoSuffix) != std::string_view::npos) {
            return String::FromUtf8(name.substr(0, name.size() - kTypeInfoSuffix.size()));
        }
    }
    return String();
}

bool DwfReader::HasFile(const String& entryName) {
    if (!archive_) throw DwfResult::Toolkit_Usage_Error;
    return !entryName.IsEmpty() && Locate(entryName) != nullptr;
}

bool DwfReader::GetExtractedPath(const String& entryName, String& path) {
    const auto found = extractedPaths_.find(NameKey(entryName.NarrowView()));
    if (found == extractedPaths_.end()) return false;
    path = found->second;
    return true;
}

void DwfReader::AddExtractedPath(const String& entryName, const String& path) {
    extractedPaths_[NameKey(entryName.NarrowView())] = path;
}

IStream* DwfReader::OpenEntryStream(const String& entryName) {
    String path;
    if (GetExtractedPath(entryName, path)) return OpenFileStream(path);
    Record* record = Locate(entryName);
    if (record == nullptr) throw DwfResult::File_Not_In_DWF;
    return OpenChildStream(*record);
}

CChildStream* DwfReader::OpenChildStream(Record& record) {
    EntryInflater::CheckSupported(record.info);
    ResolveDataOffset(record);
    {
        std::lock_guard<std::mutex> lock(ReaderLock());
        if (!record.decompressor) {
            CFileDecompressor* made = new (std::nothrow) CFileDecompressor(
                packagePath_, record.info, record.dataOffset, std::string(password_.NarrowView()));
            if (made == nullptr) throw DwfResult::Out_Of_Memory_Error;
            record.decompressor = made;
        }
    }
    return CChildStream::Create(record.decompressor);
}

String DwfReader::ExtractEntry(const String& entryName) {
    String path;
    if (GetExtractedPath(entryName, path)) return path;
    if (!HasFile(entryName)) return String();
    Record& record = *Locate(entryName);
    EntryInflater::CheckSupported(record.info);
    ResolveDataOffset(record);
    path = MakeTempPath(record.info.name);
    WriteEntryToFile(record, path);
    AddExtractedPath(entryName, path);
    return path;
}

void DwfReader::WriteEntryToFile(Record& record, const String& path) {
    try {
        std::unique_ptr<FILE, FileCloser> file(DWFUtil::OpenFile(path, "wb"));
        if (!file) throw DwfResult::FILE_OPEN_Error;
        WriteEntry(record, file.get());
        if (std::fclose(file.release()) != 0) throw DwfResult::File_Write_Error;
    } catch (DwfResult::Enum) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::u8path(path.NarrowView()), ignored);
        throw;
    }
}

void DwfReader::CopyEntry(const String& entryName, FILE* destination) {
    Record* record = Locate(entryName);
    if (record == nullptr) throw DwfResult::File_Not_In_DWF;
    EntryInflater::CheckSupported(record->info);
    ResolveDataOffset(*record);
    WriteEntry(*record, destination);
}

void DwfReader::WriteEntry(Record& record, FILE* destination) {
    std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[kExtractChunkSize]);
    if (!chunk) throw DwfResult::Out_Of_Memory_Error;
    GoToEntry(record);
    ArchiveEntrySource source(AsArchive(archive_.get()));
    EntryInflater inflater(record.info, source, std::string(password_.NarrowView()));
    for (;;) {
        const size_t n = inflater.Produce(chunk.get(), kExtractChunkSize);
        if (n == 0) break;
        if (std::fwrite(chunk.get(), 1, n, destination) != n) throw DwfResult::File_Write_Error;
    }
}

String DwfReader::MakeTempPath(const String& entryName) {
    return temporaryFiles_.MakeFile(entryName);
}

DwfReader::State DwfReader::GetState() const {
    std::lock_guard<std::mutex> lock(ReaderLock());
    State state = Ready;
    for (const Record& record : entries_) {
        for (const DwfResult::Enum failure :
             {record.decompressor ? record.decompressor->Failure() : DwfResult::Success,
              record.documentFailure}) {
            if (failure == DwfResult::Bad_Password_Error) return PasswordFailed;
            if (failure != DwfResult::Success) state = EntryReadFailed;
        }
    }
    return state;
}

void DwfReader::ThrowIfEntryReadFailed() const {
    if (GetState() != Ready) throw DwfResult::Stream_In_Progress;
}

DWF::DwfResult::Enum DwfReader::ReadDocument(const String& entryName,
                                             DWFUtil::IXmlParserCallback& callback,
                                             uint64_t sizeLimit) {
    DWFUtil::XmlParser parser(&callback);
    parser.SetSizeLimit(sizeLimit);
    String path;
    if (GetExtractedPath(entryName, path)) {
        IStream* stream = OpenFileStream(path);
        struct Release {
            IStream* stream;
            ~Release() { stream->Release(); }
        } release{stream};
        return parser.Parse(stream);
    }
    Record* record = Locate(entryName);
    if (record == nullptr) throw DwfResult::File_Not_In_DWF;
    EntryInflater::CheckSupported(record->info);
    ResolveDataOffset(*record);
    return ParseEntry(*record, parser);
}

DWF::DwfResult::Enum DwfReader::ParseEntry(Record& record, DWFUtil::XmlParser& parser) {
    DwfResult::Enum parsed = DwfResult::Success;
    try {
        PackageFileSource source(packagePath_);
        source.Rewind(record.dataOffset);
        EntryInflater inflater(record.info, source, std::string(password_.NarrowView()));
        EntryChunks chunks(inflater, record.info.uncompressedSize, EntryChunks::ReadAheadWanted());
        // After a failed parse the entry is still read to its end, for its own verdict.
        for (std::string_view chunk = chunks.Next(); !chunk.empty(); chunk = chunks.Next()) {
            if (parsed == DwfResult::Success) parsed = parser.Feed(chunk.data(), chunk.size());
        }
    } catch (DwfResult::Enum entryFailure) {
        record.documentFailure = entryFailure;
        return entryFailure;
    }
    return parsed == DwfResult::Success ? parser.Finish() : parsed;
}

}  // namespace DWFReader
