// A creation run of the component through its wrapper, for the tools that make packages:
// InitCreator, files stored with AddEPlotPage, FinishCreator. Unless the run is kept, its
// package file goes with it, so a run that fails leaves no package.
#pragma once

#include "client/com_objects.h"
#include "json/json_writer.h"

#include <string>
#include <vector>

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
    // Throws the failure of InitCreator, having removed whatever it made.
    CreationRun();
    ~CreationRun();
    CreationRun(const CreationRun&) = delete;
    CreationRun& operator=(const CreationRun&) = delete;

    const std::string& PackagePath() const { return path_; }
    IEDMPackageData& Data() const { return *data_; }

    // Stores the file; answers its entry.
    std::string Store(const std::string& file);
    void Finish();
    // The package stays where it is (or where the caller has moved it).
    void Keep() { kept_ = true; }

private:
    // Closes the run, if still open, so the file is no longer written, and removes it.
    void Discard();

    ComRef<IGorvexWrapper> wrapper_;
    ComRef<IEDMPackageData> data_;
    std::string path_;
    bool kept_ = false;
};

}  // namespace PlintaryClient
