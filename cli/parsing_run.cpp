/*
 * Holds one parser session of the component from construction to FinishParser. A package from
 * another product does not fail the constructor: its failure is stored and thrown when Data is
 * called, while EntryCopy and CopyEntry do not consult it.
 */
#include "parsing_run.h"

#include <filesystem>

namespace PlintaryCli {

namespace {

// InitParser's answer for a package that another product wrote.
const HRESULT kForeignPackage =
    DWF::DwfResult::ComCode(DWF::DwfResult::Target_Dwf_File_Format_Not_Match_GorvexWrapper);

}  // namespace

ParsingRun::ParsingRun(const std::string& package) : wrapper_(CreateObject<IGorvexWrapper>()) {
    const HRESULT hr = wrapper_->InitParser(Bstr(package).get(), data_.Out());
    if (hr == kForeignPackage) {
        foreign_ = std::make_unique<ComFailure>(FailureOf(hr));
    } else if (FAILED(hr)) {
        const ComFailure failure = FailureOf(hr);
        // A constructor that throws gets no destructor call, so the session is ended here, after
        // the failure has been taken.
        wrapper_->FinishParser();
        throw failure;
    }
}

IEDMPackageData& ParsingRun::Data() const {
    if (foreign_) throw *foreign_;
    return *data_;
}

std::string ParsingRun::EntryCopy(const std::string& entry) const {
    Bstr path;
    Check(wrapper_->GetAttachmentFile(Bstr(entry).get(), path.Out()));
    if (SysStringLen(path.get()) == 0) throw DWF::DwfError(DWF::DwfResult::File_Not_In_DWF, entry);
    return path.Utf8();
}

void ParsingRun::CopyEntry(const std::string& entry, const std::string& destination) const {
    std::error_code error;
    // With the error_code form a failed copy is reported through error, which the next line turns
    // into the message.
    std::filesystem::copy_file(EntryCopy(entry), destination,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) throw std::runtime_error("cannot write " + destination + ": " + error.message());
}

}  // namespace PlintaryCli
