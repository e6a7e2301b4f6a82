// The reader's checks of the archive's own records (DwfReader::CheckArchive, TestEntry).
#include "package/dwf_reader.h"

#include "package/zip_format.h"
#include "util/dwf_error.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_map>

namespace DWFReader {
namespace {

using DWF::DwfResult;

// Bytes that TestEntry decodes per step; the buffer is reused, so memory use does not grow with
// the entry.
constexpr size_t kTestChunkSize = 65536;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A name that, extracted as it says, would land outside the folder it is extracted into:
// from a root or a drive, or through a parent part.
bool LeadsOut(std::string_view name) {
    // An empty name counts as leading out too, and testing it first keeps front() off an empty
    // view.
    if (name.empty() || IsSeparator(name.front())) return true;
    if (name.size() >= 2 && name[1] == ':') return true;
    size_t start = 0;
    // Walks the parts between separators. "a/../b" gives "a", then ".." and returns true, while
    // "a..b" is one part and passes. With <=, the empty part after a trailing separator is visited
    // as well, which substr allows at start == size.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// The fields in which the local header says something else than the directory. With a
// data descriptor the local header may leave the CRC-32 and the sizes at zero.
std::string Disagreements(const LocalHeader& local, const EntryInfo& central) {
    std::string fields;
    const auto differs = [&fields](const std::string& what) {
        fields += fields.empty() ? "" : ", ";
        fields += what;
    };
    if (local.name != central.name.NarrowView()) differs("name \"" + local.name + "\"");
    if (local.method != central.method)
        differs("compression method " + std::to_string(local.method));
    if (local.flags != central.flags) differs("flags " + Hex(local.flags));
    if (local.dosDateTime != central.dosDateTime) differs("modification time");
    // All three fields must be zero as well as the flag set. If the flag is set but one of them is
    // filled in, all three are compared with the directory.
    const bool deferred = (local.flags & DWFPackage::kHasDataDescriptor) != 0 && local.crc == 0 &&
                          local.compressedSize == 0 && local.uncompressedSize == 0;
    if (!deferred) {
        if (local.crc != central.crc) differs("CRC-32 " + Hex(local.crc));
        if (local.compressedSize != central.compressedSize)
            differs("compressed size " + std::to_string(local.compressedSize));
        if (local.uncompressedSize != central.uncompressedSize)
            differs("size " + std::to_string(local.uncompressedSize));
    }
    return fields;
}

// An empty text means there is nothing to report. The version is held in hundredths, so 55 reads
// as "0.55".
std::string HeaderProblem(int32_t code, int32_t version) {
    switch (code) {
        case DwfReader::DwfPackage: return std::string();
        case DwfReader::BareZip: return "the archive has no package header in front";
        case DwfReader::OlderPackage:
            return "the package header names version " + std::to_string(version / 100) + "." +
                   std::to_string(version % 100) + ", older than 6.00";
        case DwfReader::GraphicsStream:
            return "the file begins with a graphics stream header, not a package header";
        default: return "the file does not begin with a package header";
    }
}

}  // namespace

// Goes from the package header to the directory, then to each entry's local header, and finally to
// overlaps between entries. Findings are collected, so one damaged entry does not hide the next.
// Those about the whole archive carry an empty name and come first; overlaps come last.
std::vector<ArchiveProblem> DwfReader::CheckArchive() {
    if (!open_) throw DWF::DwfError(DwfResult::Toolkit_Usage_Error);
    std::vector<ArchiveProblem> problems;
    int32_t version = 0;
    DWFUtil::String type;
    const int32_t code = GetVersion(version, type);
    const std::string header = HeaderProblem(code, version);
    // A bare archive reads as well as a package; only its header is missing.
    if (!header.empty()) problems.push_back({std::string(), code == BareZip, header});
    if (countedEntries_ != entries_.size())
        problems.push_back({std::string(), false,
                            "the end of the directory counts " + std::to_string(countedEntries_) +
                                " entries, but the directory holds " +
                                std::to_string(entries_.size()) +
                                " records; readers that go by the count miss the others"});
    if (unaccountedDirectoryBytes_ != 0)
        problems.push_back({std::string(), false,
                            std::to_string(unaccountedDirectoryBytes_) +
                                " bytes at the end of the directory are no record of it"});

    // The half-open byte range an entry takes up, from its local header to the end of its data and
    // descriptor, with its position in the directory.
    struct Extent {
        uint64_t begin;
        uint64_t end;
        size_t index;
    };
    std::vector<Extent> extents;
    extents.reserve(entries_.size());
    std::unordered_map<std::string, size_t> firstByKey;
    PackageFileSource file(*package_);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Record& record = entries_[i];
        const std::string name(record.info.name.NarrowView());
        const auto problem = [&](const std::string& message) {
            problems.push_back({name, false, message});
        };
        if (LeadsOut(name)) problem("the name leads out of the folder the entry is extracted into");
        // emplace keeps the first entry of a key, so every later one is reported against that
        // first entry and not against its nearest predecessor.
        const auto first = firstByKey.emplace(EntryNameKey(name), i);
        if (!first.second) {
            const std::string other(entries_[first.first->second].info.name.NarrowView());
            problem(
                other == name
                    ? "the archive holds an earlier entry of this name, which readers find instead"
                    : "the name differs from the earlier entry " + other +
                          " only in letter case or separators; readers find that one "
                          "instead");
        }
        LocalHeader local;
        try {
            local = ZipDirectory::ReadLocalHeader(file, packageSize_, record);
        } catch (const DWF::DwfError& failure) {
            // A corrupt local header is a finding about this entry; other failures end the check.
            // Without a data offset the entry's extent is unknown, so it is skipped and takes no
            // part in the overlap test.
            if (failure != DwfResult::Corrupt_File_Error) throw;
            problems.push_back({name, false, failure.Detail(), true});
            continue;
        }
        const std::string disagreements = Disagreements(local, record.info);
        if (!disagreements.empty())
            problem("the local header disagrees with the directory: " + disagreements);
        // The compressed size comes from the directory because the local header may leave it at
        // zero. Data at 40 with 100 bytes and a 16-byte descriptor ends at 156.
        const uint64_t end = local.dataOffset + record.info.compressedSize + local.descriptorSize;
        if (end > packageSize_)
            problems.push_back(
                {name, false, "the entry's data runs past the end of the file", true});
        // Added even when the end lies past the file, so that overlaps with such an entry are
        // still found.
        extents.push_back({record.localHeader, end, i});
    }

