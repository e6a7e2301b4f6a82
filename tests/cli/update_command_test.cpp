// plintary update, run as a process: what does not change is copied byte for byte (checked
// with Python's zipfile and raw reads of the local headers and data), what changes is in
// the manifest and the EDM section's descriptor, and a package or a removal that does not
// do is refused with the old package as it was and nothing written.
#include "cli/cli_process.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using namespace CliTest;
using Json = nlohmann::json;

const std::string kExamples = std::string(PLINTARY_SOURCE_DIR) + "/examples";

// old.dwf new.dwf CHANGED... : every entry of both but the changed ones holds the same local
// header and compressed bytes in both (and the same CRC and sizes in the directory); the
// new package reads whole with zipfile, and the manifest and the EDM descriptor list
// exactly the EDM section's entries it holds. Prints NAMES: the entries only old has, then
// only new has, as JSON.
const char* const kCompareScript = R"(
import json, struct, sys, zipfile

def raw(path, info):
    with open(path, 'rb') as f:
        f.seek(info.header_offset)
        header = f.read(30)
        assert header[:4] == b'PK\x03\x04', info.filename
        n, m = struct.unpack('<HH', header[26:30])
        return header + f.read(n + m + info.compress_size)

old_path, new_path, changed = sys.argv[1], sys.argv[2], set(sys.argv[3:])
old, new = zipfile.ZipFile(old_path), zipfile.ZipFile(new_path)
assert new.testzip() is None
assert open(new_path, 'rb').read(12) == b'(DWF V06.00)'
olds = {i.filename: i for i in old.infolist()}
news = {i.filename: i for i in new.infolist()}
for name in set(olds) & set(news) - changed:
    a, b = olds[name], news[name]
    assert (a.CRC, a.compress_size, a.file_size, a.date_time) == \
        (b.CRC, b.compress_size, b.file_size, b.date_time), name
    assert raw(old_path, a) == raw(new_path, b), name
section = sorted(n for n in news if n.startswith('TavroEDM\\') and n != 'TavroEDM\\descriptor.xml')
manifest = new.read('manifest.xml').decode()
descriptor = new.read('TavroEDM\\descriptor.xml').decode()
for name in news:
    if name != 'manifest.xml':
        assert ('href="%s"' % name) in manifest, name
for name in section:
    assert ('href="%s"' % name) in descriptor, name
assert descriptor.count('href=') == len(section)
print(json.dumps([sorted(set(olds) - set(news)), sorted(set(news) - set(olds))]))
)";

class CliUpdate : public CliProcess {
protected:
    void SetUp() override {
        CliProcess::SetUp();
        for (const char* file : {"assembly.json", "bom.csv", "bracket-datasheet.txt"})
            fs::copy_file(kExamples + "/" + file, dir_ / file);
        WriteFile(dir_ / "notes.txt", "notes on the bracket\n");
        WriteFile(dir_ / "added.txt", "a file added later\n");
        const Outcome created =
            Run({"create", "--data", "assembly.json", "--attach", "notes.txt", "-o", "old.dwf"});
        ASSERT_EQ(created.status, 0) << created.err;
        const Json result = Json::parse(created.out);
        for (const Json& file : result.at("files"))
            entries_[fs::path(file.at("path").get<std::string>()).filename().string()] =
                file.at("entry").get<std::string>();
        WriteFile(dir_ / "changed.json", ChangedDocument());
    }

    // The example's tree with another description and without the attachment of bom.csv.
    std::string ChangedDocument() {
        const Outcome read = Run({"read", "old.dwf"});
        EXPECT_EQ(read.status, 0) << read.err;
        Json tree = Json::parse(read.out);
        tree["description"] = "revision D";
        Json& attachments = tree.at("attachments");
        for (auto at = attachments.begin(); at != attachments.end();)
            at = at->value("fileName", "") == "bom.csv" ? attachments.erase(at) : at + 1;
        return tree.dump();
    }

    // The entries only the old package has and only the new one has.
    Json Compare(const std::string& older, const std::string& newer,
                 const std::vector<std::string>& changed) {
        std::vector<std::string> arguments = {older, newer};
        arguments.insert(arguments.end(), changed.begin(), changed.end());
        WriteFile(dir_ / "compare.py",
                  std::string("import sys\nsys.stdout = open('compared', 'w')\n") + kCompareScript);
        EXPECT_TRUE(RunPython(FileText(dir_ / "compare.py"), arguments));
        return Json::parse(FileText(dir_ / "compared"));
    }

