// plintary create: one creation run of the component, its EDM data from a JSON document
// and its stored files from the document's attachments and the command line. The document
// streams straight into the run's tree; a document with a fault leaves no package.
#include "com_client.h"
#include "command_line.h"
#include "edm_json.h"
#include "inspect/validation.h"
#include "inspect_support.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace PlintaryCli {

namespace {

const char* const kUsage = "create [--data EDM.json|-] [--attach FILE]... [-o OUT.dwf] [--strict]";

struct CreateOptions {
    std::string dataPath;  // empty: no data; "-": standard input
    std::vector<std::string> attachPaths;
    std::string outputPath;  // empty: the package stays where the component put it
};

struct StoredFile {
    std::string path;
    std::string entry;
};

CreateOptions ParseOptions(const Command& command, const Arguments& arguments) {
    const CommandLine line = ParseCommandLine(command, arguments, {{}, {"--data", "-o"}, {"--attach"}});
    return {line.Option("--data"), line.Options("--attach"), line.Option("-o")};
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A creation run of the component. Unless it is kept, its package file goes with it.
class CreationRun {
public:
    CreationRun() : wrapper_(CreateObject<IGorvexWrapper>()) {
        Text path;
        const HRESULT hr = wrapper_->InitCreator(path.Out(), data_.Out());
        path_ = path.Utf8();
        if (FAILED(hr)) {
            const ComFailure failure = FailureOf(hr);
            Discard();
            throw failure;
        }
    }
    ~CreationRun() {
        if (!kept_) Discard();
    }
    CreationRun(const CreationRun&) = delete;
    CreationRun& operator=(const CreationRun&) = delete;

    const std::string& PackagePath() const { return path_; }
    IEDMPackageData& Data() const { return *data_; }

    std::string Store(const std::string& file) {
        const Text source(file);
        Text entry;
        Check(wrapper_->AddEPlotPage(source.get(), entry.Out()));
        return entry.Utf8();
    }
    void Finish() { Check(wrapper_->FinishCreator()); }
    void Keep() { kept_ = true; }

private:
    // Closes the run, if still open, so the file is no longer written, and removes it.
    void Discard() {
        wrapper_->FinishCreator();
        if (!path_.empty()) std::remove(path_.c_str());
    }

    ComRef<IGorvexWrapper> wrapper_;
    ComRef<IEDMPackageData> data_;
    std::string path_;
    bool kept_ = false;
};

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
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(dataPath.c_str(), "rb"));
    if (!file) throw UsageError("cannot read " + dataPath + ": " + std::strerror(errno));
    DWFJson::JsonFileSource input(file.get());
    return FillPackageData(input, dataPath, DirectoryOf(dataPath), data);
}

std::vector<StoredFile> StoreFiles(CreationRun& run, const std::vector<AttachedFile>& attached,
                                   const std::vector<std::string>& attachPaths) {
    std::vector<StoredFile> stored;
    for (const AttachedFile& file : attached) {
        const std::string entry = run.Store(file.path);
        if (!file.hasResourceId) Check(file.attachment->put_universalResourceID(Text(entry).get()));
        stored.push_back({file.path, entry});
    }
    for (const std::string& path : attachPaths) stored.push_back({path, run.Store(path)});
    return stored;
}

[[noreturn]] void MoveFailed(const std::string& to) {
    throw std::runtime_error("cannot move the package to " + to + ": " + std::strerror(errno));
}

void CopyFile(const std::string& from, const std::string& to) {
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(from.c_str(), "rb"));
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(to.c_str(), "wb"));
    if (!in || !out) MoveFailed(to);
    char buffer[1 << 16];
    size_t count = 0;
    bool failed = false;
    while (!failed && (count = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
        failed = std::fwrite(buffer, 1, count, out.get()) != count;
    failed = failed || std::ferror(in.get()) != 0 || std::fclose(out.release()) != 0;
    if (failed) {
        std::remove(to.c_str());
        MoveFailed(to);
    }
}

// A rename, or a copy where the two paths lie on different file systems.
void MovePackage(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return;
    if (errno != EXDEV) MoveFailed(to);
    CopyFile(from, to);
    std::remove(from.c_str());
}

void PrintResult(const std::string& package, const std::vector<StoredFile>& stored) {
    DWFJson::JsonFileSink sink(stdout);
    DWFJson::JsonWriter writer(sink);
    writer.StartObject();
    writer.Key("package");
    writer.String(package);
    writer.Key("files");
    writer.StartArray();
    for (const StoredFile& file : stored) {
        writer.StartObject();
        writer.Key("path");
        writer.String(file.path);
        writer.Key("entry");
        writer.String(file.entry);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    FinishOutput(writer);
}

// --strict: a document with any finding of validate, warnings included, is refused before
// anything is written.
void RefuseFindings(const std::string& dataPath) {
    if (dataPath.empty()) return;
    if (dataPath == "-") throw UsageError("create --strict reads the document twice: give it as a file");
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(dataPath.c_str(), "rb"));
    if (!file) throw UsageError("cannot read " + dataPath + ": " + std::strerror(errno));
    DWFJson::JsonFileSource input(file.get());
    DWFInspect::Findings findings;
    const std::string directory = DirectoryOf(dataPath);
    Inspecting([&] { DWFInspect::ValidateData(input, dataPath, directory.empty() ? directory : directory + "/", findings); });
    if (findings.Empty()) return;
    std::fputs(DWFInspect::FindingsText(findings).c_str(), stderr);
    throw UsageError("create --strict: " + std::to_string(findings.All().size()) + " finding(s) in " + dataPath +
                     "; nothing written");
}

int RunCreate(const Arguments& given) {
    if (PrintsHelp(kCreateCommand, given)) return 0;
    Arguments arguments = given;
    const bool strict = TakeFlag(arguments, "--strict");
    const CreateOptions options = ParseOptions(kCreateCommand, arguments);
    if (strict) RefuseFindings(options.dataPath);
    CreationRun run;
    const std::vector<AttachedFile> attached = FillFromDocument(options.dataPath, run.Data());
    const std::vector<StoredFile> stored = StoreFiles(run, attached, options.attachPaths);
    run.Finish();
    const std::string package = options.outputPath.empty() ? run.PackagePath() : options.outputPath;
    if (!options.outputPath.empty()) MovePackage(run.PackagePath(), options.outputPath);
    run.Keep();
    PrintResult(package, stored);
    return 0;
}

}  // namespace

const Command kCreateCommand = {"create", kUsage, RunCreate};

}  // namespace PlintaryCli
