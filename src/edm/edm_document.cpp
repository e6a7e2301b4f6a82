/*
 * Writes an EDM element tree as XML and builds such a tree back from parser events, both directed
 * by the class descriptions. Writing is one recursive walk, Write; a long item list can instead
 * pass through ItemRanges, whose workers fill separate texts that the calling thread puts out in
 * order. Reading keeps a stack of open elements: a start event pushes one, and its end event pops
 * it, completes it and attaches it to the element then on top. Prefix declarations are reported
 * before their element starts, so they wait in pending_ until that start event takes them.
 */
#include "edm/edm_document.h"

#include "util/allocation.h"
#include "util/byte_sink.h"
#include "util/make_ref.h"
#include "util/settings.h"
#include "util/utf.h"
#include "xml/xml_builder.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>

namespace DWFEDM {

using DWF::DwfResult;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFUtil::XmlParser;
using DWFXmlObjects::XmlWriter;

namespace {

// The elements whose namespace declarations are kept when they are read.
bool KeepsPrefixMappings(EDMClassId id) {
    return id == EDMClassId::EDMPackageData || id == EDMClassId::EDMItem ||
           id == EDMClassId::EDMBillOfMaterialItem ||
           id == EDMClassId::EDMApprovedManufacturerListItem;
}

// Gives an empty view when there is no colon, unlike LocalPart, which gives the whole name: "x:id"
// yields "id", while "id" yields nothing. ReadAttributes takes empty as having no second name to
// try.
std::string_view AfterFirstColon(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(colon + 1);
}

// The part of an element name that children are looked up by.
std::string_view LocalPart(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The slot counts only the single children described before the match. For a single A, a list L
// and a single B, in that order, B gets slot 1; a list child gets 0. Without a match, slot is left
// untouched.
const EDMChildInfo* ChildNamed(const EDMClassInfo& parent, std::string_view localName,
                               uint32_t& slot) {
    uint32_t singles = 0;
    for (uint32_t i = 0; i < parent.childCount; ++i) {
        const EDMChildInfo& child = parent.children[i];
        if (localName == InfoOf(child.childClass).elementName) {
            slot = child.isList ? 0 : singles;
            return &child;
        }
        if (!child.isList) ++singles;
    }
    return nullptr;
}

}  // namespace

// ---- Writing -----------------------------------------------------------------------------

namespace {

// A list of up to 256 items is written by Write itself; one of 257 is the shortest to be split,
// into two ranges.
constexpr uint32_t kItemsPerRange = 256;

// Each class's attributes in their written order, with the text written before each value
// (` name="`), made once from the description.
class WrittenAttributes {
public:
    WrittenAttributes() {
        for (size_t c = 0; c < kEDMClassCount; ++c) {
            const EDMClassInfo& info = InfoOf(static_cast<EDMClassId>(c));
            for (uint32_t i = 0; i < info.attributeCount; ++i) {
                const EDMAttributeInfo& attribute = info.attributes[info.writtenOrder[i]];
                text_[c] += ' ';
                text_[c].append(attribute.xmlName, attribute.nameLength);
                text_[c] += "=\"";
            }
            // The views are cut in a second pass because appending can move the text and leave
            // earlier views dangling. Each length is the name plus three characters, for the
            // space, the equals sign and the quote: a name of 4 takes 7.
            size_t at = 0;
            for (uint32_t i = 0; i < info.attributeCount; ++i) {
                const size_t length = info.attributes[info.writtenOrder[i]].nameLength + 3u;
                fragments_[c][i] = std::string_view(text_[c]).substr(at, length);
                at += length;
            }
        }
    }
    const std::string_view* Fragments(EDMClassId id) const {
        return fragments_[static_cast<size_t>(id)];
    }

private:
    // The views in fragments_ point into these strings, so the strings must not change once built,
    // and a copy of the object would still point into the original.
    std::string text_[kEDMClassCount];
    std::string_view fragments_[kEDMClassCount][EDMElement::kMaxAttributes];
};

// Built on the first call. The language lets only one thread run the initialisation while others
// wait, which matters because several workers can arrive here at once.
const WrittenAttributes& Written() {
    static const WrittenAttributes written;
    return written;
}

// Fragments and values both follow writtenOrder, so entry i of one belongs to entry i of the
// other. Changing the order on one side alone would put values under the wrong names.
void WriteAttributes(const EDMElement& element, XmlWriter& writer) {
    const EDMClassInfo& info = element.Info();
    std::string_view values[EDMElement::kMaxAttributes];
    for (uint32_t i = 0; i < info.attributeCount; ++i)
        values[i] = element.Value(info.writtenOrder[i]);
    writer.WriteAttributes(Written().Fragments(info.id), values, info.attributeCount);
}

// How a tree is being written: the tally of items written, if any, and the workers that
// write the list of items in ranges (none: all on the calling thread).
struct Writing {
    DWFUtil::ItemTally* items = nullptr;
    unsigned workers = 0;
};

// Declared ahead because the two call each other: Write hands over a long list, and the ranges
// come back to Write for each item.
void WriteItemsInRanges(const EDMElement& items, XmlWriter& writer, const Writing& writing);

void Write(const EDMElement& element, XmlWriter& writer, const Writing& writing) {
    const EDMClassInfo& info = element.Info();
    // Decides both the opening and the closing call: OpenElementWithDeclarations must be matched
    // by CloseScoped, and OpenElement by CloseElement.
    const bool declares = info.opening == EDMOpening::WithDeclarations;
    if (declares)
        writer.OpenElementWithDeclarations(element.GetName(), element.GetPrefixMappings());
    else writer.OpenElement(element.GetName());
    WriteAttributes(element, writer);
    if (info.id == EDMClassId::EDMItems && writing.workers > 0 &&
        element.ListCount() > kItemsPerRange) {
        WriteItemsInRanges(element, writer, writing);
    } else {
        for (uint32_t i = 0; i < element.ListCount(); ++i)
            Write(*element.ListAt(i), writer, writing);
    }
    for (uint32_t slot = 0; slot < info.singleCount; ++slot) {
        const EDMElement* child = element.SingleAt(slot);
        if (child != nullptr) Write(*child, writer, writing);
    }
    writer.WriteText(element.GetText());
    if (declares) writer.CloseScoped();
    else writer.CloseElement();
    // Counted after the closing call, so an item is tallied only when everything below it has been
    // written.
    if (writing.items != nullptr && info.id == EDMClassId::EDMItem) writing.items->Count();
}

// The items of a list written in ranges of kItemsPerRange by workers, each range into a
// text of its own as a fresh writer makes it, and the texts written in order on the
// calling thread: the bytes do not depend on the number of workers. A range whose text
// depends on the prefixes in force (a tree read with namespace declarations) is written
// again on the calling thread, by its own writer. At most two ranges more than there are
// workers are in flight, about 1 MiB of text each.
class ItemRanges {
public:
    // The range count rounds up: 600 items give (600 + 255) / 256 = 3 ranges. The object keeps a
    // reference to the items, so the tree must outlive it and stay unchanged while workers read
    // it.
    ItemRanges(const EDMElement& items, unsigned workers)
        : items_(items),
          rangeCount_((items.ListCount() + kItemsPerRange - 1) / kItemsPerRange),
          slots_(size_t(workers) + 2) {
        try {
            for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
        } catch (...) {
            // A constructor that throws gets no destructor call, so the threads already started
            // must be joined here; destroying a joinable std::thread ends the process.
            Stop();
            throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
        }
    }
    ~ItemRanges() { Stop(); }
    ItemRanges(const ItemRanges&) = delete;
    ItemRanges& operator=(const ItemRanges&) = delete;

