// What the inspect tests share: a directory of their own, packages made by the component's
// creation run from EDM JSON (the way create makes them), and faults planted in them with
// plant.py, which rewrites archives with Python's zipfile.
#pragma once

#include "automation/engine_run.h"
#include "json/edm_json_reader.h"
#include "json/json_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace InspectTest {

namespace fs = std::filesystem;

inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool HasPython() {
    return std::system("python3 -c 'import zipfile, csv' >/dev/null 2>&1") == 0;
}

class InspectDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base && *base ? base : "/tmp") + "/plintary_inspect_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A package made from the EDM JSON document at dir_/name (relative files taken from
    // dir_), as create makes it, attachments completed; answers the stored files' entries
    // in document order.
    std::vector<std::string> MakePackage(const std::string& json, const std::string& name) {
        WriteFile(dir_ / (name + ".json"), json);
        DWFAutomation::EngineRun state;
        const DWFUtil::ObjectRef<DWFEDM::EDMPackageData> data =
            DWFEDM::NewElement<DWFEDM::EDMPackageData>();
        DWFJson::EDMJsonReader reader(*data, dir_.string());
        EXPECT_TRUE(DWFJson::ReadJson(json, reader).ok()) << reader.Fault();
        const DWFUtil::String path = DWFAutomation::OpenCreation(state, data);
        std::vector<std::string> entries;
        for (const auto& file : reader.TakeFiles()) {
            const DWFUtil::String entry =
                DWFAutomation::StoreFile(state, DWFUtil::String::FromUtf8(file.path));
            DWFJson::CompleteAttachment(*file.attachment, file.givenAttributes, entry.NarrowView(),
                                        file.path, fs::file_size(fs::u8path(file.path)));
            entries.emplace_back(entry.NarrowView());
        }
        EXPECT_FALSE(DWFAutomation::FinishCreation(state).Failed());
        fs::rename(std::string(path.NarrowView()), dir_ / name);
        return entries;
    }

    void Plant(const std::string& package, const std::vector<std::string>& operation) {
        std::string command = "python3 " +
                              Quote(std::string(PLINTARY_SOURCE_DIR) + "/tests/inspect/plant.py") +
                              " " + Quote((dir_ / package).string());
        for (const std::string& argument : operation) command += " " + Quote(argument);
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

}  // namespace InspectTest
