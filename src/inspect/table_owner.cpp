/*
 * Turns an element into the step that names it below its owner, and joins steps into the path of
 * the owner column. Keys are escaped, so the characters that separate or number steps occur in a
 * path only as separators. An OwnerSteps object counts as it goes, so one object must see the
 * elements in the order their numbers should follow.
 */
#include "inspect/table_owner.h"

#include <cstdint>

namespace DWFInspect {

using DWFEDM::EDMClassId;

namespace {

void AppendKey(std::string& out, std::string_view key) {
    for (const char c : key) {
        // The % is escaped as well: a key holding the text %2F becomes %252F and stays distinct
        // from a key holding a slash.
        switch (c) {
            case '%': out += "%25"; break;
            case '/': out += "%2F"; break;
            case '#': out += "%23"; break;
            case '@': out += "%40"; break;
            default: out += c;
        }
    }
}

}  // namespace

bool IsOwnerStep(EDMClassId id) {
    return id == EDMClassId::EDMBillOfMaterialItem ||
           id == EDMClassId::EDMApprovedManufacturerListItem || id == EDMClassId::EDMAttachment;
}

std::string OwnerSteps::Next(const DWFEDM::EDMElement* owner, const DWFEDM::EDMElement& element) {
    std::string step;
    switch (element.ClassId()) {
        case EDMClassId::EDMBillOfMaterialItem:
            step = "line:";
            AppendKey(step, element.Value(DWFEDM::EDMBillOfMaterialItem::billOfMaterialItemID));
            break;
        case EDMClassId::EDMApprovedManufacturerListItem:
            step = "manufacturer:";
            AppendKey(step,
                      element.Value(DWFEDM::EDMApprovedManufacturerListItem::manufacturerPartID));
            step += '@';
            AppendKey(step, element.Value(DWFEDM::EDMApprovedManufacturerListItem::manufacturedBy));
            break;
        default:
            step = "attachment:";
            AppendKey(step, element.Value(DWFEDM::EDMAttachment::fileName));
    }
    // The owner's address, at its fixed width, goes in front, so equal steps under two owners
    // count apart.
    std::string counted(reinterpret_cast<const char*>(&owner), sizeof owner);
    counted += step;
    const uint32_t position = ++counts_[counted];
    // Two lines of key A/1 under one owner give line:A%2F1 and line:A%2F1#2.
    if (position > 1) step += "#" + std::to_string(position);
    return step;
}

std::string JoinOwnerPath(const std::string& path, const std::string& step) {
    return path.empty() ? step : path + "/" + step;
}

}  // namespace DWFInspect
