#include "eplot/eplot_page_descriptor.h"

#include "eplot/resource_roles.h"
#include "eplot/xml_object_resource_handler.h"
#include "util/make_ref.h"

#include <cstdint>
#include <limits>

namespace DWFEPlot {

using DWF::DwfResult;
using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;

const char* const EPlotPageDescriptor::SectionType = "com.tavro.dwf.ePlot";
const char* const EPlotPageDescriptor::Prefix = "ePlot";

EPlotPageDescriptor::EPlotPageDescriptor(DWFWriter::DwfWriter* writer, const String& title,
                                         const String& sourceHref, const String& sourceProvider)
    : SectionDescriptor(writer, String(SectionType), title, sourceHref, sourceProvider) {
    Init();
}

EPlotPageDescriptor::EPlotPageDescriptor(DWFWriter::DwfWriter* writer, const String& title,
                                         const String& sourceHref, const String& sourceProvider,
                                         const String& sectionName)
    : SectionDescriptor(writer, String(SectionType), title, sourceHref, sourceProvider,
                        sectionName) {
    Init();
}

void EPlotPageDescriptor::Init() {
    namespace_ = MakeRef<EPlotNamespace>();
    prefix_ = String(Prefix);
}

// Nothing can report from here. The descriptor is written even when binding the names
// failed: once this body is done the page may be gone, so the base destructor must find
// nothing left to write.
EPlotPageDescriptor::~EPlotPageDescriptor() {
    try {
        Finish();
    } catch (...) {
        // A destructor cannot report; owners that care call Finish.
    }
}

DWF::DwfError EPlotPageDescriptor::Finish() {
    if (page_.IsNull()) return DwfResult::Success;
    if (!pageBound_) {
        page_->SetNamespace(namespace_, prefix_);
        pageBound_ = true;
    }
    return SectionDescriptor::Finish();
}

DwfResult::Enum EPlotPageDescriptor::SetPage(const ObjectRef<EPlotPage>& page) {
    if (page.IsNull()) return DwfResult::Invalid_Argument_Error;
    if (page == page_) return DwfResult::Success;
    // The descriptor handler, once set, stays; it must keep writing the page it was made on.
    if (!page_.IsNull()) return DwfResult::Toolkit_Usage_Error;
    SetDescriptorHandler(MakeRef<XmlObjectResourceHandler>(*page, EPlotRole::Descriptor.Text()));
    page_ = page;
    return DwfResult::Success;
}

DwfResult::Enum EPlotPageDescriptor::AddResource(
    const ObjectRef<EPlotResource>& entry, const ObjectRef<DWFWriter::ResourceHandler>& handler) {
    if (entry.IsNull() || handler.IsNull()) return DwfResult::Invalid_Argument_Error;
    String entryName;
    if (!SectionDescriptor::AddResource(handler, &entryName)) return DwfResult::Failure;
    entry->SetHref(entryName);
    entry->SetRole(handler->Role());
    entry->SetMime(handler->Mime());
    entry->SetTitle(handler->Title());
    // The "size" attribute holds 32 signed bits; a larger entry keeps it unset.
    const uint32_t size = GetResourceSize(entryName);
    if (size <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        entry->SetSize(static_cast<int32_t>(size));
    }
    return DwfResult::Success;
}

}  // namespace DWFEPlot
