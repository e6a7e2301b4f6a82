// A creation run of the component, for the tools that make packages: either the module's
// run through its wrapper (InitCreator, files stored with AddEPlotPage, FinishCreator) or
// a run of the engine's own, which takes the same steps without the wrapper's lock. Both
// fill the tree through the same data objects and fail with the same codes and texts.
// Unless the run is kept, its package file goes with it, so a run that fails leaves no
// package.
#pragma once

#include "client/com_objects.h"
#include "json/edm_json_service.h"
#include "json/json_writer.h"

#include <memory>
#include <string>
#include <vector>

namespace DWFAutomation {
struct EngineRun;
}

namespace PlintaryClient {

// A file a run stored: the path it was read from and its entry in the package.
struct StoredFile {
    std::string path;
    std::string entry;
};

// The result of a creation, as create prints it and the C entry hands it out:
// {"package": PACKAGE, "files": [{"path": PATH, "entry": ENTRY}, ...]}.
void WriteCreationResult(DWFJson::JsonWriter& writer, const std::string& package,
                         const std::vector<StoredFile>& stored);

class CreationRun {
public:
    // Whose run it is: the module's, which one wrapper at a time owns, so that runs on
    // other threads wait for this one to end; or one of its own, which goes side by side
    // with any other run of the process.
    enum class Route { ModuleWrapper, OwnRun };

    // Throws the failure of InitCreator, having removed whatever it made.
    explicit CreationRun(Route route = Route::ModuleWrapper);
    ~CreationRun();
    CreationRun(const CreationRun&) = delete;
    CreationRun& operator=(const CreationRun&) = delete;

    const std::string& PackagePath() const { return path_; }
    IEDMPackageData& Data() const { return *data_; }

    // Stores the file; answers its entry.
    std::string Store(const std::string& file);
    // Completes the attachment from the file stored under entry, as CompleteAttachment
    // (edm_json_client.h) does in the module's run.
    void Complete(IEDMAttachment& attachment, const std::string& path, const std::string& entry,
                  const DWFJson::EDMAttachmentGiven& given = DWFJson::EDMAttachmentGiven());
    void Finish();
    // The package stays where it is (or where the caller has moved it).
    void Keep() { kept_ = true; }

private:
    // Closes the run, if still open, so the file is no longer written, and removes it.
    void Discard();

    ComRef<IGorvexWrapper> wrapper_;                 // the module's run
    std::unique_ptr<DWFAutomation::EngineRun> own_;  // else the run's own
    ComRef<IEDMPackageData> data_;
    std::string path_;
    bool kept_ = false;
};

}  // namespace PlintaryClient
