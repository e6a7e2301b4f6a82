// The JSON service's access to the parsing run's package, which read --extract copies the
// stored files out through, and its filling of data objects from JSON and from trees.
#include "automation/data_objects.h"
#include "automation/wrapper_state.h"
#include "edm/edm_document.h"
#include "edm/edm_model.h"
#include "json/edm_json_reader.h"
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

namespace {

class NoFiles final : public DWFJson::EDMJsonFiles {
public:
    void File(IEDMAttachment*, const std::string&, const DWFJson::EDMAttachmentGiven&,
              const std::string&) override {}
};

DWFJson::IEDMJson& Service() {
    void* object = nullptr;
    EXPECT_EQ(DWFJson::GetEDMJsonService(DWFJson::IID_IEDMJson, &object), S_OK);
    return *static_cast<DWFJson::IEDMJson*>(object);
}

std::string Xml(const DWFEDM::EDMElement& element) {
    return std::string(DWFEDM::ElementText(element).NarrowView());
}

}  // namespace

// A tree handed to the service fills a data object as the tree's JSON document does: its
// values pass the properties' rules (raw "buy", an identifier without its underscore), a
// value set to its initial text and empty lists and holders come out alike, and the
// tree's children move rather than being copied.
TEST(EDMJsonService, AnAdoptedTreeFillsTheDataAsItsJsonDocument) {
    const std::string document =
        R"({"documentID":"D-1","description":"","otherAttributes":[{"groupLabel":"H",)"
        R"("attributes":[{"name":"mass","value":"1.5","dataType":"Double"}]}],)"
        R"("items":[{"itemID":"P-1","itemUniqueID":"U-1","makeBuy":"buy",)"
        R"("globalLifeCyclePhase":"pilot","otherAttributes":[],)"
        R"("billOfMaterial":[{"billOfMaterialItemID":"P-2","itemQuantity":"3",)"
        R"("billOfMaterialType":"kit","billOfMaterialItemUniqueID":"_B-2",)"
        R"("attachments":[{"fileName":"a.pdf"}]}],)"
        R"("approvedManufacturerList":[{"manufacturerPartID":"M-1",)"
        R"("globalManufacturerPartStatusCode":"approved","alternateIdentifiers":[]}]},)"
        R"({"itemID":""}],"attachments":[]})";
    const auto tree = DWFEDM::NewElement<DWFEDM::EDMPackageData>();
    DWFJson::EDMJsonReader asWritten(*tree, std::string(),
                                     DWFJson::EDMJsonReader::Values::AsWritten);
    ASSERT_TRUE(DWFJson::ReadJson(document, asWritten).ok()) << asWritten.Fault();
    const DWFEDM::EDMClassInfo& itemInfo = DWFEDM::InfoOf(DWFEDM::EDMItem::Id);
    tree->GetItems()->GetItem(1)->SetValue(
        DWFEDM::EDMItem::itemID, itemInfo.attributes[DWFEDM::EDMItem::itemID].initialValue);

    std::string treeJson;
    DWFJson::JsonStringSink sink(treeJson);
    DWFJson::JsonWriter writer(sink);
    DWFJson::EDMJsonWriteOptions omitInitial;
    omitInitial.omitInitial = true;
    DWFJson::WriteEDMJson(*tree, writer, omitInitial);
    writer.Finish();
    const auto fromJson = DWFAutomation::NewObject<DWFAutomation::CEDMPackageData>();
    DWFJson::JsonMemorySource input(treeJson);
    NoFiles files;
    DWFJson::EDMJsonFault fault;
    ASSERT_EQ(Service().Fill(fromJson.get(), input, "", files, fault), S_OK) << fault.shape;

    const DWFEDM::EDMElement* item = tree->GetItems()->GetItem(0).Object();
    const auto fromTree = DWFAutomation::NewObject<DWFAutomation::CEDMPackageData>();
    ASSERT_EQ(Service().Adopt(fromTree.get(), *tree), S_OK);
    const std::string xml = Xml(*fromTree->ModelObject());
    EXPECT_EQ(xml, Xml(*fromJson->ModelObject()));
    EXPECT_NE(xml.find("_B-2"), std::string::npos);
    EXPECT_EQ(xml.find("__B-2"), std::string::npos);
    EXPECT_EQ(fromTree->ModelObject()->GetItems()->GetItem(0).Object(), item);
    EXPECT_FALSE(tree->GetItems());
}
