/*
 * Holds a page and its paper as XML attributes and writes them as one descriptor element. Setters
 * check a value, store it and answer with a result code; the start tag and validity both come from
 * the same attribute list. The page creates its properties, paper and resources itself, passes a
 * resolved namespace on to them, and writes them in that order after its own attributes.
 */
#include "eplot/eplot_page.h"

#include "util/make_ref.h"
#include "util/object_id.h"
#include "xml/xml_writer.h"

namespace DWFEPlot {

using DWF::DwfResult;
using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFUtil::Vector;

namespace {
// Indexed by the EPlotPaper::Units number, so the order must match that enum: 0 gives "in", 1
// gives "mm", and SetChoice refuses -1 or 2.
const char* const kUnits[] = {"in", "mm"};
const char* const kGrey = "128 128 128";
const char* const kWhite = "255 255 255";
}  // namespace

EPlotPaper::EPlotPaper() {
    SetDefaultName(String("Paper"));
    width_.SetMinimum(0.0, false, true);
    height_.SetMinimum(0.0, false, true);
    color_.SetValue(String(kWhite));
}

bool EPlotPaper::IsValid() const { return attributes_.AllValid(); }

void EPlotPaper::Serialize(DWFXmlObjects::XmlWriter& writer) const {
    WriteLeafElement(writer, *this, attributes_);
}

// Written so that NaN is refused along with the values that are not positive.
DwfResult::Enum EPlotPaper::SetWidth(double width) {
    if (!(width > 0.0)) return DwfResult::Invalid_Argument_Error;
    return Stored(width_.SetDouble(width));
}

DwfResult::Enum EPlotPaper::SetHeight(double height) {
    if (!(height > 0.0)) return DwfResult::Invalid_Argument_Error;
    return Stored(height_.SetDouble(height));
}

DwfResult::Enum EPlotPaper::SetUnits(int32_t units) {
    return SetChoice(units_, units, Inches, kUnits);
}

DwfResult::Enum EPlotPaper::SetShow(bool show) { return Stored(show_.SetBoolean(show)); }

DwfResult::Enum EPlotPaper::SetClip(const Vector<double>& clip) { return clip_.Assign(clip); }

DwfResult::Enum EPlotPaper::SetColor(const Vector<int32_t>& color) { return color_.Assign(color); }

DwfResult::Enum EPlotPaper::GetClip(Vector<double>& clip) const { return clip_.Read(clip); }

DwfResult::Enum EPlotPaper::GetColor(Vector<int32_t>& color) const { return color_.Read(color); }

const char* const EPlotPage::Version = "1.1";

EPlotPage::EPlotPage()
    : properties_(MakeRef<EPlotProperties>()),
      resources_(MakeRef<EPlotResources>()),
      paper_(MakeRef<EPlotPaper>()) {
    SetDefaultName(String("Page"));
    plotOrder_.SetDouble(1.0);
    // Version and name are the page's required attributes; filling both here lets a new page be
    // valid before any setter is called.
    version_.SetValue(String(Version));
    name_.SetValue(DWFUtil::NewObjectId(true));
    color_.SetValue(String(kGrey));
}

bool EPlotPage::IsValid() const { return attributes_.AllValid(); }

void EPlotPage::Serialize(DWFXmlObjects::XmlWriter& writer) const {
    writer.OpenObject(*this);
    attributes_.WriteTo(writer);
    if (properties_->IsValid() && !properties_->empty()) properties_->Serialize(writer);
    // An invalid paper is left out without an error: until units, width and height are set, the
    // document has no paper element, although IsValid, which checks only the page's own
    // attributes, can still be true.
    if (paper_->IsValid()) paper_->Serialize(writer);
    if (resources_->IsValid()) resources_->Serialize(writer);
    writer.WriteText(GetText());
    writer.CloseScoped();
}

bool EPlotPage::ResolveNamespace(const ObjectRef<DWFXmlFramework::XmlNamespace>& ns) {
    XmlObject::ResolveNamespace(ns);
    properties_->ResolveNamespace(ns);
    resources_->ResolveNamespace(ns);
    paper_->ResolveNamespace(ns);
    return true;
}

DwfResult::Enum EPlotPage::SetPlotOrder(double plotOrder) {
    // Unlike a paper's width or height, 0 is accepted; the negated test also refuses NaN, which
    // fails the comparison.
    if (!(plotOrder >= 0.0)) return DwfResult::Invalid_Argument_Error;
    return Stored(plotOrder_.SetDouble(plotOrder));
}

DwfResult::Enum EPlotPage::SetPageName(const String& name) { return Stored(name_.SetValue(name)); }

DwfResult::Enum EPlotPage::SetObjectId(const String& objectId) {
    return Stored(objectId_.SetValue(objectId));
}

DwfResult::Enum EPlotPage::SetColor(const Vector<int32_t>& color) { return color_.Assign(color); }

DwfResult::Enum EPlotPage::GetColor(Vector<int32_t>& color) const { return color_.Read(color); }

}  // namespace DWFEPlot
