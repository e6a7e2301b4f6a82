/*
 * Makes an updated package by copying deflated entries from up to three archives into a new file,
 * without inflating what stays the same. UpdatePackage first reads and checks the old package,
 * then lets a creation run build the new tree and attached files, if there are any. The manifest
 * and descriptor are edited as text and deflated into a small archive of their own. PlanOf lists
 * which entry comes from which archive, and WritePackage copies that list and commits the output
 * last. The plan points into the archives, so they must live until the copying is done.
 */
#include "client/package_update.h"

#include "automation/error_report.h"
#include "automation/engine_run.h"
#include "client/edm_json_client.h"
#include "client/output_file.h"
#include "client/resource_text.h"
#include "inspect/stored_files.h"
#include "inspect/tree_source.h"
#include "inspect/tree_walk.h"
#include "manifest/manifest_reader.h"
#include "package/zip_archive_writer.h"
#include "package/zip_entry_copy.h"
#include "package/zip_format.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include <unistd.h>

namespace PlintaryClient {

namespace {

using DWF::DwfError;
using DWF::DwfResult;
using DWFReader::EntryNameKey;
using DWFUtil::String;
using DWFWriter::CopySource;

const std::string kManifestEntry = DWFReader::DwfReader::kManifestEntry;
const std::string kDescriptorEntry = DWFInspect::kEdmDescriptorEntry;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The entry inflated, as text: the manifest and the descriptor, which an update edits.
std::string EntryText(DWFReader::DwfReader& reader, const std::string& entry) {
    // open_memstream sets bytes and size reliably only after a flush or close, so the stream is
    // closed before they are read. The buffer comes from malloc and is the caller's to free, on
    // the failing path too.
    char* bytes = nullptr;
    size_t size = 0;
    std::FILE* memory = open_memstream(&bytes, &size);
    if (memory == nullptr) throw std::bad_alloc();
    try {
        reader.CopyEntry(String::FromUtf8(entry), memory, entry);
    } catch (...) {
        std::fclose(memory);
        std::free(bytes);
        throw;
    }
    std::fclose(memory);
    std::string text(bytes, size);
    std::free(bytes);
    return text;
}

// The first fault of the archive's own records that a reader trips over, refused with its
// place; a package without its header is refused too, since the header is copied.
void RefuseDamagedArchive(DWFReader::DwfReader& reader) {
    for (const DWFReader::ArchiveProblem& problem : reader.CheckArchive()) {
        // A warning about a single entry is let pass. A warning that names no entry concerns the
        // package as a whole and is refused like an error.
        if (problem.warning && !problem.entry.empty()) continue;
        throw DwfError(DwfResult::Corrupt_File_Error, problem.entry.empty()
                                                          ? problem.message
                                                          : problem.entry + ": " + problem.message);
    }
}

// Describes the first mismatch only and needs at least one in the list, which the constructor of
// OldPackage checks before calling.
std::string ForeignDetail(const DWFAutomation::ProductCheck& check) {
    const DWFAutomation::ProductMismatch& first = check.mismatches.front();
    std::string detail = "package property " + std::to_string(first.position);
    if (!first.present) return detail + " is not there; wanted " + first.required;
    return detail + " " + std::string(first.name.NarrowView()) + " is " +
           std::string(first.value.NarrowView()) + ", not " + first.required;
}

// The package to update, read as far as the update needs before anything is written: the
// archive checked, the product, the manifest and the descriptor as text, every entry's
// local header.
struct OldPackage {
    std::string edmEntry;
    std::string manifest;
    std::string descriptor;
    std::vector<DWFInspect::StoredFile> storedFiles;
    CopySource archive;
    unsigned char header[DWFPackage::kPackageHeaderSize];

