/*
 * Tests a registry kept in one text file: keys and values are set, read and deleted through
 * Registry objects, then checked through the same object, a second one or a forked process. The
 * fixture provides a temporary directory for each test that uses the file. Damage is made by
 * editing the saved text, so those cases depend on the record format: a header line, K and V
 * records with tab-separated fields, and a closing E record with a count. The last test covers how
 * the environment decides the file's location.
 */
#include "platform/posix/registry.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Platform::Registry;
using Strings = std::vector<std::string>;

const char kClass[] = "HKEY_CLASSES_ROOT\\CLSID\\{456EB153-E8FE-4CB5-8B8A-9A862D5CB64C}";

class RegistryFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/registry_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        // The config directory is not created here, so the first write has to make it.
        path_ = directory_ + "/config/registry";
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string Contents() const {
        std::ifstream file(path_, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    void Overwrite(const std::string& text) const {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
    }

    std::string Value(Registry& registry, const std::string& key, const std::string& name) {
        std::string value;
        // The marker stands for any failed read, so a missing value, a missing key and an
        // unreadable file look the same here.
        return registry.GetValue(key, name, value) ? value : "(absent)";
    }

    std::string directory_;
    std::string path_;
};

TEST_F(RegistryFile, SetGetAndDeleteTree) {
    Registry registry(path_);
    EXPECT_TRUE(registry.Readable());  // no file yet: an empty registry
    EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT"));

    const std::string server = std::string(kClass) + "\\InprocServer32";
    ASSERT_TRUE(registry.SetValue(kClass, "", "CGorvexWrapper Class"));
    ASSERT_TRUE(registry.SetValue(server, "", "/opt/lib/libplintary.so"));
    ASSERT_TRUE(registry.SetValue(server, "ThreadingModel", "Apartment"));
    ASSERT_TRUE(registry.CreateKey(std::string(kClass) + "\\Programmable"));
    // Siblings that share the prefix and sort before and after the key's subtree.
    ASSERT_TRUE(registry.SetValue("HKEY_CLASSES_ROOT\\CLSID Other", "", "before"));
    ASSERT_TRUE(registry.SetValue("HKEY_CLASSES_ROOT\\CLSIDX", "", "after"));

    EXPECT_TRUE(registry.KeyExists("HKEY_CLASSES_ROOT\\CLSID"));  // parents made on the way
    EXPECT_EQ(Value(registry, server, "ThreadingModel"), "Apartment");
    EXPECT_EQ(Value(registry, server, ""), "/opt/lib/libplintary.so");
    EXPECT_EQ(Value(registry, kClass, "ThreadingModel"), "(absent)");
    EXPECT_EQ(registry.SubKeys(kClass), (Strings{"InprocServer32", "Programmable"}));
    EXPECT_EQ(registry.SubKeys("HKEY_CLASSES_ROOT"), (Strings{"CLSID", "CLSID Other", "CLSIDX"}));

    ASSERT_TRUE(registry.SetValue(server, "ThreadingModel", "Both"));
    EXPECT_EQ(Value(registry, server, "ThreadingModel"), "Both");
    ASSERT_TRUE(registry.DeleteValue(server, "ThreadingModel"));
    EXPECT_FALSE(registry.DeleteValue(server, "ThreadingModel"));
    EXPECT_EQ(Value(registry, server, "ThreadingModel"), "(absent)");

    // Deletion must respect whole path components: "CLSID Other" and "CLSIDX" begin with the same
    // five letters but are not below CLSID.
    ASSERT_TRUE(registry.DeleteTree("HKEY_CLASSES_ROOT\\CLSID"));
    EXPECT_FALSE(registry.KeyExists(kClass));
    EXPECT_FALSE(registry.KeyExists(server));
    EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\CLSID"));
    EXPECT_EQ(Value(registry, "HKEY_CLASSES_ROOT\\CLSID Other", ""), "before");
    EXPECT_EQ(Value(registry, "HKEY_CLASSES_ROOT\\CLSIDX", ""), "after");
    EXPECT_EQ(registry.SubKeys("HKEY_CLASSES_ROOT"), (Strings{"CLSID Other", "CLSIDX"}));
    EXPECT_FALSE(registry.DeleteTree("HKEY_CLASSES_ROOT\\CLSID"));
    EXPECT_TRUE(registry.SubKeys("HKEY_CLASSES_ROOT\\CLSID").empty());
}

TEST_F(RegistryFile, MalformedPathsRefused) {
    Registry registry(path_);
    // A leading, trailing or doubled backslash leaves an empty component, which makes the path
    // malformed.
    for (const char* path : {"", "\\HKEY_CLASSES_ROOT", "HKEY_CLASSES_ROOT\\", "A\\\\B"}) {
        std::string value;
        EXPECT_FALSE(registry.CreateKey(path)) << path;
        EXPECT_FALSE(registry.SetValue(path, "", "x")) << path;
        EXPECT_FALSE(registry.KeyExists(path)) << path;
        EXPECT_FALSE(registry.DeleteTree(path)) << path;
    }
    // A refused write must not leave the valid leading part of its path behind, such as the root
    // key.
    EXPECT_TRUE(registry.SubKeys("HKEY_CLASSES_ROOT").empty());
}

TEST_F(RegistryFile, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    Registry registry(path_);
    ASSERT_TRUE(registry.SetValue("HKEY_CLASSES_ROOT\\Plintary.CEDMItem", "CurVer", "one"));
    // Spells an existing parent differently, so only clsid is new and the parent keeps the name
    // from the first call.
    ASSERT_TRUE(registry.SetValue("hkey_classes_root\\PLINTARY.cedmitem\\clsid", "", "{...}"));
    ASSERT_TRUE(registry.SetValue("HKEY_CLASSES_ROOT\\plintary.cedmitem", "CURVER", "two"));

    EXPECT_EQ(Value(registry, "Hkey_Classes_Root\\plintary.CEDMITEM", "curver"), "two");
    EXPECT_EQ(registry.SubKeys("HKEY_CLASSES_ROOT"), (Strings{"Plintary.CEDMItem"}));
    EXPECT_EQ(registry.SubKeys("HKEY_CLASSES_ROOT\\Plintary.CEDMItem"), (Strings{"clsid"}));
    EXPECT_TRUE(registry.DeleteTree("HKEY_CLASSES_ROOT\\PLINTARY.CEDMITEM\\CLSID"));
    EXPECT_TRUE(registry.DeleteValue("HKEY_CLASSES_ROOT\\Plintary.CEDMItem", "curVer"));
    EXPECT_TRUE(registry.SubKeys("HKEY_CLASSES_ROOT\\Plintary.CEDMItem").empty());
}

TEST_F(RegistryFile, KeptInTheFileForTheNextReader) {
    // Holds characters that collide with the file's own syntax, namely tabs, line ends and percent
    // signs, plus UTF-8 bytes. If the percent sign were stored unescaped, %41 would come back as
    // A.
    const std::string awkward = "tab\tnew line\ncarriage\r percent %41 back\\slash \xE6\x97\xA5";
    {
        Registry writer(path_);
        ASSERT_TRUE(writer.SetValue(kClass, "", "CGorvexWrapper Class"));
        ASSERT_TRUE(writer.SetValue(kClass, awkward, awkward));
        ASSERT_TRUE(writer.CreateKey("HKEY_CLASSES_ROOT\\Empty Key\\\xE6\x97\xA5"));
    }
    // A separate instance, created after the writer is gone, checks what actually reached the
    // file.
    Registry reader(path_);
    EXPECT_EQ(Value(reader, kClass, ""), "CGorvexWrapper Class");
    EXPECT_EQ(Value(reader, kClass, awkward), awkward);
    EXPECT_EQ(reader.SubKeys("HKEY_CLASSES_ROOT\\empty key"), (Strings{"\xE6\x97\xA5"}));
    // Nothing is left beside the file but the lock.
    Strings names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_ + "/config"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Strings{"registry", "registry.lock"}));
}

