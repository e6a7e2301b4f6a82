// One plotted page: its paper, its resources and properties, and the page descriptor
// document (descriptor.xml) it writes.
#pragma once

#include "eplot/element_attributes.h"
#include "eplot/eplot_properties.h"
#include "eplot/eplot_resources.h"
#include "util/dwf_result.h"
#include "util/ref_count.h"
#include "util/string.h"
#include "util/vector.h"
#include "xml/typed_attributes.h"
#include "xml/xml_object.h"

#include <cstdint>

namespace DWFEPlot {

class EPlotPaper : public DWFXmlObjects::XmlObject {
public:
    // The numbers of SetUnits.
    enum Units : int32_t { Inches = 0, Millimetres = 1 };

    // White, with no size or units yet, which leaves it invalid.
    EPlotPaper();
    EPlotPaper(const EPlotPaper&) = delete;
    EPlotPaper& operator=(const EPlotPaper&) = delete;

    bool IsValid() const override;
    void Serialize(DWFXmlObjects::XmlWriter& writer) const override;
    const AttributeList& Attributes() const { return attributes_; }

    // Invalid_Argument_Error unless the value is greater than 0.
    DWF::DwfResult::Enum SetWidth(double width);
    DWF::DwfResult::Enum SetHeight(double height);
    // A Units number, else Invalid_Argument_Error.
    DWF::DwfResult::Enum SetUnits(int32_t units);
    DWF::DwfResult::Enum SetShow(bool show);
    // Exactly 4 values, else Invalid_Argument_Error.
    DWF::DwfResult::Enum SetClip(const DWFUtil::Vector<double>& clip);
    // Exactly 3 values, else Invalid_Argument_Error.
    DWF::DwfResult::Enum SetColor(const DWFUtil::Vector<int32_t>& color);

    // Undefined when not set, Internal_Error when the text does not parse.
    DWF::DwfResult::Enum GetClip(DWFUtil::Vector<double>& clip) const;
    DWF::DwfResult::Enum GetColor(DWFUtil::Vector<int32_t>& color) const;

private:
    PLINTARY_EPLOT_DECLARE_ATTRIBUTES(EPlotPaper)
    AttributeList attributes_ PLINTARY_EPLOT_ATTRIBUTE_LIST(EPlotPaper);
};

class EPlotPage : public DWFXmlObjects::XmlObject {
public:
    static const char* const Version;  // "1.1"

    // Version 1.1, plot order 1, grey, a new compact identifier as name, and new empty
    // properties, resources and paper.
    EPlotPage();
    EPlotPage(const EPlotPage&) = delete;
    EPlotPage& operator=(const EPlotPage&) = delete;

    bool IsValid() const override;
    // The whole descriptor document; the page's own prefix mappings are declared on it.
    void Serialize(DWFXmlObjects::XmlWriter& writer) const override;
    // Resolves its own name, then the properties, resources and paper; always true.
    bool ResolveNamespace(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) override;
    const AttributeList& Attributes() const { return attributes_; }

    // Invalid_Argument_Error for a negative value.
    DWF::DwfResult::Enum SetPlotOrder(double plotOrder);
    DWF::DwfResult::Enum SetPageName(const DWFUtil::String& name);
    DWF::DwfResult::Enum SetObjectId(const DWFUtil::String& objectId);
    // Exactly 3 values, else Invalid_Argument_Error.
    DWF::DwfResult::Enum SetColor(const DWFUtil::Vector<int32_t>& color);

    // Undefined when not set, Internal_Error when the text does not parse.
    DWF::DwfResult::Enum GetColor(DWFUtil::Vector<int32_t>& color) const;
    const DWFUtil::String& PageName() const { return name_.CurrentValue(); }

    EPlotProperties& Properties() const { return *properties_; }
    EPlotResources& Resources() const { return *resources_; }
    EPlotPaper& Paper() const { return *paper_; }

private:
    PLINTARY_EPLOT_DECLARE_ATTRIBUTES(EPlotPage)
    AttributeList attributes_ PLINTARY_EPLOT_ATTRIBUTE_LIST(EPlotPage);
    DWFUtil::ObjectRef<EPlotProperties> properties_;
    DWFUtil::ObjectRef<EPlotResources> resources_;
    DWFUtil::ObjectRef<EPlotPaper> paper_;
};

}  // namespace DWFEPlot
