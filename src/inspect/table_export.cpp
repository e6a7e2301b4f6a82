/*
 * Writes one flat table of a package tree to a sink as CSV or TSV. WriteTable checks the options,
 * then takes one of two ways: for an element kind, TableVisitor walks the tree and writes a row
 * for each element of the kind's class; for a structure kind, a ProductStructure is built and its
 * rows arrive through StructureRows. Both ways end in one RowWriter, which escapes fields, gathers
 * them in a buffer and holds the first write error until Finish returns it. Header and rows choose
 * their columns in separate code, so the two must be changed together.
 */
#include "inspect/table_export.h"

#include "automation/normalisation.h"
#include "automation/property_table.h"
#include "inspect/delimited_text.h"
#include "inspect/table_owner.h"
#include "inspect/tree_walk.h"
#include "structure/structure_tables.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace DWFInspect {

using DWFEDM::EDMClassId;
using DWFEDM::EDMElement;

namespace {

struct TableKind {
    const char* name;
    TableOf of;
    EDMClassId rows;  // the element of each row; for a structure table, the item
    bool structure;   // rows of the product structure rather than of elements
};

// KindOf and TableOfName both search this table, so a new TableOf value needs an entry here.
// TableOfNames lists the names in the same order.
const TableKind kKinds[] = {
    {"items", TableOf::Items, EDMClassId::EDMItem, false},
    {"bom", TableOf::Bom, EDMClassId::EDMBillOfMaterialItem, false},
    {"manufacturers", TableOf::Manufacturers, EDMClassId::EDMApprovedManufacturerListItem, false},
    {"attachments", TableOf::Attachments, EDMClassId::EDMAttachment, false},
    {"attributes", TableOf::Attributes, EDMClassId::EDMOtherAttribute, false},
    {"tree", TableOf::Tree, EDMClassId::EDMItem, true},
    {"flat", TableOf::Flat, EDMClassId::EDMItem, true},
    {"where-used", TableOf::WhereUsed, EDMClassId::EDMItem, true},
    {"package", TableOf::Package, EDMClassId::EDMPackageData, false},
    {"alternates", TableOf::Alternates, EDMClassId::EDMAlternateIdentifier, false},
};

// Which kinds each option applies to.
struct OptionUse {
    const char* name;
    bool (*given)(const TableOptions& options);
    TableOf kinds[2];  // the same kind twice for an option of one kind
};

// An option counts as given when it differs from its default in TableOptions, so passing the
// default itself (a depth of -1, a max-rows of 0) is accepted for every kind. A depth of 0 does
// count as given.
const OptionUse kOptionUses[] = {
    {"root", [](const TableOptions& o) { return !o.root.empty(); }, {TableOf::Tree, TableOf::Flat}},
    {"depth", [](const TableOptions& o) { return o.depth >= 0; }, {TableOf::Tree, TableOf::Tree}},
    {"max-rows",
     [](const TableOptions& o) { return o.maxRows != 0; },
     {TableOf::Tree, TableOf::Tree}},
    {"leaves", [](const TableOptions& o) { return o.leaves; }, {TableOf::Flat, TableOf::Flat}},
    {"item",
     [](const TableOptions& o) { return !o.item.empty(); },
     {TableOf::WhereUsed, TableOf::WhereUsed}},
    {"roots",
     [](const TableOptions& o) { return o.roots; },
     {TableOf::WhereUsed, TableOf::WhereUsed}},
};

const TableKind& KindOf(TableOf of) {
    for (const TableKind& kind : kKinds)
        if (kind.of == of) return kind;
    // Each TableOf value has its entry above, so this only gives a result for a value outside the
    // enumeration.
    return kKinds[0];
}

// Rows go out through one buffer, handed to the sink whenever it fills.
class RowWriter {
public:
    RowWriter(DWFJson::JsonSink& sink, TableFormat format) : sink_(sink), format_(format) {
        buffer_.reserve(kBuffer);
    }

    void Field(std::string_view text) {
        // The separator goes before a field, not after it, so a row ends without one. EndRow sets
        // first_ again for the next row.
        if (!first_) buffer_ += format_ == TableFormat::Csv ? ',' : '\t';
        first_ = false;
        if (format_ == TableFormat::Csv) Csv(text);
        else Tsv(text);
    }

    // An attribute's value: left empty while it holds its initial text (unless initial
    // texts are written), the empty text marked as given.
    void Value(std::string_view text, bool initial, bool writeInitial) {
        // Three cases must stay apart to be read back differently: an initial text becomes a blank
        // cell, other text is escaped by Field, and an empty text that differs from the initial
        // one gets the format's mark. With writeInitial set, no cell is blank, as an empty initial
        // text gets the mark too.
        if (initial && !writeInitial) Field(std::string_view());
        else if (!text.empty()) Field(text);
        else if (format_ == TableFormat::Csv) Marked("\"\"");
        else Marked(kTsvEmptyText);
    }