TEST_F(RegistryFile, ChangesOfAnotherProcessAreSeen) {
    Registry mine(path_);
    ASSERT_TRUE(mine.SetValue(kClass, "ProgID", "Plintary.CGorvexWrapper.1"));
    // This instance has now read the file before the child changes it, so a stale copy would be
    // noticed below.
    EXPECT_EQ(Value(mine, kClass, "ProgID"), "Plintary.CGorvexWrapper.1");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A value of the same length, written at once: only the file's identity changes.
        Registry theirs(path_);
        const bool ok = theirs.SetValue(kClass, "ProgID", "Plintary.CGorvexWrapper.2") &&
                        theirs.CreateKey("HKEY_CLASSES_ROOT\\Theirs");
        // Leaving through _exit keeps the child from returning into the test, where TearDown would
        // delete the directory the parent still uses, and from flushing inherited buffers.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(Value(mine, kClass, "ProgID"), "Plintary.CGorvexWrapper.2");
    // This write has to build on the child's version, or Theirs would be lost from the file.
    ASSERT_TRUE(mine.CreateKey("HKEY_CLASSES_ROOT\\Mine"));
    Registry later(path_);
    EXPECT_EQ(later.SubKeys("HKEY_CLASSES_ROOT"), (Strings{"CLSID", "Mine", "Theirs"}));
}

