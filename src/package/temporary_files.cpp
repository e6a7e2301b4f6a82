/*
 * Creates temporary files for archive entries under one private directory and deletes them again.
 * MakeFile makes the directory on first use, reduces the entry name to harmless parts, creates the
 * folders and then claims a free file name. Each path created is recorded in paths_ in order of
 * creation, which RemoveAll walks backwards. Names already taken get a number, and nextNumber_
 * remembers where to go on.
 */
#include "package/temporary_files.h"

#include "package/debug_output.h"
#include "util/dwf_error.h"
#include "util/dwf_result.h"
#include "util/file_istream.h"
#include "util/temporary_directory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>

#if defined(_WIN32)
#include <random>
#endif

namespace DWFReader {
namespace {

using DWF::DwfResult;
using DWFUtil::String;
namespace fs = std::filesystem;

#if defined(_WIN32)
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif
constexpr int kNumberedNames = 100000;

fs::path PathOf(const std::string& utf8) { return fs::u8path(utf8); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool StartsWithDrive(const std::string& part) {
    return part.size() >= 2 && IsAsciiLetter(part[0]) && part[1] == ':';
}

// The folder and file names of an entry name that can be used under a directory without
// leading out of it.
std::vector<std::string> SafeParts(std::string_view name) {
    // A name that starts with two separators is a network path, and its first part, the server, is
    // dropped: "\\host\share\a.txt" gives "share" and "a.txt".
    const bool serverName = name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]);
    std::vector<std::string> parts;
    bool leading = true;
    size_t start = 0;
    // At start == size the loop runs once more with an empty part, which is skipped; the last part
    // sets start to size + 1 and so ends it.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        std::string part(name.substr(start, end - start));
        start = end + 1;
        if (part.empty()) continue;
        const bool first = leading;
        leading = false;
        if (first && serverName) continue;
        // The drive goes before the dot check, so that "C:.." is reduced to ".." and then dropped.
        // Dot parts are left out, not resolved: "a/../b" gives "a" and "b".
        if (first && StartsWithDrive(part)) part.erase(0, 2);
        if (part.empty() || part == "." || part == "..") continue;
        for (char& c : part) {
            // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed
            // and turn into "_". A colon after the first part's drive is replaced too: "a/b:c"
            // gives "a" and "b_c".
            if (static_cast<unsigned char>(c) < 0x20 || c == ':') c = '_';
        }
        parts.push_back(part);
    }
    return parts;
}

#if defined(_WIN32)
std::string MakeUniqueDirectory(const std::string& base) {
    std::random_device random;
    for (int attempt = 0; attempt < kNumberedNames; ++attempt) {
        const std::string candidate = base + "dwf" + std::to_string(random());
        std::error_code error;
        // An existing directory gives false without an error, so another random name is tried; a
        // real error ends the search at once.
        if (fs::create_directory(PathOf(candidate), error)) return candidate;
        if (error) throw DWF::DwfError(DwfResult::Temp_Path_Error);
    }
    throw DWF::DwfError(DwfResult::Temp_Path_Error);
}
#else
std::string MakeUniqueDirectory(const std::string& base) {
    std::string name = base + "dwfXXXXXX";
    // mkdtemp replaces the six X in place and creates the directory for this user only, so name
    // then holds the real path.
    if (mkdtemp(name.data()) == nullptr)
        throw DWF::SystemFailure(DwfResult::Temp_Path_Error, base, errno);
    return name;
}
#endif

// The report is only lost when there is no memory to make its text.
void ReportUndeleted(const fs::path& path) noexcept {
    try {
        DebugOutput("Unable to delete file \"");
        DebugOutput(String::FromUtf8(path.u8string()));
        DebugOutput("\"\n");
    } catch (const std::bad_alloc&) {}
}

}  // namespace

String TemporaryFiles::MakeFile(const String& entryName) {
    if (directory_.IsEmpty()) MakeDirectory();
    std::vector<std::string> parts = SafeParts(entryName.NarrowView());
    // Used when nothing of the entry name is left, as with "" or "../..".
    std::string fileName = "entry";
    if (!parts.empty()) {
        fileName = parts.back();
        parts.pop_back();
    }
    std::string folder(directory_.NarrowView());
    for (const std::string& part : parts) folder = MakeFolder(folder, part);
    return String::FromUtf8(MakeUniqueFile(folder, fileName));
}