    // The checks run from the outside in: the archive's records, the product, then the texts. The
    // path is opened a second time for copying, so Agree has to confirm that both openings saw the
    // same package before its bytes are relied on.
    explicit OldPackage(const std::string& path) {
        DWFManifest::ManifestReader reader(String::FromUtf8(path), String());
        RefuseDamagedArchive(reader);
        const DWFAutomation::ProductCheck check =
            DWFAutomation::CheckProduct(*reader.GetManifest());
        if (!check.mismatches.empty())
            throw DWF::DwfError(DWFAutomation::kForeignPackage, ForeignDetail(check));
        edmEntry = std::string(check.edmEntry.NarrowView());
        // Packages of product version 0.2 keep the EDM document in the section's
        // descriptor, which an update writes anew.
        if (EntryNameKey(edmEntry) == EntryNameKey(kDescriptorEntry))
            throw DwfError(DwfResult::Unsupported_File_Type_Error,
                           "a package of DwfProductVersion 0.2 is not updated: create it anew");
        manifest = EntryText(reader, kManifestEntry);
        descriptor = EntryText(reader, kDescriptorEntry);
        storedFiles = DWFInspect::StoredFiles(
            DWFInspect::XmlTree(reader, kDescriptorEntry, DWFInspect::kStoredFilesShape));
        archive = CopySource::Open(String::FromUtf8(path));
        Agree(reader);
        if (archive.file->ReadAt(0, header, sizeof header) != sizeof header)
            throw DwfError(DwfResult::Corrupt_File_Error, "the package header is cut short");
    }

    // The file opened for copying is the one checked: the same entries with the same CRCs.
    void Agree(const DWFReader::DwfReader& reader) const {
        // The counts are compared first, which keeps EntryAt within range; the loop then stops at
        // the first entry that differs in CRC or compressed size.
        bool same = reader.EntryCount() == archive.entries.size();
        for (size_t i = 0; same && i < archive.entries.size(); ++i)
            same = reader.EntryAt(i).crc == archive.entries[i].info.crc &&
                   reader.EntryAt(i).compressedSize == archive.entries[i].info.compressedSize;
        if (!same)
            throw DwfError(DwfResult::File_Read_Error, "the package changed while it was read");
    }

    // Names are compared by their keys, as in the other lookups here, not by the spelling given.
    bool IsStoredFile(const std::string& entry) const {
        for (const DWFInspect::StoredFile& file : storedFiles)
            if (EntryNameKey(file.entry) == EntryNameKey(entry)) return true;
        return false;
    }
};

[[noreturn]] void RefuseRemoval(const std::string& entry, const std::string& why) {
    throw DwfError(DwfResult::Invalid_Argument_Error, "--remove " + entry + ": " + why);
}

// The removed entries as the package names them; each must be a stored file.
std::vector<std::string> RemovedEntries(const OldPackage& old,
                                        const std::vector<std::string>& given) {
    std::vector<std::string> removed;
    for (const std::string& entry : given) {
        // Find answers a negative index for an unknown name, so the cast below is reached only
        // with a valid one. Existence is tested before the kind of entry so that a mistyped name
        // gets the plainer message.
        const long index = old.archive.Find(entry);
        if (index < 0) RefuseRemoval(entry, "the package has no such entry");
        if (!old.IsStoredFile(entry))
            RefuseRemoval(entry,
                          "not a stored file of the package (the manifest, the EDM "
                          "document and the sections' own entries stay)");
        // Keeps the archive's own spelling of the name, which may differ from the one given.
        removed.emplace_back(
            old.archive.entries[static_cast<size_t>(index)].info.name.NarrowView());
    }
    return removed;
}

// Refuses the removal of an entry that an attachment record of the tree still names.
class RemovalCheck : public DWFInspect::TreeVisitor {
public:
    // Keyed for lookup by EntryNameKey, with the entry's name as the value for the message.
    // newTree_ changes only the wording, telling which tree still holds the reference.
    RemovalCheck(const std::vector<std::string>& removed, bool newTree) : newTree_(newTree) {
        for (const std::string& entry : removed) removed_.emplace(EntryNameKey(entry), entry);
    }

