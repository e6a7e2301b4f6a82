// A ZIP reader none of us wrote must accept what the writer makes: Python's zipfile, which
// finds the end record from the end of the file, so the package header in front is fine.
#include "package/dwf_writer.h"
#include "package/section_descriptor.h"

#include "package_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace PackageTest;
using DWFWriter::DwfWriter;
using DWFWriter::SectionDescriptor;

namespace {

// Turns each byte into two lower-case digits, high half first, so 0xC3 becomes "c3". The loop
// variable is unsigned because a plain char above 0x7F may be negative and would index before the
// table.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 0x0F];
    }
    return hex;
}

// Runs the reader; its exit status, with what it printed in output.
int ReadWithPython(const std::string& package, const std::string& password, std::string& output) {
    // The capture file sits beside the package under a name of its own and is removed once read.
    const std::string printed = package + ".out";
    std::string command =
        "python3 \"" PLINTARY_SOURCE_DIR "/tests/package/read_package.py\" \"" + package + "\"";
    // An empty password leaves the argument out altogether. Hex keeps spaces, quotes and non-ASCII
    // bytes such as those of "Geheim-ä" away from the shell.
    if (!password.empty()) command += " " + Hex(password);
    // Standard error goes to the same file, so a Python traceback shows up in the message of a
    // failing expectation.
    command += " > \"" + printed + "\" 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(printed);
    std::ostringstream all;
    all << in.rdbuf();
    output = all.str();
    std::remove(printed.c_str());
    return status;
}

}  // namespace

TEST(PeerReader, PythonZipfileReadsPlainEncryptedAndBlockedPackages) {
    if (std::system("python3 -c \"import zipfile\" > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3 is not available";
    }
    const std::pair<std::string, std::string> resources[] = {
        {"sec\\text.xml", Compressible(120000)},
        {"sec\\noise.bin", Incompressible(40000)},
        {"sec\\empty.bin", ""},
        {"sec\\blocks.bin", Compressible(1 << 20) + Incompressible(200000)},  // two blocks
        {"sec\\\xC3\x9C"
         "bersicht.txt",
         "\xC3\xBC"},
    };
    FakeSectionManager manager;
    // One line for each entry in the order written: the name in hex, a space, the uncompressed
    // size. The manifest comes last because Close adds it after the resources.
    std::string expected;
    for (const auto& r : resources)
        expected += Hex(r.first) + " " + std::to_string(r.second.size()) + "\n";
    expected += Hex("manifest.xml") + " " + std::to_string(manager.manifestText.size()) + "\n";

    // Entries of more than one block are deflated in blocks with PLINTARY_THREADS set.
    for (const auto& [threads, password] : {std::pair<const char*, std::string>{nullptr, ""},
                                            {nullptr, "Geheim-\xC3\xA4"},
                                            {"3", ""},
                                            {"3", "Geheim-\xC3\xA4"}}) {
        SCOPED_TRACE(password + (threads ? " with threads" : ""));
        const ScopedThreads setting(threads);
        TempPackage file("peer");
        {
            DwfWriter writer(file.string(), manager, String::FromUtf8(password), 600);
            // Declared after the writer it points to, so it is destroyed first. It gets no
            // descriptor handler, which is why expected lists no descriptor entry.
            SectionDescriptor section(&writer, "tavro", "", "http://www.tavro.example", "Tavro",
                                      "sec");
            for (const auto& r : resources) {
                ASSERT_TRUE(
                    writer.BeginResource(section, String::FromUtf8(r.first), "role", "x/y"));
                ASSERT_TRUE(writer.WriteBytes(r.second.data(), r.second.size()));
                ASSERT_TRUE(writer.EndResource());
            }
            ASSERT_TRUE(writer.Close());
        }
        std::string output;
        EXPECT_EQ(ReadWithPython(file.path(), password, output), 0) << output;
        // Must come before the wrong-password runs, which overwrite output. Comparing the whole
        // text checks names, sizes and order together.
        EXPECT_EQ(output, expected);
        if (!password.empty()) {
            // A wrong password and a missing one must both make the reader fail, which shows that
            // the entries really were encrypted.
            EXPECT_NE(ReadWithPython(file.path(), "wrong", output), 0) << output;
            EXPECT_NE(ReadWithPython(file.path(), "", output), 0) << output;
        }
    }
}