void TemporaryFiles::MakeDirectory() {
    const std::string directory =
        MakeUniqueDirectory(std::string(DWFUtil::TemporaryDirectory().NarrowView()));
    // Recorded before directory_ is set: if recording fails, the directory is removed again and
    // the next MakeFile starts afresh.
    Record(directory);
    directory_ = String::FromUtf8(directory);
}

// The folder of that name, or, when a file has the name, the first numbered name that is
// or can be made a folder.
std::string TemporaryFiles::MakeFolder(const std::string& parent, const std::string& part) {
    for (int number = -1; number < kNumberedNames; ++number) {
        const std::string candidate =
            parent + kSeparator + (number < 0 ? part : part + std::to_string(number));
        const fs::path path = PathOf(candidate);
        std::error_code error;
        if (fs::create_directory(path, error)) {
            Record(candidate);
            return candidate;
        }
        // A folder that is already there is shared by the entries in it and not recorded again. If
        // a file holds the name "a", the search goes on with "a0", then "a1".
        if (fs::is_directory(path, error)) return candidate;
        if (!fs::exists(path, error))
            throw DWF::SystemFailure(DwfResult::Temp_Path_Error, candidate, error.value());
    }
    throw DWF::DwfError(DwfResult::Temp_Path_Error, parent + kSeparator + part + ": no free name");
}

// Creates the file under the first free name: the name itself, then the name with 0, 1,
// 2, ... before its extension. A name used before starts after the number it got last.
std::string TemporaryFiles::MakeUniqueFile(const std::string& folder, const std::string& fileName) {
    // Only the last dot splits the name: "plan.tar.gz" is followed by "plan.tar0.gz". Without a
    // dot, the stem is the whole name and the number goes at its end.
    const size_t dot = fileName.rfind('.');
    const std::string stem = fileName.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : fileName.substr(dot);
    const std::string base = folder + kSeparator + fileName;
    // The key includes the folder, so equal file names in different folders are numbered apart.
    const auto next = nextNumber_.find(base);
    for (int number = next == nextNumber_.end() ? -1 : next->second; number < kNumberedNames;
         ++number) {
        const std::string candidate =
            folder + kSeparator + stem + (number < 0 ? "" : std::to_string(number)) + extension;
        ++namesTried_;
        // Cleared so that an EEXIST left by an earlier call is not taken for this one's result.
        errno = 0;
        if (DWFUtil::CreateNewFile(String::FromUtf8(candidate))) {
            Record(candidate);
            try {
                // After the plain name (-1) the next search starts at 0, after "plan0.dwf" at 1,
                // so many equal names do not retry all the earlier ones.
                nextNumber_[base] = number + 1;
            } catch (const std::bad_alloc&) {
                // Only the numbering's memory is lost: the next file of the name starts over.
            }
            return candidate;
        }
        if (errno != EEXIST) throw DWF::SystemFailure(DwfResult::Temp_File_Error, candidate, errno);
    }
    throw DWF::DwfError(DwfResult::Temp_File_Error,
                        folder + kSeparator + fileName + ": no free name");
}

void TemporaryFiles::Record(const std::string& path) {
    try {
        paths_.push_back(PathOf(path));
    } catch (const std::bad_alloc&) {
        // A path that cannot be listed would escape RemoveAll, so what was just created is removed
        // at once.
        std::error_code error;
        fs::remove(PathOf(path), error);
        throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    }
}

void TemporaryFiles::RemoveAll() noexcept {
    // Newest first, so files go before the folders that hold them; fs::remove does not delete a
    // folder that still has something in it.
    for (auto made = paths_.rbegin(); made != paths_.rend(); ++made) {
        std::error_code error;
        fs::remove(*made, error);
        // The path itself is checked, not a link's target, so a dangling link left behind is
        // reported as well.
        if (fs::exists(fs::symlink_status(*made, error))) ReportUndeleted(*made);
    }
    paths_.clear();
    nextNumber_.clear();
    // With the directory name empty, a later MakeFile makes a new directory.
    directory_ = String();
}

}  // namespace DWFReader
