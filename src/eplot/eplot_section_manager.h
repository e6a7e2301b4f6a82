// The section manager of every package written here: it names sections and resources,
// records them while they are written, turns the records into manifest.xml when the
// package is closed, and makes ePlot page sections.
#pragma once

#include "eplot/eplot_page_descriptor.h"
#include "manifest/manifest.h"
#include "package/dwf_writer.h"
#include "package/section_descriptor.h"
#include "package/section_manager.h"
#include "platform/com.h"
#include "util/map.h"
#include "util/ref_count.h"
#include "util/string.h"
#include "util/vector.h"

#include <cstdint>
#include <memory>

namespace DWFEPlot {

class EPlotSectionManager : public DWFWriter::SectionManager {
public:
    // The product values become package properties of the manifest.
    EPlotSectionManager(const DWFUtil::String& sourceProductVendor,
                        const DWFUtil::String& sourceProductName,
                        const DWFUtil::String& sourceProductVersion,
                        const DWFUtil::String& dwfProductVendor,
                        const DWFUtil::String& dwfProductVersion);
    virtual ~EPlotSectionManager();
    EPlotSectionManager(const EPlotSectionManager&) = delete;
    EPlotSectionManager& operator=(const EPlotSectionManager&) = delete;

    // type, "_" and a new compact identifier.
    bool MakeSectionName(const DWFUtil::String& type, DWFUtil::String& name) override;
    // False for an empty name or one already recorded.
    bool AddSection(DWFWriter::SectionDescriptor& section) override;
    bool AddInterface(const DWFUtil::String& objectId, const DWFUtil::String& name,
                      const DWFUtil::String& href) override;
    bool AddProperty(const DWFUtil::String& name, const DWFUtil::String& value) override;
    bool AddProperty(const DWFUtil::String& name, const VARIANT& value) override;
    bool GetSectionSource(const DWFUtil::String& sectionName, DWFUtil::String& sourceHref,
                          DWFUtil::String& title) override;
    // The first match in the order of the section names.
    bool FindSectionBySource(const DWFUtil::String& sourceHref, const DWFUtil::String& title,
                             DWFUtil::String& provider, DWFUtil::String& sectionName) override;
    bool AddDependency(DWFWriter::SectionDescriptor& dependent,
                       DWFWriter::SectionDescriptor& dependedOn) override;
    // A new compact identifier, then "." and the extension unless that is empty.
    bool MakeResourceName(DWFWriter::SectionDescriptor& section, const DWFUtil::String& extension,
                          DWFUtil::String& name) override;
    bool RegisterResource(DWFWriter::SectionDescriptor& section, const DWFUtil::String& entryName,
                          const DWFUtil::String& role, const DWFUtil::String& mime) override;
    // The manifest of the sections recorded so far, with the package properties appended to
    // those added before. The section records are used up: a second call lists no sections.
    DWFUtil::String GetManifestText() override;
    // Removes the section's last table-of-contents resource with that entry name.
    bool UnregisterResource(DWFWriter::SectionDescriptor& section,
                            const DWFUtil::String& entryName) override;

    // A new page section (named by the manager when sectionName is empty) whose page has
    // the title as its name; destroying it writes the page's descriptor.xml.
    std::unique_ptr<EPlotPageDescriptor> CreatePage(DWFWriter::DwfWriter* writer,
                                                    const DWFUtil::String& title,
                                                    const DWFUtil::String& sourceHref,
                                                    const DWFUtil::String& sourceProvider,
                                                    const DWFUtil::String& sourceObjectId,
                                                    const DWFUtil::String& sectionName);

    const DWFUtil::String& SourceProductVendor() const { return sourceProductVendor_; }
    const DWFUtil::String& SourceProductName() const { return sourceProductName_; }
    const DWFUtil::String& SourceProductVersion() const { return sourceProductVersion_; }
    const DWFUtil::String& DwfProductVendor() const { return dwfProductVendor_; }
    const DWFUtil::String& DwfProductVersion() const { return dwfProductVersion_; }

private:
    struct SectionRecord {
        int32_t index = 0;
        DWFUtil::ObjectRef<DWFManifest::Dependencies> dependencies;
        DWFUtil::ObjectRef<DWFManifest::Section> section;
        // Only compared: a second descriptor under a recorded name is not this section.
        const DWFWriter::SectionDescriptor* descriptor = nullptr;
    };

    // The record of this very descriptor; null when it was not recorded.
    SectionRecord* RecordOf(const DWFWriter::SectionDescriptor& section);
    void RefreshSource(const DWFWriter::SectionDescriptor& section);
    void AddPackageProperties();

    DWFUtil::String sourceProductVendor_;
    DWFUtil::String sourceProductName_;
    DWFUtil::String sourceProductVersion_;
    DWFUtil::String dwfProductVendor_;
    DWFUtil::String dwfProductVersion_;
    DWFUtil::Map<DWFUtil::String, SectionRecord> sections_;
    DWFUtil::Vector<DWFUtil::String> sectionOrder_;
    DWFUtil::ObjectRef<DWFManifest::Interfaces> interfaces_;
    DWFUtil::ObjectRef<DWFManifest::Properties> properties_;
    int32_t sectionCounter_ = 0;
};

}  // namespace DWFEPlot