    void WriteInOrder(XmlWriter& writer, const Writing& writing) {
        for (uint64_t range = 0; range < rangeCount_; ++range) {
            Slot& slot = slots_[range % slots_.size()];
            {
                std::unique_lock<std::mutex> lock(mutex_);
                done_.wait(lock, [&] { return slot.done; });
            }
            // A worker's failure surfaces when its range's turn comes, after the earlier ranges
            // have been written. The exception leaves through the destructor, which stops and
            // joins the workers.
            if (slot.failure) std::rethrow_exception(slot.failure);
            if (slot.dependsOnPrefixes) {
                // The worker's text is dropped and the range written anew with the document's own
                // writer. The tally is passed on, so Write counts these items; in the other branch
                // they are counted by hand, since the workers had no tally.
                WriteRange(range, writer, Writing{writing.items, 0});
            } else {
                writer.WriteMarkup(slot.text, slot.closedScope);
                if (writing.items != nullptr)
                    for (uint32_t i = First(range); i < End(range); ++i) writing.items->Count();
            }
            // Emptied before written_ moves on, because from then on a worker may claim this slot
            // for a later range. Resetting done under the same lock keeps the old mark from being
            // taken for that later range.
            slot.text.clear();
            std::lock_guard<std::mutex> lock(mutex_);
            slot.done = false;
            ++written_;
            freed_.notify_all();
        }
    }

private:
    // The fields other than done need no lock: the worker fills them before setting done under
    // mutex_, and the calling thread reads them only after seeing it set.
    struct Slot {
        std::string text;
        bool closedScope = false;
        bool dependsOnPrefixes = false;
        std::exception_ptr failure;
        bool done = false;  // guarded by mutex_
    };

