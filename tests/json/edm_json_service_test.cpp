// The JSON service's access to the parsing run's package, which read --extract copies the
// stored files out through.
#include "automation/wrapper_state.h"
#include "edm/edm_model.h"
#include "json/edm_json_service.h"
#include "util/string.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using DWFUtil::String;

class ParsedPackage : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/plintary_json_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        void* object = nullptr;
        ASSERT_EQ(DWFJson::GetEDMJsonService(DWFJson::IID_IEDMJson, &object), S_OK);
        service_ = static_cast<DWFJson::IEDMJson*>(object);
    }
    void TearDown() override {
        DWFAutomation::FinishParsing(DWFAutomation::TheWrapperState());
        fs::remove_all(dir_);
    }

    // A package at dir_/name that stores one file of these bytes; answers its entry.
    std::string MakePackage(const std::string& name, const std::string& bytes) {
        const fs::path source = dir_ / (name + ".txt");
        std::ofstream(source, std::ios::binary) << bytes;
        DWFAutomation::WrapperState state;
        const String path =
            DWFAutomation::OpenCreation(state, DWFEDM::NewElement<DWFEDM::EDMPackageData>());
        const String entry = DWFAutomation::StoreFile(state, String::FromUtf8(source.string()));
        EXPECT_FALSE(DWFAutomation::FinishCreation(state).Failed());
        fs::rename(std::string(path.NarrowView()), dir_ / name);
        return std::string(entry.NarrowView());
    }

    // The entry's bytes as the service copies them out, and its answer.
    HRESULT Copy(const std::string& entry, std::string& bytes) {
        std::FILE* out = std::tmpfile();
        const HRESULT hr = service_->CopyParsedEntry(entry.c_str(), out, "copy");
        std::rewind(out);
        bytes.clear();
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
            bytes.append(buffer, n);
        std::fclose(out);
        return hr;
    }

    fs::path dir_;
    DWFJson::IEDMJson* service_ = nullptr;
};

}  // namespace

// The bytes come from the file the parsing run opened, when another package has been
// renamed over its path since.
TEST_F(ParsedPackage, StoredFilesComeFromTheFileTheParsingRunOpened) {
    const std::string firstBytes(100000, 'a');
    const std::string entry = MakePackage("first.dwf", firstBytes);
    MakePackage("second.dwf", "the second package's file");
    DWFAutomation::OpenParsing(DWFAutomation::TheWrapperState(),
                               String::FromUtf8((dir_ / "first.dwf").string()));
    fs::rename(dir_ / "second.dwf", dir_ / "first.dwf");

    uint64_t size = 0;
    EXPECT_EQ(service_->ParsedEntrySize(entry.c_str(), size), S_OK);
    EXPECT_EQ(size, firstBytes.size());
    std::string bytes;
    EXPECT_EQ(Copy(entry, bytes), S_OK);
    EXPECT_EQ(bytes, firstBytes);

    const HRESULT notInPackage = DWF::DwfResult::ComCode(DWF::DwfResult::File_Not_In_DWF);
    EXPECT_EQ(service_->ParsedEntrySize("TavroEDM\\absent.txt", size), notInPackage);
    EXPECT_EQ(Copy("TavroEDM\\absent.txt", bytes), notInPackage);
    EXPECT_EQ(service_->CopyParsedEntry(entry.c_str(), nullptr, "copy"), E_POINTER);

    DWFAutomation::FinishParsing(DWFAutomation::TheWrapperState());
    const HRESULT noRun = DWF::DwfResult::ComCode(DWF::DwfResult::Toolkit_Usage_Error);
    EXPECT_EQ(service_->ParsedEntrySize(entry.c_str(), size), noRun);
    EXPECT_EQ(Copy(entry, bytes), noRun);
}
