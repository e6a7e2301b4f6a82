/*
 * Builds an EDM tree directly from JSON parse events, with a stack of open objects and arrays
 * (open_) and one expectation (expect_) of what value may come next. Key looks the key up in the
 * innermost object's class and sets the expectation; the value events check it, and a mismatch
 * records a fault with its place. Attribute values gather in the stack entry and reach the element
 * together when its object ends. Files named by attachments are listed beside the tree, for
 * TakeFiles to hand over once reading is done; CompleteAttachment fills in attributes that the
 * document did not give.
 */
#include "json/edm_json_reader.h"

#include "automation/normalisation.h"
#include "automation/property_table.h"
#include "package/resource_handler.h"
#include "util/allocation.h"
#include "util/nearest_name.h"

#include <string>
#include <unordered_set>
#include <utility>

namespace DWFJson {

using DWFEDM::EDMAttachment;
using DWFEDM::EDMChildInfo;
using DWFEDM::EDMClassId;
using DWFEDM::EDMClassInfo;
using DWFEDM::EDMElement;
using DWFUtil::ObjectRef;

namespace {

constexpr char kExpectedString[] = "expected a string";
constexpr char kExpectedArray[] = "expected an array";
constexpr char kExpectedObject[] = "expected an object";
// Not an attribute of the class: Key accepts it for attachments alone, and its value goes to
// files_ instead of the tree.
constexpr char kFileKey[] = "file";

// Goes through the list children and the single children, since an attachment may sit below
// either. A slot without a child is null and is passed over.
void CollectAttachments(const EDMElement& element, std::unordered_set<const EDMElement*>& found) {
    if (element.ClassId() == EDMClassId::EDMAttachment) found.insert(&element);
    for (uint32_t i = 0; i < element.ListCount(); ++i)
        CollectAttachments(*element.ListAt(i), found);
    for (uint32_t slot = 0; slot < element.Info().singleCount; ++slot)
        if (const EDMElement* child = element.SingleAt(slot)) CollectAttachments(*child, found);
}

// The keys an object of the class may hold, for "did you mean".
std::vector<std::string_view> KnownKeys(const EDMClassInfo& info) {
    std::vector<std::string_view> keys;
    for (uint32_t i = 0; i < info.attributeCount; ++i) keys.push_back(info.attributes[i].xmlName);
    for (uint32_t i = 0; i < info.childCount; ++i)
        if (info.children[i].jsonKey[0] != '\0') keys.push_back(info.children[i].jsonKey);
    if (info.id == EDMClassId::EDMAttachment) keys.push_back(kFileKey);
    return keys;
}

}  // namespace

EDMJsonReader::EDMJsonReader(DWFEDM::EDMPackageData& data, std::string baseDirectory, Values values)
    : data_(data), baseDirectory_(std::move(baseDirectory)), values_(values) {}

std::vector<EDMJsonReader::AttachedFile> EDMJsonReader::TakeFiles() {
    // Without a repeated key nothing has left the tree, and the walk over it can be spared.
    if (replaced_) {
        // Keys given twice dropped what they held first; only files still in the tree count.
        std::unordered_set<const EDMElement*> present;
        CollectAttachments(data_, present);
        std::vector<AttachedFile> kept;
        for (AttachedFile& file : files_)
            if (present.count(file.attachment.Object()) != 0) kept.push_back(std::move(file));
        files_ = std::move(kept);
    }
    return std::move(files_);
}

// ---- Places and faults ---------------------------------------------------------------------

// A key as a place shows it: control characters (a NUL among them) as JSON escapes, so
// that the message is one line and says what the document holds.
static void AppendKey(std::string& place, std::string_view key) {
    static const char kHex[] = "0123456789abcdef";
    for (const char c : key) {
        // Where plain char is signed, the bytes of a UTF-8 sequence (0x80 and up) would be
        // negative and pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20) {
            place += c;
            continue;
        }
        place += "\\u00";
        place += kHex[byte >> 4];
        place += kHex[byte & 0xF];
    }
}