    void Element(const DWFInspect::Visit& visit) override {
        // Elements other than attachments are passed over. The first attachment that names a
        // removed entry ends the walk by throwing, with its path in the tree.
        if (visit.element.ClassId() != DWFEDM::EDMClassId::EDMAttachment) return;
        const std::string_view named =
            visit.element.Value(DWFEDM::EDMAttachment::universalResourceID);
        const auto found = removed_.find(EntryNameKey(named));
        if (found == removed_.end()) return;
        RefuseRemoval(found->second, "the attachment at " + visit.path + " of the " +
                                         (newTree_ ? "new" : "package's") +
                                         " EDM tree still names it; give a tree that no "
                                         "longer does");
    }

private:
    std::map<std::string, std::string> removed_;  // by key, the entry
    bool newTree_;
};

// package is the path the tree is read from: the old package when its tree stays, the creation
// run's package when a new tree replaces it. With nothing to remove, the cost of reading a tree is
// spared.
void CheckRemovals(const std::string& package, const std::vector<std::string>& removed,
                   bool newTree) {
    if (removed.empty()) return;
    const DWFInspect::TreeSource tree(package);
    RemovalCheck check(removed, newTree);
    DWFInspect::WalkTree(tree.Root(), DWFInspect::PathStyle::Json, check);
}

// Gives "a" for "a/b.json", "/" for "/b.json" and an empty string for "b.json".
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Fills data from the first source that is given, in this order: tables, a document handed over in
// memory, standard input, a file. The result lists the files that the tree attaches and that still
// have to be stored; tables give none.
std::vector<AttachedFile> FillTree(const UpdateOptions& options, IEDMPackageData& data) {
    if (!options.tables.empty()) {
        const DWFUtil::ObjectRef<DWFEDM::EDMPackageData> tree =
            DWFInspect::ReadTables(options.tables, options.tableOptions);
        AdoptTree(data, *tree);
        return {};
    }
    if (options.data != nullptr)
        return FillPackageData(*options.data, options.dataName, options.baseDirectory, data);
    if (options.dataPath == "-") {
        DWFJson::JsonFileSource input(stdin);
        // Standard input may be a pipe, which cannot be read again from its start, so the document
        // goes through a spooling source. It has no folder of its own, hence the empty base
        // directory.
        DWFJson::JsonSpoolingSource rewindable(input);
        return FillPackageData(rewindable, "standard input", std::string(), data);
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(options.dataPath.c_str(), "rb"));
    if (!file) throw DataFault("cannot read " + options.dataPath + ": " + std::strerror(errno));
    DWFJson::JsonFileSource input(file.get());
    return FillPackageData(input, options.dataPath, DirectoryOf(options.dataPath), data);
}

// The one test of whether a new tree is given; UpdatePackage and Additions both use it, so they
// cannot disagree.
bool ReplacesTree(const UpdateOptions& options) {
    return !options.dataPath.empty() || options.data != nullptr || !options.tables.empty();
}

// What the update adds, made by a creation run of its own: the new tree's document and
// the files stored, each deflated once there and copied from there as it is.
struct Additions {
    // Kept as a member because the run's package is still read after construction: UpdatePackage
    // checks removals against it and the plan copies from it.
    std::unique_ptr<CreationRun> run;
    std::vector<StoredFile> stored;
    std::string manifest;
    std::string descriptor;
    CopySource archive;

    // The order matters: the tree is filled, each file it attaches is stored, and its attachment
    // is completed with the entry name that storing gave. Finish comes after the last Store, and
    // the package is read back only then. With files to attach but no new tree, the run's own tree
    // stays unfilled and PlanOf does not copy it.
    Additions(const UpdateOptions& options) : run(std::make_unique<CreationRun>()) {
        std::vector<AttachedFile> attached;
        if (ReplacesTree(options)) attached = FillTree(options, run->Data());
        for (const AttachedFile& file : attached) {
            const std::string entry = StoreAttachedFile(*run, file);
            CompleteAttachment(*file.attachment, file.path, entry, file.given);
            stored.push_back({file.path, entry});
        }
        for (const std::string& path : options.attach) stored.push_back({path, run->Store(path)});
        run->Finish();
        DWFManifest::ManifestReader reader(String::FromUtf8(run->PackagePath()), String());
        manifest = EntryText(reader, kManifestEntry);
        descriptor = EntryText(reader, kDescriptorEntry);
        archive = CopySource::Open(String::FromUtf8(run->PackagePath()));
    }

    // The Resource elements of the stored files, as the run's document wrote them.
    std::string ResourcesOf(const std::string& text) const {
        // Cuts each element out of text unchanged, from begin up to but not including end, in the
        // order the files were stored. A file that text has no Resource for adds nothing.
        // UpdatePackage calls this once for the manifest and once for the descriptor.
        const std::vector<ResourceText> resources = ResourcesIn(text);
        std::string elements;
        for (const StoredFile& file : stored)
            if (const ResourceText* resource = ResourceNaming(resources, file.entry))
                elements.append(text, resource->begin, resource->end - resource->begin);
        return elements;
    }
};

// A small archive of the two documents the update writes anew, deflated by the package
// writer, so that they too can be copied into the package.
class EditedDocuments {
public:
    EditedDocuments(const std::string& manifest, const std::string& descriptor)
        : path_(NewTemporaryFile()) {
        auto writer = DWFWriter::ZipArchiveWriter::Open(String::FromUtf8(path_), 600);
        if (!writer) throw DwfError(DwfResult::File_Write_Error, path_);
        DwfResult::Enum result = Add(*writer, kDescriptorEntry, descriptor);
        if (result == DwfResult::Success) result = Add(*writer, kManifestEntry, manifest);
        // The archive is closed even after a failed entry, but the earlier failure is the one
        // reported; the result of closing counts only when both entries succeeded.
        const DwfResult::Enum closed = writer->CloseArchive();
        if (result == DwfResult::Success) result = closed;
        if (result != DwfResult::Success) {
            // No destructor runs for an object whose constructor throws, so the file is removed
            // here.
            std::remove(path_.c_str());
            throw DwfError(result, path_);
        }
        archive_ = CopySource::Open(String::FromUtf8(path_));
    }
    ~EditedDocuments() { std::remove(path_.c_str()); }
    // A copy would remove the same file a second time, perhaps while the other object still needs
    // it.
    EditedDocuments(const EditedDocuments&) = delete;
    EditedDocuments& operator=(const EditedDocuments&) = delete;

