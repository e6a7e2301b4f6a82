// plintary create: one creation run of the component, its EDM data from a JSON document
// and its stored files from the document's attachments and the command line. The document
// streams straight into the run's tree; a document with a fault leaves no package.
#include "client/creation_run.h"
#include "com_client.h"
#include "command_line.h"
#include "edm_json.h"
#include "inspect/table_import.h"
#include "inspect/validation.h"
#include "package_input.h"
#include "progress.h"
#include "run_files.h"
#include "table_arguments.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace PlintaryCli {

namespace {

// A file of --attach, or of --attach-record, which also gets a package-level attachment.
struct CommandLineFile {
    std::string path;
    bool withRecord;
};

struct CreateOptions {
    std::string dataPath;                // empty: no data; "-": standard input
    std::vector<CommandLineFile> files;  // in the order given
    std::string outputPath;              // empty: the package stays in TMPDIR
    std::vector<DWFInspect::TableFile> tables;
};

using PlintaryClient::StoredFile;

// The tables' tree; every fault of the tables is printed before the run is refused.
DWFUtil::ObjectRef<DWFEDM::EDMPackageData> TreeOfTables(
    const std::vector<DWFInspect::TableFile>& tables, const DWFInspect::TableReadOptions& options) {
    try {
        return DWFInspect::ReadTables(tables, options);
    } catch (...) {
        RethrowTableFault();
    }
}

// The tables' tree as an EDM JSON document, its initial texts left out.
std::string DocumentOfTables(const std::vector<DWFInspect::TableFile>& tables,
                             const DWFInspect::TableReadOptions& options) {
    try {
        std::string document;
        DWFJson::JsonStringSink sink(document);
        DWFInspect::WriteTablesDocument(tables, options, sink);
        return document;
    } catch (...) {
        RethrowTableFault();
    }
}

CreateOptions OptionsOf(const CommandLine& line) {
    CreateOptions options{line.Value("data"), {}, line.Value("output"), {}};
    for (const auto& given : line.options) {
        const std::string name = given.first->longName;
        if (name == "attach" || name == "attach-record")
            options.files.push_back({given.second, name != "attach"});
        if (name == "table") options.tables.push_back(TableFileOf("create", given.second));
    }
    if (!options.tables.empty() && !options.dataPath.empty())
        throw UsageError("create: give the EDM data by --data or by --table, not both");
    if (options.tables.empty() && (line.Has("format") || line.Has("delimiter")))
        throw UsageError("create: --format and --delimiter apply only to --table");
    return options;
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Whether the path names something other than a regular file: a pipe such as <(...) gives,
// a device.
bool IsStream(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// Where a relative "file" of the document at path is taken from: its folder, or the
// working folder for a document that comes through a pipe (whose /dev/fd/N says nothing
// of where it was made).
std::string FolderForFiles(const std::string& path) {
    return IsStream(path) ? std::string() : DirectoryOf(path);
}

using PlintaryClient::CreationRun;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The document's EDM data, streamed into the run's tree.
std::vector<AttachedFile> FillFromDocument(const std::string& dataPath, IEDMPackageData& data) {
    if (dataPath.empty()) return {};
    if (dataPath == "-") {
        DWFJson::JsonFileSource input(stdin);
        DWFJson::JsonSpoolingSource rewindable(input);
        return FillPackageData(rewindable, "standard input", std::string(), data);
    }
    std::unique_ptr<std::FILE, FileCloser> file(OpenDocument(dataPath));
    DWFJson::JsonFileSource input(file.get());
    return FillPackageData(input, dataPath, FolderForFiles(dataPath), data);
}

// A new attachment in the package data's own list of attachments.
ComRef<IEDMAttachment> NewPackageAttachment(IEDMPackageData& data) {
    ComRef<IEDMAttachments> attachments;
    Check(data.GetEDMAttachments(attachments.Out()));
    if (!attachments) Check(data.SetEDMAttachments(attachments.Out()));
    ComRef<IEDMAttachment> attachment;
    Check(attachments->AddEDMAttachment(attachment.Out()));
    return attachment;
}

// The bytes the files hold, as far as they can be told before they are read.
uint64_t TotalSize(const std::vector<AttachedFile>& attached,
                   const std::vector<CommandLineFile>& files) {
    uint64_t total = 0;
    struct stat status {};
    for (const AttachedFile& file : attached)
        if (stat(file.path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            total += static_cast<uint64_t>(status.st_size);
    for (const CommandLineFile& file : files)
        if (stat(file.path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            total += static_cast<uint64_t>(status.st_size);
    return total;
}

uint64_t ItemCount(IEDMPackageData& data) {
    ComRef<IEDMItems> items;
    Check(data.GetEDMItems(items.Out()));
    LONG count = 0;
    if (items) Check(items->GetEDMItemCount(&count));
    return static_cast<uint64_t>(count);
}

std::vector<StoredFile> StoreFiles(CreationRun& run, const std::vector<AttachedFile>& attached,
                                   const std::vector<CommandLineFile>& files, Progress& progress) {
    progress.StoringFiles(TotalSize(attached, files));
    std::vector<StoredFile> stored;
    for (const AttachedFile& file : attached) {
        const std::string entry = PlintaryClient::StoreAttachedFile(run, file);
        progress.Added(file.path, entry);
        CompleteAttachment(*file.attachment, file.path, entry, file.given);
        stored.push_back({file.path, entry});
    }
    for (const CommandLineFile& file : files) {
        const std::string entry = run.Store(file.path);
        progress.Added(file.path, entry);
        if (file.withRecord)
            CompleteAttachment(*NewPackageAttachment(run.Data()), file.path, entry);
        stored.push_back({file.path, entry});
    }
    return stored;
}

void PrintResult(const std::string& package, const std::vector<StoredFile>& stored) {
    DWFJson::JsonFileSink sink(stdout);
    DWFJson::JsonWriter writer(sink);
    PlintaryClient::WriteCreationResult(writer, package, stored);
    FinishOutput(writer);
}

// Without -o the package is left in TMPDIR, beside the run's own folder.
std::string LeaveInTemporaryDirectory(const std::string& package) {
    const std::string kept =
        RunFiles::Instance().TemporaryDirectory() + package.substr(package.find_last_of('/'));
    if (std::rename(package.c_str(), kept.c_str()) != 0) throw OutputError(kept, errno);
    return kept;
}

void RefuseFindingsIn(DWFJson::JsonSource& input, const std::string& name,
                      const std::string& directory) {
    DWFInspect::Findings findings;
    DWFInspect::ValidateData(input, name, directory.empty() ? directory : directory + "/",
                             findings);
    if (findings.Empty()) return;
    std::fputs(DWFInspect::FindingsText(findings).c_str(), stderr);
    throw UsageError("create --strict: " + std::to_string(findings.All().size()) +
                     " finding(s) in " + name + "; nothing written");
}

// --strict: a document with any finding of validate, warnings included, is refused before
// anything is written.
void RefuseFindings(const std::string& dataPath) {
    if (dataPath.empty()) return;
    if (dataPath == "-" || IsStream(dataPath))
        throw UsageError("create --strict reads the document twice: give it as a file");
    std::unique_ptr<std::FILE, FileCloser> file(OpenDocument(dataPath));
    DWFJson::JsonFileSource input(file.get());
    RefuseFindingsIn(input, dataPath, DirectoryOf(dataPath));
}

}  // namespace

int RunCreate(const CommandLine& line) {
    const CreateOptions options = OptionsOf(line);
    const bool toOutput = !options.outputPath.empty();
    const bool toStandardOutput = toOutput && OutputFile::IsStandardOutput(options.outputPath);
    if (toOutput) CheckOutputPath(options.outputPath);
    DWFUtil::ObjectRef<DWFEDM::EDMPackageData> tablesTree;
    if (!options.tables.empty())
        tablesTree = TreeOfTables(options.tables, TableReadOptionsOf("create", line));
    if (line.Has("strict")) {
        RefuseFindings(options.dataPath);
        if (!options.tables.empty()) {
            DWFInspect::TableReadOptions asWritten = TableReadOptionsOf("create", line);
            asWritten.asWritten = true;
            const std::string written = DocumentOfTables(options.tables, asWritten);
            DWFJson::JsonMemorySource input(written);
            RefuseFindingsIn(input, "the tables", std::string());
        }
    }
    Progress progress(line.flags.quiet, line.flags.verbose);
    CreationRun run;
    std::vector<AttachedFile> attached = FillFromDocument(options.dataPath, run.Data());
    if (tablesTree) PlintaryClient::AdoptTree(run.Data(), *tablesTree);
    const std::vector<StoredFile> stored = StoreFiles(run, attached, options.files, progress);
    progress.WritingItems(ItemCount(run.Data()));
    run.Finish();
    if (toOutput) {
        // All but the rename over OUT first, then the result: a result that cannot be
        // written fails the run with OUT as it was.
        FileMove move(run.PackagePath(), options.outputPath, [&](uint64_t done, uint64_t total) {
            if (done == 0)
                progress.Copying(toStandardOutput ? "standard output" : options.outputPath, total);
            progress.Done(done);
        });
        progress.Finish();
        if (!toStandardOutput) PrintResult(options.outputPath, stored);
        move.Commit();
        run.Keep();
        return 0;
    }
    const std::string package = LeaveInTemporaryDirectory(run.PackagePath());
    run.Keep();
    progress.Finish();
    try {
        PrintResult(package, stored);
    } catch (...) {
        // Only the result would have told where the package is.
        std::remove(package.c_str());
        throw;
    }
    return 0;
}

}  // namespace PlintaryCli
