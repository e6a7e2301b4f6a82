/*
 * Turns the faults that the product structure finds in the package data into findings, as errors
 * or warnings by each fault's own flag. The location is built step by step from the root, out of
 * the indexes the fault carries, in the path style the caller asks for.
 */
#include "inspect/structure_checks.h"

#include "structure/product_structure.h"

namespace DWFInspect {

using DWFEDM::EDMClassId;
using DWFEDM::EDMItem;

namespace {

std::string FaultPlace(const DWFEDM::EDMPackageData& root, PathStyle style,
                       const DWFStructure::Fault& fault) {
    std::string path = RootPath(root, style);
    AppendSingleStep(path, style, root.Info().Single(DWFEDM::EDMPackageData::ItemsSlot));
    AppendListStep(path, style, *DWFEDM::InfoOf(EDMClassId::EDMItems).ListChild(), fault.item);
    const DWFEDM::EDMClassInfo* holder = &DWFEDM::InfoOf(EDMClassId::EDMItem);
    // A negative line means the fault lies on the item itself. Otherwise the path goes on into the
    // item's bill of material, and holder must change with it, because the fault's attribute index
    // counts within the class of the element the path ends at.
    if (fault.line >= 0) {
        AppendSingleStep(path, style, holder->Single(EDMItem::BillOfMaterialSlot));
        AppendListStep(path, style, *DWFEDM::InfoOf(EDMClassId::EDMBillOfMaterial).ListChild(),
                       static_cast<uint32_t>(fault.line));
        holder = &DWFEDM::InfoOf(EDMClassId::EDMBillOfMaterialItem);
    }
    return AttributePath(path, style, holder->attributes[fault.attribute]);
}

}  // namespace

void CheckStructure(const DWFEDM::EDMPackageData& root, PathStyle style, Findings& findings) {
    const DWFStructure::ProductStructure structure(root);
    for (const DWFStructure::Fault& fault : structure.Faults()) {
        if (fault.error) findings.Error(FaultPlace(root, style, fault), fault.message);
        else findings.Warning(FaultPlace(root, style, fault), fault.message);
    }
}

}  // namespace DWFInspect