    void EndRow() {
        buffer_ += format_ == TableFormat::Csv ? "\r\n" : "\n";
        first_ = true;
        // The size is tested only between rows, so the buffer can pass kBuffer by up to one row,
        // and each write ends where a row ends.
        if (buffer_.size() >= kBuffer) Drain();
    }

    int Finish() {
        Drain();
        // The sink is flushed only if no write failed, so that the first error is the one
        // returned.
        if (error_ == 0) error_ = sink_.Flush();
        return error_;
    }

private:
    static constexpr size_t kBuffer = 64 * 1024;

    // Adds the mark unescaped. Through Field, the two quotes of the CSV mark would come out as
    // six, and a backslash in the TSV mark would be doubled.
    void Marked(std::string_view mark) {
        if (!first_) buffer_ += format_ == TableFormat::Csv ? ',' : '\t';
        first_ = false;
        buffer_ += mark;
    }

    void Csv(std::string_view text) {
        // Only these four characters make quoting necessary; other text is copied as it is,
        // leading or trailing spaces included. The text a"b is written as "a""b".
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

    void Tsv(std::string_view text) {
        for (const char c : text) {
            switch (c) {
                case '\t': buffer_ += "\\t"; break;
                case '\n': buffer_ += "\\n"; break;
                case '\r': buffer_ += "\\r"; break;
                // The escape character has to be escaped too, or a text holding a backslash
                // followed by the letter t would read back as a tab.
                case '\\': buffer_ += "\\\\"; break;
                default: buffer_ += c;
            }
        }
    }

    void Drain() {
        // After a failed write nothing more is sent, but the buffer is still cleared, so the rest
        // of a long walk does not pile up in memory.
        if (error_ == 0 && !buffer_.empty()) error_ = sink_.Write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

    DWFJson::JsonSink& sink_;
    TableFormat format_;
    std::string buffer_;
    bool first_ = true;
    int error_ = 0;
};

// Never set, or set to its initial text, as every attribute of a tree read from a package is.
bool HoldsInitialText(const EDMElement& element, uint32_t index) {
    return element.HoldsInitialValue(index) ||
           element.Value(index) == element.Info().attributes[index].initialValue;
}

std::string_view NameOf(const DWFEDM::EDMAttributeInfo& attribute) {
    return std::string_view(attribute.xmlName, attribute.nameLength);
}

}  // namespace

void CheckTableOptions(TableOf of, const TableOptions& options) {
    for (const OptionUse& use : kOptionUses) {
        // An option passes if it was not given or if either of its kinds is the one asked for. A
        // root given for bom yields "--root applies only to --of tree and flat".
        if (!use.given(options) || use.kinds[0] == of || use.kinds[1] == of) continue;
        std::string kinds = KindOf(use.kinds[0]).name;
        if (use.kinds[1] != use.kinds[0]) kinds += std::string(" and ") + KindOf(use.kinds[1]).name;
        throw TableOptionsFault(std::string("--") + use.name + " applies only to --of " + kinds);
    }
}

namespace {

// The structure's rows through the table's writer.
class StructureRows final : public DWFStructure::RowSink {
public:
    explicit StructureRows(RowWriter& rows) : rows_(rows) {}
    void Row(const std::string_view* fields, size_t count) override {
        // Structure fields go through Field, not Value, so an empty one is a blank cell without a
        // mark.
        for (size_t i = 0; i < count; ++i) rows_.Field(fields[i]);
        rows_.EndRow();
    }

private:
    RowWriter& rows_;
};

void StructureHeader(TableOf of, const TableOptions& options, RowWriter& rows) {
    // The choice of columns must match the switch in WriteStructureRows, whose rows have to fit
    // this header. Of the three, only the where-used columns depend on an option.
    const std::vector<std::string_view> columns =
        of == TableOf::Tree   ? DWFStructure::TreeColumns()
        : of == TableOf::Flat ? DWFStructure::FlatColumns()
                              : DWFStructure::WhereUsedColumns(options.roots);
    for (const std::string_view column : columns) rows.Field(column);
    rows.EndRow();
}

DWFStructure::NodeIndex FindItem(const DWFStructure::ProductStructure& structure,
                                 const std::string& item, const char* option) {
    if (item.empty()) return DWFStructure::kNoNode;
    try {
        return structure.Find(item);
    } catch (const DWFStructure::ItemNotFound& missing) {
        // The fault is rethrown as an option fault that starts with the option's name, so a caller
        // handles a wrong item like any other wrong option.
        throw TableOptionsFault(std::string("--") + option + ": " + missing.what());
    }
}

void WriteStructureRows(const DWFStructure::ProductStructure& structure, TableOf of,
                        const TableOptions& options, RowWriter& rows) {
    StructureRows sink(rows);
    // In each case FindItem runs before the header is written, so an item that is not found throws
    // while the writer is still empty.
    switch (of) {
        case TableOf::Tree: {
            DWFStructure::TreeOptions tree;
            tree.root = FindItem(structure, options.root, "root");
            tree.depth = options.depth;
            // A maxRows of 0 leaves the limit that TreeOptions starts with.
            if (options.maxRows != 0) tree.maxRows = options.maxRows;
            StructureHeader(of, options, rows);
            DWFStructure::WriteTreeRows(structure, tree, sink);
            break;
        }
        case TableOf::Flat: {
            const DWFStructure::FlatOptions flat{FindItem(structure, options.root, "root"),
                                                 options.leaves};
            StructureHeader(of, options, rows);
            DWFStructure::WriteFlatRows(structure, flat, sink);
            break;
        }
        default: {
            const DWFStructure::WhereUsedOptions used{FindItem(structure, options.item, "item"),
                                                      options.roots};
            StructureHeader(of, options, rows);
            DWFStructure::WriteWhereUsedRows(structure, used, sink);
        }
    }
}

// Whether two items share an itemID, so that rows name their owner by revision too.
bool ItemIdsRepeat(const DWFEDM::EDMPackageData& root) {
    const DWFUtil::ObjectRef<DWFEDM::EDMItems> items = root.GetItems();
    if (!items) return false;
    // The set holds views of the items' own values, so the tree must not change while it is in
    // use. Items A, B, A give true at the third, where the insertion fails.
    std::unordered_set<std::string_view> seen;
    for (uint32_t i = 0; i < items->GetItemCount(); ++i)
        if (!seen.insert(items->GetItem(i)->Value(DWFEDM::EDMItem::itemID)).second) return true;
    return false;
}

class TableVisitor final : public TreeVisitor {
public:
    TableVisitor(const TableKind& kind, bool writeInitial, bool byRevision, RowWriter& rows)
        : kind_(kind),
          writeInitial_(writeInitial),
          owned_(kind.rows != EDMClassId::EDMItem && kind.rows != EDMClassId::EDMPackageData),
          byRevision_(owned_ && byRevision),
          withOwnerPath_(kind.rows == EDMClassId::EDMAttachment ||
                         kind.rows == EDMClassId::EDMOtherAttribute ||
                         kind.rows == EDMClassId::EDMAlternateIdentifier),
          rows_(rows) {}