    // The sweep below needs ascending starts; the directory position settles ties, which keeps the
    // report's order fixed.
    std::sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) {
        return a.begin < b.begin || (a.begin == b.begin && a.index < b.index);
    });
    // Comparing with the farthest end, not just the previous extent, finds nested entries: with
    // 0-100, 10-20 and 50-60, the third overlaps the first though not the second. Each extent
    // yields at most one finding, so not every overlapping pair is listed. The pointer stays valid
    // because extents no longer changes.
    const Extent* reach = nullptr;  // of the entries so far, the one that ends last
    std::vector<ArchiveProblem> overlaps;
    for (const Extent& extent : extents) {
        // Strictly less: an entry that starts exactly where another ends does not overlap it.
        if (reach != nullptr && extent.begin < reach->end) {
            // The finding goes to whichever entry stands later in the directory, which need not be
            // the one later in the file.
            const size_t later = std::max(extent.index, reach->index);
            const size_t earlier = std::min(extent.index, reach->index);
            overlaps.push_back({std::string(entries_[later].info.name.NarrowView()), false,
                                "the entry's bytes overlap those of " +
                                    std::string(entries_[earlier].info.name.NarrowView())});
        }
        if (reach == nullptr || extent.end > reach->end) reach = &extent;
    }
    problems.insert(problems.end(), overlaps.begin(), overlaps.end());
    return problems;
}

// Decodes one entry completely and returns the failure instead of throwing it; a default DwfError
// means the entry was read to its end. An index out of range throws from at().
DWF::DwfError DwfReader::TestEntry(size_t index) {
    Record& record = entries_.at(index);
    std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[kTestChunkSize]);
    if (!chunk) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    try {
        EntryInflater::CheckSupported(record.info);
        // Has to come before Rewind, which starts from record.dataOffset.
        ResolveDataOffset(record);
        PackageFileSource source(*package_);
        source.Rewind(record.dataOffset);
        EntryInflater inflater(record.info, source, std::string(password_.NarrowView()));
        // The output is dropped; what counts is running until Produce returns 0, so that a failure
        // near the end of the data is met too.
        while (inflater.Produce(chunk.get(), kTestChunkSize) != 0) {}
    } catch (const DWF::DwfError& failure) {
        // Lack of memory says nothing about the entry, so it goes to the caller as an exception.
        if (failure == DwfResult::Out_Of_Memory_Error) throw;
        return failure.Within(record.info.name.NarrowView());
    }
    return DWF::DwfError();
}

}  // namespace DWFReader