    uint32_t First(uint64_t range) const { return static_cast<uint32_t>(range * kItemsPerRange); }
    // One past the range's last item, cut at the end of the list: with 600 items, range 2 runs
    // from 512 to 600 rather than to 768.
    uint32_t End(uint64_t range) const {
        return std::min<uint32_t>(First(range) + kItemsPerRange, items_.ListCount());
    }
    void WriteRange(uint64_t range, XmlWriter& writer, const Writing& writing) const {
        for (uint32_t i = First(range); i < End(range); ++i)
            Write(*items_.ListAt(i), writer, writing);
    }

    void Work() {
        for (;;) {
            uint64_t range = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // A range may be claimed only while its slot is free of the one that used it
                // before. With 4 workers there are 6 slots: range 6 shares slot 0 with range 0, so
                // it waits until written_ is at least 1.
                freed_.wait(lock, [&] {
                    return stop_ || next_ >= rangeCount_ || next_ < written_ + slots_.size();
                });
                if (stop_ || next_ >= rangeCount_) return;
                range = next_++;
            }
            Slot& slot = slots_[range % slots_.size()];
            // An exception that left the thread's function would end the process, so it is stored
            // and the slot still marked done; otherwise WriteInOrder would wait for it forever.
            try {
                DWFUtil::StringSink output(slot.text);
                XmlWriter writer(output);
                // A default Writing carries no tally and no workers, so the tally is touched only
                // by the calling thread and no worker starts threads of its own.
                WriteRange(range, writer, Writing());
                writer.Flush();
                slot.closedScope = writer.ClosedScope();
                slot.dependsOnPrefixes = writer.DependsOnPrefixes();
            } catch (...) {
                slot.failure = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(mutex_);
            slot.done = true;
            done_.notify_all();
        }
    }

