/*
 * Checks the mapping between class identifiers and ProgIDs against a registry file made for each
 * test. The fixture redirects PLINTARY_REGISTRY to a temporary directory, stores one class, its
 * two ProgIDs and one broken entry, and restores the variable afterwards. The tests look up in
 * both directions, then damage the file to tell a missing entry from an unreadable registry.
 */
#include "platform/com.h"
#include "platform/posix/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const CLSID kWrapper = {
    0x456EB153, 0xE8FE, 0x4CB5, {0x8B, 0x8A, 0x9A, 0x86, 0x2D, 0x5C, 0xB6, 0x4C}};
const CLSID kUnregistered = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
const char kWrapperKey[] = "HKEY_CLASSES_ROOT\\CLSID\\{456EB153-E8FE-4CB5-8B8A-9A862D5CB64C}";

// Points the process's registry at a file of its own for the test's duration.
class ProgIds : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/progid_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        // The pointer from getenv may not survive setenv, so the old value is copied into
        // previous_ before the variable changes.
        const char* previous = std::getenv("PLINTARY_REGISTRY");
        hadPrevious_ = previous != nullptr;
        if (hadPrevious_) previous_ = previous;
        setenv("PLINTARY_REGISTRY", (directory_ + "/registry").c_str(), 1);

        // Must come after setenv, because Current() uses the path that the environment names at
        // the time.
        Platform::Registry& registry = Platform::Registry::Current();
        ASSERT_TRUE(registry.SetValue(kWrapperKey + std::string("\\ProgID"), "",
                                      "Plintary.CGorvexWrapper.1"));
        // Both ProgIDs store the CLSID in lower case, while the class key spells it in upper case;
        // both must still lead to kWrapper.
        for (const char* progId : {"Plintary.CGorvexWrapper", "Plintary.CGorvexWrapper.1"})
            ASSERT_TRUE(registry.SetValue("HKEY_CLASSES_ROOT\\" + std::string(progId) + "\\CLSID",
                                          "", "{456eb153-e8fe-4cb5-8b8a-9a862d5cb64c}"));
        ASSERT_TRUE(registry.SetValue("HKEY_CLASSES_ROOT\\Broken\\CLSID", "", "not a CLSID"));
    }
    void TearDown() override {
        if (hadPrevious_) setenv("PLINTARY_REGISTRY", previous_.c_str(), 1);
        else unsetenv("PLINTARY_REGISTRY");
        std::filesystem::remove_all(directory_);
    }

    std::string directory_;
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace

TEST_F(ProgIds, FromClassToProgId) {
    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(kWrapper, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), u"Plintary.CGorvexWrapper.1");
    CoTaskMemFree(progId);

    // A non-null junk value that is not dereferenced, so the null check below shows that the
    // output is cleared on failure.
    progId = reinterpret_cast<LPOLESTR>(&progId);
    EXPECT_EQ(ProgIDFromCLSID(kUnregistered, &progId), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(progId, nullptr);
    EXPECT_EQ(ProgIDFromCLSID(kWrapper, nullptr), E_INVALIDARG);
}

TEST_F(ProgIds, FromProgIdToClass) {
    struct Row {
        const char16_t* progId;
        HRESULT hr;
    };
    const Row rows[] = {
        {u"Plintary.CGorvexWrapper", S_OK},
        {u"plintary.cgorvexwrapper.1", S_OK},
        {u"Plintary.CEDMItem", CO_E_CLASSSTRING},
        {u"Broken", CO_E_CLASSSTRING},
        {u"", CO_E_CLASSSTRING},
        {u"CLSID\\{456EB153-E8FE-4CB5-8B8A-9A862D5CB64C}\\ProgID", CO_E_CLASSSTRING},
    };
    for (const Row& row : rows) {
        // Starts as a different class, so that a failed lookup can be seen to write zeros.
        CLSID clsid = kUnregistered;
        EXPECT_EQ(CLSIDFromProgID(row.progId, &clsid), row.hr);
        EXPECT_TRUE(clsid == (row.hr == S_OK ? kWrapper : CLSID{}));
    }
}

TEST_F(ProgIds, DamagedRegistryIsAFailureToRead) {
    std::ofstream(directory_ + "/registry", std::ios::trunc) << "damaged\n";
    LPOLESTR progId = nullptr;
    CLSID clsid{};
    EXPECT_EQ(ProgIDFromCLSID(kWrapper, &progId), REGDB_E_READREGDB);
    EXPECT_EQ(CLSIDFromProgID(u"Plintary.CGorvexWrapper", &clsid), REGDB_E_READREGDB);
}
