// One section being written: its type, name, title and source, registered with the
// package's section manager; it turns each resource into an archive entry inside the
// section's folder and writes the section's own descriptor.xml.
#pragma once

#include "package/resource_handler.h"
#include "util/dwf_error.h"
#include "util/dwf_result.h"
#include "util/ref_count.h"
#include "util/string.h"

#include <cstdint>

namespace DWFWriter {

class DwfWriter;

class SectionDescriptor {
public:
    // A section with the given name; an empty title becomes the name.
    SectionDescriptor(DwfWriter* writer, const DWFUtil::String& type, const DWFUtil::String& title,
                      const DWFUtil::String& sourceHref, const DWFUtil::String& sourceProvider,
                      const DWFUtil::String& name);
    // A section whose name the section manager makes from the type.
    SectionDescriptor(DwfWriter* writer, const DWFUtil::String& type, const DWFUtil::String& title,
                      const DWFUtil::String& sourceHref, const DWFUtil::String& sourceProvider);
    // Writes what the section still owes the package, if its owner did not Finish it;
    // a destructor cannot report, so owners that care call Finish.
    virtual ~SectionDescriptor();

    SectionDescriptor(const SectionDescriptor&) = delete;
    SectionDescriptor& operator=(const SectionDescriptor&) = delete;

    // Called before each resource is written; true lets it through.
    virtual bool AcceptResource(const DWFUtil::ObjectRef<ResourceHandler>& handler,
                                const DWFUtil::String& entryName);

    // Names the resource (section name, "\", file name) and writes it; the entry name goes
    // to entryName on success.
    bool AddResource(const DWFUtil::ObjectRef<ResourceHandler>& handler,
                     DWFUtil::String* entryName = nullptr);
    bool WriteResource(const DWFUtil::ObjectRef<ResourceHandler>& handler,
                       const DWFUtil::String& entryName);

    // Only the first handler set is kept.
    void SetDescriptorHandler(const DWFUtil::ObjectRef<ResourceHandler>& handler);
    // Gives up the descriptor.xml not written yet: for a derived section's destructor,
    // whose handler writes from members that go before this base's destructor runs.
    void DropDescriptor();
    // Writes descriptor.xml once; false without a handler or the second time.
    bool WriteDescriptor();
    // Writes what the section still owes the package (here its descriptor.xml) and
    // answers the first failure: Success when nothing was owed or everything was
    // written. Sections that owe more add it.
    virtual DWF::DwfError Finish();

    uint32_t GetResourceSize(const DWFUtil::String& entryName) const;

    const DWFUtil::String& Type() const { return type_; }
    const DWFUtil::String& Title() const { return title_; }
    const DWFUtil::String& Name() const { return name_; }
    const DWFUtil::String& SourceHref() const { return sourceHref_; }
    const DWFUtil::String& SourceProvider() const { return sourceProvider_; }
    const DWFUtil::String& SourceObjectId() const { return sourceObjectId_; }
    void SetSourceObjectId(const DWFUtil::String& objectId) { sourceObjectId_ = objectId; }
    DwfWriter* Writer() const { return writer_; }

    // Why the last AddResource, WriteResource or WriteDescriptor failed.
    const DWF::DwfError& LastError() const { return lastError_; }

private:
    void Register();
    bool Fail(const DWF::DwfError& error);

    DWFUtil::ObjectRef<ResourceHandler> descriptorHandler_;
    DwfWriter* writer_;
    DWFUtil::String type_;
    DWFUtil::String title_;
    DWFUtil::String sourceHref_;
    DWFUtil::String sourceProvider_;
    DWFUtil::String sourceObjectId_;
    DWFUtil::String name_;
    bool descriptorWritten_ = false;
    DWF::DwfError lastError_;
};

}  // namespace DWFWriter
