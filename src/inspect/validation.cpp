/*
 * Checks a package or an EDM JSON document and gathers the faults as findings, going on past a
 * fault where the rest can still be checked. PackageValidation goes through the archive, the
 * manifest, its sections, the entries and the EDM document in that order; the earlier steps fill
 * sets of entry keys that keep the later ones from reading or reporting the same entry twice.
 * ValidateData parses the JSON into a tree with its values as written. Both routes end in
 * CheckValues and CheckStructure, and both supply an AttachmentCheck that compares a given
 * fileSize with the bytes found.
 */
#include "inspect/validation.h"

#include "automation/engine_run.h"
#include "edm/edm_document.h"
#include "edm/gorvex_reader.h"
#include "eplot/resource_roles.h"
#include "inspect/strict_xml.h"
#include "inspect/structure_checks.h"
#include "inspect/value_checks.h"
#include "json/edm_json_reader.h"
#include "util/dwf_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

namespace DWFInspect {

using DWF::DwfError;
using DWF::DwfResult;
using DWFEDM::EDMAttachment;
using DWFUtil::ObjectRef;
using DWFUtil::String;

namespace {

std::string Utf8(const String& text) { return std::string(text.NarrowView()); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The failure's detail without the place in front, then its code's message text.
std::string Message(const DwfError& failure, const std::string& place) {
    // With the place a.dwf, the detail "a.dwf: cut short" becomes "cut short" followed by the
    // code's text in brackets. A detail equal to the place leaves the code's text alone, and one
    // that merely begins with the same letters is kept whole.
    std::string detail = failure.Detail();
    if (detail == place) detail.clear();
    else if (detail.compare(0, place.size(), place) == 0 &&
             detail.compare(place.size(), 2, ": ") == 0)
        detail.erase(0, place.size() + 2);
    const std::string code = DwfResult::MessageText(failure.Code());
    return detail.empty() ? code : detail + " (" + code + ")";
}

std::string FileSizeMessage(uint64_t given, uint64_t actual, const char* what) {
    return "says " + std::to_string(given) + " bytes; " + what + " has " + std::to_string(actual);
}

// Checks the attachment's fileSize against the bytes its file has.
void CheckFileSize(const EDMAttachment& attachment, const std::string& path, PathStyle style,
                   uint64_t actual, const char* what, Findings& findings) {
    uint64_t bytes = 0;
    bool given = false;
    // Two answers come back: whether a size is given at all, and whether it could be read as a
    // number. A size not given is no finding, an unreadable one a warning, and one that differs
    // from the actual size an error.
    const bool counted = GivenFileSize(attachment, bytes, given);
    if (!given) return;
    const std::string place =
        AttributePath(path, style, attachment.Info().attributes[EDMAttachment::fileSize]);
    if (!counted)
        findings.Warning(place, Quoted(std::string(attachment.Value(EDMAttachment::fileSize))) +
                                    " is not a number of bytes");
    else if (bytes != actual) findings.Error(place, FileSizeMessage(bytes, actual, what));
}

// Lets a descriptor be parsed for its failures alone: every event answers 0 and nothing is kept.
class NoEvents final : public DWFUtil::IXmlParserCallback {
public:
    int StartElement(DWFUtil::XmlParser::Node&) override { return 0; }
    int StartPrefixMapping(const String&, const String&, const String&) override { return 0; }
    int EndElement(DWFUtil::XmlParser::Node&) override { return 0; }
    int EndPrefixMapping(const String&) override { return 0; }
};

// One run over one package. The object is itself the AttachmentCheck handed to CheckValues, so
// attachments are looked up in the archive already open.
class PackageValidation final : public AttachmentCheck {
public:
    PackageValidation(const std::string& path, Findings& findings)
        : path_(path), findings_(findings) {}

    void Run() {
        try {
            reader_ = std::make_unique<DWFEDM::GorvexReader>(String::FromUtf8(path_), String());
        } catch (const DwfError& failure) {
            // Without a reader nothing further can be checked, so this is the only finding.
            findings_.Error(path_, Message(failure, path_));
            return;
        }
        // Comes before any entry is read, because it fills unreadable_, which EntryFailed consults
        // to stay silent about entries already reported.
        CheckArchive();
        const ObjectRef<DWFManifest::Manifest> manifest = ReadManifest();
        // The check of an empty manifest supplies an edmEntry to go on with when the real manifest
        // cannot be read. Its mismatches are not reported.
        DWFAutomation::ProductCheck product = DWFAutomation::CheckProduct(DWFManifest::Manifest());
        if (!manifest.IsNull()) {
            product = DWFAutomation::CheckProduct(*manifest);
            CheckProduct(product);
            // The EDM document is read below as one, also where a section lists it as its
            // descriptor (as packages of product version 0.2 do): its values are data.
            documents_.insert(Key(product.edmEntry));
            CheckSections(*manifest);
        }
        // Repeats the insertion for the case without a manifest; otherwise it changes nothing. It
        // must precede TestEntries, which leaves the entries named in documents_ alone.
        documents_.insert(Key(product.edmEntry));
        TestEntries();
        // The absence of the EDM document is an error only when the manifest was read and its
        // product properties all match, since those properties choose the entry.
        CheckEdmDocument(product.edmEntry, !manifest.IsNull() && product.mismatches.empty());
    }

    void Check(const EDMAttachment& attachment, const std::string& path, PathStyle style,
               Findings& findings) override {
        // An attachment that does not claim a file in the package has nothing to be looked up.
        if (!SaysFileInPackage(attachment)) return;
        const std::string entry(attachment.Value(EDMAttachment::universalResourceID));
        DWFReader::EntryInfo info;
        if (reader_->GetFileInfo(String::FromUtf8(entry), info) != DwfResult::Success) {
            const auto& attribute =
                attachment.Info().attributes[EDMAttachment::universalResourceID];
            Missing(entry, AttributePath(path, style, attribute));
            return;
        }
        CheckFileSize(attachment, path, style, info.uncompressedSize, "the stored file", findings);
    }

private:
    static std::string Key(const String& name) {
        // The sets of this class hold these keys and not names as written, so a name has to pass
        // through here before it is inserted or looked up.
        return DWFReader::EntryNameKey(name.NarrowView());
    }
    static std::string Key(const std::string& name) { return DWFReader::EntryNameKey(name); }

    // An entry named at place but not in the archive, reported where it is first named.
    void Missing(const std::string& entry, const std::string& place) {
        if (missing_.insert(Key(entry)).second)
            findings_.Error(place, "names no entry of the archive: " + entry);
    }

    // A failure of an entry whose data can be found (the others are reported already).
    void EntryFailed(const std::string& entry, const DwfError& failure) {
        if (unreadable_.count(Key(entry)) != 0) return;
        findings_.Error(entry, Message(failure, entry));
    }

    void CheckArchive() {
        for (const DWFReader::ArchiveProblem& problem : reader_->CheckArchive()) {
            // A problem that names no entry concerns the archive as a whole and is placed at the
            // package's path.
            const std::string& place = problem.entry.empty() ? path_ : problem.entry;
            if (problem.warning) findings_.Warning(place, problem.message);
            else findings_.Error(place, problem.message);
            if (problem.dataUnreadable) unreadable_.insert(Key(problem.entry));
        }
    }

    ObjectRef<DWFManifest::Manifest> ReadManifest() {
        const std::string entry = DWFReader::DwfReader::kManifestEntry;
        // Marked before the attempt, so that a manifest that fails to read is not tested and
        // reported again by TestEntries.
        documents_.insert(Key(entry));
        try {
            return reader_->GetManifest();
        } catch (const DwfError& failure) {
            // An absent manifest has no entry to serve as the place, so the package's path is
            // used. After either failure the null reference returned below tells Run to skip the
            // product and section checks.
            if (failure == DwfResult::File_Not_In_DWF)
                findings_.Error(path_, "the archive holds no " + entry);
            else EntryFailed(entry, failure);
        }
        return ObjectRef<DWFManifest::Manifest>();
    }

    void CheckProduct(const DWFAutomation::ProductCheck& product) {
        using DWFAutomation::kForeignPackage;
        // The text takes ten characters, 0x and eight digits, and its closing zero, so 16 bytes
        // suffice.
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X",
                      static_cast<unsigned>(DWF::DwfResult::ComCode(kForeignPackage)));
        const std::string answer = std::string("; InitParser answers ") +
                                   DWF::DwfResult::MessageText(kForeignPackage) + " (" + code + ")";
        for (const DWFAutomation::ProductMismatch& mismatch : product.mismatches) {
            const std::string position = std::to_string(mismatch.position);
            // A property that exists is placed at its own value; a missing one has no place, so
            // its parent is named.
            if (mismatch.present)
                findings_.Error("Manifest/Properties/Property[" + position + "]/@value",
                                Utf8(mismatch.name) + " is " + Quoted(Utf8(mismatch.value)) +
                                    " where InitParser wants " + Quoted(mismatch.required) +
                                    answer);
            else
                findings_.Error("Manifest/Properties", "no simple property at position " +
                                                           position + ", where InitParser wants " +
                                                           Quoted(mismatch.required) + answer);
        }
    }

    // Works in three passes: the first collects the names and stored descriptors of all sections,
    // the second parses the descriptors, and the third looks for entries that no section lists.
    // The last needs referenced_ complete, so it cannot be merged into the first.
    void CheckSections(const DWFManifest::Manifest& manifest) {
        const String descriptorRole = DWFEPlot::EPlotRole::Descriptor.Text();
        const ObjectRef<DWFManifest::Sections>& sections = manifest.GetSections();
        std::vector<std::string> descriptors;
        for (uint32_t s = 0; s < sections->Count(); ++s) {
            const DWFManifest::Section& section = *sections->Items()[s];
            const std::string sectionPath =
                "Manifest/Sections/Section[" + std::to_string(s + 1) + "]/Toc";
            const ObjectRef<DWFManifest::Toc>& toc = section.GetToc();
            bool listsDescriptor = false;
            for (uint32_t r = 0; r < toc->Count(); ++r) {
                const DWFManifest::Resource& resource = *toc->Items()[r];
                const std::string href = Utf8(resource.Href());
                referenced_.insert(Key(href));
                const bool stored = reader_->HasFile(resource.Href());
                if (!stored)
                    Missing(href, sectionPath + "/Resource[" + std::to_string(r + 1) + "]/@href");
                if (resource.Role() != descriptorRole) continue;
                // Set even when the descriptor is not stored: its absence is reported as a missing
                // entry, and the section does list one.
                listsDescriptor = true;
                if (stored) descriptors.push_back(href);
            }
            if (!listsDescriptor) findings_.Error(sectionPath, "the section lists no descriptor");
        }
        for (const std::string& descriptor : descriptors) {
            // Passes over a descriptor that two sections share, and over the manifest and the EDM
            // document, which are read elsewhere.
            if (!documents_.insert(Key(descriptor)).second) continue;
            NoEvents none;
            // The failure comes back as a value, so the loop goes on to the next descriptor.
            const DwfError read = reader_->ReadDocument(String::FromUtf8(descriptor), none);
            if (read.Failed()) EntryFailed(descriptor, read);
        }
        // The manifest itself is exempt, as it is what does the listing. An unlisted entry is only
        // a warning.
        for (size_t i = 0; i < reader_->EntryCount(); ++i) {
            const std::string name = Utf8(reader_->EntryAt(i).name);
            if (Key(name) != DWFReader::DwfReader::kManifestEntry &&
                referenced_.count(Key(name)) == 0)
                findings_.Warning(name, "no section of the manifest lists the entry");
        }
    }

    // Every entry that is not read as a document, inflated and checked. A document is the
    // first entry of its name; a later one of the same name is tested here.
    void TestEntries() {
        std::unordered_set<std::string> seen;
        for (size_t i = 0; i < reader_->EntryCount(); ++i) {
            const std::string name = Utf8(reader_->EntryAt(i).name);
            const bool first = seen.insert(Key(name)).second;
            if (first && documents_.count(Key(name)) != 0) continue;
            // Tested by index, because looking it up by name could not tell two entries of equal
            // name apart.
            const DwfError tested = reader_->TestEntry(i);
            if (tested.Failed()) EntryFailed(name, tested);
        }
    }

    void CheckEdmDocument(const String& entryName, bool required) {
        const std::string entry = Utf8(entryName);
        if (!reader_->HasFile(entryName)) {
            // A resource that names this entry has already had its absence reported, and missing_
            // remembers that.
            if (required && missing_.count(Key(entry)) == 0)
                findings_.Error(path_, "the archive holds no EDM document " + entry);
            return;
        }
        DWFEDM::EDMDocumentReader document;
        // The strict check is given the document reader and takes its place in the call below, so
        // one pass over the entry serves both the XML checks and the building of the tree.
        StrictXmlCheck strict(document, findings_);
        const DwfError read =
            reader_->ReadDocument(entryName, strict, DWFReader::DwfReader::DocumentKind::Data);
        if (read.Failed()) {
            EntryFailed(entry, read);
            // A document that failed to read leaves no whole tree, so its values and structure are
            // not judged.
            return;
        }
        const ObjectRef<DWFEDM::EDMPackageData> tree = document.Result();
        if (tree.IsNull()) {
            findings_.Error(entry, "the document holds no element");
            return;
        }
        // Passing this object makes CheckValues use Check above for the attachments, so reader_
        // must still be open.
        CheckValues(*tree, PathStyle::Xml, ValueForm::Stored, *this, findings_);
        CheckStructure(*tree, PathStyle::Xml, findings_);
    }

    std::string path_;
    Findings& findings_;
    std::unique_ptr<DWFEDM::GorvexReader> reader_;
    std::unordered_set<std::string> unreadable_;  // entry keys
    // Keys of absent entries already reported, each once.
    std::unordered_set<std::string> missing_;
    // Keys of the entries that the sections' resources name, stored or not.
    std::unordered_set<std::string> referenced_;
    std::unordered_set<std::string> documents_;  // read and checked as documents
};

// The AttachmentCheck of a JSON document: it looks at the files on disk that the attachments give.
// Attachments are known by their address, so the tree must live as long as this object is used.
class DataFiles final : public AttachmentCheck {
public:
    explicit DataFiles(std::vector<DWFJson::EDMJsonReader::AttachedFile> files) {
        for (auto& file : files) paths_.emplace(file.attachment.Object(), std::move(file.path));
    }

