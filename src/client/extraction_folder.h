// The folder that a read run extracts a package's stored files into, made when it is
// missing (not its parents). Each file is made in it anew, never through a symbolic link:
// under a name nothing has, or, with Overwrite, under a temporary name that is renamed over
// the old file (or link) when the run keeps its files, so that a run that fails leaves the
// old one. Files of one package never take each other's names. Until the run keeps them,
// what it made is noted in TemporaryPaths and goes again when the run fails or is cut
// short, the folder too if the run made it.
#pragma once

#include "client/file_names.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace PlintaryClient {

// What is done with a name that a file in the folder has already.
enum class ExistingFiles {
    Number,     // the file gets the next free number: notes (2).txt
    Overwrite,  // the file replaces it
    Skip,       // the file is not extracted
};

class ExtractionFolder {
public:
    // Opens the folder, making it when it is missing. Throws ComFailure (File_Write_Error)
    // "cannot make PATH: reason" or "cannot write into PATH: reason".
    ExtractionFolder(const std::string& path, ExistingFiles existing);
    ~ExtractionFolder();
    ExtractionFolder(const ExtractionFolder&) = delete;
    ExtractionFolder& operator=(const ExtractionFolder&) = delete;

    // A new file for the name, under its first form that is free (or, with Overwrite, not
    // given to another file of the run); answers its descriptor and sets path, or answers
    // -1 for a file skipped with Skip. Throws OutputError.
    int Create(const std::string& name, std::string& path);

    // Every file made stays, in place of the old files it replaces. Throws OutputError.
    void Keep();

private:
    int MakeFile(const std::string& name, int& fd);
    int Replacement(const std::string& target);
    std::string Join(const std::string& name) const;

    std::string path_;
    ExistingFiles existing_;
    std::vector<std::pair<std::string, std::string>> replacing_;  // temporary name, target
    int fd_ = -1;
    int parentFd_ = -1;
    std::vector<uint64_t> noted_;
    FileNames names_;
};

}  // namespace PlintaryClient