// Each open object or array adds its part: ".key" (the key alone at the top) for the value
// of a member, "[i]" for an element of an array.
std::string EDMJsonReader::Place(bool withKey) const {
    // With the key "a" open at the top, the third element of its array and the key "b" in that,
    // the parts are "a", "[2]" and ".b", so the place is "a[2].b". Without withKey the innermost
    // object leaves out its key, giving "a[2]".
    std::string place;
    for (size_t i = 0; i < depth_; ++i) {
        const Open& open = open_[i];
        if (open.isList) {
            place += '[';
            place += std::to_string(open.nextIndex);
            place += ']';
        } else if (i + 1 < depth_ || withKey) {
            if (!place.empty()) place += '.';
            AppendKey(place, open.key);
        }
    }
    return place;
}

// Returns false so that an event can end with it. An empty place, as for a document that is itself
// an array, reads "top level: expected an object".
bool EDMJsonReader::Fail(std::string place, const std::string& problem) {
    fault_ = (place.empty() ? std::string("top level") : std::move(place)) + ": " + problem;
    return false;
}

// A value where the expectation does not allow it.
bool EDMJsonReader::Misplaced() {
    switch (expect_) {
        case Expect::Root: return Fail(std::string(), kExpectedObject);
        case Expect::Attribute:
        case Expect::File: return Fail(Place(true), kExpectedString);
        case Expect::List: return Fail(Place(true), kExpectedArray);
        // The array's nextIndex already names the wrong element, so no key is needed.
        case Expect::Element: return Fail(Place(false), kExpectedObject);
        // Stands for a value where JSON's syntax has no room for one, such as one in an object
        // without a key; no fault text is set.
        case Expect::Nothing: break;
    }
    return false;
}

// ---- The tree ------------------------------------------------------------------------------

EDMJsonReader::Open& EDMJsonReader::Push() {
    // Entries above depth_ stay in open_ and are used again, hence the resets below. isList and
    // listClass are left to the caller, and old value positions do no harm because they count only
    // under a bit of setValues.
    if (depth_ == open_.size()) DWFUtil::Allocating([&] { open_.emplace_back(); });
    Open& open = open_[depth_++];
    open.element = nullptr;
    open.nextIndex = 0;
    open.key.clear();
    open.values.clear();
    open.setValues = 0;
    open.childKeysSeen = 0;
    open.pendingAttribute = -1;
    open.pendingChild = -1;
    return open;
}

bool EDMJsonReader::OpenElement(ObjectRef<EDMElement> element) {
    Open& open = Push();
    open.isList = false;
    open.element = std::move(element);
    expect_ = Expect::Nothing;
    return true;
}

bool EDMJsonReader::OpenList(Open& parent, const EDMChildInfo& child, uint32_t childIndex) {
    EDMElement& owner = *parent.element;
    // One bit for each child of the class, by its index in the class's children.
    const uint32_t seen = 1u << childIndex;
    ObjectRef<EDMElement> listOwner;
    if (child.isList) {
        // The key came before in this object: the last array wins, so what the first one appended
        // is dropped. replaced_ makes TakeFiles sort out files whose attachments went with it.
        if ((parent.childKeysSeen & seen) != 0) {
            owner.ClearList();
            replaced_ = true;
        }
        listOwner = parent.element;
    } else {
        // A holder: a single child of its own class whose list the array is.
        const uint32_t slot = childIndex - (owner.Info().hasList ? 1 : 0);
        // Slots count single children alone: where the class has a list, child 2 is slot 1. A
        // filled slot means a repeated key, and the new holder takes its place.
        if (owner.SingleAt(slot) != nullptr) replaced_ = true;
        listOwner = owner.Make(child.childClass);
        owner.SetSingle(slot, listOwner.Object());
    }
    // parent refers into open_, so it is finished with before Push, which may grow open_.
    parent.childKeysSeen |= seen;
    // Asked of listOwner, not owner: for a holder, the elements belong to the holder's own list.
    const EDMClassId listClass = listOwner->Info().ListChild()->childClass;
    Open& list = Push();
    list.isList = true;
    list.element = std::move(listOwner);
    list.listClass = listClass;
    expect_ = Expect::Element;
    return true;
}

