/*
 * Registers a section with the package writer and turns its resources into archive entries under
 * the section's name. AddResource settles the entry name and asks AcceptResource, then
 * WriteResource opens the source, begins the entry, writes it and ends or abandons it. The
 * section's own descriptor takes the same path through WriteDescriptor, from Finish or at the
 * latest from the destructor. Failures are kept in lastError_. The package writer is used until
 * the destructor's last line, so it must outlive the descriptor.
 */
#include "package/section_descriptor.h"

#include "package/dwf_writer.h"
#include "util/dwf_error.h"

namespace DWFWriter {

using DWF::DwfResult;
using DWFUtil::ObjectRef;
using DWFUtil::String;

SectionDescriptor::SectionDescriptor(DwfWriter* writer, const String& type, const String& title,
                                     const String& sourceHref, const String& sourceProvider,
                                     const String& name)
    : writer_(writer),
      type_(type),
      title_(title.IsEmpty() ? name : title),
      sourceHref_(sourceHref),
      sourceProvider_(sourceProvider),
      name_(name) {
    Register();
}

SectionDescriptor::SectionDescriptor(DwfWriter* writer, const String& type, const String& title,
                                     const String& sourceHref, const String& sourceProvider)
    : writer_(writer),
      type_(type),
      title_(title),
      sourceHref_(sourceHref),
      sourceProvider_(sourceProvider) {
    // The null check only guards this call; Register then refuses a null writer by throwing.
    if (writer_ != nullptr) writer_->MakeSectionName(type_, name_);
    if (title_.IsEmpty()) title_ = name_;
    Register();
}

void SectionDescriptor::Register() {
    if (writer_ == nullptr) throw DWF::DwfError(DwfResult::Invalid_Argument_Error);
    writer_->AddSection(*this);  // a refused section shows later, when its resources are refused
    // Counted last: when the constructor throws before this, no destructor runs, so no
    // DescriptorClosed would match it.
    writer_->DescriptorOpened();
}

SectionDescriptor::~SectionDescriptor() {
    try {
        // The derived part is already destroyed here, so only this class's own Finish can run;
        // whatever a derived section adds must be finished earlier.
        SectionDescriptor::Finish();
    } catch (...) {
        // Nothing can report from here; the package is closed without this descriptor.
    }
    writer_->DescriptorClosed();
}

DWF::DwfError SectionDescriptor::Finish() {
    if (descriptorHandler_.IsNull() || descriptorWritten_) return DwfResult::Success;
    return WriteDescriptor() ? DwfResult::Success : lastError_;
}

bool SectionDescriptor::AcceptResource(const ObjectRef<ResourceHandler>&, const String&) {
    return true;
}

bool SectionDescriptor::Fail(const DWF::DwfError& error) {
    // A failure that arrives without a code becomes Failure, so that a false result never leaves
    // Success in lastError_.
    lastError_ = error.Failed() ? error : DWF::DwfError(DwfResult::Failure);
    return false;
}

bool SectionDescriptor::AddResource(const ObjectRef<ResourceHandler>& handler, String* entryName) {
    if (handler.IsNull()) return Fail(DwfResult::Invalid_Argument_Error);
    String fileName = handler->Name();
    if (fileName.IsEmpty()) {
        // Only an unnamed resource gets a made name. A given name "plan" with extension "png" in
        // section "s1" becomes "s1\plan.png".
        if (!writer_->MakeResourceName(*this, handler->Extension(), fileName))
            return Fail(DwfResult::Failure);
    } else if (!handler->Extension().IsEmpty()) {
        fileName += ".";
        fileName += handler->Extension();
    }
    const String entry = name_ + "\\" + fileName;
    if (!AcceptResource(handler, entry)) return Fail(DwfResult::Failure);
    if (!WriteResource(handler, entry)) return false;
    if (entryName != nullptr) *entryName = entry;
    return true;
}

bool SectionDescriptor::WriteResource(const ObjectRef<ResourceHandler>& handler,
                                      const String& entryName) {
    if (handler.IsNull()) return Fail(DwfResult::Invalid_Argument_Error);
    const DWF::DwfError opened = handler->Open();
    if (opened.Failed()) return Fail(opened);
    if (!writer_->BeginResource(*this, entryName, handler->Role(), handler->Mime()))
        return Fail(writer_->LastError());
    handler->SetWriter(writer_);
    if (!handler->WriteContent()) {
        // The partial entry and its listing are taken back; the writer goes on.
        writer_->AbandonResource();
        return Fail(handler->Error());
    }
    if (!writer_->EndResource()) {
        // The error is copied before the entry is abandoned, because that call goes to the same
        // writer and could replace its last error.
        const DWF::DwfError error = writer_->LastError();
        writer_->AbandonResource();
        return Fail(error);
    }
    lastError_ = DwfResult::Success;
    return true;
}

void SectionDescriptor::SetDescriptorHandler(const ObjectRef<ResourceHandler>& handler) {
    if (descriptorHandler_.IsNull()) descriptorHandler_ = handler;
}

void SectionDescriptor::DropDescriptor() {
    descriptorWritten_ = true;
    descriptorHandler_ = nullptr;
}

bool SectionDescriptor::WriteDescriptor() {
    if (descriptorHandler_.IsNull() || descriptorWritten_) return false;
    // Marked before the attempt, so a descriptor is tried once, even if writing it fails. The
    // local reference keeps the handler alive after the member is cleared.
    descriptorWritten_ = true;
    const ObjectRef<ResourceHandler> handler = descriptorHandler_;
    descriptorHandler_ = nullptr;
    return WriteResource(handler, name_ + "\\descriptor.xml");
}

uint32_t SectionDescriptor::GetResourceSize(const String& entryName) const {
    return writer_->GetResourceSize(entryName);
}

}  // namespace DWFWriter
