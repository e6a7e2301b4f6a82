// The builders that turn a parsed EDM document back into the EDM model: one builder class
// per element class. Attributes present in the document replace the initial values,
// absent ones keep them; children are added in document order as their elements end;
// children that are not valid, and elements no builder expects, are dropped.
#pragma once

#include "edm/edm_model.h"
#include "xml/xml_builder.h"

namespace DWFEDM {

template <class Model>
class EDMBuilder : public DWFXmlBuilder::XmlBuilder {
public:
    explicit EDMBuilder(const DWFXmlBuilder::NameRef& name);

    void SetAttributes(const DWFXmlBuilder::ParserAttributes& attributes) override;
    void Finish() override;
    DWFXmlBuilder::ChildHandlerTable GetChildHandlers() const override;

    // The built object; empty when it is not valid.
    DWFUtil::ObjectRef<Model> GetObject() const {
        return object_->IsValid() ? object_ : DWFUtil::ObjectRef<Model>();
    }

private:
    template <class Child>
    bool Add(EDMBuilder<Child>& child);
    // A single child, kept until the element ends; of two children of one kind the later
    // one counts.
    template <class Child, int Slot>
    bool Keep(EDMBuilder<Child>& child) {
        singles_[Slot] = child.GetObject().Object();
        return true;
    }
    template <class Child>
    DWFUtil::ObjectRef<Child> Kept(int slot) const {
        return static_cast<Child*>(singles_[slot].Object());
    }
    void InstallSingles();

    DWFUtil::ObjectRef<Model> object_;
    DWFUtil::ObjectRef<EDMObject> singles_[EDMObject::MaxSingleChildren];
};

using EDMPackageDataBuilder = EDMBuilder<EDMPackageData>;

// The package data of the document element of a parsed EDM document.
DWFUtil::ObjectRef<DWFXmlBuilder::XmlBuilder> MakePackageDataBuilder();
DWFUtil::ObjectRef<EDMPackageData> BuiltPackageData(const DWFXmlBuilder::XmlBuilder& root);

}  // namespace DWFEDM
