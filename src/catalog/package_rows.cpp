/*
 * Walks the tree once and flattens it into two vectors: all values end to end, and for each row
 * its table and its range in them. Maker remembers for each element visited which row its children
 * belong to, so the walk must reach a parent before its children.
 */
#include "catalog/package_rows.h"

#include "automation/normalisation.h"
#include "automation/property_table.h"
#include "inspect/tree_walk.h"

#include <unordered_map>

namespace DWFCatalog {

using DWFEDM::EDMClassId;
using DWFEDM::EDMElement;

// The rows of the elements, each with the row that holds it.
class PackageRows::Maker final : public DWFInspect::TreeVisitor {
public:
    explicit Maker(PackageRows& rows) : rows_(rows) {}

    void Element(const DWFInspect::Visit& visit) override {
        // An element without a parent gets the empty Owner, which Add writes as two nulls. For a
        // parent not visited yet, at() throws.
        const Owner owner = visit.parent == nullptr ? Owner{} : owners_.at(visit.parent);
        const ElementTable* table = TableOf(visit.element.ClassId());
        if (table == nullptr) {
            // An element without a table passes its own owner on: when row 5 holds a list's
            // holder, the items in that list get owner 5. It takes no number either.
            owners_.emplace(&visit.element, owner);
            return;
        }
        const int64_t number = ++count_;
        owners_.emplace(&visit.element, Owner{number, table->name});
        Add(*table, visit.element, number, owner);
    }

private:
    struct Owner {
        int64_t element = 0;  // 0: the package data
        const char* table = nullptr;
    };

    void Add(const ElementTable& table, const EDMElement& element, int64_t number,
             const Owner& owner) {
        Parameters& values = rows_.values_;
        const size_t first = values.size();
        values.push_back(Parameter::Integer(number));
        // The null table name marks the missing owner, and both owner columns follow it, so they
        // are null together.
        values.push_back(owner.table != nullptr ? Parameter::Integer(owner.element)
                                                : Parameter::Null());
        values.push_back(owner.table != nullptr ? Parameter::Text(owner.table) : Parameter::Null());
        for (const DWFAutomation::PropertyEntry& property : DWFAutomation::PropertiesOf(table.rows))
            values.push_back(Parameter::Text(
                DWFAutomation::ReadValue(property.rule, element.Value(property.attribute))));
        // The cast holds only because storedContent is set for attachments alone. These two values
        // come after the attributes, as the last of the row.
        if (table.storedContent) AddContent(static_cast<const DWFEDM::EDMAttachment&>(element));
        // The subtraction gives a position only when table refers to an entry of the
        // ElementTables() vector itself; a copy would not do.
        const size_t index = static_cast<size_t>(&table - ElementTables().data());
        // Ranges are kept as indexes because values_ moves its storage as it grows.
        rows_.rows_.push_back({index, first, values.size() - first});
    }

    // The stored size and CRC of the bytes the attachment names, null when unknown.
    void AddContent(const DWFEDM::EDMAttachment& attachment) {
        DWFInspect::Content content;
        const bool known = rows_.tree_.ContentOf(attachment, content);
        rows_.values_.push_back(known ? Parameter::Integer(static_cast<int64_t>(content.size))
                                      : Parameter::Null());
        rows_.values_.push_back(known ? Parameter::Integer(content.crc) : Parameter::Null());
    }

    PackageRows& rows_;
    std::unordered_map<const EDMElement*, Owner> owners_;
    int64_t count_ = 0;
};

PackageRows::PackageRows(const DWFInspect::TreeSource& tree) : tree_(tree) {
    Maker maker(*this);
    DWFInspect::WalkTree(tree.Root(), DWFInspect::PathStyle::None, maker);
    // Packages wait for the writer with their rows: without the room left by growing.
    rows_.shrink_to_fit();
    values_.shrink_to_fit();
}

}  // namespace DWFCatalog
