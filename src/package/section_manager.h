// What the package writer and the section descriptors ask of a section kind: names for
// sections and resources, the records that become the manifest, and the manifest's text.
#pragma once

#include "platform/com.h"
#include "util/string.h"

namespace DWFWriter {

class SectionDescriptor;

class SectionManager {
public:
    virtual bool MakeSectionName(const DWFUtil::String& type, DWFUtil::String& name) = 0;
    virtual bool AddSection(SectionDescriptor& section) = 0;
    virtual bool AddInterface(const DWFUtil::String& objectId, const DWFUtil::String& name,
                              const DWFUtil::String& href) = 0;
    virtual bool AddProperty(const DWFUtil::String& name, const DWFUtil::String& value) = 0;
    virtual bool AddProperty(const DWFUtil::String& name, const VARIANT& value) = 0;
    virtual bool GetSectionSource(const DWFUtil::String& sectionName, DWFUtil::String& sourceHref,
                                  DWFUtil::String& title) = 0;
    // An empty title matches any section.
    virtual bool FindSectionBySource(const DWFUtil::String& sourceHref,
                                     const DWFUtil::String& title, DWFUtil::String& provider,
                                     DWFUtil::String& sectionName) = 0;
    virtual bool AddDependency(SectionDescriptor& dependent, SectionDescriptor& dependedOn) = 0;
    virtual bool MakeResourceName(SectionDescriptor& section, const DWFUtil::String& extension,
                                  DWFUtil::String& name) = 0;
    virtual bool RegisterResource(SectionDescriptor& section, const DWFUtil::String& entryName,
                                  const DWFUtil::String& role, const DWFUtil::String& mime) = 0;
    virtual DWFUtil::String GetManifestText() = 0;
    // Takes back a RegisterResource whose entry never made it into the archive.
    virtual bool UnregisterResource(SectionDescriptor& section,
                                    const DWFUtil::String& entryName) = 0;

protected:
    // Managers are owned as their concrete kinds, never deleted through this interface, so
    // the destructor takes no slot ahead of the operations above.
    ~SectionManager() = default;
};

}  // namespace DWFWriter
