// The section that stores one ePlot page in a package. Its resources are written as they
// are added; the page's descriptor.xml is written when the descriptor is destroyed.
#pragma once

#include "eplot/eplot_namespace.h"
#include "eplot/eplot_page.h"
#include "eplot/eplot_resources.h"
#include "package/resource_handler.h"
#include "package/section_descriptor.h"
#include "util/dwf_result.h"
#include "util/ref_count.h"
#include "util/string.h"

namespace DWFEPlot {

class EPlotPageDescriptor : public DWFWriter::SectionDescriptor {
public:
    static const char* const SectionType;  // "com.tavro.dwf.ePlot"
    static const char* const Prefix;       // "ePlot", of the ePlot namespace in descriptor.xml

    // A section whose name the package's section manager makes.
    EPlotPageDescriptor(DWFWriter::DwfWriter* writer, const DWFUtil::String& title,
                        const DWFUtil::String& sourceHref, const DWFUtil::String& sourceProvider);
    EPlotPageDescriptor(DWFWriter::DwfWriter* writer, const DWFUtil::String& title,
                        const DWFUtil::String& sourceHref, const DWFUtil::String& sourceProvider,
                        const DWFUtil::String& sectionName);
    // Writes descriptor.xml when a page has been set, unless Finish did.
    ~EPlotPageDescriptor() override;

    // Binds the page to the ePlot namespace and writes descriptor.xml when a page has been
    // set; the first failure.
    DWF::DwfError Finish() override;

    // Keeps the page and makes it the content of the section's descriptor.xml.
    // Invalid_Argument_Error for a null page, Toolkit_Usage_Error when another page is set.
    DWF::DwfResult::Enum SetPage(const DWFUtil::ObjectRef<EPlotPage>& page);
    const DWFUtil::ObjectRef<EPlotPage>& Page() const { return page_; }

    using SectionDescriptor::AddResource;
    // Stores the handler's bytes as a resource of the section and gives the page's entry
    // for it the entry name (href), role, MIME type, title and size. Failure, with the
    // entry unchanged, when the package refuses the resource.
    DWF::DwfResult::Enum AddResource(const DWFUtil::ObjectRef<EPlotResource>& entry,
                                     const DWFUtil::ObjectRef<DWFWriter::ResourceHandler>& handler);

private:
    void Init();

    DWFUtil::ObjectRef<EPlotPage> page_;
    DWFUtil::ObjectRef<EPlotNamespace> namespace_;
    DWFUtil::String prefix_;
    bool pageBound_ = false;
};

}  // namespace DWFEPlot