    std::map<std::string, std::string> entries_;  // by the file's name
};

const char* const kManifest = "manifest.xml";
const char* const kDescriptor = "TavroEDM\\descriptor.xml";
const char* const kDocument = "TavroEDM\\EDMdata.xml";

TEST_F(CliUpdate, UnchangedEntriesAreCopiedAsTheyWere) {
    if (!HasPython()) GTEST_SKIP() << "no python3";
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::string output;
        std::vector<std::string> changed;  // besides the manifest and the descriptor
        size_t removed;
        size_t added;
    };
    const Case cases[] = {
        {"the EDM data only", {"--data", "changed.json"}, "new.dwf", {kDocument}, 0, 0},
        {"a file added", {"--attach", "added.txt"}, "new.dwf", {}, 0, 1},
        {"a file removed", {"--remove", "@notes.txt"}, "new.dwf", {}, 1, 0},
        {"in place", {"--remove", "@notes.txt", "--attach", "added.txt"}, "old.dwf", {}, 1, 1},
        {"data and a removal it allows",
         {"--data", "changed.json", "--remove", "@bom.csv"},
         "new.dwf",
         {kDocument},
         1,
         0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::copy_file(dir_ / "old.dwf", dir_ / "before.dwf", fs::copy_options::overwrite_existing);
        std::vector<std::string> arguments = {"update", "old.dwf", "-o", test.output};
        for (const std::string& option : test.options)
            arguments.push_back(option[0] == '@' ? entries_.at(option.substr(1)) : option);
        const Outcome updated = Run(arguments);
        ASSERT_EQ(updated.status, 0) << updated.err;
        EXPECT_EQ(Json::parse(updated.out).at("files").size(), test.added);
        std::vector<std::string> changed = {kManifest, kDescriptor};
        changed.insert(changed.end(), test.changed.begin(), test.changed.end());
        const Json only = Compare("before.dwf", test.output, changed);
        EXPECT_EQ(only[0].size(), test.removed) << only;
        EXPECT_EQ(only[1].size(), test.added) << only;
        const Outcome valid = Run({"validate", test.output});
        EXPECT_EQ(valid.status, 0) << valid.out;
        EXPECT_TRUE(TemporaryDirectoryIsEmpty());
        fs::copy_file(dir_ / "before.dwf", dir_ / "old.dwf", fs::copy_options::overwrite_existing);
    }
}

TEST_F(CliUpdate, TheNewTreeIsTheOneReadBack) {
    ASSERT_EQ(Run({"update", "old.dwf", "--data", "changed.json", "-o", "new.dwf"}).status, 0);
    const Outcome diff = Run({"diff", "changed.json", "new.dwf"});
    EXPECT_EQ(diff.status, 0) << diff.out;
    // Without new data the tree stays as it was.
    ASSERT_EQ(Run({"update", "old.dwf", "--attach", "added.txt", "-o", "kept.dwf"}).status, 0);
    EXPECT_EQ(Run({"diff", "old.dwf", "kept.dwf"}).status, 0);
    const Outcome extracted = Run({"read", "kept.dwf", "--extract", "files"});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    EXPECT_EQ(FileText(dir_ / "files/added.txt"), "a file added later\n");
}

// A copied entry is not inflated: damaged data in it goes through unnoticed (validate finds
// it), while the same damage in the manifest, which an update reads, refuses the update.
TEST_F(CliUpdate, CopiedEntriesAreNotInflated) {
    DamageEntry(dir_ / "old.dwf", entries_.at("bracket-datasheet.txt"));
    const Outcome updated = Run({"update", "old.dwf", "--data", "changed.json", "-o", "new.dwf"});
    EXPECT_EQ(updated.status, 0) << updated.err;
    EXPECT_NE(Run({"validate", "new.dwf"}).status, 0);
}

// Bytes written over the old package at the offset of the text found there.
void Overwrite(const fs::path& package, const std::string& found, size_t skip,
               const std::string& bytes, bool last = false) {
    std::string text = FileText(package);
    const size_t at = last ? text.rfind(found) : text.find(found);
    ASSERT_NE(at, std::string::npos) << found;
    text.replace(at + skip, bytes.size(), bytes);
    WriteFile(package, text);
}

