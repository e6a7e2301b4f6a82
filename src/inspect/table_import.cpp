/*
 * Reads CSV and TSV tables back into one package tree and can write that tree as a JSON document.
 * ReadTables loads each file into a TableRows, sorts them so that owners come before what they
 * own, and lets a TreeBuilder turn each row into an element placed under its owner. Problems in
 * the content go to one shared Faults and reading continues, so that one run reports many of them;
 * the tree is returned only if there were none. For each table the header has to be read first,
 * since it tells which attribute or owner column each field belongs to.
 */
#include "inspect/table_import.h"

#include "automation/normalisation.h"
#include "automation/property_table.h"
#include "inspect/delimited_text.h"
#include "inspect/table_owner.h"
#include "json/edm_json_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace DWFInspect {

using DWFEDM::EDMClassId;
using DWFEDM::EDMElement;
using DWFUtil::ObjectRef;

namespace {

// The most faults reported; past it the rest are counted.
constexpr size_t kMostFaults = 100;

// These names must equal the ones the export writes, which it takes from the attributes' own
// xmlName. Otherwise an exported table's owner columns would not be recognised.
constexpr std::string_view kItemIdColumn = "itemID";
constexpr std::string_view kGroupLabelColumn = "groupLabel";

std::string ReadWholeFile(const std::string& path) {
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    // Opened in binary mode so that line breaks reach the parser unchanged. The closer runs on
    // every way out, including the throws, but not for a null file.
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw TableFileFault("cannot read " + path + ": " + std::strerror(errno));
    std::string bytes;
    struct stat status {};
    // The size only serves to reserve memory. The loop below reads until nothing more comes, so a
    // pipe or a file that grows meanwhile is read as well.
    if (fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode))
        bytes.reserve(static_cast<size_t>(status.st_size));
    char buffer[64 * 1024];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
    // A read of 0 bytes means either the end of the file or an error, and only this test tells
    // them apart.
    if (std::ferror(file.get()))
        throw TableFileFault("cannot read " + path + ": " + std::strerror(errno));
    return bytes;
}