    // Must name exactly the columns that Element writes, under the same conditions and in the same
    // order: owner fields, group label, then the properties of the class.
    void Header() {
        if (owned_) rows_.Field(NameOf(ItemAttribute(DWFEDM::EDMItem::itemID)));
        if (byRevision_) rows_.Field(kItemRevisionColumn);
        if (withOwnerPath_) rows_.Field(kOwnerColumn);
        if (kind_.rows == EDMClassId::EDMOtherAttribute) rows_.Field(NameOf(GroupLabel()));
        const DWFEDM::EDMClassInfo& info = DWFEDM::InfoOf(kind_.rows);
        for (const DWFAutomation::PropertyEntry& property : DWFAutomation::PropertiesOf(kind_.rows))
            rows_.Field(NameOf(info.attributes[property.attribute]));
        rows_.EndRow();
    }

    void Element(const Visit& visit) override {
        const EDMElement& element = visit.element;
        // Paths are followed before the class is tested, because the lists and lines between an
        // item and a row are not rows themselves, yet the row's path is built from theirs.
        if (withOwnerPath_) FollowPath(visit);
        if (element.ClassId() != kind_.rows) return;
        if (owned_) OwnerFields(visit);
        // The label belongs to the group, which is the attribute's parent in the tree, and it
        // follows the same blank cell rule as the row's own attributes.
        if (kind_.rows == EDMClassId::EDMOtherAttribute)
            rows_.Value(visit.parent->Value(DWFEDM::EDMOtherAttributes::groupLabel),
                        HoldsInitialText(*visit.parent, DWFEDM::EDMOtherAttributes::groupLabel),
                        writeInitial_);
        // ReadValue applies the property's rule to give the text a client reads, whereas the test
        // for the initial text looks at the value as stored.
        for (const DWFAutomation::PropertyEntry& property : DWFAutomation::PropertiesOf(kind_.rows))
            rows_.Value(DWFAutomation::ReadValue(property.rule, element.Value(property.attribute)),
                        HoldsInitialText(element, property.attribute), writeInitial_);
        rows_.EndRow();
    }

private:
    static const DWFEDM::EDMAttributeInfo& ItemAttribute(uint32_t index) {
        return DWFEDM::InfoOf(EDMClassId::EDMItem).attributes[index];
    }
    static const DWFEDM::EDMAttributeInfo& GroupLabel() {
        return DWFEDM::InfoOf(EDMClassId::EDMOtherAttributes)
            .attributes[DWFEDM::EDMOtherAttributes::groupLabel];
    }