    const CopySource& Archive() const { return archive_; }

private:
    // A new file of the process's TMPDIR, which the command line gives each run of its own.
    static std::string NewTemporaryFile() {
        const char* folder = std::getenv("TMPDIR");
        // An unset TMPDIR and an empty one both lead to /tmp.
        std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                           "/plintary-update-XXXXXX";
        // mkstemp creates the file and replaces the X's in name itself, so name is the real path
        // afterwards. The descriptor is then closed because the writer opens the file by path.
        const int fd = mkstemp(&name[0]);
        if (fd < 0) throw DwfError(DwfResult::File_Write_Error, name + ": " + std::strerror(errno));
        close(fd);
        return name;
    }

    // Each step runs only if the one before succeeded, so the first failure is what comes back.
    static DwfResult::Enum Add(DWFWriter::ZipArchiveWriter& writer, const std::string& entry,
                               const std::string& text) {
        DwfResult::Enum result = writer.OpenEntry(entry, std::string_view());
        if (result == DwfResult::Success) result = writer.WriteEntryData(text.data(), text.size());
        if (result == DwfResult::Success) result = writer.CloseEntry();
        return result;
    }

    std::string path_;
    CopySource archive_;
};

// Counts an entry from the start of its local header to the end of its data descriptor. With the
// header at 1000, the data at 1045, 500 compressed bytes and a descriptor of 16, that is 45 + 500
// + 16 = 561.
uint64_t CopiedSize(const CopySource& source, size_t index) {
    const DWFReader::LocalHeader& local = source.localHeaders[index];
    return local.dataOffset - source.entries[index].localHeader + local.compressedSize +
           local.descriptorSize;
}

// The entries of the new package, in order, each from the archive it is copied from.
struct Plan {
    // The pointers are borrowed: each CopySource must stay alive and in place for as long as the
    // plan is used.
    std::vector<std::pair<const CopySource*, size_t>> entries;
    // Begins with the package header, which WritePackage writes ahead of the entries; each Add
    // then puts in its entry's size.
    uint64_t total = DWFPackage::kPackageHeaderSize;

