// The common frame of the EDM element classes. Each class is described once by an
// EDMLayout (element name, attributes with their initial values, written order, how the
// element opens and how it resolves names); construction, validity, name resolution and
// writing are all driven by that description, so the classes themselves only add typed
// access to their children.
#pragma once

#include "util/dwf_result.h"
#include "util/ref_count.h"
#include "util/string.h"
#include "util/vector.h"
#include "xml/xml_name.h"
#include "xml/xml_object.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace DWFEDM {

struct EDMAttributeSpec {
    const char* xmlName;
    const char* initialValue;
    bool checkedForValidity;
};

enum class EDMOpening : uint8_t {
    WithDeclarations,  // OpenObject ... CloseScoped
    Plain,             // OpenElement(GetName()) ... CloseElement
};

enum class EDMNameResolution : uint8_t {
    OwnNameDecides,  // false only when the own name fails; children are resolved regardless
    AllMustResolve,  // own name, attributes and every child must resolve
    AlwaysTrue,      // everything is resolved and the answer is true whatever happens
};

struct EDMLayout {
    const char* elementName;
    EDMOpening opening;
    EDMNameResolution resolution;
    const EDMAttributeSpec* attributes;  // in declaration order
    uint32_t attributeCount;
    // Indices into attributes in the order they are written; null writes them in
    // declaration order.
    const uint8_t* writtenOrder;
};

class EDMObject : public DWFXmlObjects::XmlObject {
public:
    // Single children sit in slots numbered by each class in field order.
    static constexpr uint32_t MaxSingleChildren = 4;

    EDMObject(const EDMObject&) = delete;
    EDMObject& operator=(const EDMObject&) = delete;

    const EDMLayout& Layout() const { return *layout_; }

    // The attributes in declaration order.
    uint32_t AttributeCount() const { return static_cast<uint32_t>(attributes_.size()); }
    DWFXmlObjects::XmlStringAttribute& AttributeAt(uint32_t index) { return attributes_[index]; }
    const DWFXmlObjects::XmlStringAttribute& AttributeAt(uint32_t index) const {
        return attributes_[index];
    }

    // Lookup by XML attribute name; null when the class has no attribute of that name.
    DWFXmlObjects::XmlStringAttribute* Attribute(std::string_view xmlName);
    const DWFXmlObjects::XmlStringAttribute* Attribute(std::string_view xmlName) const;
    // The current value; the empty string for a name the class does not have.
    const DWFUtil::String& Get(std::string_view xmlName) const;
    // False, with nothing changed, for a name the class does not have.
    bool Set(std::string_view xmlName, const DWFUtil::String& value);

    bool ResolveNamespace(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) override;
    bool IsValid() const override;
    void Serialize(DWFXmlObjects::XmlWriter& writer) const override;

protected:
    explicit EDMObject(const EDMLayout& layout);

    template <class Child>
    DWF::DwfResult::Enum AddListChild(const DWFUtil::ObjectRef<Child>& child) {
        if (child.IsNull()) return DWF::DwfResult::Invalid_Argument_Error;
        list_.push_back(child);
        return DWF::DwfResult::Success;
    }
    uint32_t ListCount() const { return list_.size(); }
    // Null for an index past the end.
    template <class Child>
    DWFUtil::ObjectRef<Child> ListChild(uint32_t index) const {
        if (index >= list_.size()) return DWFUtil::ObjectRef<Child>();
        return static_cast<Child*>(list_[index].Object());
    }

    template <class Child>
    DWF::DwfResult::Enum SetSingleChild(uint32_t slot, const DWFUtil::ObjectRef<Child>& child) {
        if (child.IsNull()) return DWF::DwfResult::Invalid_Argument_Error;
        singles_[slot] = child;
        return DWF::DwfResult::Success;
    }
    template <class Child>
    DWFUtil::ObjectRef<Child> SingleChild(uint32_t slot) const {
        return static_cast<Child*>(singles_[slot].Object());
    }

private:
    int IndexOf(std::string_view xmlName) const;
    void Open(DWFXmlObjects::XmlWriter& writer) const;
    void Close(DWFXmlObjects::XmlWriter& writer) const;

    const EDMLayout* layout_;
    std::vector<DWFXmlObjects::XmlStringAttribute> attributes_;
    DWFUtil::Vector<DWFUtil::ObjectRef<EDMObject>> list_;
    DWFUtil::ObjectRef<EDMObject> singles_[MaxSingleChildren];
};

}  // namespace DWFEDM
