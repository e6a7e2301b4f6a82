// What the package tests share: a section manager that records what it is asked, a
// temporary package path, and a reader of the archive layout that checks every field on
// its own, independently of the writer.
#pragma once

#include "package/section_manager.h"
#include "util/dwf_error.h"
#include "util/settings.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <unistd.h>

namespace PackageTest {

using DWFUtil::String;
using DWFWriter::SectionDescriptor;

// Stands in for the real section manager. Tests set the public fields to steer its answers and
// read the recorded names afterwards; the remaining methods give fixed answers.
class FakeSectionManager final : public DWFWriter::SectionManager {
public:
    // Names listed here make RegisterResource return false, which lets a test play out a refused
    // registration.
    std::set<std::string> refusedNames;
    std::vector<std::string> registered;  // entry names, in the order registered
    // Unregistering adds to this list and leaves registered alone, so a name that was taken back
    // shows up in both.
    std::vector<std::string> unregistered;
    std::string manifestText = "<manifest/>";
    bool manifestThrows = false;

    bool MakeSectionName(const String& type, String& name) override {
        name = type + "_section";
        return true;
    }
    bool AddSection(SectionDescriptor&) override { return true; }
    bool AddInterface(const String&, const String&, const String&) override { return true; }
    bool AddProperty(const String&, const String&) override { return true; }
    bool AddProperty(const String&, const VARIANT&) override { return true; }
    // Returns false without touching the output strings, as FindSectionBySource does.
    bool GetSectionSource(const String&, String&, String&) override { return false; }
    bool FindSectionBySource(const String&, const String&, String&, String&) override {
        return false;
    }
    bool AddDependency(SectionDescriptor&, SectionDescriptor&) override { return false; }
    bool MakeResourceName(SectionDescriptor&, const String& extension, String& name) override {
        // The stem is fixed, so two calls with the extension "png" both give "generated.png"; a
        // test that needs distinct names has to supply them itself.
        name = String("generated.") + extension;
        return true;
    }
    bool RegisterResource(SectionDescriptor&, const String& entryName, const String&,
                          const String&) override {
        const std::string name(entryName.NarrowView());
        // A refused name returns before it is recorded, so registered holds accepted names only.
        if (refusedNames.count(name) != 0) return false;
        registered.push_back(name);
        return true;
    }
    String GetManifestText() override {
        // Thrown instead of returned, to exercise a failure that arrives as an exception while the
        // manifest is being fetched.
        if (manifestThrows) throw DWF::DwfError(DWF::DwfResult::Out_Of_Memory_Error);
        return String::FromUtf8(manifestText);
    }
    bool UnregisterResource(SectionDescriptor&, const String& entryName) override {
        unregistered.emplace_back(entryName.NarrowView());
        return true;
    }
};

// A package path of its own per test, removed when the test ends.
class TempPackage {
public:
    explicit TempPackage(const std::string& tag) {
        const char* dir = std::getenv("TMPDIR");
        // The process id keeps test programs running side by side apart, and the tag does the same
        // for tests within one process, so each test needs its own tag.
        path_ = std::string(dir ? dir : "/tmp") + "/plintary_package_" + std::to_string(getpid()) +
                "_" + tag + ".dwf";
        // A file left by an earlier run that had the same process id would otherwise be taken for
        // this test's output.
        std::remove(path_.c_str());
    }
    ~TempPackage() { std::remove(path_.c_str()); }
    TempPackage(const TempPackage&) = delete;
    TempPackage& operator=(const TempPackage&) = delete;

    const std::string& path() const { return path_; }
    String string() const { return String(path_.c_str()); }
    bool Exists() const { return std::ifstream(path_).good(); }
    // Gives an empty string when the file is missing or empty; ReadLayout then throws because no
    // end record fits.
    std::string Bytes() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    std::string path_;
};

// The fields a local header and a central record have in common.
struct EntryFields {
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t extraLength = 0;
    std::string name;

