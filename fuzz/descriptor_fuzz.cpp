// The bytes as the section descriptors of a package that is otherwise sound (the manifest,
// the EDM document and a stored file as this component writes them; the bytes stand for
// both the ePlot page's and the EDM section's descriptor.xml). Read as the tools read a
// descriptor: from the package entry and from the copy GetAttachmentFile hands out, into
// the inspection tree whose Resources the command line lists, and by the package's
// validation. The stored files it lists are extracted as read --extract extracts them:
// each under its extracted name, which must name a file in the folder, and the stored
// file's bytes must come out as they went in. A failure is the library's DwfError; any
// other exception escapes, and is a finding.
#include "fuzz_support.h"
#include "stored_zip.h"

#include "inspect/findings.h"
#include "inspect/stored_files.h"
#include "inspect/validation.h"
#include "inspect/xml_tree.h"
#include "package/dwf_reader.h"
#include "util/dwf_error.h"
#include "util/string.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <sys/stat.h>

namespace {

using PlintaryClient::Bstr;
using PlintaryClient::ComRef;

const char kEPlotSection[] = "com.tavro.dwf.ePlot_534E0B3A6D4623B8440E34580A54C6A8";
const char kEdmDescriptor[] = "TavroEDM\\descriptor.xml";
const char kStoredEntry[] = "TavroEDM\\A.txt";
const char kStoredBytes[] = "a stored file\n";

// The value goes in unescaped, as in Resource below, so callers must pass text that is valid
// inside an XML attribute.
std::string Property(const char* name, const char* value) {
    return std::string("<dwf:Property name=\"") + name + "\" value=\"" + value + "\" />";
}

std::string Resource(const char* role, const char* mime, const std::string& href) {
    return std::string("<dwf:Resource dwf:role=\"") + role + "\" dwf:mime=\"" + mime +
           "\" dwf:href=\"" + href + "\" />";
}

// Each href given to Resource has to equal an entry name in Package, backslash included. The four
// resources cover every entry but manifest.xml itself; an entry added or renamed there needs the
// same change here.
std::string Manifest() {
    const std::string eplot = kEPlotSection;
    return "<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" version=\"6.0\" "
           "objectId=\"X\"><dwf:Interfaces><dwf:Interface "
           "objectId=\"715941D4-1AC2-4545-8185-BC40E053B551\" name=\"ePlot\" "
           "href=\"http://www.tavro.example/viewers\" /></dwf:Interfaces><dwf:Properties>" +
           Property("DwfFrameworkVersion", "2.1") + Property("SourceProductVendor", "TAVRO") +
           Property("SourceProductName", "Quillbridge") + Property("SourceProductVersion", "2004") +
           Property("DwfProductVendor", "TAVRO") + Property("DwfProductVersion", "0.3") +
           "</dwf:Properties><dwf:Sections><dwf:Section type=\"com.tavro.dwf.ePlot\" name=\"" +
           eplot +
           "\" title=\"Initial Page for TavroEDM\"><dwf:Source provider=\"Quillbridge\" "
           "dwf:href=\"DWFfile\" /><dwf:Toc>" +
           Resource("descriptor", "text/xml", eplot + "\\descriptor.xml") +
           "</dwf:Toc></dwf:Section><dwf:Section type=\"TavroEDM\" name=\"TavroEDM\" "
           "title=\"TavroEDM\"><dwf:Source provider=\"GorvexWrapper\" dwf:href=\"TavroEDM\" "
           "/><dwf:Toc>" +
           Resource("Package File", "Attachment File", "TavroEDM\\A.txt") +
           Resource("Package Data", "text/xml", "TavroEDM\\EDMdata.xml") +
           Resource("descriptor", "text/xml", kEdmDescriptor) +
           "</dwf:Toc></dwf:Section></dwf:Sections></dwf:Manifest>";
}

std::string Package(const std::string& descriptor) {
    return PlintaryFuzz::StoredPackage(
        {{std::string(kEPlotSection) + "\\descriptor.xml", descriptor},
         {kStoredEntry, kStoredBytes},
         {"TavroEDM\\EDMdata.xml", "<PackageData />"},
         {kEdmDescriptor, descriptor},
         {"manifest.xml", Manifest()}});
}

// What the command line takes from a descriptor: each resource's href, role and title (the
// listing asks for two attributes it does not keep).
const DWFInspect::XmlShape& kResources = DWFInspect::kStoredFilesShape;

// What the command line takes from a descriptor: each resource's href, role and title.
void ListResources(const DWFInspect::XmlTree& tree) {
    const DWFInspect::XmlNode* resources = DWFInspect::Child(tree.Root(), "Resources");
    if (resources == nullptr) return;
    for (const DWFInspect::XmlNode* resource : DWFInspect::Children(*resources, "Resource")) {
        // The values are dropped, since the lookups themselves are what is being exercised.
        for (const char* name : {"href", "role", "title", "mime", "objectId"})
            DWFInspect::AttributeValue(*resource, name);
    }
}

void ReadFromEntry(const std::string& package) {
    try {
        DWFReader::DwfReader reader(DWFUtil::String::FromUtf8(package), DWFUtil::String());
        ListResources(DWFInspect::XmlTree(reader, kEdmDescriptor, kResources));
    } catch (const DWF::DwfError&) {}
}

// The folder stored files are extracted into, one per process.
const std::string& ExtractionFolder() {
    static const std::string folder = [] {
        const std::string path = PlintaryFuzz::ScratchPath("extracted");
        mkdir(path.c_str(), 0700);
        return path + "/";
    }();
    return folder;
}

void ExtractStoredFile(DWFReader::DwfReader& reader, const DWFInspect::StoredFile& file) {
    const std::string name = DWFInspect::ExtractedName(file);
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos)
        PlintaryFuzz::Finding("the extracted name \"" + name + "\" leaves its folder");
    const DWFUtil::String entry = DWFUtil::String::FromUtf8(file.entry);
    DWFReader::EntryInfo info;
    if (reader.GetFileInfo(entry, info) != DWF::DwfResult::Success) return;
    const std::string path = ExtractionFolder() + name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return;
    try {
        reader.CopyEntry(entry, out, path);
    } catch (const DWF::DwfError&) {
        std::fclose(out);
        std::remove(path.c_str());
        throw;
    }
    std::fclose(out);
    if (file.entry == kStoredEntry && PlintaryFuzz::ReadFile(path) != kStoredBytes)
        PlintaryFuzz::Finding("the stored file came out changed");
    std::remove(path.c_str());
}

