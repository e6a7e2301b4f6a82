// The EDM section of a package: the folder "TavroEDM" holding the client's stored files,
// the EDM document (EDMdata.xml) and the section's descriptor.xml, which lists both. The
// package's section manager is an ePlot section manager that also makes this section.
#pragma once

#include "edm/edm_model.h"
#include "eplot/eplot_page_descriptor.h"
#include "eplot/eplot_properties.h"
#include "eplot/eplot_resources.h"
#include "eplot/eplot_section_manager.h"
#include "package/resource_handler.h"
#include "package/section_descriptor.h"
#include "util/ref_count.h"
#include "util/string.h"
#include "xml/xml_name.h"
#include "xml/xml_object.h"

#include <memory>

namespace DWFEDM {

// The vocabulary of the EDM schema, "DWF-TavroEDM:0.3".
class EDMNamespace : public DWFXmlFramework::XmlNamespace {
public:
    EDMNamespace();
};

// The root of the EDM section's descriptor.xml, element "Package".
class EDMSectionPage : public DWFXmlObjects::XmlObject {
public:
    EDMSectionPage();

    bool IsValid() const override { return version_.IsValid(); }
    void Serialize(DWFXmlObjects::XmlWriter& writer) const override;
    bool ResolveNamespace(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) override;

    DWFEPlot::EPlotProperties& Properties() const { return *properties_; }
    DWFEPlot::EPlotResources& Resources() const { return *resources_; }

private:
    DWFXmlObjects::XmlStringAttribute version_{"version", true};
    DWFUtil::ObjectRef<DWFEPlot::EPlotProperties> properties_;
    DWFUtil::ObjectRef<DWFEPlot::EPlotResources> resources_;
};

// Writes an EDM tree, which it keeps alive, as a named resource.
class EDMDocumentResourceHandler : public DWFWriter::ResourceHandler {
public:
    EDMDocumentResourceHandler(const DWFUtil::ObjectRef<EDMPackageData>& data,
                               const DWFUtil::String& name, const DWFUtil::String& extension,
                               const DWFUtil::String& role, const DWFUtil::String& mime);
    // False, with File_Write_Error as Error(), when the entry did not take all of it.
    bool WriteContent() override;

private:
    DWFUtil::ObjectRef<EDMPackageData> data_;
};

class EDMSectionDescriptor : public DWFWriter::SectionDescriptor {
public:
    static const char* const SectionName;  // "TavroEDM": type, title, source and folder

    EDMSectionDescriptor(DWFWriter::DwfWriter* writer, const DWFUtil::String& sourceProvider);
    // Writes the EDM document and the section's descriptor.xml, unless Finish did.
    ~EDMSectionDescriptor() override;

    // Writes the EDM document (the data as it is now) and the section's descriptor.xml,
    // once; the first failure, such as File_Write_Error or ZipLib_Error when the document
    // does not fit in an entry. A section whose document failed still writes its
    // descriptor, so that the package stays a readable archive.
    DWF::DwfError Finish() override;

    // The root of the EDM document; what it holds when the section is destroyed is written.
    DWF::DwfResult::Enum SetData(const DWFUtil::ObjectRef<EDMPackageData>& data);

    // Stores a file as a resource of the section and lists it in descriptor.xml; answers
    // the entry name. A file that is not stored (LastError() tells why) is not listed and
    // gives the empty name.
    DWFUtil::String AddFile(const DWFUtil::String& path, const DWFUtil::String& role,
                            const DWFUtil::String& title, const DWFUtil::String& objectId,
                            const DWFUtil::String& mime);

    const EDMSectionPage& Page() const { return *page_; }

private:
    DWF::DwfError WriteDocument();

    DWFUtil::ObjectRef<EDMPackageData> data_;
    DWFUtil::ObjectRef<EDMNamespace> namespace_;
    DWFUtil::ObjectRef<EDMSectionPage> page_;
    DWFUtil::String prefix_;
    bool finished_ = false;
};

class EDMSectionManager : public DWFEPlot::EPlotSectionManager {
public:
    using EPlotSectionManager::EPlotSectionManager;

    // The package's EDM section; a second one is not recorded, so its resources are refused.
    std::unique_ptr<EDMSectionDescriptor> CreateEDMSection(DWFWriter::DwfWriter* writer,
                                                           const DWFUtil::String& sourceProvider);
    // An ePlot page section with a generated name, provided by the source product.
    std::unique_ptr<DWFEPlot::EPlotPageDescriptor> CreateEDMPage(
        DWFWriter::DwfWriter* writer, const DWFUtil::String& title,
        const DWFUtil::String& sourceHref, const DWFUtil::String& sourceObjectId);
};

}  // namespace DWFEDM
