// What the package reader tests share: the ZIP fixtures that make_fixtures.py writes with
// Python's zipfile, a temporary directory of their own for each test, and stream reading.
#pragma once

#include "package_test_support.h"
#include "platform/com.h"
#include "util/dwf_result.h"
#include "xml/xml_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace ReaderTest {

namespace fs = std::filesystem;

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The directory the fixtures were written to, once per test program; empty when python3
// is not there to write them. Removed when the program ends.
inline const std::string& FixtureDirectory() {
    struct Fixtures {
        Fixtures() {
            if (std::system("python3 -c \"import zipfile\" > /dev/null 2>&1") != 0) return;
            const std::string made = fs::temp_directory_path().string() +
                                     "/plintary_reader_fixtures_" + std::to_string(getpid());
            const std::string command = "python3 \"" PLINTARY_SOURCE_DIR
                                        "/tests/package/make_fixtures.py\" \"" +
                                        made + "\"";
            if (std::system(command.c_str()) == 0) directory = made;
        }
        ~Fixtures() {
            std::error_code ignored;
            if (!directory.empty()) fs::remove_all(directory, ignored);
        }
        std::string directory;
    };
    static const Fixtures fixtures;
    return fixtures.directory;
}

#define REQUIRE_FIXTURES()                                                                         \
    if (ReaderTest::FixtureDirectory().empty()) {                                                  \
        GTEST_SKIP() << "python3 is not available to write the ZIP fixtures";                      \
    }

inline std::string Fixture(const std::string& name) { return FixtureDirectory() + "/" + name; }

// One line of ARCHIVE.zip.entries: what zipfile was given for an entry.
struct ListedEntry {
    std::string name;
    uint64_t size = 0;
    uint32_t crc = 0;
};

inline std::vector<ListedEntry> Listing(const std::string& archive) {
    std::vector<ListedEntry> entries;
    std::ifstream in(Fixture(archive + ".entries"));
    std::string hex;
    std::string crc;
    ListedEntry entry;
    while (in >> hex >> entry.size >> crc) {
        entry.name.clear();
        for (size_t i = 0; i + 1 < hex.size(); i += 2) {
            entry.name += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        }
        entry.crc = static_cast<uint32_t>(std::stoul(crc, nullptr, 16));
        entries.push_back(entry);
    }
    return entries;
}

// A directory of the test's own with two parts: inputs for the packages a test makes,
// and the temporary directory (TMPDIR) the readers extract into while the scope lasts.
class ScopedDirectories {
public:
    ScopedDirectories() {
        FixtureDirectory();  // made under the real temporary directory, before TMPDIR moves
        std::string pattern = fs::temp_directory_path().string() + "/plintary_reader_XXXXXX";
        root_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        fs::create_directory(inputs());
        fs::create_directory(temporary());
        const char* previous = std::getenv("TMPDIR");
        hadPrevious_ = previous != nullptr;
        if (hadPrevious_) previous_ = previous;
        setenv("TMPDIR", temporary().c_str(), 1);
    }
    ~ScopedDirectories() {
        if (hadPrevious_) {
            setenv("TMPDIR", previous_.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    ScopedDirectories(const ScopedDirectories&) = delete;
    ScopedDirectories& operator=(const ScopedDirectories&) = delete;

    std::string inputs() const { return root_ + "/inputs"; }
    std::string temporary() const { return root_ + "/tmp"; }
    std::string Input(const std::string& name) const { return inputs() + "/" + name; }
    // Nothing left in the temporary directory.
    bool TemporaryIsEmpty() const { return fs::is_empty(temporary()); }

private:
    std::string root_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// Reads the stream to its end in reads of chunk bytes; the first failure ends it and is
// the answer.
inline HRESULT ReadStream(IStream* stream, size_t chunk, std::string& bytes) {
    bytes.clear();
    std::vector<char> buffer(chunk);
    for (;;) {
        ULONG read = 0;
        const HRESULT status = stream->Read(buffer.data(), static_cast<ULONG>(chunk), &read);
        if (FAILED(status)) return status;
        if (read == 0) return S_OK;
        bytes.append(buffer.data(), read);
    }
}

// The failure the operation throws; Success when it throws none.
template <class Operation>
DWF::DwfError FailureOf(Operation operation) {
    try {
        operation();
    } catch (const DWF::DwfError& failure) {
        return failure;
    }
    return DWF::DwfResult::Success;
}

template <class Operation>
DWF::DwfResult::Enum CodeOf(Operation operation) {
    return FailureOf(operation).Code();
}

// Runs the operation with the diagnostic channel on or off; what it wrote to standard
// error.
template <class Operation>
std::string DiagnosticsOf(bool enabled, Operation operation) {
    if (enabled) {
        setenv("PLINTARY_DEBUG", "1", 1);
    } else {
        unsetenv("PLINTARY_DEBUG");
    }
    testing::internal::CaptureStderr();
    operation();
    const std::string written = testing::internal::GetCapturedStderr();
    unsetenv("PLINTARY_DEBUG");
    return written;
}

// The parser's events, one line each, so that two reads of a document can be compared.
class EventLog : public DWFUtil::IXmlParserCallback {
public:
    bool StartElement(DWFUtil::XmlParser::Node& node) override {
        events += "<" + std::string(node.name) + "@" + std::to_string(node.start);
        for (uint32_t i = 0; i < node.attributeCount; ++i) {
            events += " " + std::string(node.attributes[i].name) + "=" +
                      std::string(node.attributes[i].value);
        }
        events += "\n";
        ++elements;
        return true;
    }
    bool StartPrefixMapping(const DWFUtil::String& namespaceName, const DWFUtil::String& prefix,
                            const DWFUtil::String&) override {
        events += "+" + std::string(prefix.NarrowView()) + "=" +
                  std::string(namespaceName.NarrowView()) + "\n";
        return true;
    }
    bool EndElement(DWFUtil::XmlParser::Node& node) override {
        events += "</" + std::string(node.name) + " " + std::string(node.text) + "\n";
        return true;
    }
    bool EndPrefixMapping(const DWFUtil::String& namespaceName) override {
        events += "-" + std::string(namespaceName.NarrowView()) + "\n";
        return true;
    }

    std::string events;
    size_t elements = 0;
};

// The events of the bytes parsed in one piece, and the parse's result.
inline DWF::DwfResult::Enum ParseWhole(const std::string& bytes, EventLog& log) {
    DWFUtil::XmlParser parser(&log);
    const DWF::DwfResult::Enum fed = parser.Feed(bytes.data(), bytes.size());
    return fed != DWF::DwfResult::Success ? fed : parser.Finish();
}

using PackageTest::ScopedSetting;
using PackageTest::ScopedThreads;

// The settings ReadDocument is tested under: on the calling thread, and with read-ahead.
inline const std::vector<const char*>& ThreadSettings() {
    static const std::vector<const char*> settings = {nullptr, "1", "2", "15"};
    return settings;
}

}  // namespace ReaderTest
