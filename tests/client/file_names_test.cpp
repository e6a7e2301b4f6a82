// The names read --extract gives: a name's numbered forms are tried from where its
// numbering stopped, so that any number of files of one name costs one try each.
#include "client/file_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using PlintaryClient::FileNames;
using PlintaryClient::NumberedName;

TEST(FileNames, FormsOfAName) {
    EXPECT_EQ(NumberedName("notes.txt", 1), "notes.txt");
    EXPECT_EQ(NumberedName("notes.txt", 2), "notes (2).txt");
    EXPECT_EQ(NumberedName("archive.tar.gz", 12), "archive.tar (12).gz");
    EXPECT_EQ(NumberedName("README", 3), "README (3)");
    EXPECT_EQ(NumberedName(".profile", 2), ".profile (2)");
}

TEST(FileNames, ManyFilesOfOneNameCostOneTryEach) {
    FileNames names;
    std::set<std::string> present = {"same.txt", "same (3).txt"};  // in the folder before
    const auto claim = [&](const std::string& candidate) {
        return present.insert(candidate).second;
    };
    const int count = 20000;
    std::set<std::string> given;
    for (int i = 0; i < count; ++i) given.insert(names.Choose("same.txt", claim));
    EXPECT_EQ(given.size(), static_cast<size_t>(count));
    EXPECT_EQ(given.count("same.txt"), 0u);
    EXPECT_EQ(given.count("same (2).txt"), 1u);
    EXPECT_EQ(given.count("same (3).txt"), 0u);
    EXPECT_EQ(given.count("same (" + std::to_string(count + 2) + ").txt"), 1u);
    // One try per file, and one per name that was taken already.
    EXPECT_EQ(names.Tries(), static_cast<uint64_t>(count) + 2);
}

// A title that is a numbered form of another is not given twice, and costs no try.
TEST(FileNames, AFormGivenOnceIsNotOfferedAgain) {
    FileNames names;
    const auto free = [](const std::string&) { return true; };
    EXPECT_EQ(names.Choose("a (2).txt", free), "a (2).txt");
    EXPECT_EQ(names.Choose("a.txt", free), "a.txt");
    EXPECT_EQ(names.Choose("a.txt", free), "a (3).txt");
    EXPECT_EQ(names.Choose("a (2).txt", free), "a (2) (2).txt");
    EXPECT_EQ(names.Tries(), 4u);
}

}  // namespace