    // The flag is set under the mutex so that a worker about to wait cannot miss the notification.
    // A worker busy with a range finishes it first. This runs once per object, from the failed
    // constructor or from the destructor, as a thread can be joined only once.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        freed_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    const EDMElement& items_;
    const uint64_t rangeCount_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable done_;   // a range written
    std::condition_variable freed_;  // a slot free again, or stop
    // This, written_ and stop_ are guarded by mutex_, and written_ <= next_ <= written_ +
    // slots_.size() holds throughout.
    uint64_t next_ = 0;              // the next range for a worker
    uint64_t written_ = 0;           // ranges written in order
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// The workers are joined when ranges goes out of scope, by return or by exception, so none still
// reads the tree afterwards.
void WriteItemsInRanges(const EDMElement& items, XmlWriter& writer, const Writing& writing) {
    ItemRanges ranges(items, writing.workers);
    ranges.WriteInOrder(writer, writing);
}

}  // namespace

void WriteElement(const EDMElement& element, XmlWriter& writer) {
    Write(element, writer, Writing());
}

void WriteDocument(const EDMPackageData& data, XmlWriter& writer) {
    WriteDocument(data, writer, DWFUtil::ThreadsSetting());
}

// The calling thread is not among the workers: 2 threads means two workers beside it, while 0 or 1
// means none. Finish is reached only if the writing did not throw.
void WriteDocument(const EDMPackageData& data, XmlWriter& writer, unsigned threads) {
    DWFUtil::ItemTally items(&DWFUtil::RunObserver::ItemsWritten);
    Write(data, writer, Writing{&items, threads >= 2 ? threads : 0});
    items.Finish();
}

String ElementText(const EDMElement& element) {
    std::string text;
    DWFUtil::StringSink output(text);
    {
        XmlWriter writer(output);
        WriteElement(element, writer);
        writer.Flush();
    }
    return String::FromUtf8(text);
}

// ---- Reading -----------------------------------------------------------------------------

EDMDocumentReader::EDMDocumentReader() = default;
EDMDocumentReader::~EDMDocumentReader() = default;

// The cast relies on root_ being created only as EDMPackageData. It is set at the root's start, so
// after a parse that stopped early the result can lack children that had not yet ended.
ObjectRef<EDMPackageData> EDMDocumentReader::Result() const {
    return static_cast<EDMPackageData*>(root_.Object());
}

int EDMDocumentReader::StartPrefixMapping(const String& namespaceName, const String& prefix,
                                          const String& schemaLocation) {
    pending_.push_back(
        DWFUtil::MakeRef<DWFXmlFramework::XmlPrefixMapping>(namespaceName, prefix, schemaLocation));
    return 0;
}

int EDMDocumentReader::EndPrefixMapping(const String&) { return 0; }

int EDMDocumentReader::StartElement(XmlParser::Node& node) {
    // Only the text of elements that are read is kept, and of that only what is more
    // than the white space between elements.
    node.keepText = XmlParser::TextKept::None;
    // EndElement passes over nameless nodes in the same way, which keeps the stack and the skip
    // depth in step with the events.
    if (node.name.empty()) return 0;
    // Whatever the element, the declarations met before it are its own.
    DWFXmlObjects::PrefixMappings mappings(std::move(pending_));
    // Cleared even when the element is about to be skipped, so its declarations are not handed to
    // the next one.
    pending_.clear();
    // Counts the unread element and its open descendants: an unknown element with one child goes
    // 1, 2, 1, 0, and reading resumes at 0.
    if (skippedDepth_ > 0) {
        ++skippedDepth_;
        return 0;
    }
    if (open_.empty()) {
        if (rootStarted_) {
            skippedDepth_ = 1;  // a later top-level element: the first one is the document
            return 0;
        }
        rootStarted_ = true;
        root_ = EDMElement::New(EDMClassId::EDMPackageData);
        node.keepText = XmlParser::TextKept::NonBlank;
        Begin(node, root_, mappings);
        return 0;
    }
    uint32_t slot = 0;
    const EDMChildInfo* child =
        ChildNamed(open_.back().element->Info(), LocalPart(node.name), slot);
    if (child == nullptr) {
        skippedDepth_ = 1;
        return 0;
    }
    node.keepText = XmlParser::TextKept::NonBlank;
    // The parent makes the child now but receives it only at the child's end event, through
    // Attach.
    ObjectRef<EDMElement> element = open_.back().element->Make(child->childClass);
    // Items are always named plainly; others keep the name they were read with.
    if (child->childClass != EDMClassId::EDMItem && node.name != LocalPart(node.name))
        element->SetName(DWFXmlBuilder::ElementName(node.name));
    Begin(node, element, mappings);
    return 0;
}

void EDMDocumentReader::Begin(XmlParser::Node& node, ObjectRef<EDMElement> element,
                              DWFXmlObjects::PrefixMappings& mappings) {
    ReadAttributes(node, *element);
    // For other classes the declarations are dropped here.
    if (KeepsPrefixMappings(element->ClassId())) element->AddPrefixMappings(mappings);
    DWFUtil::Allocating([&] { open_.push_back(Open{std::move(element), {}}); });
}

void EDMDocumentReader::ReadAttributes(const XmlParser::Node& node, EDMElement& element) {
    const EDMClassInfo& info = element.Info();
    if (info.attributeCount == 0 || node.attributeCount == 0) return;
    std::string_view values[EDMElement::kMaxAttributes];
    // Values with references are decoded one after the other into one scratch text; their
    // views are taken once it no longer moves.
    struct Decoded {
        uint32_t index;
        size_t start;
        size_t length;
    };
    Decoded decoded[EDMElement::kMaxAttributes];
    uint32_t decodedCount = 0;
    decoded_.clear();
    // One bit for each attribute index, so an index must stay below 32.
    uint32_t seen = 0;
    for (uint32_t a = 0; a < node.attributeCount; ++a) {
        const XmlParser::Attribute& attribute = node.attributes[a];
        // The full name is tried first, so a described name that itself contains a colon is
        // matched before any prefix is cut off.
        int index = info.AttributeIndex(attribute.name);
        if (index < 0) {
            const std::string_view unprefixed = AfterFirstColon(attribute.name);
            if (!unprefixed.empty()) index = info.AttributeIndex(unprefixed);
        }
        if (index < 0 || (seen & (1u << index)) != 0) continue;
        seen |= 1u << index;
        const std::string_view raw = attribute.value;
        if (raw.find('&') == std::string_view::npos &&
            DWFUtil::IsValidUtf8(raw.data(), raw.size())) {
            // An empty value gets a non-null pointer to set it apart from the entries left
            // untouched, which stand for attributes absent from the document.
            values[index] = raw.data() == nullptr ? std::string_view("", 0) : raw;
            continue;
        }
        // Only offsets are noted while decoded_ grows. If the first such value is "a&amp;b", it
        // decodes to three characters at 0, and the next one starts at 3.
        const size_t start = decoded_.size();
        if (DWFUtil::IsValidUtf8(raw.data(), raw.size())) {
            DWFUtil::AppendUnescapedXml(raw, decoded_);
        } else {
            // The repaired string ends with this block, so its text goes into decoded_ even when
            // it holds no reference.
            const String repaired = String::FromUtf8(raw);
            DWFUtil::AppendUnescapedXml(repaired.NarrowView(), decoded_);
        }
        decoded[decodedCount++] = {static_cast<uint32_t>(index), start, decoded_.size() - start};
    }
    for (uint32_t i = 0; i < decodedCount; ++i)
        values[decoded[i].index] =
            std::string_view(decoded_.data() + decoded[i].start, decoded[i].length);
    element.SetValues(values);
}

int EDMDocumentReader::EndElement(XmlParser::Node& node) {
    if (node.name.empty()) return 0;
    if (skippedDepth_ > 0) {
        --skippedDepth_;
        return 0;
    }
    if (open_.empty()) return 0;
    // Popped before attaching, so that the top of the stack is then the parent.
    Open ended = std::move(open_.back());
    open_.pop_back();
    EDMElement& element = *ended.element;
    if (element.ClassId() == EDMClassId::EDMItem) items_.Count();
    if (!node.text.empty()) element.SetText(String::FromUtf8(node.text));
    // Single children are set only now, so a later one of the same kind has already replaced the
    // earlier in ended.singles.
    for (uint32_t slot = 0; slot < element.Info().singleCount; ++slot) {
        if (ended.singles[slot]) element.SetSingle(slot, ended.singles[slot].Object());
    }
    // An empty stack means the root has ended; root_ already holds it, so there is nothing to
    // attach and the count is closed.
    if (open_.empty()) items_.Finish();
    else Attach(open_.back(), ended.element);
    return 0;
}

// The place is found by class alone, with the list tried first. Open has room for four single
// children, so no class may describe more.
void EDMDocumentReader::Attach(Open& parent, const ObjectRef<EDMElement>& child) {
    const EDMClassInfo& info = parent.element->Info();
    if (info.hasList && info.ListChild()->childClass == child->ClassId()) {
        parent.element->Append(child.Object());
        return;
    }
    for (uint32_t slot = 0; slot < info.singleCount; ++slot) {
        if (info.Single(slot).childClass == child->ClassId()) parent.singles[slot] = child;
    }
}

}  // namespace DWFEDM
