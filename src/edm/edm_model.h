// The EDM data model: the thirteen element classes of the EDM document, rooted at
// EDMPackageData. Attributes are reached by their XML names (EDMObject::Attribute, Get,
// Set) or enumerated in declaration order (AttributeCount, AttributeAt); every attribute
// carries its initial value from construction on. Lists keep insertion order; add and set
// operations refuse null handles with Invalid_Argument_Error. Child indices are 0-based.
#pragma once

#include "edm/edm_object.h"

namespace DWFEDM {

class EDMAlternateIdentifier : public EDMObject {
public:
    EDMAlternateIdentifier();
};

class EDMAlternateIdentifiers : public EDMObject {
public:
    EDMAlternateIdentifiers();

    DWF::DwfResult::Enum AddAlternateIdentifier(
        const DWFUtil::ObjectRef<EDMAlternateIdentifier>& child) {
        return AddListChild(child);
    }
    uint32_t GetAlternateIdentifierCount() const { return ListCount(); }
    DWFUtil::ObjectRef<EDMAlternateIdentifier> GetAlternateIdentifier(uint32_t index) const {
        return ListChild<EDMAlternateIdentifier>(index);
    }
};

class EDMOtherAttribute : public EDMObject {
public:
    EDMOtherAttribute();
};

class EDMOtherAttributes : public EDMObject {
public:
    EDMOtherAttributes();

    DWF::DwfResult::Enum AddOtherAttribute(const DWFUtil::ObjectRef<EDMOtherAttribute>& child) {
        return AddListChild(child);
    }
    uint32_t GetOtherAttributeCount() const { return ListCount(); }
    DWFUtil::ObjectRef<EDMOtherAttribute> GetOtherAttribute(uint32_t index) const {
        return ListChild<EDMOtherAttribute>(index);
    }
};

// The classes whose one list holds groups of other attributes.
class EDMObjectWithOtherAttributes : public EDMObject {
public:
    DWF::DwfResult::Enum AddOtherAttributes(const DWFUtil::ObjectRef<EDMOtherAttributes>& child) {
        return AddListChild(child);
    }
    uint32_t GetOtherAttributesCount() const { return ListCount(); }
    DWFUtil::ObjectRef<EDMOtherAttributes> GetOtherAttributes(uint32_t index) const {
        return ListChild<EDMOtherAttributes>(index);
    }

protected:
    using EDMObject::EDMObject;
};

class EDMAttachment : public EDMObjectWithOtherAttributes {
public:
    EDMAttachment();
};

class EDMAttachments : public EDMObject {
public:
    EDMAttachments();

    DWF::DwfResult::Enum AddAttachment(const DWFUtil::ObjectRef<EDMAttachment>& child) {
        return AddListChild(child);
    }
    uint32_t GetAttachmentCount() const { return ListCount(); }
    DWFUtil::ObjectRef<EDMAttachment> GetAttachment(uint32_t index) const {
        return ListChild<EDMAttachment>(index);
    }
};

class EDMApprovedManufacturerListItem : public EDMObjectWithOtherAttributes {
public:
    EDMApprovedManufacturerListItem();

    DWF::DwfResult::Enum SetAlternateIdentifiers(
        const DWFUtil::ObjectRef<EDMAlternateIdentifiers>& child) {
        return SetSingleChild(0, child);
    }
    DWFUtil::ObjectRef<EDMAlternateIdentifiers> GetAlternateIdentifiers() const {
        return SingleChild<EDMAlternateIdentifiers>(0);
    }
};

class EDMApprovedManufacturerList : public EDMObject {
public:
    EDMApprovedManufacturerList();

    DWF::DwfResult::Enum AddApprovedManufacturerListItem(
        const DWFUtil::ObjectRef<EDMApprovedManufacturerListItem>& child) {
        return AddListChild(child);
    }
    uint32_t GetApprovedManufacturerListItemCount() const { return ListCount(); }
    DWFUtil::ObjectRef<EDMApprovedManufacturerListItem> GetApprovedManufacturerListItem(
        uint32_t index) const {
        return ListChild<EDMApprovedManufacturerListItem>(index);
    }
};

class EDMBillOfMaterialItem : public EDMObjectWithOtherAttributes {
public:
    EDMBillOfMaterialItem();