    void Check(const EDMAttachment& attachment, const std::string& path, PathStyle style,
               Findings& findings) override {
        const auto file = paths_.find(&attachment);
        // An attachment without a file of its own has no bytes to compare, and that is no finding
        // here.
        if (file == paths_.end()) return;
        struct stat status {};
        const char* problem = nullptr;
        // Asks for type and size without opening the file. The type matters because a directory
        // has a size too, which would otherwise be compared with fileSize.
        if (::stat(file->second.c_str(), &status) != 0) problem = std::strerror(errno);
        else if (!S_ISREG(status.st_mode)) problem = "not a regular file";
        if (problem != nullptr) {
            findings.Error(path + ".file", "cannot read " + file->second + ": " + problem);
            return;
        }
        CheckFileSize(attachment, path, style, static_cast<uint64_t>(status.st_size), "the file",
                      findings);
    }

private:
    std::unordered_map<const DWFEDM::EDMElement*, std::string> paths_;
};

}  // namespace

void ValidatePackage(const std::string& path, Findings& findings) {
    PackageValidation(path, findings).Run();
}

void ValidateData(DWFJson::JsonSource& source, const std::string& name,
                  const std::string& baseDirectory, Findings& findings) {
    const ObjectRef<DWFEDM::EDMPackageData> data = DWFEDM::NewElement<DWFEDM::EDMPackageData>();
    // Values stay as the document writes them, which is the form CheckValues is told to expect
    // below; the two settings belong together.
    DWFJson::EDMJsonReader reader(*data, baseDirectory, DWFJson::EDMJsonReader::Values::AsWritten);
    const DWFJson::JsonParseResult result = DWFJson::ReadJson(source, reader);
    switch (result.status) {
        case DWFJson::JsonStatus::Ok: break;
        case DWFJson::JsonStatus::Stopped: {
            const std::string& fault = reader.Fault();
            // Relies on the fault reading PLACE: problem. From "items[0].itemID: too long" the
            // finding is placed at items[0].itemID and says "too long"; a fault at the top level
            // is placed at the document's name instead.
            const size_t colon = fault.find(": ");
            const std::string place = fault.substr(0, colon);
            findings.Error(place == "top level" ? name : place, fault.substr(colon + 2));
            return;
        }
        case DWFJson::JsonStatus::ReadError:
            findings.Error(name, std::string("cannot read the document: ") +
                                     std::strerror(result.errorNumber));
            return;
        // As with the other failures, the partly filled tree is left unchecked, since its gaps
        // would show up as faults of the data.
        default: findings.Error(name, result.message); return;
    }
    // Takes over the file paths that the reader gathered while parsing, so it can be made only
    // after a complete parse.
    DataFiles files(reader.TakeFiles());
    CheckValues(*data, PathStyle::Json, ValueForm::AsWritten, files, findings);
    CheckStructure(*data, PathStyle::Json, findings);
}

}  // namespace DWFInspect
