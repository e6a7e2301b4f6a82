/*
 * Writes an element tree as JSON by recursion: an element's members are its attribute values, then
 * its lists, whose elements are written the same way. A long list is cut into ranges that workers
 * turn into text, and the caller's writer takes these texts in list order. The worker count is
 * passed down until a list is split; below that point it is 0, so work is divided at one level
 * only.
 */
#include "json/edm_json_writer.h"

#include "automation/normalisation.h"
#include "automation/property_table.h"
#include "util/ordered_ranges.h"

#include <algorithm>

namespace DWFJson {

using DWFEDM::EDMChildInfo;
using DWFEDM::EDMClassInfo;
using DWFEDM::EDMElement;

namespace {

constexpr size_t kRangeBufferSize = 4096;

// Declared ahead because the recursion is a circle: WriteMembers calls WriteList, which calls
// WriteElement, which calls WriteMembers.
void WriteMembers(const EDMElement& element, JsonWriter& writer, const EDMJsonWriteOptions& options,
                  unsigned workers);

void WriteElement(const EDMElement& element, JsonWriter& writer, const EDMJsonWriteOptions& options,
                  unsigned workers) {
    writer.StartObject();
    WriteMembers(element, writer, options, workers);
    writer.EndObject();
}

// The list's elements from first to end, as members of the array the writer has open.
void WriteElements(const EDMElement& owner, uint32_t first, uint32_t end, JsonWriter& writer,
                   const EDMJsonWriteOptions& options) {
    // The 0 keeps lists nested in these elements on the current worker, so that a worker does not
    // start workers of its own.
    for (uint32_t i = first; i < end; ++i) WriteElement(*owner.ListAt(i), writer, options, 0);
}

// Each range of elements written by a worker's own writer at the array's depth, its text
// spliced in order; a writer that has failed takes no more. The range's writer buffers
// little, since its sink only appends to the range's text.
void WriteElementsInRanges(const EDMElement& owner, JsonWriter& writer,
                           const EDMJsonWriteOptions& options, unsigned workers) {
    const uint32_t count = owner.ListCount();
    const JsonMembersAt at{writer.Depth()};
    const JsonStyle style = writer.Style();
    const auto write = [&](uint64_t range, std::string& text) {
        const uint32_t first = static_cast<uint32_t>(range * kElementsPerRange);
        JsonStringSink sink(text);
        JsonWriter members(sink, style, at, kRangeBufferSize);
        // The last range may be short. With 250 elements and ranges of 100, the count below rounds
        // up to (250 + 99) / 100 = 3 ranges, and the third runs from 200 to min(300, 250) = 250.
        WriteElements(owner, first, std::min(first + kElementsPerRange, count), members, options);
        members.Finish();
    };
    const auto splice = [&](uint64_t, std::string& text) {
        writer.SpliceMembers(text);
        return writer.Error() == 0;
    };
    DWFUtil::MakeInOrder((count + kElementsPerRange - 1) / kElementsPerRange, workers, write,
                         splice);
}

void WriteList(const EDMElement& owner, JsonWriter& writer, const EDMJsonWriteOptions& options,
               unsigned workers) {
    writer.StartArray();
    // A list that fits in one range gains nothing from being split. It still passes workers on, so
    // a long list inside one of its elements can be split.
    if (workers > 0 && owner.ListCount() > kElementsPerRange) {
        WriteElementsInRanges(owner, writer, options, workers);
    } else {
        for (uint32_t i = 0; i < owner.ListCount(); ++i)
            WriteElement(*owner.ListAt(i), writer, options, workers);
    }
    writer.EndArray();
}

bool HoldsInitialText(const EDMElement& element, uint32_t index) {
    return element.HoldsInitialValue(index) ||
           element.Value(index) == element.Info().attributes[index].initialValue;
}

void WriteMembers(const EDMElement& element, JsonWriter& writer, const EDMJsonWriteOptions& options,
                  unsigned workers) {
    const EDMClassInfo& info = element.Info();
    // The members follow the order of the property table, which also supplies the rule for reading
    // each value.
    for (const DWFAutomation::PropertyEntry& property : DWFAutomation::PropertiesOf(info.id)) {
        if (options.omitInitial && HoldsInitialText(element, property.attribute)) continue;
        const DWFEDM::EDMAttributeInfo& attribute = info.attributes[property.attribute];
        writer.Key(std::string_view(attribute.xmlName, attribute.nameLength));
        writer.String(DWFAutomation::ReadValue(property.rule, element.Value(property.attribute)));
    }
    uint32_t slot = 0;
    for (uint32_t i = 0; i < info.childCount; ++i) {
        const EDMChildInfo& child = info.children[i];
        if (child.isList) {
            writer.Key(child.jsonKey);
            // An empty list is still written, as an empty array, whereas a single child that is
            // absent leaves out its key.
            WriteList(element, writer, options, workers);
        } else if (const EDMElement* holder = element.SingleAt(slot++)) {
            writer.Key(child.jsonKey);
            WriteList(*holder, writer, options, workers);
        }
    }
}

// Zero means writing directly. One thread also gives 0, since a lone worker would add the splicing
// without any parallel work; 4 stays 4.
unsigned WorkersFor(unsigned threads) { return threads >= 2 ? threads : 0; }

}  // namespace

void WriteEDMJson(const EDMElement& element, JsonWriter& writer, const EDMJsonWriteOptions& options,
                  unsigned threads) {
    WriteElement(element, writer, options, WorkersFor(threads));
}

// Writes no braces, so the writer must already be inside an open object.
void WriteEDMJsonMembers(const EDMElement& element, JsonWriter& writer,
                         const EDMJsonWriteOptions& options, unsigned threads) {
    WriteMembers(element, writer, options, WorkersFor(threads));
}

}  // namespace DWFJson