TEST_F(CliUpdate, WhatCannotBeUpdatedIsRefusedBeforeAnythingIsWritten) {
    if (!HasPython()) GTEST_SKIP() << "no python3";
    // Another product's package (another SourceProductName), and one of product version 0.2.
    ASSERT_TRUE(RunPython(R"(
import sys, zipfile, io
def rewritten(name, old_text, new_text):
    old = zipfile.ZipFile('old.dwf')
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as new:
        for info in old.infolist():
            data = old.read(info)
            if info.filename == 'manifest.xml':
                data = data.replace(old_text, new_text)
            new.writestr(info, data)
    open(name, 'wb').write(b'(DWF V06.00)' + out.getvalue())
rewritten('foreign.dwf', b'value="Quillbridge"', b'value="Another"')
rewritten('older.dwf', b'"DwfProductVersion" value="0.3"', b'"DwfProductVersion" value="0.2"')
)",
                          {}));
    fs::copy_file(dir_ / "old.dwf", dir_ / "directory.dwf");
    Overwrite(dir_ / "directory.dwf", "PK\x05\x06", 16, "\xff\xff\xff\x7f", true);
    fs::copy_file(dir_ / "old.dwf", dir_ / "local.dwf");
    Overwrite(dir_ / "local.dwf", "PK\x03\x04", 0, "XX\x03\x04");
    fs::copy_file(dir_ / "old.dwf", dir_ / "header.dwf");
    Overwrite(dir_ / "header.dwf", "(DWF V06.00)", 0, "(W2D V06.00)");
    WriteFile(dir_ / "text.dwf", "not a package");
    WriteFile(dir_ / "broken.json", "{\"items\": [");
    struct Case {
        std::vector<std::string> arguments;  // after update
        int status;
        std::string message;  // a part of the error line
    };
    const Case cases[] = {
        {{"foreign.dwf"}, 1, "(0x80040217)"},
        {{"older.dwf"}, 1, "DwfProductVersion 0.2"},
        {{"directory.dwf"}, 1, "Corrupt_File_Error"},
        {{"local.dwf"}, 1, "Corrupt_File_Error"},
        {{"header.dwf"}, 1, "Corrupt_File_Error"},
        {{"text.dwf"}, 1, "FILE_OPEN_Error"},
        {{"missing.dwf"}, 1, "FILE_OPEN_Error"},
        {{"old.dwf", "--remove", kManifest}, 1, "not a stored file of the package"},
        {{"old.dwf", "--remove", kDocument}, 1, "not a stored file of the package"},
        {{"old.dwf", "--remove", "TavroEDM\\none.txt"}, 1, "the package has no such entry"},
        {{"old.dwf", "--remove", "@bom.csv"},
         1,
         "the attachment at attachments[0] of the package's EDM tree still names it"},
        {{"old.dwf", "--remove", "@bracket-datasheet.txt", "--data", "changed.json"},
         1,
         "of the new EDM tree still names it"},
        {{"old.dwf", "--data", "broken.json"}, 2, "broken.json"},
        {{"old.dwf", "--data", "changed.json", "--table", "items=items.csv"}, 2, "not both"},
        {{"old.dwf", "--attach", "missing.txt"}, 1, "missing.txt"},
    };
    for (const Case& test : cases) {
        std::vector<std::string> arguments = {"update"};
        for (const std::string& argument : test.arguments)
            arguments.push_back(argument[0] == '@' ? entries_.at(argument.substr(1)) : argument);
        arguments.insert(arguments.end(), {"-o", "refused.dwf"});
        SCOPED_TRACE(CommandLine(arguments));
        const std::string before = FileText(dir_ / arguments[1]);
        const Outcome run = Run(arguments);
        EXPECT_EQ(run.status, test.status) << run.err;
        EXPECT_NE(run.err.find(test.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir_ / "refused.dwf"));
        EXPECT_EQ(FileText(dir_ / arguments[1]), before);
        EXPECT_TRUE(TemporaryDirectoryIsEmpty());
    }
    // In place, a refusal leaves the package as it was.
    const std::string before = FileText(dir_ / "old.dwf");
    EXPECT_EQ(Run({"update", "old.dwf", "--remove", kManifest, "-o", "old.dwf"}).status, 1);
    EXPECT_EQ(FileText(dir_ / "old.dwf"), before);
}

}  // namespace