void EDMJsonReader::StoreValues(Open& object) {
    if (object.setValues == 0) return;
    std::string_view values[EDMElement::kMaxAttributes];
    // setValues has one bit for each attribute, tested with 1u, so kMaxAttributes must not exceed
    // 32.
    for (uint32_t i = 0; i < EDMElement::kMaxAttributes; ++i) {
        if ((object.setValues & (1u << i)) == 0) continue;
        // Views are made only now, because the text of object.values may have moved while later
        // values were appended.
        values[i] = std::string_view(object.values.data() + object.valueStarts[i],
                                     object.valueEnds[i] - object.valueStarts[i]);
    }
    object.element->SetValues(values);
}

// With the base directory "data" or "data/", "a.pdf" becomes "data/a.pdf"; an empty path or one
// starting with a slash stays as it is.
std::string EDMJsonReader::Resolve(std::string_view path) const {
    if (baseDirectory_.empty() || path.empty() || path[0] == '/') return std::string(path);
    if (baseDirectory_.back() == '/') return baseDirectory_ + std::string(path);
    return baseDirectory_ + "/" + std::string(path);
}

// ---- Events ----------------------------------------------------------------------------

bool EDMJsonReader::StartObject() {
    // The top-level object fills the caller's data in place; no new element is made.
    if (expect_ == Expect::Root) return OpenElement(ObjectRef<EDMElement>(&data_));
    if (expect_ != Expect::Element) return Misplaced();
    Open& list = open_[depth_ - 1];
    ObjectRef<EDMElement> element = list.element->Make(list.listClass);
    // Joins the list while still empty, its attributes following in EndObject. A read that fails
    // in between leaves it in the tree like that.
    list.element->Append(element.Object());
    return OpenElement(std::move(element));
}

bool EDMJsonReader::Key(std::string_view key) {
    Open& object = open_[depth_ - 1];
    // Stored before the lookups, so that the fault for an unknown key can name it as well.
    DWFUtil::Allocating([&] { object.key.assign(key); });
    const EDMClassInfo& info = object.element->Info();
    const int attribute = info.AttributeIndex(key);
    if (attribute >= 0) {
        object.pendingAttribute = attribute;
        expect_ = Expect::Attribute;
        return true;
    }
    if (const EDMChildInfo* child = info.ChildByKey(key)) {
        // The position in the class's child table, which StartArray uses to find the child again.
        object.pendingChild = static_cast<int>(child - info.children);
        expect_ = Expect::List;
        return true;
    }
    if (info.id == EDMClassId::EDMAttachment && key == kFileKey) {
        expect_ = Expect::File;
        return true;
    }
    return Fail(Place(true), "unknown key" + DWFUtil::DidYouMean(key, KnownKeys(info)));
}

