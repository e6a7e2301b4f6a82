// The frame shared by the manifest's element classes: how an element is written and bound,
// and the list of items that the collection elements hold.
#pragma once

#include "util/ref_count.h"
#include "util/vector.h"
#include "xml/xml_name.h"
#include "xml/xml_object.h"
#include "xml/xml_writer.h"

#include <cstdint>

namespace DWFManifest {

class ManifestElement : public DWFXmlObjects::XmlObject {
public:
    ManifestElement(const ManifestElement&) = delete;
    ManifestElement& operator=(const ManifestElement&) = delete;

    // Start tag, content, text, end tag.
    void Serialize(DWFXmlObjects::XmlWriter& writer) const override;
    // The element's own name, then whatever its content binds. Everything is bound even
    // when a part fails; the answer is false when any part failed.
    bool ResolveNamespace(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) override;

protected:
    // The name is shared by every element of the class.
    explicit ManifestElement(const char* elementName);

    // Attributes, then children.
    virtual void WriteContent(DWFXmlObjects::XmlWriter& writer) const = 0;
    virtual bool ResolveContent(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) = 0;
};

template <class Element>
bool PresentAndValid(const DWFUtil::ObjectRef<Element>& element) {
    return !element.IsNull() && element->IsValid();
}

template <class Element>
void SerializeIfPresent(const DWFUtil::ObjectRef<Element>& element,
                        DWFXmlObjects::XmlWriter& writer) {
    if (!element.IsNull()) element->Serialize(writer);
}

// True for an absent element.
template <class Element>
bool ResolveIfPresent(const DWFUtil::ObjectRef<Element>& element,
                      const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) {
    return element.IsNull() || element->ResolveNamespace(ns);
}

// An element whose children are items of one class, kept and written in the order added.
template <class Item>
class ElementList : public ManifestElement {
public:
    uint32_t Count() const { return items_.size(); }
    const DWFUtil::Vector<DWFUtil::ObjectRef<Item>>& Items() const { return items_; }

protected:
    using ManifestElement::ManifestElement;

    void Append(const DWFUtil::ObjectRef<Item>& item) { items_.push_back(item); }

    bool ItemsValid() const {
        for (const DWFUtil::ObjectRef<Item>& item : items_) {
            if (!PresentAndValid(item)) return false;
        }
        return true;
    }

    void WriteContent(DWFXmlObjects::XmlWriter& writer) const override {
        for (const DWFUtil::ObjectRef<Item>& item : items_) item->Serialize(writer);
    }

    bool ResolveContent(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) override {
        bool resolved = true;
        for (const DWFUtil::ObjectRef<Item>& item : items_)
            resolved = item->ResolveNamespace(ns) && resolved;
        return resolved;
    }

private:
    DWFUtil::Vector<DWFUtil::ObjectRef<Item>> items_;
};

}  // namespace DWFManifest