// As read --extract: the stored files the descriptor lists, each streamed from the package.
void ExtractStoredFiles(const std::string& package, const DWFInspect::XmlTree& descriptor) {
    DWFReader::DwfReader reader(DWFUtil::String::FromUtf8(package), DWFUtil::String());
    for (const DWFInspect::StoredFile& file : DWFInspect::StoredFiles(descriptor)) {
        try {
            ExtractStoredFile(reader, file);
        } catch (const DWF::DwfError&) {}
    }
}

void ReadFromCopy(const std::string& package) {
    const ComRef<IGorvexWrapper> wrapper = PlintaryClient::CreateObject<IGorvexWrapper>();
    const Bstr path(package), entry(kEdmDescriptor);
    ComRef<IEDMPackageData> data;
    Bstr copy;
    if (PlintaryFuzz::Succeeded(wrapper->InitParser(path.get(), data.Out()), "InitParser") &&
        PlintaryFuzz::Succeeded(wrapper->GetAttachmentFile(entry.get(), copy.Out()),
                                "GetAttachmentFile")) {
        try {
            const DWFInspect::XmlTree descriptor(copy.Utf8(), kEdmDescriptor, kResources);
            ListResources(descriptor);
            ExtractStoredFiles(package, descriptor);
        } catch (const DWF::DwfError&) {}
    }
    PlintaryFuzz::Succeeded(wrapper->FinishParser(), "FinishParser");
}

void Validate(const std::string& package) {
    // Declared outside the try block, so that FindingsText also runs over what was gathered before
    // ValidatePackage threw.
    DWFInspect::Findings findings;
    try {
        DWFInspect::ValidatePackage(package, findings);
    } catch (const DWF::DwfError&) {}
    DWFInspect::FindingsText(findings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Named once per process and written anew for each input.
    static const std::string package = PlintaryFuzz::ScratchPath("descriptor.dwf");
    if (PlintaryFuzz::WriteFile(package,
                                Package(std::string(reinterpret_cast<const char*>(data), size)))) {
        // The three readings open the package independently, and a refusal in one does not keep
        // the others from running.
        ReadFromEntry(package);
        ReadFromCopy(package);
        Validate(package);
    }
    // Also runs after a failed write, which can leave part of a file behind.
    std::remove(package.c_str());
    return 0;
}