    // Compares the name too, so a single check tells whether an entry's local header agrees with
    // its central record.
    bool operator==(const EntryFields& o) const {
        return versionNeeded == o.versionNeeded && flags == o.flags && method == o.method &&
               time == o.time && date == o.date && crc == o.crc &&
               compressedSize == o.compressedSize && uncompressedSize == o.uncompressedSize &&
               extraLength == o.extraLength && name == o.name;
    }
};

// One directory record, with the fields found only there kept outside the shared EntryFields.
struct CentralRecord {
    uint16_t versionMadeBy = 0;
    EntryFields fields;
    uint16_t commentLength = 0;
    uint16_t diskStart = 0;
    uint16_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    uint32_t localHeaderOffset = 0;
};

// The values are stored as read, for tests to compare; ReadLayout itself relies on entries,
// directorySize and directoryOffset.
struct EndRecord {
    uint64_t offset = 0;  // where the record itself lies
    uint16_t disk = 0;
    uint16_t directoryDisk = 0;
    uint16_t entriesOnDisk = 0;
    uint16_t entries = 0;
    uint32_t directorySize = 0;
    uint32_t directoryOffset = 0;
    uint16_t commentLength = 0;
};

// Pairs the two descriptions of one entry, so that a test can hold them against each other and
// against the data.
struct Entry {
    CentralRecord central;
    EntryFields local;
    uint64_t dataOffset = 0;  // right after the local header
    std::string data;         // the compressedSize bytes there
};

struct Layout {
    std::string header;  // the first 12 bytes
    std::vector<Entry> entries;
    EndRecord end;
    uint64_t fileSize = 0;
};

// A cursor over the archive bytes that moves forward with every read. It keeps a reference, so the
// string has to outlive the reader.
class ByteReader {
public:
    ByteReader(const std::string& bytes, uint64_t at) : bytes_(bytes), at_(at) {}
    uint32_t U16() { return Byte() | (Byte() << 8); }
    uint32_t U32() { return U16() | (U16() << 16); }
    std::string Take(uint64_t count) {
        // Without this check substr would return a short string near the end, and a truncated
        // archive would pass for a complete one.
        if (at_ + count > bytes_.size()) throw std::out_of_range("past the end of the file");
        const std::string part = bytes_.substr(at_, count);
        at_ += count;
        return part;
    }
    uint64_t at() const { return at_; }

private:
    // The cast to unsigned char keeps bytes from 0x80 up from turning negative and smearing their
    // sign over the wider integer.
    uint32_t Byte() { return static_cast<unsigned char>(Take(1)[0]); }
    const std::string& bytes_;
    uint64_t at_;
};

inline void ExpectSignature(ByteReader& in, uint32_t signature) {
    if (in.U32() != signature) throw std::runtime_error("bad signature");
}

// Reads the 26 bytes that both headers share. The name's length goes back through the parameter
// and f.name stays empty, because in a central record further fields stand between the lengths and
// the name; the caller reads the name when it gets there.
inline EntryFields ReadFields(ByteReader& in, uint32_t& nameLength) {
    EntryFields f;
    f.versionNeeded = static_cast<uint16_t>(in.U16());
    f.flags = static_cast<uint16_t>(in.U16());
    f.method = static_cast<uint16_t>(in.U16());
    f.time = static_cast<uint16_t>(in.U16());
    f.date = static_cast<uint16_t>(in.U16());
    f.crc = in.U32();
    f.compressedSize = in.U32();
    f.uncompressedSize = in.U32();
    nameLength = in.U16();
    f.extraLength = static_cast<uint16_t>(in.U16());
    return f;
}

// Reads the archive the way ZIP readers do: the end record from the end (there is no
// comment, so it is the last 22 bytes), the directory it points to, and each local header
// the directory points to.
inline Layout ReadLayout(const std::string& bytes) {
    Layout layout;
    layout.fileSize = bytes.size();
    layout.header = bytes.substr(0, 12);
    if (bytes.size() < 22) throw std::runtime_error("no end record");
    // The last 22 bytes are the signature (4), four 16-bit fields (8), two 32-bit fields (8) and
    // the comment length (2).
    ByteReader tail(bytes, bytes.size() - 22);
    EndRecord& end = layout.end;
    end.offset = tail.at();
    ExpectSignature(tail, 0x06054B50);
    end.disk = static_cast<uint16_t>(tail.U16());
    end.directoryDisk = static_cast<uint16_t>(tail.U16());
    end.entriesOnDisk = static_cast<uint16_t>(tail.U16());
    end.entries = static_cast<uint16_t>(tail.U16());
    end.directorySize = tail.U32();
    end.directoryOffset = tail.U32();
    end.commentLength = static_cast<uint16_t>(tail.U16());

    ByteReader directory(bytes, end.directoryOffset);
    // The count comes from the end record. If it is too high, the next signature check throws; if
    // it is too low, the size check after the loop does.
    for (uint32_t i = 0; i < end.entries; ++i) {
        Entry entry;
        CentralRecord& c = entry.central;
        ExpectSignature(directory, 0x02014B50);
        c.versionMadeBy = static_cast<uint16_t>(directory.U16());
        uint32_t nameLength = 0;
        c.fields = ReadFields(directory, nameLength);
        const uint32_t commentLength = directory.U16();
        c.commentLength = static_cast<uint16_t>(commentLength);
        c.diskStart = static_cast<uint16_t>(directory.U16());
        c.internalAttributes = static_cast<uint16_t>(directory.U16());
        c.externalAttributes = directory.U32();
        c.localHeaderOffset = directory.U32();
        // Name, extra field and comment follow the 46 fixed bytes in this order, so a record with
        // a 5-byte name and nothing else takes 51 bytes.
        c.fields.name = directory.Take(nameLength);
        // Skips the contents, but the cursor has to pass them to stand at the next record.
        directory.Take(c.fields.extraLength + commentLength);

        ByteReader local(bytes, c.localHeaderOffset);
        ExpectSignature(local, 0x04034B50);
        // nameLength is overwritten with the local header's own value, so a name length that
        // differs between the two headers is still read correctly and shows up in the comparison.
        entry.local = ReadFields(local, nameLength);
        entry.local.name = local.Take(nameLength);
        local.Take(entry.local.extraLength);
        entry.dataOffset = local.at();
        // The length comes from the central record, not from the local header, whose size may
        // differ and is kept for comparison.
        entry.data = local.Take(c.fields.compressedSize);
        layout.entries.push_back(entry);
    }
    // The records have to end exactly where the end record says. The sum is taken in 64 bits so
    // that two large 32-bit values cannot wrap around.
    if (directory.at() != end.directoryOffset + uint64_t(end.directorySize)) {
        throw std::runtime_error("directory size does not match its records");
    }
    return layout;
}

inline std::vector<std::string> EntryNames(const Layout& layout) {
    std::vector<std::string> names;
    for (const Entry& e : layout.entries) names.push_back(e.central.fields.name);
    return names;
}

// Raw inflate of an entry's (unenciphered) data.
inline std::string Inflate(const std::string& raw) {
    z_stream stream{};
    // Negative window bits tell zlib to expect bare deflate data, without the zlib header and
    // checksum, which is how ZIP entries store it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
    std::string out;
    char buffer[16384];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    stream.avail_in = static_cast<uInt>(raw.size());
    int status = Z_OK;
    // Runs until zlib reports something other than Z_OK. Truncated input ends the loop as well:
    // once no progress is possible, inflate returns Z_BUF_ERROR.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        // The buffer is seldom full on the last round, so only the part that inflate filled is
        // appended.
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    // Released before the status check, so the throw below does not leak zlib's state.
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("entry data is not a whole deflate stream");
    return out;
}

inline uint32_t Crc32(const std::string& bytes) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Bytes that deflate cannot shrink, the same for the same seed.
inline std::string Incompressible(size_t size, uint32_t seed = 1) {
    std::string bytes(size, '\0');
    // The shifts below can never leave a state of zero, which would give nothing but zero bytes.
    // Adding 1 makes seed 0 start from 1.
    uint32_t x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Takes the top 8 of the 32 state bits for each byte.
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// Text that deflate shrinks well.
inline std::string Compressible(size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i) text += "<part number=\"" + std::to_string(i) + "\"/>";
    // The loop stops at or past the size, and the cut may fall inside a tag: for size 20, two
    // 18-byte tags make 36 bytes, which are trimmed to 20. The result is therefore text, not
    // well-formed XML.
    text.resize(size);
    return text;
}

// An environment variable as given (unset for null) while it lives.
class ScopedSetting {
public:
    ScopedSetting(const char* name, const char* value) : name_(name) {
        const char* previous = std::getenv(name);
        hadPrevious_ = previous != nullptr;
        // Copied, because the pointer from getenv may not survive the setenv that follows.
        if (hadPrevious_) previous_ = previous;
        Set(value);
    }
    // A variable that was set but empty comes back as empty, and one that was unset is unset
    // again; hadPrevious_ tells the two apart. Nested settings of one variable unwind correctly,
    // since the inner one is destroyed first.
    ~ScopedSetting() { Set(hadPrevious_ ? previous_.c_str() : nullptr); }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    void Set(const char* value) {
        if (value != nullptr) {
            setenv(name_, value, 1);
        } else {
            unsetenv(name_);
        }
    }