bool EDMJsonReader::String(std::string_view value) {
    if (expect_ != Expect::Attribute && expect_ != Expect::File) return Misplaced();
    // A package keeps its values as XML attribute text, which cannot hold U+0000.
    if (value.find('\0') != std::string_view::npos)
        return Fail(Place(true), "a NUL character cannot be stored in a package");
    Open& object = open_[depth_ - 1];
    if (expect_ == Expect::File) {
        DWFUtil::Allocating([&] {
            // An attachment has no attachments inside, so its file so far is the last one.
            if (files_.empty() || files_.back().attachment.Object() != object.element.Object())
                files_.push_back({static_cast<EDMAttachment*>(object.element.Object()),
                                  std::string(), 0, std::string()});
            // When "file" is given twice in one attachment, the later path replaces the earlier
            // one.
            files_.back().path = Resolve(value);
            // Worked out now, while the stack still shows where the attachment stands.
            files_.back().place = Place(true);
        });
    } else {
        const uint32_t attribute = static_cast<uint32_t>(object.pendingAttribute);
        const DWFAutomation::PropertyRule rule =
            DWFAutomation::PropertiesOf(object.element->ClassId()).RuleOf(attribute);
        const std::string_view stored = values_ == Values::AsWritten
                                            ? value
                                            : DWFAutomation::StoredValue(rule, value, scratch_);
        // The start is taken before the append and the end after it: "de" following "abc" gets 3
        // and 5. A repeated key appends again and moves both positions, so the last value counts
        // and the earlier text lies unused.
        object.valueStarts[attribute] = static_cast<uint32_t>(object.values.size());
        DWFUtil::Allocating([&] { object.values.append(stored); });
        object.valueEnds[attribute] = static_cast<uint32_t>(object.values.size());
        object.setValues |= 1u << attribute;
    }
    expect_ = Expect::Nothing;
    return true;
}

bool EDMJsonReader::EndObject() {
    Open& object = open_[depth_ - 1];
    StoreValues(object);
    // An attachment without a "file" key has no entry, and the last one then belongs to another
    // attachment; hence the comparison. The bits tell CompleteAttachment what to leave alone.
    if (object.element->ClassId() == EDMClassId::EDMAttachment && !files_.empty() &&
        files_.back().attachment.Object() == object.element.Object())
        files_.back().givenAttributes = object.setValues;
    // The entry stays in open_ for reuse and should not go on holding the element.
    object.element = nullptr;
    --depth_;
    // An object is either an element of an array or the top level. Counting here, at its end,
    // keeps nextIndex on the element being read for as long as it is open.
    if (depth_ > 0 && open_[depth_ - 1].isList) {
        ++open_[depth_ - 1].nextIndex;
        expect_ = Expect::Element;
    } else {
        expect_ = Expect::Nothing;
    }
    return true;
}

bool EDMJsonReader::StartArray() {
    if (expect_ != Expect::List) return Misplaced();
    Open& parent = open_[depth_ - 1];
    const EDMChildInfo& child = parent.element->Info().children[parent.pendingChild];
    return OpenList(parent, child, static_cast<uint32_t>(parent.pendingChild));
}

bool EDMJsonReader::EndArray() {
    open_[depth_ - 1].element = nullptr;
    --depth_;
    // Back in the object that holds the array, where a key or the end follows.
    expect_ = Expect::Nothing;
    return true;
}

// No expectation admits these three kinds: a size must be written "12", not 12, and null does not
// pass for a value left out.
bool EDMJsonReader::Number(std::string_view) { return Misplaced(); }
bool EDMJsonReader::Boolean(bool) { return Misplaced(); }
bool EDMJsonReader::Null() { return Misplaced(); }

void CompleteAttachment(DWFEDM::EDMAttachment& attachment, uint32_t givenAttributes,
                        std::string_view entry, std::string_view path, uint64_t size) {
    using DWFEDM::EDMAttachment;
    // sizeText and fileName own text that values only views, so both must live until SetValues has
    // been called.
    const std::string sizeText = std::to_string(size);
    const DWFUtil::String fileName = DWFWriter::FileNameOfPath(DWFUtil::String::FromUtf8(path));
    std::string_view values[DWFEDM::EDMElement::kMaxAttributes] = {};
    const auto fill = [&](uint32_t attribute, std::string_view value) {
        // An attribute counts as given even when the document gave it an empty value, and then
        // stays unfilled. An empty value offered here is skipped too.
        if ((givenAttributes & (1u << attribute)) == 0 && !value.empty()) values[attribute] = value;
    };
    fill(EDMAttachment::universalResourceID, entry);
    fill(EDMAttachment::fileName, fileName.NarrowView());
    fill(EDMAttachment::fileSize, sizeText);
    fill(EDMAttachment::isFileInPackage, "Yes");
    attachment.SetValues(values);
}

}  // namespace DWFJson