    DWF::DwfResult::Enum SetAttachments(const DWFUtil::ObjectRef<EDMAttachments>& child) {
        return SetSingleChild(0, child);
    }
    DWFUtil::ObjectRef<EDMAttachments> GetAttachments() const {
        return SingleChild<EDMAttachments>(0);
    }
};

class EDMBillOfMaterial : public EDMObject {
public:
    EDMBillOfMaterial();

    DWF::DwfResult::Enum AddBillOfMaterialItem(
        const DWFUtil::ObjectRef<EDMBillOfMaterialItem>& child) {
        return AddListChild(child);
    }
    uint32_t GetBillOfMaterialItemCount() const { return ListCount(); }
    DWFUtil::ObjectRef<EDMBillOfMaterialItem> GetBillOfMaterialItem(uint32_t index) const {
        return ListChild<EDMBillOfMaterialItem>(index);
    }
};

class EDMItem : public EDMObjectWithOtherAttributes {
public:
    EDMItem();

    DWF::DwfResult::Enum SetBillOfMaterial(const DWFUtil::ObjectRef<EDMBillOfMaterial>& child) {
        return SetSingleChild(BillOfMaterialSlot, child);
    }
    DWF::DwfResult::Enum SetAlternateIdentifiers(
        const DWFUtil::ObjectRef<EDMAlternateIdentifiers>& child) {
        return SetSingleChild(AlternateIdentifiersSlot, child);
    }
    DWF::DwfResult::Enum SetApprovedManufacturerList(
        const DWFUtil::ObjectRef<EDMApprovedManufacturerList>& child) {
        return SetSingleChild(ApprovedManufacturerListSlot, child);
    }
    DWF::DwfResult::Enum SetAttachments(const DWFUtil::ObjectRef<EDMAttachments>& child) {
        return SetSingleChild(AttachmentsSlot, child);
    }

    DWFUtil::ObjectRef<EDMBillOfMaterial> GetBillOfMaterial() const {
        return SingleChild<EDMBillOfMaterial>(BillOfMaterialSlot);
    }
    DWFUtil::ObjectRef<EDMAlternateIdentifiers> GetAlternateIdentifiers() const {
        return SingleChild<EDMAlternateIdentifiers>(AlternateIdentifiersSlot);
    }
    DWFUtil::ObjectRef<EDMApprovedManufacturerList> GetApprovedManufacturerList() const {
        return SingleChild<EDMApprovedManufacturerList>(ApprovedManufacturerListSlot);
    }
    DWFUtil::ObjectRef<EDMAttachments> GetAttachments() const {
        return SingleChild<EDMAttachments>(AttachmentsSlot);
    }

private:
    // Slots in field order, which is also the order they are checked and written in.
    enum Slot : uint32_t {
        BillOfMaterialSlot,
        AlternateIdentifiersSlot,
        ApprovedManufacturerListSlot,
        AttachmentsSlot,
    };
    static_assert(AttachmentsSlot < MaxSingleChildren);
};

class EDMItems : public EDMObject {
public:
    EDMItems();

    DWF::DwfResult::Enum AddItem(const DWFUtil::ObjectRef<EDMItem>& child) {
        return AddListChild(child);
    }
    uint32_t GetItemCount() const { return ListCount(); }
    DWFUtil::ObjectRef<EDMItem> GetItem(uint32_t index) const { return ListChild<EDMItem>(index); }
};

// The root of the EDM document.
class EDMPackageData : public EDMObjectWithOtherAttributes {
public:
    EDMPackageData();

    DWF::DwfResult::Enum SetItems(const DWFUtil::ObjectRef<EDMItems>& child) {
        return SetSingleChild(ItemsSlot, child);
    }
    DWF::DwfResult::Enum SetAttachments(const DWFUtil::ObjectRef<EDMAttachments>& child) {
        return SetSingleChild(AttachmentsSlot, child);
    }
    DWFUtil::ObjectRef<EDMItems> GetItems() const { return SingleChild<EDMItems>(ItemsSlot); }
    DWFUtil::ObjectRef<EDMAttachments> GetAttachments() const {
        return SingleChild<EDMAttachments>(AttachmentsSlot);
    }

private:
    enum Slot : uint32_t { ItemsSlot, AttachmentsSlot };
};

}  // namespace DWFEDM