    // Only the pointer is kept, so the name has to live as long as this object; a string literal
    // does.
    const char* name_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// Fixes the variable to the thread count setting. As in the base, null means unset, and the old
// value returns at the end of the scope.
struct ScopedThreads : ScopedSetting {
    explicit ScopedThreads(const char* value) : ScopedSetting(DWFUtil::kThreadsVariable, value) {}
};

// What two ZIP readers none of us wrote say of the package: empty when `unzip -t` and
// Python's zipfile (tests/package/read_package.py, which checks every CRC) both accept it.
// The password is given to both as it is, so keep it ASCII.
inline std::string PeerReadersComplaint(const std::string& package,
                                        const std::string& password = std::string()) {
    std::string hex;
    // Hex keeps the password to plain characters on the Python command line: "a1" becomes 6131.
    // The unsigned type keeps c >> 4 within 0 to 15.
    for (unsigned char c : password) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 0x0F];
    }
    // Both commands use this file in turn. Each redirection empties it first, so what is read
    // after a failure belongs to the command that just ran.
    const std::string printed = package + ".peers";
    const std::string unzip = "unzip -tqq " + (password.empty() ? "" : "-P '" + password + "' ") +
                              "'" + package + "' > '" + printed + "' 2>&1";
    // With no password hex is empty, and the script receives the package path as its only
    // argument.
    const std::string python = "python3 '" PLINTARY_SOURCE_DIR "/tests/package/read_package.py' '" +
                               package + "' " + hex + " > '" + printed + "' 2>&1";
    std::string complaint;
    for (const auto& [who, command] : {std::pair{"unzip", unzip}, std::pair{"zipfile", python}}) {
        // Any nonzero status counts as a complaint, including the one the shell gives when the
        // tool is not installed.
        if (std::system(command.c_str()) == 0) continue;
        std::ifstream in(printed);
        std::ostringstream all;
        all << in.rdbuf();
        complaint += std::string(who) + ": " + all.str();
    }
    std::remove(printed.c_str());
    return complaint;
}

}  // namespace PackageTest