    // The owner path of every element that has children, from its parent's.
    void FollowPath(const Visit& visit) {
        const EDMElement& element = visit.element;
        // An element whose class has no children can own no row, so its path is not kept.
        if (element.Info().childCount == 0) return;
        const EDMClassId id = element.ClassId();
        std::string path;
        // An item starts again from an empty path, since paths run from the item down. Other
        // elements take over their parent's path, and only an owner step lengthens it, so a list
        // has the same path as the element that holds it.
        if (id != EDMClassId::EDMItem && visit.parent != nullptr) {
            const auto parent = paths_.find(visit.parent);
            if (parent != paths_.end()) path = parent->second;
            if (IsOwnerStep(id)) path = JoinOwnerPath(path, steps_.Next(visit.parent, element));
        }
        paths_[&element] = std::move(path);
    }

    void OwnerFields(const Visit& visit) {
        // The arguments false and true switch off the blank cell rule of Value for the ID and
        // revision, so that a blank cell is left to mean that there is no item.
        const EDMElement* item = visit.item;
        // An empty cell is the package data; an item's empty itemID is the empty text.
        if (item != nullptr) rows_.Value(item->Value(DWFEDM::EDMItem::itemID), false, true);
        else rows_.Field(std::string_view());
        if (byRevision_) {
            if (item != nullptr) rows_.Value(item->Value(DWFEDM::EDMItem::revisionID), false, true);
            else rows_.Field(std::string_view());
        }
        if (!withOwnerPath_) return;
        // The path is that of the row's parent, which by inheritance is the path of the nearest
        // owner. It is empty for something held directly by the item or the package data.
        const auto parent = paths_.find(visit.parent);
        rows_.Field(parent != paths_.end() ? std::string_view(parent->second) : std::string_view());
    }

    const TableKind& kind_;
    bool writeInitial_;
    // Has to stay declared before byRevision_, which is computed from it: members are initialised
    // in the order of declaration.
    bool owned_;
    bool byRevision_;
    bool withOwnerPath_;
    RowWriter& rows_;
    // Keyed by address, so the tree has to stay in place during the walk. A parent must be visited
    // before its children, or they would start from an empty path.
    std::unordered_map<const EDMElement*, std::string> paths_;
    OwnerSteps steps_;
};

}  // namespace

bool TableOfName(std::string_view name, TableOf& of) {
    for (const TableKind& kind : kKinds) {
        if (name == kind.name) {
            of = kind.of;
            return true;
        }
    }
    // The caller's value is left unchanged when no name matches.
    return false;
}

std::string TableOfNames() {
    std::string names;
    for (const TableKind& kind : kKinds) names += std::string(" ") + kind.name;
    return names;
}

int WriteTable(const DWFEDM::EDMPackageData& root, TableOf of, TableFormat format,
               const TableOptions& options, DWFJson::JsonSink& sink) {
    // Comes before anything else, so that a wrong option throws with the sink untouched.
    CheckTableOptions(of, options);
    RowWriter rows(sink, format);
    const TableKind& kind = KindOf(of);
    if (!kind.structure) {
        TableVisitor visitor(kind, options.initial, ItemIdsRepeat(root), rows);
        visitor.Header();
        WalkTree(root, PathStyle::None, visitor);
        return rows.Finish();
    }
    const DWFStructure::ProductStructure structure(root);
    try {
        WriteStructureRows(structure, of, options, rows);
    } catch (const DWFStructure::StructureStop&) {
        // Hands over the rows still in the buffer before the exception goes on, so that the output
        // holds the rows up to the stop.
        rows.Finish();
        throw;
    }
    return rows.Finish();
}

int WriteTable(const DWFEDM::EDMPackageData& root, TableOf of, TableFormat format,
               DWFJson::JsonSink& sink) {
    return WriteTable(root, of, format, TableOptions(), sink);
}

}  // namespace DWFInspect
