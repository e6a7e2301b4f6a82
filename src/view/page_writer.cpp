/*
 * Builds one HTML page from a package or an EDM JSON document and writes it in order to a sink.
 * WritePage loads the trees, lets PageData pick the stored files to embed, then sends the head,
 * the data blocks and at last the script through one PageOut. Each JSON block is first made whole
 * in memory by JsonText and then encoded by PageOut, which remembers the first failed write. The
 * numbers in the meta block refer to file blocks written later, so the choice of files must be
 * complete before meta is written.
 */
#include "view/page_writer.h"

#include "automation/normalisation.h"
#include "automation/property_table.h"
#include "inspect/diff_report.h"
#include "inspect/package_summary.h"
#include "inspect/tree_source.h"
#include "inspect/validation.h"
#include "json/edm_json_writer.h"
#include "package/dwf_reader.h"
#include "structure/flat_diff.h"
#include "structure/product_structure.h"
#include "util/com_handles.h"
#include "view/page_blocks.h"
#include "view/page_resources.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <unordered_set>
#include <vector>

namespace DWFView {

namespace {

using DWFEDM::EDMElement;
using DWFEDM::EDMItem;
using DWFJson::JsonStyle;
using DWFJson::JsonWriter;
using DWFUtil::String;

const EDMElement* ItemsOf(const DWFEDM::EDMPackageData& root) {
    return root.SingleAt(DWFEDM::EDMPackageData::ItemsSlot);
}

uint32_t ItemCount(const DWFEDM::EDMPackageData& root) {
    const EDMElement* items = ItemsOf(root);
    return items != nullptr ? items->ListCount() : 0;
}

// Without a "/" find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is returned;
// "out/gear.zip" gives "gear.zip".
std::string LastPart(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// A JSON text made by the calls of fill.
template <typename Fill>
std::string JsonText(Fill&& fill) {
    // fill runs at once, so lambdas may capture the caller's locals by reference. It must write
    // one complete value, since the result is parsed or becomes a block as it stands.
    std::string text;
    DWFJson::JsonStringSink sink(text);
    JsonWriter writer(sink, JsonStyle::Compact);
    fill(writer);
    writer.Finish();
    return text;
}

// The page's bytes, the first failed write kept.
class PageOut {
public:
    explicit PageOut(DWFJson::JsonSink& out) : out_(out) {}
    void Raw(std::string_view text) {
        // After a failed write later calls do nothing, so callers can write on without testing
        // each call and ask Error at the end.
        if (error_ == 0) error_ = out_.Write(text.data(), text.size());
    }
    // A block of data: deflated and base64-encoded, or as it is with "<" escaped.
    void Block(std::string_view kind, size_t number, std::string_view json, bool deflate) {
        Raw("<script type=\"application/json\" data-kind=\"");
        Raw(kind);
        Raw("\" data-number=\"" + std::to_string(number) + "\" data-encoding=\"");
        Raw(deflate ? "deflate\">" : "json\">");
        if (deflate) {
            const std::string deflated = DeflateRaw(json);
            Raw(Base64(deflated.data(), deflated.size()));
        } else {
            // The escaped text goes to out_ directly and not through Raw, so the test of error_ is
            // repeated here. The other branch needs no escape, as base64 has no "<".
            ScriptSafeSink safe(out_);
            if (error_ == 0) error_ = safe.Write(json.data(), json.size());
        }
        Raw("</script>\n");
    }
    void FileBlock(size_t number, const std::string& bytes) {
        Raw("<script type=\"application/json\" data-kind=\"file\" data-number=\"" +
            std::to_string(number) + "\" data-encoding=\"base64\">");
        Raw(Base64(bytes.data(), bytes.size()));
        Raw("</script>\n");
    }
    int Error() const { return error_; }

private:
    DWFJson::JsonSink& out_;
    int error_ = 0;
};

// The package data's JSON form with its items left out: "items" stays, as an empty list.
void WritePackageWithoutItems(const DWFEDM::EDMPackageData& root, JsonWriter& writer) {
    const DWFEDM::EDMClassInfo& info = root.Info();
    writer.StartObject();
    for (const DWFAutomation::PropertyEntry& property : DWFAutomation::PropertiesOf(info.id)) {
        const DWFEDM::EDMAttributeInfo& attribute = info.attributes[property.attribute];
        writer.Key(std::string_view(attribute.xmlName, attribute.nameLength));
        writer.String(DWFAutomation::ReadValue(property.rule, root.Value(property.attribute)));
    }
    // slot numbers the single children only: for a list child && skips slot++. Children in the
    // order single, list, single use slots 0 and 1 for the two singles. The increment comes before
    // the null test, so an absent child still uses up its number and later ones stay aligned.
    uint32_t slot = 0;
    for (uint32_t i = 0; i < info.childCount; ++i) {
        const DWFEDM::EDMChildInfo& child = info.children[i];
        // For a list child the entries hang on root itself; otherwise the holder is the element in
        // the slot, whose list is written. An absent holder leaves its key out, while a present
        // items element gives an empty array.
        const EDMElement* holder = child.isList ? &root : root.SingleAt(slot);
        const bool items = !child.isList && slot++ == DWFEDM::EDMPackageData::ItemsSlot;
        if (holder == nullptr) continue;
        writer.Key(child.jsonKey);
        writer.StartArray();
        if (!items)
            for (uint32_t n = 0; n < holder->ListCount(); ++n)
                DWFJson::WriteEDMJson(*holder->ListAt(n), writer);
        writer.EndArray();
    }
    writer.EndObject();
}

// The index row of an item: what the tree, the items' table and the search need at once.
void WriteIndexRow(const EDMElement& item, JsonWriter& writer) {
    writer.StartArray();
    for (const uint32_t attribute :
         {EDMItem::itemID, EDMItem::revisionID, EDMItem::description, EDMItem::category,
          EDMItem::globalUnitOfMeasure, EDMItem::makeBuy})
        writer.String(item.Value(attribute));
    std::string parts;
    if (const EDMElement* list = item.SingleAt(EDMItem::ApprovedManufacturerListSlot)) {
        for (uint32_t i = 0; i < list->ListCount(); ++i) {
            if (i > 0) parts += '\n';
            parts +=
                list->ListAt(i)->Value(DWFEDM::EDMApprovedManufacturerListItem::manufacturerPartID);
        }
    }
    writer.String(parts);
    writer.EndArray();
}

void WriteItemBlocks(const DWFEDM::EDMPackageData& root, const PageOptions& options,
                     PageOut& page) {
    const EDMElement* items = ItemsOf(root);
    const uint32_t count = ItemCount(root);
    // A block size of 0 would never advance first, so it counts as 1; WritePage applies the same
    // rule to the itemsPerBlock it puts into meta.
    const uint32_t per = options.itemsPerBlock > 0 ? options.itemsPerBlock : 1;
    for (uint32_t first = 0, block = 0; first < count && page.Error() == 0; first += per, ++block) {
        // The last block may be short: 4500 items at 2000 a block give 0 to 1999, 2000 to 3999 and
        // 4000 to 4499. The index and items blocks of one number cover the same range, so a row
        // and its full item share block and position.
        const uint32_t end = count - first > per ? first + per : count;
        page.Block("index", block, JsonText([&](JsonWriter& writer) {
                       writer.StartArray();
                       for (uint32_t i = first; i < end; ++i)
                           WriteIndexRow(*items->ListAt(i), writer);
                       writer.EndArray();
                   }),
                   options.deflate);
        page.Block("items", block, JsonText([&](JsonWriter& writer) {
                       writer.StartArray();
                       for (uint32_t i = first; i < end; ++i)
                           DWFJson::WriteEDMJson(*items->ListAt(i), writer);
                       writer.EndArray();
                   }),
                   options.deflate);
    }
}

std::string StructureJson(const DWFStructure::ProductStructure& structure) {
    return JsonText([&](JsonWriter& writer) {
        writer.StartObject();
        writer.Key("roots");
        writer.StartArray();
        for (const DWFStructure::NodeIndex root : structure.Roots()) writer.Unsigned(root);
        writer.EndArray();
        writer.Key("first");
        writer.StartArray();
        // first holds the number of edges before each node, and the total at the end. Nodes with
        // 2, 0 and 1 edges give [0, 2, 2, 3], so node 1 spans 2 to 2 and has none.
        uint64_t edges = 0;
        for (DWFStructure::NodeIndex node = 0; node < structure.NodeCount(); ++node) {
            writer.Unsigned(edges);
            edges += static_cast<uint64_t>(structure.EdgesEnd(node) - structure.EdgesBegin(node));
        }
        writer.Unsigned(edges);
        writer.EndArray();
        // The edges are walked once per array, both times in the same order, so entries at the
        // same position in child and quantity belong to one edge.
        for (const bool child : {true, false}) {
            writer.Key(child ? "child" : "quantity");
            writer.StartArray();
            for (DWFStructure::NodeIndex node = 0; node < structure.NodeCount(); ++node) {
                for (auto edge = structure.EdgesBegin(node); edge != structure.EdgesEnd(node);
                     ++edge) {
                    if (child) writer.Unsigned(edge->child);
                    else writer.String(edge->quantity);
                }
            }
            writer.EndArray();
        }
        writer.EndObject();
    });
}

// The stored files that attachments name, in document order: package attachments, then
// each item's, its lines' among them.
void CollectAttachments(const EDMElement& element, std::vector<const EDMElement*>& found) {
    // The pointers lead into the tree, which must outlive them. List children come before single
    // ones, and this order decides which files ChooseFiles considers first for its size limit.
    if (element.ClassId() == DWFEDM::EDMClassId::EDMAttachment) found.push_back(&element);
    for (uint32_t i = 0; i < element.ListCount(); ++i)
        CollectAttachments(*element.ListAt(i), found);
    for (uint32_t slot = 0; slot < element.Info().singleCount; ++slot) {
        if (const EDMElement* single = element.SingleAt(slot)) CollectAttachments(*single, found);
    }
}

// A row of the files list in meta. A block of -1 is written there as null: the file is listed
// without its bytes.
struct StoredFile {
    std::string entry;
    uint64_t size = 0;
    int64_t block = -1;  // its file block, when embedded
};

// The entry's bytes, read through the package layer (checked as every entry is).
std::string EntryBytes(DWFReader::DwfReader& reader, const std::string& entry) {
    DWFUtil::ComRef<IStream> stream =
        DWFUtil::ComRef<IStream>::Adopt(reader.OpenEntryStream(String::FromUtf8(entry)));
    std::string bytes;
    char buffer[65536];
    for (;;) {
        // read starts at 0, so a failing call that leaves it alone appends nothing. A short read
        // is not the end; only a read of no bytes is.
        ULONG read = 0;
        const HRESULT result = stream->Read(buffer, sizeof buffer, &read);
        bytes.append(buffer, read);
        if (FAILED(result)) throw std::runtime_error(entry + ": the entry cannot be read");
        if (read == 0) break;
    }
    return bytes;
}

// Holds references to the path, the tree and the options, so these must outlive it. FindThumbnail
// and ChooseFiles fill its members and have to run before the files and the thumbnail are written.
// A JSON document gets no reader, and then nothing is embedded or listed.
class PageData {
public:
    PageData(const std::string& path, const DWFInspect::TreeSource& tree,
             const PageOptions& options)
        : path_(path), tree_(tree), options_(options) {
        if (tree.IsPackage())
            reader_ = std::make_unique<DWFReader::DwfReader>(String::FromUtf8(path), String());
    }

    // Finds the thumbnail the manifest names.
    void FindThumbnail() {
        if (!tree_.IsPackage()) return;
        const std::string text =
            JsonText([&](JsonWriter& writer) { DWFInspect::WritePackageSummary(path_, writer); });
        // Parsing throws nothing: a bad text yields a discarded value, which is not an object, and
        // the page has no thumbnail. The first thumbnail that can be embedded wins; if one fails,
        // the next is tried. Its size is held to maxFileSize but not counted towards
        // maxEmbeddedSize.
        const nlohmann::json summary = nlohmann::json::parse(text, nullptr, false);
        if (summary.is_object() && summary.contains("sections"))
            for (const auto& section : summary["sections"])
                for (const auto& resource : section.value("resources", nlohmann::json::array()))
                    if (resource.value("role", "") == "thumbnail" && !hasThumbnail_)
                        hasThumbnail_ = Embed(resource.value("href", ""), thumbnail_);
    }

    void WriteSummary(JsonWriter& writer) const {
        if (tree_.IsPackage()) DWFInspect::WritePackageSummary(path_, writer);
        else writer.Null();
    }

    // Which stored files the page embeds, within the options' limits.
    void ChooseFiles() {
        if (!reader_) return;
        std::vector<const EDMElement*> attachments;
        CollectAttachments(tree_.Root(), attachments);
        uint64_t embedded = 0;
        for (const EDMElement* attachment : attachments) {
            const std::string entry(attachment->Value(DWFEDM::EDMAttachment::universalResourceID));
            DWFReader::EntryInfo info;
            // An entry is listed once, however many attachments name it, and one that GetFileInfo
            // does not find is left out.
            if (entry.empty() || seen_.count(entry) != 0 ||
                reader_->GetFileInfo(String::FromUtf8(entry), info) != DWF::DwfResult::Success)
                continue;
            seen_.insert(entry);
            StoredFile file{entry, info.uncompressedSize, -1};
            std::string bytes;
            // A file that would exceed the total is only listed, and the loop goes on, since a
            // smaller one may still fit. With a total of 10 and sizes 6, 5 and 4, the first and
            // third are embedded, as blocks 0 and 1.
            if (embedded + file.size <= options_.maxEmbeddedSize && Embed(entry, bytes)) {
                embedded += file.size;
                file.block = static_cast<int64_t>(embedded_.size());
                embedded_.push_back(std::move(bytes));
            }
            files_.push_back(file);
        }
    }

    void WriteFiles(JsonWriter& writer) const {
        writer.StartArray();
        for (const StoredFile& file : files_) {
            writer.StartObject();
            writer.Key("entry");
            writer.String(file.entry);
            writer.Key("size");
            writer.Unsigned(file.size);
            writer.Key("block");
            if (file.block >= 0) writer.Integer(file.block);
            else writer.Null();
            writer.EndObject();
        }
        writer.EndArray();
    }

    // The embedded files' blocks, then the thumbnail's, numbered after them.
    void WriteFileBlocks(PageOut& page) const {
        for (size_t i = 0; i < embedded_.size() && page.Error() == 0; ++i)
            page.FileBlock(i, embedded_[i]);
        if (hasThumbnail_) page.FileBlock(embedded_.size(), thumbnail_);
    }

    bool HasThumbnail() const { return hasThumbnail_; }
    // Right only after ChooseFiles has run, since each embedded file moves the number on.
    size_t ThumbnailBlock() const { return embedded_.size(); }

private:
    // The entry's bytes when it is no larger than a file the page embeds and reads whole; a
    // damaged entry (which validation reports) is only listed.
    bool Embed(const std::string& entry, std::string& bytes) const {
        DWFReader::EntryInfo info;
        if (!reader_ || entry.empty() ||
            reader_->GetFileInfo(String::FromUtf8(entry), info) != DWF::DwfResult::Success ||
            info.uncompressedSize > options_.maxFileSize)
            return false;
        // bytes is assigned only after the whole entry has been read, so a false result leaves it
        // unchanged. Exceptions of neither kind caught here pass on to the caller.
        try {
            bytes = EntryBytes(*reader_, entry);
            return true;
        } catch (const DWF::DwfError&) {
        } catch (const std::runtime_error&) {}
        return false;
    }

    const std::string& path_;
    const DWFInspect::TreeSource& tree_;
    const PageOptions& options_;
    std::unique_ptr<DWFReader::DwfReader> reader_;
    std::string thumbnail_;
    bool hasThumbnail_ = false;
    std::vector<StoredFile> files_;
    std::vector<std::string> embedded_;  // the embedded files' bytes, in block order
    std::unordered_set<std::string> seen_;
};

void WriteFindings(const std::string& path, const DWFInspect::TreeSource& tree,
                   JsonWriter& writer) {
    DWFInspect::Findings findings;
    if (tree.IsPackage()) DWFInspect::ValidatePackage(path, findings);
    DWFInspect::WriteFindingsJson(findings, writer);
}

// Writes two keys into an object the caller has open. A null means there was no older revision to
// compare with, an empty list that the comparison reported nothing.
void WriteChanges(const DWFInspect::TreeSource* older, const DWFInspect::TreeSource& tree,
                  const DWFStructure::ProductStructure& structure, JsonWriter& writer) {
    writer.Key("changes");
    if (older == nullptr) {
        writer.Null();
        writer.Key("totals");
        writer.Null();
        return;
    }
    writer.StartArray();
    DWFInspect::DiffJsonSink changes(writer);
    DWFInspect::DiffTrees(*older, tree, changes);
    writer.EndArray();
    writer.Key("totals");
    writer.StartArray();
    const DWFStructure::ProductStructure olderStructure(older->Root());
    DWFStructure::TotalChangeJson totals(writer);
    DWFStructure::DiffTotals(olderStructure, structure, totals);
    writer.EndArray();
}

std::string Name(const std::string& given, const std::string& path) {
    return given.empty() ? LastPart(path) : given;
}

void WriteHead(const std::string& title, PageOut& page) {
    page.Raw(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "script-src 'sha256-");
    // The hashes cover the exact bytes between the tags, so not even a line break may be added
    // around kPageStyle here or kPageScript in WritePage, or the browser would refuse them. The
    // JSON blocks are data that is not run, so they need no hash.
    page.Raw(Sha256Base64(kPageScript));
    page.Raw("'; style-src 'sha256-");
    page.Raw(Sha256Base64(kPageStyle));
    page.Raw(
        "'; img-src data: blob:\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta name=\"referrer\" content=\"no-referrer\">\n<title>");
    page.Raw(HtmlText(title));
    page.Raw("</title>\n<style>");
    page.Raw(kPageStyle);
    page.Raw(
        "</style>\n</head>\n<body>\n"
        "<noscript>This page shows the package with its script, which the browser does "
        "not run.</noscript>\n");
}

}  // namespace

int WritePage(const std::string& packagePath, const std::string& olderPath,
              const PageOptions& options, DWFJson::JsonSink& out) {
    // Both trees are loaded and the files chosen before the first byte goes out, so an input that
    // cannot be loaded throws with nothing written.
    const DWFInspect::TreeSource tree(packagePath);
    std::unique_ptr<DWFInspect::TreeSource> older;
    if (!olderPath.empty()) older = std::make_unique<DWFInspect::TreeSource>(olderPath);
    const DWFStructure::ProductStructure structure(tree.Root());
    PageData data(packagePath, tree, options);
    data.FindThumbnail();
    data.ChooseFiles();
    const std::string name = Name(options.packageName, packagePath);

    PageOut page(out);
    WriteHead(name, page);
    // meta is written undeflated even when options.deflate is set.
    page.Block("meta", 0, JsonText([&](JsonWriter& writer) {
                   writer.StartObject();
                   writer.Key("name");
                   writer.String(name);
                   writer.Key("against");
                   if (older) writer.String(Name(options.olderName, olderPath));
                   else writer.Null();
                   writer.Key("summary");
                   data.WriteSummary(writer);
                   writer.Key("package");
                   WritePackageWithoutItems(tree.Root(), writer);
                   writer.Key("itemCount");
                   writer.Unsigned(ItemCount(tree.Root()));
                   writer.Key("itemsPerBlock");
                   writer.Unsigned(options.itemsPerBlock > 0 ? options.itemsPerBlock : 1);
                   writer.Key("findings");
                   WriteFindings(packagePath, tree, writer);
                   WriteChanges(older.get(), tree, structure, writer);
                   writer.Key("files");
                   data.WriteFiles(writer);
                   writer.Key("thumbnail");
                   if (data.HasThumbnail()) writer.Unsigned(data.ThumbnailBlock());
                   else writer.Null();
                   writer.EndObject();
               }),
               false);
    page.Block("structure", 0, StructureJson(structure), options.deflate);
    WriteItemBlocks(tree.Root(), options, page);
    data.WriteFileBlocks(page);
    // The script follows the blocks, so they are already in the document when the parser reaches
    // and runs it.
    page.Raw("<script>");
    page.Raw(kPageScript);
    page.Raw("</script>\n</body>\n</html>\n");
    return page.Error();
}

}  // namespace DWFView