    void Add(const CopySource& source, size_t index) {
        entries.emplace_back(&source, index);
        total += CopiedSize(source, index);
    }
    void Add(const CopySource& source, const std::string& entry) {
        const long index = source.Find(entry);
        if (index < 0) throw DwfError(DwfResult::File_Not_In_DWF, entry);
        Add(source, static_cast<size_t>(index));
    }
};

// The old package's entries but those that go or are made anew, with the new document in
// place of the old one; then the added files, the descriptor and the manifest, as a
// creation run orders them.
Plan PlanOf(const OldPackage& old, const std::vector<std::string>& removed,
            const Additions* additions, bool newTree, const EditedDocuments& documents) {
    // Holds the keys of entries the loop must not copy. The manifest and descriptor are always
    // among them, since their edited versions are added at the end.
    std::set<std::string> left{EntryNameKey(kManifestEntry), EntryNameKey(kDescriptorEntry)};
    for (const std::string& entry : removed) left.insert(EntryNameKey(entry));
    Plan plan;
    for (size_t i = 0; i < old.archive.entries.size(); ++i) {
        const std::string name(old.archive.entries[i].info.name.NarrowView());
        if (left.count(EntryNameKey(name)) != 0) continue;
        // The new document takes the old one's position and is looked up under the old entry name;
        // if the run's archive lacks that name, Add throws. newTree requires additions to be
        // non-null. Removing b and attaching c turns edm, a, b, descriptor, manifest into edm, a,
        // c, descriptor, manifest.
        if (newTree && EntryNameKey(name) == EntryNameKey(old.edmEntry))
            plan.Add(additions->archive, old.edmEntry);
        else plan.Add(old.archive, i);
    }
    if (additions != nullptr)
        for (const StoredFile& file : additions->stored) plan.Add(additions->archive, file.entry);
    plan.Add(documents.Archive(), kDescriptorEntry);
    plan.Add(documents.Archive(), kManifestEntry);
    return plan;
}

// Stops an update that would put two entries of one name into the package. The old archive is
// searched as it stands, so the name of an entry being removed counts as taken too.
void RefuseTakenNames(const OldPackage& old, const std::vector<StoredFile>& stored) {
    for (const StoredFile& file : stored)
        if (old.archive.Find(file.entry) >= 0)
            throw DwfError(DwfResult::Internal_Error,
                           file.entry + ": the package holds an entry of that name already");
}

void WritePackage(const OldPackage& old, const Plan& plan, const std::string& output,
                  const UpdateProgress& progress) {
    // A regular file at output keeps its old content until Commit, so output may name the package
    // being updated while its entries are still being copied. An exception before Commit leaves
    // the destructor to take the temporary file back.
    OutputFile file(output);
    if (progress) progress(0, plan.total);
    DWFWriter::ZipEntryCopier copier(
        [&file](const unsigned char* bytes, size_t size) {
            const int error = WriteAll(file.Descriptor(), bytes, size);
            // Failed does not return: it throws out of the copier, which ends the copying at the
            // first write error.
            if (error != 0) file.Failed(error);
        },
        [&progress, &plan](uint64_t written) {
            if (progress) progress(written, plan.total);
        });
    copier.WritePrefix(old.header, sizeof old.header);
    for (const auto& entry : plan.entries) copier.Copy(*entry.first, entry.second);
    copier.Finish();
    // A closing report with the final byte count, given once Finish has succeeded and before the
    // output is put in place.
    if (progress) progress(copier.Written(), plan.total);
    file.Commit();
}

}  // namespace

std::vector<StoredFile> UpdatePackage(const std::string& package, const std::string& output,
                                      const UpdateOptions& options,
                                      const UpdateProgress& progress) {
    // FillTree would take the tables and pass over the document without a word, so giving both is
    // refused before anything is read.
    if ((!options.dataPath.empty() || options.data != nullptr) && !options.tables.empty())
        throw DwfError(DwfResult::Invalid_Argument_Error,
                       "give the new tree by a document or by tables, not both");
    const OldPackage old(package);
    const std::vector<std::string> removed = RemovedEntries(old, options.remove);
    const bool newTree = ReplacesTree(options);
    // Removals are checked against the tree the result will hold. Without a new tree that is the
    // old package's, and checking it here refuses a bad removal before the creation run does any
    // work.
    if (!newTree) CheckRemovals(package, removed, false);
    std::unique_ptr<Additions> additions;
    if (newTree || !options.attach.empty()) {
        additions = std::make_unique<Additions>(options);
        RefuseTakenNames(old, additions->stored);
        if (newTree) CheckRemovals(additions->run->PackagePath(), removed, true);
    }
    std::string manifest = old.manifest;
    std::string descriptor = old.descriptor;
    // EditedResources reports text it cannot edit as std::invalid_argument; callers get it as a
    // DwfError like the other refusals here. Without additions there are no new Resource elements
    // and only the removals apply.
    try {
        manifest = EditedResources(manifest, removed, old.edmEntry,
                                   additions ? additions->ResourcesOf(additions->manifest) : "");
        descriptor =
            EditedResources(descriptor, removed, old.edmEntry,
                            additions ? additions->ResourcesOf(additions->descriptor) : "");
    } catch (const std::invalid_argument& fault) {
        throw DwfError(DwfResult::Building_XML_Object_Error, fault.what());
    }
    // Declared before the plan that points into it, and its temporary file is removed only when
    // this function is left, after WritePackage.
    const EditedDocuments documents(manifest, descriptor);
    const Plan plan = PlanOf(old, removed, additions.get(), newTree, documents);
    WritePackage(old, plan, output, progress);
    // Tells the caller which entry each added file went to; empty when nothing was added.
    return additions ? additions->stored : std::vector<StoredFile>();
}

}  // namespace PlintaryClient
