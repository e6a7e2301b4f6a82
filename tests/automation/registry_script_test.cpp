/*
 * Runs registration scripts against a registry kept in a temporary directory, so the machine's own
 * registration is never touched. One script is registered and unregistered, each twice, and the
 * keys and values are compared after the runs. A set of malformed scripts must be refused without
 * a trace in the registry. Both directions take the same script and substitutions, since
 * unregistering works out from them what to remove.
 */
#include "automation/registry_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using DWFAutomation::RegisterScript;
using DWFAutomation::RegistrySubstitutions;
using DWFAutomation::ScriptResult;
using DWFAutomation::UnregisterScript;
using Platform::Registry;

// The module path contains a single quote on purpose: a substituted text is taken as it is and
// must not end the quoted string it stands in.
const RegistrySubstitutions kSubstitutions = {{"APPID", "{8C8D64BD-9174-46AA-8A29-047FF269AC74}"},
                                              {"MODULE", "/opt/it's here/libplintary.so"}};

class ScriptRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/registry_script_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        registry_ = std::make_unique<Registry>(directory_ + "/registry");
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    // An empty name means the key's default value. "(none)" marks a value that was not found and
    // keeps it distinct from one that is set but empty; this relies on GetValue leaving its output
    // alone on failure.
    std::string Value(const std::string& key, const std::string& name = "") {
        std::string value = "(none)";
        registry_->GetValue("HKEY_CLASSES_ROOT\\" + key, name, value);
        return value;
    }
    bool Exists(const std::string& key) {
        return registry_->KeyExists("HKEY_CLASSES_ROOT\\" + key);
    }

    std::string directory_;
    std::unique_ptr<Registry> registry_;
};

// Within quotes a doubled quote stands for one quote and a doubled percent sign for one percent
// sign, so 'It''s 100%% done' becomes "It's 100% done". Braces hold a key's children, and val sets
// a named value on the key around it. HKCR is the short form of HKEY_CLASSES_ROOT.
const char kScript[] =
    "HKCR\r\n"
    "{\r\n"
    "\tNoRemove CLSID\r\n"
    "\t{\r\n"
    "\t\tForceRemove '{21D4B71C-3C75-4970-9E71-C3A0FBF5CE7B}' = s 'It''s 100%% done'\r\n"
    "\t\t{\r\n"
    "\t\t\tInprocServer32 = s '%MODULE%'\r\n"
    "\t\t\t{\r\n"
    "\t\t\t\tval ThreadingModel = s 'Apartment'\r\n"
    "\t\t\t}\r\n"
    "\t\t\tForceRemove 'Programmable'\r\n"
    "\t\t\tval AppID = s '%APPID%'\r\n"
    "\t\t}\r\n"
    "\t}\r\n"
    "\tPlintary.Thing = s 'Thing'\r\n"
    "}\r\n";
const char kClassKey[] = "CLSID\\{21D4B71C-3C75-4970-9E71-C3A0FBF5CE7B}";

TEST_F(ScriptRegistry, RegistersReplacesAndRemovesTheTree) {
    const std::string key = kClassKey;
    // Two entries exist before the script runs: one inside the class key, which ForceRemove must
    // clear away, and one beside it under CLSID, which must survive both registering and
    // unregistering.
    ASSERT_TRUE(registry_->SetValue("HKEY_CLASSES_ROOT\\" + key + "\\Stale", "", "left over"));
    ASSERT_TRUE(registry_->SetValue("HKEY_CLASSES_ROOT\\CLSID\\{OTHER}", "", "someone else's"));

    ASSERT_EQ(RegisterScript(*registry_, kScript, kSubstitutions), ScriptResult::Done);
    EXPECT_EQ(Value(key), "It's 100% done");
    EXPECT_FALSE(Exists(key + "\\Stale"));  // ForceRemove replaced the key as a whole
    EXPECT_EQ(Value(key + "\\InprocServer32"), "/opt/it's here/libplintary.so");
    EXPECT_EQ(Value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_TRUE(Exists(key + "\\Programmable"));
    EXPECT_EQ(Value(key, "AppID"), "{8C8D64BD-9174-46AA-8A29-047FF269AC74}");
    EXPECT_EQ(Value("Plintary.Thing"), "Thing");

    // Running it twice is the same as once; unregistering twice is no failure.
    ASSERT_EQ(RegisterScript(*registry_, kScript, kSubstitutions), ScriptResult::Done);
    ASSERT_EQ(UnregisterScript(*registry_, kScript, kSubstitutions), ScriptResult::Done);
    ASSERT_EQ(UnregisterScript(*registry_, kScript, kSubstitutions), ScriptResult::Done);
    EXPECT_FALSE(Exists(key));
    // A key without a mark is removed on unregistering too.
    EXPECT_FALSE(Exists("Plintary.Thing"));
    EXPECT_TRUE(Exists("CLSID"));  // NoRemove: only what is inside goes
    EXPECT_EQ(Value("CLSID\\{OTHER}"), "someone else's");
}

TEST_F(ScriptRegistry, MalformedScriptsChangeNothing) {
    // In several rows a valid Key comes before the error, as in "HKCR { Key } }". The script
    // therefore has to be checked to its end before anything is written.
    const char* const malformed[] = {
        "HKCR { Key = s 'text' ",        // a brace left open
        "HKCR { Key = s 'text }",        // a quote left open
        "HKCR { Key = s '%UNKNOWN%' }",  // a substitution nobody gives
        "HKCR { Key = s '50% off' }",    // a lone percent sign
        "HKCR { Key = d '5' }",          // only text values
        "HKCR { Key { val Name } }",     // a value without its text
        "HKCR { NoRemove }",             // a mark without a key
        "HKCR { Key } }",                // a brace too many
    };
    for (const char* script : malformed) {
        EXPECT_EQ(RegisterScript(*registry_, script, kSubstitutions), ScriptResult::Malformed)
            << script;
        // The rows share one registry, so a key written by any of them would also show in those
        // that follow.
        EXPECT_FALSE(Exists("Key")) << script;
    }
}

}  // namespace
