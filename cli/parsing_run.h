// A parsing run of the component: the package opened with InitParser, temporary copies of
// its entries with GetAttachmentFile, and FinishParser, which deletes those copies, when
// the run ends.
#pragma once

#include "com_client.h"
#include "util/dwf_error.h"
#include "util/dwf_result.h"

#include <memory>
#include <string>

namespace PlintaryCli {

class ParsingRun {
public:
    // Opens the package. One that another product wrote stays open for its entries; any
    // other failure to open it is thrown.
    explicit ParsingRun(const std::string& package);
    ~ParsingRun() { wrapper_->FinishParser(); }
    ParsingRun(const ParsingRun&) = delete;
    ParsingRun& operator=(const ParsingRun&) = delete;

    // The package's EDM data; throws the failure of a package that another product wrote.
    IEDMPackageData& Data() const;
    // The path of a temporary copy of the entry, valid until the run ends; throws
    // File_Not_In_DWF when the package has no such entry.
    std::string EntryCopy(const std::string& entry) const;
    // Writes the entry's bytes to the file at destination, replacing what was there.
    void CopyEntry(const std::string& entry, const std::string& destination) const;

private:
    ComRef<IGorvexWrapper> wrapper_;
    ComRef<IEDMPackageData> data_;
    std::unique_ptr<ComFailure> foreign_;
};

}  // namespace PlintaryCli
