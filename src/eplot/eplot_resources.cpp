#include "eplot/eplot_resources.h"

#include "util/make_ref.h"
#include "xml/xml_writer.h"

namespace DWFEPlot {

using DWF::DwfResult;
using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFUtil::Vector;

namespace {
// Same order as the Privilege enumerators: PreviewPrint (1) goes with the first text, NoEmbedding
// (4) with the last. A new privilege needs its entry at the matching place in both.
const char* const kPrivileges[] = {"previewPrint", "editable", "installable", "noEmbedding"};
// Same order as the CharacterCode enumerators; GlyphIndex (3) is written as "glyphIdx".
const char* const kCharacterCodes[] = {"unicode", "symbol", "glyphIdx"};
}  // namespace

EPlotResource::EPlotResource() : EPlotResource("Resource", "EPlotResource") {}

// Derived classes hand their own names up through this constructor, so the element name and
// TypeName() are settled without a virtual call during construction.
EPlotResource::EPlotResource(const char* elementName, const char* typeName) : typeName_(typeName) {
    SetDefaultName(String(elementName));
}

bool EPlotResource::IsValid() const { return attributes_.AllValid(); }

void EPlotResource::Serialize(DWFXmlObjects::XmlWriter& writer) const {
    WriteLeafElement(writer, *this, attributes_);
}

// Here and in the setters below, Stored turns what the attribute's own setter returns into a
// DwfResult.
DwfResult::Enum EPlotResource::SetObjectId(const String& objectId) {
    return Stored(objectId_.SetValue(objectId));
}
DwfResult::Enum EPlotResource::SetRole(const String& role) { return Stored(role_.SetValue(role)); }
DwfResult::Enum EPlotResource::SetMime(const String& mime) { return Stored(mime_.SetValue(mime)); }
DwfResult::Enum EPlotResource::SetHref(const String& href) { return Stored(href_.SetValue(href)); }
DwfResult::Enum EPlotResource::SetTitle(const String& title) {
    return Stored(title_.SetValue(title));
}
DwfResult::Enum EPlotResource::SetSize(int32_t size) { return Stored(size_.SetLong(size)); }

// Sixteen numbers to match the length of transform_, with the ones at positions 0, 5, 10 and 15,
// the diagonal of the 4x4 matrix.
const char* const EPlotGraphicResource::IdentityTransform = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

EPlotGraphicResource::EPlotGraphicResource()
    : EPlotGraphicResource("GraphicResource", "EPlotGraphicResource") {}

EPlotGraphicResource::EPlotGraphicResource(const char* elementName, const char* typeName)
    : EPlotResource(elementName, typeName) {
    AddAttributes(PLINTARY_EPLOT_ATTRIBUTE_LIST(EPlotGraphicResource));
    transform_.SetValue(String(IdentityTransform));
}

// The list checks the number of values against the length it was declared with, and Assign already
// returns a DwfResult, so Stored is not needed.
DwfResult::Enum EPlotGraphicResource::SetTransform(const Vector<double>& matrix) {
    return transform_.Assign(matrix);
}
DwfResult::Enum EPlotGraphicResource::SetExtents(const Vector<double>& extents) {
    return extents_.Assign(extents);
}
DwfResult::Enum EPlotGraphicResource::SetClip(const Vector<double>& clip) {
    return clip_.Assign(clip);
}
DwfResult::Enum EPlotGraphicResource::SetAuthor(const String& author) {
    return Stored(author_.SetValue(author));
}
DwfResult::Enum EPlotGraphicResource::SetDescription(const String& description) {
    return Stored(description_.SetValue(description));
}
DwfResult::Enum EPlotGraphicResource::SetCreationTime(const String& time) {
    return Stored(creationTime_.SetValue(time));
}
DwfResult::Enum EPlotGraphicResource::SetModificationTime(const String& time) {
    return Stored(modificationTime_.SetValue(time));
}
DwfResult::Enum EPlotGraphicResource::SetOrientation(const String& orientation) {
    return Stored(orientation_.SetValue(orientation));
}
DwfResult::Enum EPlotGraphicResource::SetEffectiveResolution(int32_t resolution) {
    return Stored(effectiveResolution_.SetLong(resolution));
}
DwfResult::Enum EPlotGraphicResource::SetZOrder(int32_t zOrder) {
    return Stored(zOrder_.SetLong(zOrder));
}
DwfResult::Enum EPlotGraphicResource::SetShow(bool show) { return Stored(show_.SetBoolean(show)); }

// The numbers are parsed back from the attribute's text, which is why reading can fail even when a
// value is present.
DwfResult::Enum EPlotGraphicResource::GetTransform(Vector<double>& matrix) const {
    return transform_.Read(matrix);
}
DwfResult::Enum EPlotGraphicResource::GetExtents(Vector<double>& extents) const {
    return extents_.Read(extents);
}
DwfResult::Enum EPlotGraphicResource::GetClip(Vector<double>& clip) const {
    return clip_.Read(clip);
}

EPlotImageResource::EPlotImageResource(int32_t parentResourceIndex)
    : EPlotGraphicResource("ImageResource", "EPlotImageResource") {
    AddAttributes(PLINTARY_EPLOT_ATTRIBUTE_LIST(EPlotImageResource));
    parentResourceIndex_.SetLong(parentResourceIndex);
}

DwfResult::Enum EPlotImageResource::SetInvertColors(bool invert) {
    return Stored(invertColors_.SetBoolean(invert));
}
DwfResult::Enum EPlotImageResource::SetScanned(bool scanned) {
    return Stored(scanned_.SetBoolean(scanned));
}
DwfResult::Enum EPlotImageResource::SetOriginalExtents(const Vector<double>& extents) {
    return originalExtents_.Assign(extents);
}
DwfResult::Enum EPlotImageResource::SetColorDepth(int32_t depth) {
    return Stored(colorDepth_.SetLong(depth));
}
DwfResult::Enum EPlotImageResource::SetScannedResolution(int32_t resolution) {
    return Stored(scannedResolution_.SetLong(resolution));
}
DwfResult::Enum EPlotImageResource::GetOriginalExtents(Vector<double>& extents) const {
    return originalExtents_.Read(extents);
}

EPlotFontResource::EPlotFontResource() : EPlotResource("FontResource", "EPlotFontResource") {
    AddAttributes(PLINTARY_EPLOT_ATTRIBUTE_LIST(EPlotFontResource));
}

DwfResult::Enum EPlotFontResource::SetRequest(int32_t request) {
    return Stored(request_.SetLong(request));
}
// The number counts from PreviewPrint = 1, so Editable (2) stores the second text, "editable",
// while 0 and 5 are refused.
DwfResult::Enum EPlotFontResource::SetPrivilege(int32_t privilege) {
    return SetChoice(privilege_, privilege, PreviewPrint, kPrivileges);
}
DwfResult::Enum EPlotFontResource::SetCharacterCode(int32_t characterCode) {
    return SetChoice(characterCode_, characterCode, Unicode, kCharacterCodes);
}
DwfResult::Enum EPlotFontResource::SetCanonicalName(const String& name) {
    return Stored(canonicalName_.SetValue(name));
}
DwfResult::Enum EPlotFontResource::SetLogfontName(const String& name) {
    return Stored(logfontName_.SetValue(name));
}

EPlotResources::EPlotResources() { SetDefaultName(String("Resources")); }

bool EPlotResources::IsValid() const { return !resources_.empty(); }

// Writing in list order matters: an image's parentResourceIndex counts positions in this very
// sequence.
void EPlotResources::Serialize(DWFXmlObjects::XmlWriter& writer) const {
    writer.OpenElement(GetName());
    for (const ObjectRef<EPlotResource>& resource : resources_) resource->Serialize(writer);
    writer.WriteText(GetText());
    writer.CloseElement();
}

// Reaches the resources listed at the time of the call; Append does not resolve those added later.
bool EPlotResources::ResolveNamespace(const ObjectRef<DWFXmlFramework::XmlNamespace>& ns) {
    XmlObject::ResolveNamespace(ns);
    for (ObjectRef<EPlotResource>& resource : resources_) resource->ResolveNamespace(ns);
    return true;
}

template <class T>
ObjectRef<T> EPlotResources::Append(const ObjectRef<T>& resource) {
    // Taken before the push, so size + 1 is the 1-based place the resource is about to get: 1 in
    // an empty list, 3 after two others. Nothing is ever removed from the list, so a position
    // stays right and the raw pointer used as the key stays alive.
    positions_.insert(resource.Object(), static_cast<int32_t>(resources_.size() + 1));
    resources_.push_back(resource);
    return resource;
}

// Null is refused at the door because Serialize and ResolveNamespace dereference each entry
// without a check.
DwfResult::Enum EPlotResources::AddResource(const ObjectRef<EPlotResource>& resource) {
    if (resource.IsNull()) return DwfResult::Invalid_Argument_Error;
    Append(resource);
    return DwfResult::Success;
}

ObjectRef<EPlotResource> EPlotResources::CreateResource() {
    return Append(MakeRef<EPlotResource>());
}

ObjectRef<EPlotGraphicResource> EPlotResources::CreateGraphicResource() {
    return Append(MakeRef<EPlotGraphicResource>());
}

ObjectRef<EPlotFontResource> EPlotResources::CreateFontResource() {
    return Append(MakeRef<EPlotFontResource>());
}

// The parent is looked up before the image is appended. With the parent listed second the image
// gets 2; a parent added only afterwards leaves it at -1, since the index is not updated later.
ObjectRef<EPlotImageResource> EPlotResources::CreateImageResource(
    const ObjectRef<EPlotResource>& parent) {
    return Append(MakeRef<EPlotImageResource>(IndexOf(parent)));
}

// Looks up by address, so a different resource with the same attribute values is not found.
int32_t EPlotResources::IndexOf(const ObjectRef<EPlotResource>& resource) const {
    const auto found = positions_.find(resource.Object());
    return found == positions_.end() ? -1 : found->second;
}

}  // namespace DWFEPlot