bool EndsWith(const std::string& text, std::string_view end) {
    // The length is tested first because the subtraction is unsigned and would wrap round for a
    // text shorter than its ending.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

EDMClassId RowClass(TableOf of) {
    switch (of) {
        case TableOf::Items: return EDMClassId::EDMItem;
        case TableOf::Bom: return EDMClassId::EDMBillOfMaterialItem;
        case TableOf::Manufacturers: return EDMClassId::EDMApprovedManufacturerListItem;
        case TableOf::Attachments: return EDMClassId::EDMAttachment;
        case TableOf::Package: return EDMClassId::EDMPackageData;
        case TableOf::Alternates: return EDMClassId::EDMAlternateIdentifier;
        default: return EDMClassId::EDMOtherAttribute;
    }
}

// The order tables are read in: each owner before the rows below it.
int ReadingOrder(TableOf of) {
    // The numbers are only compared. Lines, manufacturers and attachments can be steps of an owner
    // path, so they are read before the tables whose paths may lead through them, and attributes
    // come last because they can hang from any of these.
    switch (of) {
        case TableOf::Items: return 0;
        case TableOf::Package: return 1;
        case TableOf::Bom: return 2;
        case TableOf::Manufacturers: return 3;
        case TableOf::Attachments: return 4;
        case TableOf::Alternates: return 5;
        default: return 6;
    }
}

bool HasOwnerPath(EDMClassId id) {
    // The same three classes for which the export writes an owner column. The two lists have to
    // agree for a table to read back.
    return id == EDMClassId::EDMAttachment || id == EDMClassId::EDMOtherAttribute ||
           id == EDMClassId::EDMAlternateIdentifier;
}

std::string_view NameOf(const DWFEDM::EDMAttributeInfo& attribute) {
    return std::string_view(attribute.xmlName, attribute.nameLength);
}

// The columns of a header: the owner columns found, then each column's attribute.
struct Columns {
    // A position of -1 means that the header lacks the column; Cell accepts it and gives an empty
    // field.
    int itemId = -1;
    int itemRevision = -1;
    int owner = -1;
    int groupLabel = -1;
    std::vector<int> attributes;  // per column: the attribute index, or -1 for an owner column
};

// Collects the content faults of all tables. Only the first kMostFaults are kept as text, while
// count_ goes on counting, so a table that is wrong in every row costs little memory.
class Faults {
public:
    void Add(const std::string& file, uint64_t line, std::string_view column,
             const std::string& problem) {
        ++count_;
        if (lines_.size() >= kMostFaults) return;
        std::string text = file + ":" + std::to_string(line) + ": ";
        if (!column.empty()) text.append(column).append(": ");
        lines_.push_back(text + problem);
    }
    void ThrowIfAny() {
        if (count_ == 0) return;
        // With 103 faults, 100 lines are kept and the last line added says "... and 3 more". The
        // difference is worked out before that line joins the list.
        if (count_ > lines_.size())
            lines_.push_back("... and " + std::to_string(count_ - lines_.size()) + " more");
        // Moves the lines out, so this is meant to be called once, when all tables have been read.
        throw TableContentFault(std::move(lines_));
    }

private:
    std::vector<std::string> lines_;
    size_t count_ = 0;
};

// One table being read into the tree.
class TableRows {
public:
    TableRows(const TableFile& table, const TableReadOptions& options, Faults& faults)
        : table_(table),
          faults_(faults),
          rowClass_(RowClass(table.of)),
          asWritten_(options.asWritten) {
        // A format given in the options decides for all tables; otherwise each file's ending does,
        // compared with case, and whatever does not end in .tsv is taken as CSV. The delimiter
        // option matters only for CSV.
        const bool tsv =
            options.formatGiven ? options.format == TableFormat::Tsv : EndsWith(table.path, ".tsv");
        try {
            text_ = std::make_unique<DelimitedText>(ReadWholeFile(table.path), tsv,
                                                    tsv ? '\t' : options.delimiter);
        } catch (const DelimitedTextFault& fault) {
            // The line is passed explicitly because text_ is still null here. It stays null, which
            // makes Header return false, so the table is skipped while the others are still read.
            // A file that cannot be read throws a TableFileFault, which is not caught here and
            // ends the whole reading.
            Fault(fault.Line(), std::string(), fault.what());
        }
    }

    const TableFile& File() const { return table_; }

    // Reads the header; false when the table gives no rows to read.
    bool Header() {
        if (!text_) return false;
        if (!Next()) {
            // When the text itself was faulty, Next has already reported it, and a second fault
            // about the header would only mislead.
            if (!broken_) Fault(1, std::string(), "no header row naming the columns");
            return false;
        }
        // The check runs to the end of the header even after a fault, so that all wrong columns
        // are reported together. The rows are not read unless all of it is right.
        bool good = true;
        for (size_t i = 0; i < fields_.size(); ++i) {
            const std::string& name = fields_[i].text;
            int attribute = -1;
            // Owner columns are tried before attributes. They keep the attribute index -1, which
            // makes Fill pass over them.
            if (!OwnerColumn(name, static_cast<int>(i))) {
                attribute = AttributeNamed(name);
                if (attribute < 0) {
                    Fault(name, "unknown column");
                    good = false;
                }
            }
            // Compares with each earlier column, so a name that appears three times is reported
            // three times: once at its second place and twice at its third.
            for (size_t j = 0; j < i; ++j)
                if (fields_[j].text == name) {
                    Fault(name, "column given twice");
                    good = false;
                }
            columns_.attributes.push_back(attribute);
        }
        if (Owned() && columns_.itemId < 0) {
            Fault(std::string(), "no itemID column naming each row's owning item");
            good = false;
        }
        return good;
    }

    // Must not be called before Header has returned true, which shows that text_ exists. A fault
    // in the text also returns false and so ends the table, because where the next row would begin
    // is then unknown.
    bool Next() {
        try {
            return text_->NextRow(fields_);
        } catch (const DelimitedTextFault& fault) {
            Fault(fault.Line(), std::string(), fault.what());
            broken_ = true;
            return false;
        }
    }

    const DelimitedField& Cell(int column) const {
        // One shared default field stands for an absent column, so callers need no test of their
        // own. Any other reference is into fields_ and lasts only until the next row is read.
        static const DelimitedField kNone;
        return column >= 0 && static_cast<size_t>(column) < fields_.size()
                   ? fields_[static_cast<size_t>(column)]
                   : kNone;
    }

    // False (with a fault) for a row of the wrong width.
    bool WidthRight() {
        // Has to be called before Fill, which uses each field's position as an index into the
        // header's columns.
        if (fields_.size() == columns_.attributes.size()) return true;
        Fault(std::string(),
              "the row has " + std::to_string(fields_.size()) + " fields where the header has " +
                  std::to_string(columns_.attributes.size()) + " (is the delimiter right?)");
        return false;
    }

    // Stores the row's given cells on the element, as its automation properties would, all
    // in one change of its values.
    void Fill(EDMElement& element) {
        const DWFAutomation::PropertyTable& properties = DWFAutomation::PropertiesOf(rowClass_);
        std::string_view values[EDMElement::kMaxAttributes] = {};  // null: left as it is
        bool any = false;
        for (size_t i = 0; i < fields_.size(); ++i) {
            const int attribute = columns_.attributes[i];
            // A cell that was not given leaves the attribute at its initial text, the counterpart
            // of the blank cell the export writes. A cell with the empty text marked as given is
            // stored.
            if (attribute < 0 || !fields_[i].given) continue;
            const auto index = static_cast<uint32_t>(attribute);
            // A package keeps its values as XML attribute text, which cannot hold U+0000.
            if (fields_[i].text.find('\0') != std::string::npos) {
                const DWFEDM::EDMAttributeInfo& name = DWFEDM::InfoOf(rowClass_).attributes[index];
                Fault(std::string_view(name.xmlName, name.nameLength),
                      "a NUL character cannot be stored in a package");
                // Only this cell is dropped and the others are still checked; the fault keeps the
                // tree from being returned anyway.
                continue;
            }
            // StoredValue is handed a scratch string of the attribute's own, so that a converted
            // text stays valid until SetValues, even when several cells of the row are converted.
            std::string_view value =
                asWritten_ ? std::string_view(fields_[i].text)
                           : DWFAutomation::StoredValue(properties.RuleOf(index), fields_[i].text,
                                                        scratch_[index]);
            // A null view means "leave as it is" to SetValues, so an empty value must be given a
            // non-null pointer or the cell would be ignored.
            values[index] = value.data() != nullptr ? value : std::string_view("", 0);
            any = true;
        }
        if (any) element.SetValues(values);
    }

    const Columns& TableColumns() const { return columns_; }
    EDMClassId RowClassId() const { return rowClass_; }
    bool Owned() const {
        return rowClass_ != EDMClassId::EDMItem && rowClass_ != EDMClassId::EDMPackageData;
    }

    void Fault(std::string_view column, const std::string& problem) {
        Fault(text_ ? text_->RowLine() : 0, column, problem);
    }
    void Fault(uint64_t line, std::string_view column, const std::string& problem) {
        faults_.Add(table_.path, line, column, problem);
    }

private:
    bool OwnerColumn(const std::string& name, int column) {
        // In the items and package tables no column names an owner, so there itemID is an ordinary
        // attribute of the row.
        if (!Owned()) return false;
        if (name == kItemIdColumn) columns_.itemId = column;
        else if (name == kItemRevisionColumn) columns_.itemRevision = column;
        else if (name == kOwnerColumn && HasOwnerPath(rowClass_)) columns_.owner = column;
        else if (name == kGroupLabelColumn && rowClass_ == EDMClassId::EDMOtherAttribute)
            columns_.groupLabel = column;
        else return false;
        return true;
    }

    int AttributeNamed(const std::string& name) const {
        const DWFEDM::EDMClassInfo& info = DWFEDM::InfoOf(rowClass_);
        for (uint32_t a = 0; a < info.attributeCount; ++a)
            if (name == NameOf(info.attributes[a])) return static_cast<int>(a);
        return -1;
    }

    const TableFile& table_;
    Faults& faults_;
    EDMClassId rowClass_;
    std::unique_ptr<DelimitedText> text_;
    std::vector<DelimitedField> fields_;
    Columns columns_;
    std::string scratch_[EDMElement::kMaxAttributes];
    bool asWritten_;
    bool broken_ = false;  // a fault ended the reading
};

std::string RevisionKey(std::string_view id, std::string_view revision) {
    // The line break keeps the two parts apart: without it, ID A1 with revision 2 and ID A with
    // revision 12 would give the same key.
    std::string key(id);
    key += '\n';
    key.append(revision);
    return key;
}

// The tree the tables fill, the items by itemID (and revision) and the owners below them
// by owner path step.
class TreeBuilder {
public:
    TreeBuilder() : data_(DWFEDM::NewElement<DWFEDM::EDMPackageData>()) {}

    ObjectRef<DWFEDM::EDMPackageData> Data() const { return data_; }

    void ReadItems(TableRows& rows) {
        if (!rows.Header()) return;
        while (rows.Next()) {
            if (!rows.WidthRight()) continue;
            ObjectRef<DWFEDM::EDMItem> item = DWFEDM::NewElementBeside<DWFEDM::EDMItem>(*data_);
            rows.Fill(*item);
            Items().AddItem(item);
            // The ID is read from the item, not from the cell, so an item whose cell was blank is
            // indexed under its initial ID. Items that share an ID are all kept in the list, which
            // lets FindItem see that the ID is ambiguous.
            const std::string_view id = item->Value(DWFEDM::EDMItem::itemID);
            byId_[std::string(id)].push_back(item.Object());
        }
    }

    void ReadPackage(TableRows& rows) {
        if (!rows.Header()) return;
        // Only the first row of the right width is stored. Each further one is reported and left
        // out, and a table without rows leaves the package data as it was made.
        bool first = true;
        while (rows.Next()) {
            if (!rows.WidthRight()) continue;
            if (!first) rows.Fault(std::string(), "the package data has one row, not more");
            if (first) rows.Fill(*data_);
            first = false;
        }
    }

    void ReadOwned(TableRows& rows) {
        if (!rows.Header()) return;
        // Owners are indexed as the rows need them, once their tables have all been read.
        below_.clear();
        // Steps indexed for an earlier table would lack the lines or attachments which that table
        // itself added, so each table starts with an empty index.
        indexed_.clear();
        while (rows.Next()) {
            if (!rows.WidthRight()) continue;
            EDMElement* owner = nullptr;
            // A row whose owner is not found is skipped after its fault, and reading goes on with
            // the next.
            if (!FindItem(rows, owner) || !FollowOwnerPath(rows, owner)) continue;
            ObjectRef<EDMElement> element = data_->Make(rows.RowClassId());
            // Filled before its place is looked up, so that wrong cells are reported even if the
            // owner turns out unable to hold the row.
            rows.Fill(*element);
            if (rows.RowClassId() == EDMClassId::EDMOtherAttribute) {
                EDMElement* group = GroupFor(rows, *owner);
                if (group != nullptr) group->Append(element.Object());
                continue;
            }
            EDMElement* list = ListFor(*owner, rows.RowClassId());
            if (list == nullptr) {
                NotHeld(rows, *owner);
                continue;
            }
            list->Append(element.Object());
        }
    }

private:
    DWFEDM::EDMItems& Items() {
        // The list of items is made with the first item, so a tree read without item rows has
        // none.
        if (!data_->GetItems()) data_->SetItems(DWFEDM::NewElementBeside<DWFEDM::EDMItems>(*data_));
        return *data_->GetItems();
    }

    static std::string StepKey(const EDMElement* owner, const std::string& step) {
        // The owner's address, always the same number of bytes, comes before the step, so equal
        // steps under different owners cannot clash. Such a key means something only while the
        // owner exists.
        std::string key(reinterpret_cast<const char*>(&owner), sizeof owner);
        return key + step;
    }

    // The owning item, or the package data; false (with a fault) when none is.
    bool FindItem(TableRows& rows, EDMElement*& owner) {
        const Columns& columns = rows.TableColumns();
        const DelimitedField& id = rows.Cell(columns.itemId);
        const EDMClassId rowClass = rows.RowClassId();
        // A blank cell stands for the package data, whereas an empty text marked as given is
        // looked up as an item's ID. The package data is accepted as owner only for attachments
        // and attributes.
        if (!id.given) {
            owner = data_.Object();
            if (rowClass == EDMClassId::EDMAttachment || rowClass == EDMClassId::EDMOtherAttribute)
                return true;
            rows.Fault(kItemIdColumn, "empty: the row names no owning item");
            return false;
        }
        const DelimitedField& revision = rows.Cell(columns.itemRevision);
        const bool byRevision = columns.itemRevision >= 0;
        // The column decides for the whole table: once it is there, ID and revision must both
        // match, and a blank revision is looked up as the empty text.
        if (byRevision) IndexRevisions();
        const auto& items = byRevision ? byRevision_ : byId_;
        const auto found = items.find(byRevision ? RevisionKey(id.text, revision.text) : id.text);
        if (found == items.end()) {
            rows.Fault(kItemIdColumn,
                       "no items row gives itemID " + id.text +
                           (columns.itemRevision >= 0 ? " in revisionID " + revision.text
                                                      : std::string()));
            return false;
        }
        // If A exists in revisions 1 and 2, a table without the revision column finds two items
        // here and cannot choose. With the column, the key of A and 1 finds just one.
        if (found->second.size() > 1) {
            rows.Fault(kItemIdColumn, "itemID " + id.text + " names " +
                                          std::to_string(found->second.size()) +
                                          " items; name the one by an itemRevisionID column");
            return false;
        }
        owner = found->second.front();
        return true;
    }

    void IndexRevisions() {
        // Built on first need and then kept. This relies on the items tables having been read
        // before any table that looks up an owner.
        if (!byRevision_.empty() || !data_->GetItems()) return;
        const auto items = data_->GetItems();
        for (uint32_t i = 0; i < items->GetItemCount(); ++i) {
            EDMElement* item = items->GetItem(i).Object();
            byRevision_[RevisionKey(item->Value(DWFEDM::EDMItem::itemID),
                                    item->Value(DWFEDM::EDMItem::revisionID))]
                .push_back(item);
        }
    }

    // The steps to the owner's lines, manufacturers and attachments, the first time a row
    // goes through it.
    void IndexSteps(EDMElement& owner) {
        // The insertion doubles as the test whether this owner has been indexed during the current
        // table.
        if (!indexed_.insert(&owner).second) return;
        // Counting starts afresh for the owner, and its elements are taken in list order, because
        // a step has to come out the same as when the export walked the tree.
        OwnerSteps steps;
        for (const EDMClassId id :
             {EDMClassId::EDMBillOfMaterialItem, EDMClassId::EDMApprovedManufacturerListItem,
              EDMClassId::EDMAttachment}) {
            const EDMElement* list = ExistingListFor(owner, id);
            // A missing list is passed over, not made, so that looking for a path leaves no empty
            // lists in the tree.
            if (list == nullptr) continue;
            for (uint32_t i = 0; i < list->ListCount(); ++i) {
                EDMElement* element = list->ListAt(i);
                below_[StepKey(&owner, steps.Next(&owner, *element))] = element;
            }
        }
    }

    // From the item (or package data) down the owner column's steps.
    bool FollowOwnerPath(TableRows& rows, EDMElement*& owner) {
        // An empty path, or a header without the owner column, leaves the item or package data
        // itself as the owner.
        const std::string& path = rows.Cell(rows.TableColumns().owner).text;
        size_t start = 0;
        while (start < path.size()) {
            // For the last step find gives npos, which min cuts to the path's length. The path x/y
            // gives x from 0 to 1, then y from 2 to 3; start becomes 4 and the loop ends.
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string step = path.substr(start, end - start);
            // Has to come before the lookup, as it enters this owner's steps into below_. Only
            // owners that some path goes through are indexed.
            IndexSteps(*owner);
            const auto found = below_.find(StepKey(owner, step));
            if (found == below_.end()) {
                rows.Fault(kOwnerColumn, "no " + step + " where " + path + " leads");
                return false;
            }
            owner = found->second;
            start = end + 1;
        }
        return true;
    }

    EDMElement* ExistingListFor(EDMElement& owner, EDMClassId rowClass) {
        return ListFor(owner, rowClass, false);
    }
    EDMElement* ListFor(EDMElement& owner, EDMClassId rowClass) {
        return ListFor(owner, rowClass, true);
    }

    // The element under owner whose list takes children of the class: owner itself, or
    // its single child of the class that lists them, made if it is not there and make
    // says so.
    EDMElement* ListFor(EDMElement& owner, EDMClassId rowClass, bool make) {
        const DWFEDM::EDMClassInfo& info = owner.Info();
        // SingleAt and SetSingle count only the single children, so slot moves on past those
        // alone. With a list, a single, a list and a single as children, the last one has slot 1,
        // not 3.
        uint32_t slot = 0;
        for (uint32_t i = 0; i < info.childCount; ++i) {
            const DWFEDM::EDMChildInfo& child = info.children[i];
            if (child.isList) {
                if (child.childClass == rowClass) return &owner;
                continue;
            }
            const DWFEDM::EDMClassInfo& single = DWFEDM::InfoOf(child.childClass);
            // A single child is taken as the holder of the list if the first child of its class is
            // a list of the wanted class; later children are not looked at.
            if (single.childCount > 0 && single.children[0].isList &&
                single.children[0].childClass == rowClass) {
                if (owner.SingleAt(slot) == nullptr && make)
                    owner.SetSingle(slot, data_->Make(child.childClass).Object());
                // Still null when the child is absent and make is false.
                return owner.SingleAt(slot);
            }
            ++slot;
        }
        // Null here means that the class of owner has no place for such rows, which ReadOwned
        // reports through NotHeld.
        return nullptr;
    }

    void NotHeld(TableRows& rows, const EDMElement& owner) {
        rows.Fault(kOwnerColumn, std::string("a ") + owner.Info().elementName + " holds no " +
                                     DWFEDM::InfoOf(rows.RowClassId()).elementName);
    }

    // The owner's last group when it is the one the previous row filled and has the
    // row's label, else a new group.
    EDMElement* GroupFor(TableRows& rows, EDMElement& owner) {
        EDMElement* groups = ListFor(owner, EDMClassId::EDMOtherAttributes);
        if (groups == nullptr) {
            NotHeld(rows, owner);
            return nullptr;
        }
        const DelimitedField& label = rows.Cell(rows.TableColumns().groupLabel);
        // A blank label is compared as the initial text, so that rows with blank labels in
        // succession fall into one group.
        const std::string_view wanted =
            label.given ? std::string_view(label.text)
                        : DWFEDM::InfoOf(EDMClassId::EDMOtherAttributes)
                              .attributes[DWFEDM::EDMOtherAttributes::groupLabel]
                              .initialValue;
        const uint32_t count = groups->ListCount();
        // Only neighbouring rows share a group, which keeps the order of the table: under one
        // owner, the labels A, A, B, A give three groups, of two, one and one attributes. A row of
        // another owner in between also starts a new group.
        if (count > 0 && lastGroups_ == groups) {
            EDMElement* last = groups->ListAt(count - 1);
            if (last->Value(DWFEDM::EDMOtherAttributes::groupLabel) == wanted) return last;
        }
        ObjectRef<EDMElement> group = data_->Make(EDMClassId::EDMOtherAttributes);
        if (label.given) group->SetValue(DWFEDM::EDMOtherAttributes::groupLabel, label.text);
        groups->Append(group.Object());
        lastGroups_ = groups;
        return group.Object();
    }

    // Holds the whole tree. The maps below keep plain pointers into it and so depend on it for
    // their lifetime.
    ObjectRef<DWFEDM::EDMPackageData> data_;
    std::unordered_map<std::string, std::vector<EDMElement*>> byId_;
    std::unordered_map<std::string, std::vector<EDMElement*>> byRevision_;
    std::unordered_map<std::string, EDMElement*> below_;
    std::unordered_set<const EDMElement*> indexed_;
    // The groups list that last received a new group, compared by address to see whether the
    // previous attribute row had the same owner.
    EDMElement* lastGroups_ = nullptr;
};

}  // namespace

