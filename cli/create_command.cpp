// plintary create: one creation run of the component, its EDM data from a JSON document
// and its stored files from the document's attachments and the command line.
#include "com_client.h"
#include "command_line.h"
#include "edm_json.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

namespace PlintaryCli {

namespace {

const char* const kUsage = "create [--data EDM.json|-] [--attach FILE]... [-o OUT.dwf]";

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

// nlohmann's messages start with their own tag, "[json.exception.parse_error.101] ".
std::string WithoutTag(const std::string& message) {
    const size_t end = message.find("] ");
    return message.compare(0, 1, "[") == 0 && end != std::string::npos ? message.substr(end + 2) : message;
}

Json ParseDocument(std::istream& in, const std::string& name) {
    try {
        return Json::parse(in);
    } catch (const Json::parse_error& e) {
        throw UsageError(name + ": " + WithoutTag(e.what()));
    }
}

Json ReadDocument(const std::string& path) {
    if (path.empty()) return Json::object();
    if (path == "-") return ParseDocument(std::cin, "standard input");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError("cannot read " + path + ": " + std::strerror(errno));
    return ParseDocument(in, path);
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

// Finds the faults of the document before any package file exists: a package data object
// made on its own belongs to no package.
void CheckDocument(const Json& document, const std::string& baseDirectory) {
    const ComRef<IEDMPackageData> detached = CreateObject<IEDMPackageData>();
    FillPackageData(document, *detached, baseDirectory);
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
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in || !out) MoveFailed(to);
    out << in.rdbuf();
    out.close();
    if (!in || !out) {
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
    Json files = Json::array();
    for (const StoredFile& file : stored) files.push_back({{"path", file.path}, {"entry", file.entry}});
    const Json result = {{"package", package}, {"files", files}};
    std::cout << result.dump(2, ' ', false, Json::error_handler_t::replace) << std::endl;
}

int RunCreate(const Arguments& arguments) {
    if (PrintsHelp(kCreateCommand, arguments)) return 0;
    const CreateOptions options = ParseOptions(kCreateCommand, arguments);
    const Json document = ReadDocument(options.dataPath);
    const std::string baseDirectory = options.dataPath == "-" ? std::string() : DirectoryOf(options.dataPath);
    CheckDocument(document, baseDirectory);

    CreationRun run;
    const std::vector<AttachedFile> attached = FillPackageData(document, run.Data(), baseDirectory);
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