TEST_F(RegistryFile, DamagedFileRefusedAndLeftAlone) {
    {
        Registry writer(path_);
        ASSERT_TRUE(writer.SetValue(kClass, "", "CGorvexWrapper Class"));
    }
    const std::string good = Contents();
    // The closing record holds the number of records before it; the + 2 below skips the E and the
    // tab to reach that number.
    const size_t endRecord = good.rfind("E\t");
    const std::string body = good.substr(0, endRecord);
    const size_t records = std::stoul(good.substr(endRecord + 2));
    // Adds one line and raises the count to match, so that a case is refused for the line itself
    // and not for the count. With 3 records before, the new text ends in a count of 4.
    auto withRecord = [&](const std::string& line) {
        return body + line + "\nE\t" + std::to_string(records + 1) + "\n";
    };
    // The cases break the header, the completeness, the record count, the need to declare a key
    // before its values, the escapes, the path form, the record type or the field count. One bad
    // record makes the whole file unreadable; the good ones are not salvaged.
    const std::string damaged[] = {
        "",
        "garbage\n",
        good.substr(0, good.size() - 1),  // cut inside the last line
        body,                             // cut before the end record
        body + "E\t" + std::to_string(records + 1) + "\n",
        good + "K\textra\n",  // something after the end
        "plintary registry 2\n" + good.substr(good.find('\n') + 1),
        withRecord("V\tHKEY_CLASSES_ROOT\\Undeclared\t\tx"),
        withRecord("K\tbad %4G escape"),
        withRecord("K\tcut escape %4"),
        withRecord("K\tA\\\\B"),
        withRecord("Q\tunknown record"),
        withRecord("V\t" + std::string(kClass) + "\ttoo few fields"),
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        Overwrite(text);
        Registry registry(path_);
        std::string value;
        EXPECT_FALSE(registry.Readable());
        EXPECT_FALSE(registry.GetValue(kClass, "", value));
        EXPECT_FALSE(registry.KeyExists(kClass));
        EXPECT_FALSE(registry.SetValue("HKEY_CLASSES_ROOT\\New", "", "lost?"));
        EXPECT_FALSE(registry.DeleteTree(kClass));
        // Refused changes must not rewrite the file, so whatever it still holds can be repaired.
        EXPECT_EQ(Contents(), text);
    }

    Registry registry(path_);
    EXPECT_FALSE(registry.Readable());
    // The count in this text matches the extra key, so the file is valid again. The instance must
    // load it afresh and not stick to its earlier failure.
    Overwrite(withRecord("K\tHKEY_CLASSES_ROOT\\Repaired"));  // seen by the same instance
    EXPECT_EQ(Value(registry, kClass, ""), "CGorvexWrapper Class");
    EXPECT_TRUE(registry.KeyExists("HKEY_CLASSES_ROOT\\Repaired"));
}

TEST_F(RegistryFile, UnreadableFileRefused) {
    // A missing file reads as an empty registry, but something that exists and can't be read is an
    // error and blocks writes.
    std::filesystem::create_directories(path_);  // a directory where the file should be
    Registry registry(path_);
    EXPECT_FALSE(registry.Readable());
    EXPECT_FALSE(registry.SetValue(kClass, "", "x"));
    EXPECT_TRUE(registry.SubKeys("HKEY_CLASSES_ROOT").empty());
}

TEST(RegistryLocation, TakenFromTheEnvironment) {
    struct Row {
        const char* chosen;
        const char* config;
        const char* home;
        std::string path;
    };
    // PLINTARY_REGISTRY wins, then an absolute XDG_CONFIG_HOME, then HOME with .config added. The
    // "relative" row shows that a config directory that isn't absolute is passed over.
    const Row rows[] = {
        {"/tmp/chosen", "/tmp/config", "/tmp/home", "/tmp/chosen"},
        {nullptr, "/tmp/config", "/tmp/home", "/tmp/config/plintary/registry"},
        {"", "/tmp/config", "/tmp/home", "/tmp/config/plintary/registry"},
        {nullptr, "relative", "/tmp/home", "/tmp/home/.config/plintary/registry"},
        {nullptr, nullptr, "/tmp/home", "/tmp/home/.config/plintary/registry"},
    };
    const char* names[] = {"PLINTARY_REGISTRY", "XDG_CONFIG_HOME", "HOME"};
    std::string saved[3];
    bool wasSet[3];
    for (int i = 0; i < 3; ++i) {
        const char* value = std::getenv(names[i]);
        wasSet[i] = value != nullptr;
        // Copied because the pointer from getenv may not survive the setenv calls below; wasSet
        // keeps an unset variable apart from an empty one when restoring.
        saved[i] = wasSet[i] ? value : "";
    }
    for (const Row& row : rows) {
        const char* values[] = {row.chosen, row.config, row.home};
        for (int i = 0; i < 3; ++i) {
            if (values[i] == nullptr) unsetenv(names[i]);
            else setenv(names[i], values[i], 1);
        }
        EXPECT_EQ(Registry::DefaultPath(), row.path);
        // Current() has to follow a change of the environment within one process and not keep its
        // first path.
        EXPECT_EQ(Registry::Current().FilePath(), row.path);
    }
    for (int i = 0; i < 3; ++i) {
        if (wasSet[i]) setenv(names[i], saved[i].c_str(), 1);
        else unsetenv(names[i]);
    }
}

}  // namespace