TableContentFault::TableContentFault(std::vector<std::string> faults)
    : std::runtime_error(faults.empty() ? std::string() : faults.front()),
      faults_(std::move(faults)) {}

bool ReadableTable(TableOf of) {
    // These three kinds are worked out from the product structure and have no row class of their
    // own to be read into.
    return of != TableOf::Tree && of != TableOf::Flat && of != TableOf::WhereUsed;
}

ObjectRef<DWFEDM::EDMPackageData> ReadTables(const std::vector<TableFile>& tables,
                                             const TableReadOptions& options) {
    Faults faults;
    std::vector<std::unique_ptr<TableRows>> rows;
    for (const TableFile& table : tables)
        rows.push_back(std::make_unique<TableRows>(table, options, faults));
    // The sort is stable, so several tables of one kind are read in the order given, which is also
    // the order of their elements in the tree. Only pointers move; each TableRows refers to its
    // entry in tables, which must outlive it.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return ReadingOrder(a->File().of) < ReadingOrder(b->File().of);
    });
    TreeBuilder tree;
    for (auto& table : rows) {
        if (table->File().of == TableOf::Items) tree.ReadItems(*table);
        else if (table->File().of == TableOf::Package) tree.ReadPackage(*table);
        else tree.ReadOwned(*table);
    }
    // Has to come before the return, since the tree may by now lack rows or values that were
    // reported.
    faults.ThrowIfAny();
    return tree.Data();
}

int WriteTablesDocument(const std::vector<TableFile>& tables, const TableReadOptions& options,
                        DWFJson::JsonSink& sink) {
    // All tables are read before the writer is made, so if reading throws, nothing has been
    // written to the sink.
    const ObjectRef<DWFEDM::EDMPackageData> data = ReadTables(tables, options);
    DWFJson::JsonWriter writer(sink);
    DWFJson::EDMJsonWriteOptions write;
    write.omitInitial = true;
    DWFJson::WriteEDMJson(*data, writer, write);
    return writer.Finish();
}

}  // namespace DWFInspect
