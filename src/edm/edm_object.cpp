/*
 * Builds, searches, resolves, checks and writes an EDM element purely from the static table its
 * class passes to the constructor. Attributes are kept in table order, so one index serves both
 * the table and attributes_, and the loops here depend on that match. Resolving, checking and
 * writing each recurse into the list children first and then into the single slots that are
 * filled.
 */
#include "edm/edm_object.h"

#include "util/allocation.h"
#include "xml/xml_writer.h"

#include <mutex>
#include <new>
#include <unordered_map>

namespace DWFEDM {

using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFXmlFramework::XmlNamespace;
using DWFXmlObjects::XmlStringAttribute;
using DWFXmlObjects::XmlWriter;

namespace {

// What every object of a class starts from, made once per class: its element and
// attribute names and the attributes' initial texts.
struct LayoutStart {
    ObjectRef<DWFXmlFramework::XmlName> element;
    std::vector<ObjectRef<DWFXmlFramework::XmlName>> names;
    std::vector<String> initialValues;
};

// Fills the entry on the first request for a layout and returns the same entry afterwards. The key
// is the layout's address, so a layout has to outlive the objects made from it. A non-null element
// marks the entry as filled. Callers may use the reference after the lock is released, because an
// unordered_map does not move its elements when it grows and a filled entry is not changed again.
const LayoutStart& StartOf(const EDMLayout& layout) {
    static std::mutex lock;
    static auto* starts = new std::unordered_map<const EDMLayout*, LayoutStart>();  // kept for the process
    std::lock_guard<std::mutex> hold(lock);
    LayoutStart& start = (*starts)[&layout];
    if (start.element.IsNull()) {
        for (uint32_t i = 0; i < layout.attributeCount; ++i) {
            start.names.push_back(DWFXmlFramework::SharedName(layout.attributes[i].xmlName));
            start.initialValues.emplace_back(layout.attributes[i].initialValue);
        }
        start.element = DWFXmlFramework::SharedName(layout.elementName);
    }
    return start;
}

}  // namespace

EDMObject::EDMObject(const EDMLayout& layout) : layout_(&layout) {
    DWFUtil::Allocating([&] {
        const LayoutStart& start = StartOf(layout);
        SetDefaultName(start.element);
        attributes_.reserve(layout.attributeCount);
        for (uint32_t i = 0; i < layout.attributeCount; ++i) {
            attributes_.emplace_back(start.names[i], true);
            attributes_.back().SetValue(start.initialValues[i]);
        }
    });
}

// Compares names exactly, including case; if the table held a name twice, the first would win.
int EDMObject::IndexOf(std::string_view xmlName) const {
    for (uint32_t i = 0; i < layout_->attributeCount; ++i) {
        if (xmlName == layout_->attributes[i].xmlName) return static_cast<int>(i);
    }
    return -1;
}

XmlStringAttribute* EDMObject::Attribute(std::string_view xmlName) {
    const int index = IndexOf(xmlName);
    return index < 0 ? nullptr : &attributes_[index];
}

const XmlStringAttribute* EDMObject::Attribute(std::string_view xmlName) const {
    const int index = IndexOf(xmlName);
    return index < 0 ? nullptr : &attributes_[index];
}

const String& EDMObject::Get(std::string_view xmlName) const {
    // Static, so that the reference returned for an unknown name stays valid after the call.
    static const String none;
    const XmlStringAttribute* attribute = Attribute(xmlName);
    return attribute == nullptr ? none : attribute->CurrentValue();
}

bool EDMObject::Set(std::string_view xmlName, const String& value) {
    XmlStringAttribute* attribute = Attribute(xmlName);
    return attribute != nullptr && attribute->SetValue(value);
}

// When the object's own name fails, every rule but AlwaysTrue stops before the attributes and
// children are reached. Further down, each call stands to the left of && so that it runs even
// after an earlier failure: if the first of three children fails, the other two are still
// resolved, and the answer is false under AllMustResolve but true under the other rules.
bool EDMObject::ResolveNamespace(const ObjectRef<XmlNamespace>& ns) {
    const EDMNameResolution rule = layout_->resolution;
    bool resolved = XmlObject::ResolveNamespace(ns);
    if (!resolved && rule != EDMNameResolution::AlwaysTrue) return false;
    if (rule == EDMNameResolution::AllMustResolve) {
        for (XmlStringAttribute& attribute : attributes_)
            resolved = attribute.ResolveNamespace(ns) && resolved;
    }
    for (const ObjectRef<EDMObject>& child : list_)
        resolved = child->ResolveNamespace(ns) && resolved;
    for (const ObjectRef<EDMObject>& child : singles_) {
        if (!child.IsNull()) resolved = child->ResolveNamespace(ns) && resolved;
    }
    return rule == EDMNameResolution::AllMustResolve ? resolved : true;
}

bool EDMObject::IsValid() const {
    for (uint32_t i = 0; i < layout_->attributeCount; ++i) {
        if (layout_->attributes[i].checkedForValidity && !attributes_[i].IsValid()) return false;
    }
    for (const ObjectRef<EDMObject>& child : list_) {
        if (!child->IsValid()) return false;
    }
    for (const ObjectRef<EDMObject>& child : singles_) {
        if (!child.IsNull() && !child->IsValid()) return false;
    }
    return true;
}

void EDMObject::Serialize(XmlWriter& writer) const {
    Open(writer);
    for (uint32_t i = 0; i < layout_->attributeCount; ++i) {
        // With three attributes and the order {2, 0, 1}, the third attribute is written first. A
        // written order needs attributeCount entries, each below attributeCount, since they index
        // attributes_ directly.
        const uint32_t index = layout_->writtenOrder == nullptr ? i : layout_->writtenOrder[i];
        writer.WriteAttribute(attributes_[index]);
    }
    for (const ObjectRef<EDMObject>& child : list_) child->Serialize(writer);
    for (const ObjectRef<EDMObject>& child : singles_) {
        // An invalid single child is left out of the output, whereas the list children above are
        // written whatever their state.
        if (!child.IsNull() && child->IsValid()) child->Serialize(writer);
    }
    writer.WriteText(GetText());
    Close(writer);
}

// Has to choose by the same layout field as Close, so that a scoped open is matched by a scoped
// close.
void EDMObject::Open(XmlWriter& writer) const {
    if (layout_->opening == EDMOpening::WithDeclarations)
        writer.OpenObject(*this);
    else
        writer.OpenElement(GetName());
}

void EDMObject::Close(XmlWriter& writer) const {
    if (layout_->opening == EDMOpening::WithDeclarations)
        writer.CloseScoped();
    else
        writer.CloseElement();
}

}  // namespace DWFEDM
