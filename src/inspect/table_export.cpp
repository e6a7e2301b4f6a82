/*
 * Exports one kind of element from the package data as a CSV or tab-separated table. WriteTable
 * picks the kind, has the visitor write the heading row, and then walks the tree, where each
 * element of the chosen class becomes a row. The visitor decides the columns, while RowWriter
 * handles separators, escaping, buffering and the first write error. The heading and the rows are
 * built separately, so both must emit the same columns in the same order.
 */
#include "inspect/table_export.h"

#include "automation/normalisation.h"
#include "automation/property_table.h"
#include "inspect/tree_walk.h"

#include <cstring>
#include <string>
#include <vector>

namespace DWFInspect {

using DWFEDM::EDMClassId;
using DWFEDM::EDMElement;

namespace {

// Ties a table's name to its enum value and to the class of the elements that form its rows.
struct TableKind {
    const char* name;
    TableOf of;
    EDMClassId rows;
};

const TableKind kKinds[] = {
    {"items", TableOf::Items, EDMClassId::EDMItem},
    {"bom", TableOf::Bom, EDMClassId::EDMBillOfMaterialItem},
    {"manufacturers", TableOf::Manufacturers, EDMClassId::EDMApprovedManufacturerListItem},
    {"attachments", TableOf::Attachments, EDMClassId::EDMAttachment},
    {"attributes", TableOf::Attributes, EDMClassId::EDMOtherAttribute},
};

const TableKind& KindOf(TableOf of) {
    for (const TableKind& kind : kKinds)
        if (kind.of == of) return kind;
    // A value missing from the list falls back to the first entry, the items table.
    return kKinds[0];
}

// Rows go out through one buffer, handed to the sink whenever it fills.
class RowWriter {
public:
    RowWriter(DWFJson::JsonSink& sink, TableFormat format) : sink_(sink), format_(format) {
        buffer_.reserve(kBuffer);
    }

    void Field(std::string_view text) {
        // The separator goes before each field but the first of a row, so no row ends in one.
        if (!first_) buffer_ += format_ == TableFormat::Csv ? ',' : '\t';
        first_ = false;
        if (format_ == TableFormat::Csv) Csv(text);
        else Tsv(text);
    }

    void EndRow() {
        buffer_ += format_ == TableFormat::Csv ? "\r\n" : "\n";
        first_ = true;
        // Tested only between rows, so a row is never split over two writes, and the buffer may
        // grow past 64 KiB by part of a row.
        if (buffer_.size() >= kBuffer) Drain();
    }

    // Must be called after the last row, because nothing else sends what is still buffered. The
    // sink is flushed only if the writes succeeded.
    int Finish() {
        Drain();
        if (error_ == 0) error_ = sink_.Flush();
        return error_;
    }

private:
    static constexpr size_t kBuffer = 64 * 1024;

    void Csv(std::string_view text) {
        // Only a field with a comma, a quote or a line break is quoted, and quotes inside it are
        // doubled: a"b becomes "a""b".
        if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
            buffer_ += text;
            return;
        }
        buffer_ += '"';
        for (const char c : text) {
            if (c == '"') buffer_ += '"';
            buffer_ += c;
        }
        buffer_ += '"';
    }

    // Tabs and line breaks are escaped so that they cannot end a field or a row. The backslash is
    // escaped too, which keeps a literal \t in the text distinct from an escaped tab.
    void Tsv(std::string_view text) {
        for (const char c : text) {
            switch (c) {
                case '\t': buffer_ += "\\t"; break;
                case '\n': buffer_ += "\\n"; break;
                case '\r': buffer_ += "\\r"; break;
                case '\\': buffer_ += "\\\\"; break;
                default: buffer_ += c;
            }
        }
    }

    void Drain() {
        // Once a write has failed, the buffer is still emptied but not sent, so the rest of the
        // walk runs without piling up memory.
        if (error_ == 0 && !buffer_.empty()) error_ = sink_.Write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

    DWFJson::JsonSink& sink_;
    TableFormat format_;
    std::string buffer_;
    bool first_ = true;
    int error_ = 0;
};

std::string_view NameOf(const DWFEDM::EDMAttributeInfo& attribute) {
    return std::string_view(attribute.xmlName, attribute.nameLength);
}

class TableVisitor final : public TreeVisitor {
public:
    TableVisitor(const TableKind& kind, RowWriter& rows) : kind_(kind), rows_(rows) {}

    void Header() {
        // Every table but items leads with the item's ID, and the attributes table then adds the
        // group label. Element uses the same conditions, so change the two together.
        if (kind_.rows != EDMClassId::EDMItem) rows_.Field(NameOf(ItemId()));
        if (kind_.rows == EDMClassId::EDMOtherAttribute) rows_.Field(NameOf(GroupLabel()));
        const DWFEDM::EDMClassInfo& info = DWFEDM::InfoOf(kind_.rows);
        for (const DWFAutomation::PropertyEntry& property : DWFAutomation::PropertiesOf(kind_.rows))
            rows_.Field(NameOf(info.attributes[property.attribute]));
        rows_.EndRow();
    }

    void Element(const Visit& visit) override {
        const EDMElement& element = visit.element;
        // Elements of other classes also arrive here during the walk and give no row.
        if (element.ClassId() != kind_.rows) return;
        // Without an enclosing item the field is left empty but still written, which keeps the
        // later columns in place.
        if (kind_.rows != EDMClassId::EDMItem)
            rows_.Field(visit.item != nullptr ? visit.item->Value(DWFEDM::EDMItem::itemID)
                                              : std::string_view());
        // The label is read by an index of EDMOtherAttributes, so the parent must be an element of
        // that class.
        if (kind_.rows == EDMClassId::EDMOtherAttribute)
            rows_.Field(visit.parent->Value(DWFEDM::EDMOtherAttributes::groupLabel));
        // Follows the same property list as the heading, with each value passed through its
        // property's read rule.
        for (const DWFAutomation::PropertyEntry& property : DWFAutomation::PropertiesOf(kind_.rows))
            rows_.Field(DWFAutomation::ReadValue(property.rule, element.Value(property.attribute)));
        rows_.EndRow();
    }

private:
    static const DWFEDM::EDMAttributeInfo& ItemId() {
        return DWFEDM::InfoOf(EDMClassId::EDMItem).attributes[DWFEDM::EDMItem::itemID];
    }
    static const DWFEDM::EDMAttributeInfo& GroupLabel() {
        return DWFEDM::InfoOf(EDMClassId::EDMOtherAttributes)
            .attributes[DWFEDM::EDMOtherAttributes::groupLabel];
    }

    const TableKind& kind_;
    RowWriter& rows_;
};

}  // namespace

// Leaves the output argument untouched when the name is unknown. The comparison is exact, so "BOM"
// is not found.
bool TableOfName(std::string_view name, TableOf& of) {
    for (const TableKind& kind : kKinds) {
        if (name == kind.name) {
            of = kind.of;
            return true;
        }
    }
    return false;
}

int WriteTable(const DWFEDM::EDMPackageData& root, TableOf of, TableFormat format,
               DWFJson::JsonSink& sink) {
    RowWriter rows(sink, format);
    TableVisitor visitor(KindOf(of), rows);
    // Written before the walk, so a table without rows still has its heading.
    visitor.Header();
    // The visitor uses no path, so none is requested.
    WalkTree(root, PathStyle::None, visitor);
    return rows.Finish();
}

}  // namespace DWFInspect
