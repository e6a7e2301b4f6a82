// The bytes as the command line's JSON input of create, with a round trip for an oracle:
// the document fills a creation run's tree, as create does (the files its attachments
// name are not stored), and the run's package is read back with InitParser. Then
// - the EDM document of the package parses as XML 1.0 with expat, once the format's
//   references to characters that XML 1.0 cannot carry (controls, U+FFFE and U+FFFF,
//   which the document writes as references and reads back as they were) are taken out;
// - the tree read back gives the JSON the filled tree gave;
// - filling a tree normalises its values once: the JSON read back fills a new tree, whose
//   JSON (initial values such as "MakeBuy" normalised now) fills another that gives the
//   same JSON again.
// A document the command line refuses ends the input.
#include "fuzz_support.h"

#include "client/creation_run.h"
#include "client/edm_json_client.h"
#include "json/json_reader.h"

#include <expat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using PlintaryClient::Bstr;
using PlintaryClient::ComFailure;
using PlintaryClient::ComRef;

bool IsXmlCharacter(unsigned long value) {
    return value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value <= 0xD7FF) ||
           (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF);
}

// The text with each reference to a character that XML 1.0 cannot carry replaced by a
// reference to a space.
std::string WithoutControlReferences(const std::string& xml) {
    std::string out;
    out.reserve(xml.size());
    for (size_t at = 0; at < xml.size();) {
        const size_t end = xml.compare(at, 2, "&#") == 0 ? xml.find(';', at) : std::string::npos;
        if (end != std::string::npos && end - at <= 12) {
            const bool hex = xml[at + 2] == 'x';
            const std::string digits = xml.substr(at + (hex ? 3 : 2), end - at - (hex ? 3 : 2));
            char* stop = nullptr;
            const unsigned long value = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            if (!digits.empty() && *stop == '\0' && value <= 0xFFFF && !IsXmlCharacter(value)) {
                out += "&#x20;";
                at = end + 1;
                continue;
            }
        }
        out += xml[at++];
    }
    return out;
}

void CheckStrictXml(const std::string& document) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    const std::string text = WithoutControlReferences(document);
    const bool parsed =
        XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    const std::string message =
        parsed ? std::string()
               : std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                     std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
                     std::to_string(XML_GetCurrentColumnNumber(parser));
    XML_ParserFree(parser);
    if (!parsed)
        PlintaryFuzz::Finding("the EDM document is no XML 1.0: " + message + "\n" + document);
}

void Fill(const std::string& json, IEDMPackageData& data) {
    DWFJson::JsonMemorySource source(json);
    PlintaryClient::FillPackageData(source, std::string(), std::string(), data);
}

// The package read back: its EDM document checked, its tree's JSON.
std::string ReadBack(const std::string& package) {
    const ComRef<IGorvexWrapper> wrapper = PlintaryClient::CreateObject<IGorvexWrapper>();
    const Bstr path(package), entry("TavroEDM\\EDMdata.xml");
    ComRef<IEDMPackageData> data;
    Bstr copy;
    if (!PlintaryFuzz::Succeeded(wrapper->InitParser(path.get(), data.Out()), "InitParser") ||
        !PlintaryFuzz::Succeeded(wrapper->GetAttachmentFile(entry.get(), copy.Out()),
                                 "GetAttachmentFile"))
        PlintaryFuzz::Finding("the package that FinishCreator completed does not read back");
    CheckStrictXml(PlintaryFuzz::ReadFile(copy.Utf8()));
    const std::string json = PlintaryFuzz::TreeJson(*data);
    wrapper->FinishParser();
    return json;
}

void Compare(const std::string& expected, const std::string& found, const char* what) {
    if (expected != found)
        PlintaryFuzz::Finding(std::string(what) + "\n--- expected\n" + expected + "\n--- found\n" +
                              found);
}

// The JSON of a new tree filled from the JSON.
std::string Refilled(const std::string& json) {
    const ComRef<IEDMPackageData> tree = PlintaryClient::CreateObject<IEDMPackageData>();
    Fill(json, *tree);
    return PlintaryFuzz::TreeJson(*tree);
}

void RoundTrip(const std::string& json) {
    std::string written, read;
    {
        PlintaryClient::CreationRun run;
        try {
            Fill(json, run.Data());
        } catch (const PlintaryClient::DataFault&) {
            return;
        }
        written = PlintaryFuzz::TreeJson(run.Data());
        run.Finish();
        read = ReadBack(run.PackagePath());
    }
    Compare(written, read, "the tree read back differs from the tree written");
    const std::string normalised = Refilled(read);
    Compare(normalised, Refilled(normalised), "filling a tree from its own JSON changes it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        RoundTrip(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const ComFailure& failure) {
        PlintaryFuzz::Succeeded(failure.Code(), "a call of the run");
    }
    return 0;
}
