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

    bool IsValid() const override;
    void Serialize(DWFXmlObjects::XmlWriter& writer) const override;
    AttributeList Attributes() const;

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
    DWFXmlObjects::XmlBooleanAttribute show_{"show"};
    DWFXmlObjects::XmlStringAttribute units_{"units", true};
    DWFXmlObjects::XmlConstrainedDoubleAttribute width_{"width", true};
    DWFXmlObjects::XmlConstrainedDoubleAttribute height_{"height", true};
    FixedLengthDoubleList clip_{"clip", 4, ItemSign::NonNegative};
    FixedLengthLongList color_{"color", 3};
};

class EPlotPage : public DWFXmlObjects::XmlObject {
public:
    static const char* const Version;  // "1.1"

    // Version 1.1, plot order 1, grey, a new compact identifier as name, and new empty
    // properties, resources and paper.
    EPlotPage();

    bool IsValid() const override;
    // The whole descriptor document; the page's own prefix mappings are declared on it.
    void Serialize(DWFXmlObjects::XmlWriter& writer) const override;
    // Resolves its own name, then the properties, resources and paper; always true.
    bool ResolveNamespace(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) override;
    AttributeList Attributes() const;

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
    DWFXmlObjects::XmlDoubleAttribute plotOrder_{"plotOrder"};
    DWFXmlObjects::XmlStringAttribute version_{"version", true};
    DWFXmlObjects::XmlStringAttribute name_{"name", true};
    DWFXmlObjects::XmlStringAttribute objectId_{"objectId"};
    FixedLengthLongList color_{"color", 3};
    DWFUtil::ObjectRef<EPlotProperties> properties_;
    DWFUtil::ObjectRef<EPlotResources> resources_;
    DWFUtil::ObjectRef<EPlotPaper> paper_;
};

}  // namespace DWFEPlot
