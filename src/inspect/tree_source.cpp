/*
 * Loads an EDM tree from a package or a JSON document and later answers for the bytes its
 * attachments name. The constructor looks at the first bytes of the file to choose the route. A
 * package leaves its engine run in state_, whose reader ContentOf asks for sizes and checksums; a
 * JSON document leaves state_ null and fills files_ with the paths that ContentOf reads through.
 */
#include "inspect/tree_source.h"

#include "automation/engine_run.h"
#include "json/edm_json_reader.h"
#include "json/json_reader.h"
#include "util/dwf_error.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace DWFInspect {

using DWFUtil::String;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Why OpenParsing refused the package, for the user.
std::string ForeignDetail(const std::string& path, const DWFAutomation::ProductCheck& check) {
    // Without a mismatch there is no property to name, so the path alone is the detail.
    if (check.mismatches.empty()) return path;
    const DWFAutomation::ProductMismatch& first = check.mismatches.front();
    const std::string where = "package property " + std::to_string(first.position);
    if (!first.present)
        return path + ": no " + where + ", where \"" + first.required + "\" is wanted";
    return path + ": " + where + " (" + std::string(first.name.NarrowView()) + ") is \"" +
           std::string(first.value.NarrowView()) + "\", where \"" + first.required + "\" is wanted";
}

// The size of the regular file an attachment of the document at path names, which must be
// readable.
uint64_t ReadableSize(const std::string& path, const DWFJson::EDMJsonReader::AttachedFile& file) {
    // Opening the file proves that it may be read, which its status alone would not. A directory
    // can open this way on some platforms, so the type is tested too.
    const char* problem = nullptr;
    struct stat status {};
    const File readable(std::fopen(file.path.c_str(), "rb"));
    if (!readable) problem = std::strerror(errno);
    else if (fstat(fileno(readable.get()), &status) != 0) problem = std::strerror(errno);
    else if (!S_ISREG(status.st_mode)) problem = "not a regular file";
    if (problem != nullptr)
        throw UnreadableFile(path + ": " + file.place + ": cannot read " + file.path + ": " +
                             problem);
    return static_cast<uint64_t>(status.st_size);
}

}  // namespace

bool LooksLikeJson(const std::string& path) {
    const File file(std::fopen(path.c_str(), "rb"));
    // A file that does not open is not taken for JSON, so the constructor hands it to ReadPackage.
    if (!file) return false;
    unsigned char bytes[512];
    const size_t count = std::fread(bytes, 1, sizeof bytes, file.get());
    // For the bytes EF BB BF 20 7B the search starts at 3, passes the space and finds the brace at
    // 4. A brace beyond the first 512 bytes is not seen.
    size_t at = count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    while (at < count &&
           (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n' || bytes[at] == '\r'))
        ++at;
    return at < count && bytes[at] == '{';
}

TreeSource::TreeSource(const std::string& path) {
    if (LooksLikeJson(path)) ReadData(path);
    else ReadPackage(path);
}

// Defined here because the header only declares EngineRun, and deleting it through state_ needs
// the whole type.
TreeSource::~TreeSource() = default;

void TreeSource::ReadPackage(const std::string& path) {
    // Set before the package is opened: the handler below asks its reader for the manifest, and
    // ContentOf asks it for entries.
    state_ = std::make_unique<DWFAutomation::EngineRun>();
    try {
        root_ = DWFAutomation::OpenParsing(*state_, String::FromUtf8(path));
    } catch (const DWF::DwfError& failure) {
        if (failure != DWFAutomation::kForeignPackage) throw;
        throw DWF::DwfError(
            DWFAutomation::kForeignPackage,
            ForeignDetail(path, DWFAutomation::CheckProduct(*state_->reader->GetManifest())));
    }
}

void TreeSource::ReadData(const std::string& path) {
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file) throw UnreadableFile("cannot read " + path + ": " + std::strerror(errno));
    root_ = DWFEDM::NewElement<DWFEDM::EDMPackageData>();
    const size_t slash = path.find_last_of('/');
    // The slash stays on: data/bom.json gives data/, and a bare bom.json gives an empty directory.
    const std::string directory =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    DWFJson::EDMJsonReader reader(*root_, directory);
    DWFJson::JsonFileSource source(file.get());
    const DWFJson::JsonParseResult result = DWFJson::ReadJson(source, reader);
    switch (result.status) {
        case DWFJson::JsonStatus::Ok: break;
        // The parse was stopped by the EDM reader, so the reason is in its fault and not in the
        // parse result.
        case DWFJson::JsonStatus::Stopped: throw DataFault(path + ": " + reader.Fault());
        case DWFJson::JsonStatus::ReadError:
            throw UnreadableFile("cannot read " + path + ": " + std::strerror(result.errorNumber));
        default: throw DataFault(path + ": " + result.message);
    }
    // As create would complete them, so that a document and its package compare equal.
    for (auto& attached : reader.TakeFiles()) {
        const uint64_t size = ReadableSize(path, attached);
        DWFJson::CompleteAttachment(*attached.attachment, attached.givenAttributes, {},
                                    attached.path, size);
        // The path is moved only after CompleteAttachment has used it. The key is the element's
        // address, which holds as long as root_ keeps the tree.
        files_.emplace(attached.attachment.Object(), std::move(attached.path));
    }
}

bool TreeSource::ContentOf(const DWFEDM::EDMAttachment& attachment, Content& content) const {
    if (state_) {
        DWFReader::EntryInfo info;
        const String entry =
            String::FromUtf8(attachment.Value(DWFEDM::EDMAttachment::universalResourceID));
        if (state_->reader->GetFileInfo(entry, info) != DWF::DwfResult::Success) return false;
        content = {info.uncompressedSize, info.crc};
        return true;
    }
    const auto named = files_.find(&attachment);
    if (named == files_.end()) return false;
    const File file(std::fopen(named->second.c_str(), "rb"));
    if (!file) return false;
    unsigned char buffer[1 << 16];
    uLong crc = crc32(0L, Z_NULL, 0);
    // The size counts the bytes read now, so that it belongs to the same reading as the checksum.
    content.size = 0;
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
        crc = crc32(crc, buffer, static_cast<uInt>(n));
        content.size += n;
    }
    // A read of 0 bytes means the end or an error. By then content may be partly filled, so it
    // counts only when true is returned.
    if (std::ferror(file.get())) return false;
    content.crc = static_cast<uint32_t>(crc);
    return true;
}

}  // namespace DWFInspect
