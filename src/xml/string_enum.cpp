/*
 * Holds the fixed table of data-type names and looks entries up by text or by number. Both lookups
 * go through TheRegistry, which builds a static array and a map over it on the first call. The
 * pointers they answer lead into that array, so they stay usable without being owned or released.
 */
#include "xml/string_enum.h"

#include "util/map.h"

#include <iterator>

namespace DWFXmlObjects {

using DWFUtil::String;

struct XmlStringEnum::Registry {
    // Points to the static array, as the map's values do, so returning the registry by value from
    // its initializer leaves these pointers correct.
    const XmlStringEnum* entries;
    size_t count;
    DWFUtil::Map<String, const XmlStringEnum*> byText;
};

const XmlStringEnum::Registry& XmlStringEnum::TheRegistry() {
    static const XmlStringEnum entries[] = {
        {1, "string"},        {2, "boolean"},        {3, "uriReference"},  {4, "timeDuration"},
        {5, "timeInstant"},   {6, "date"},           {7, "month"},         {8, "year"},
        {9, "century"},       {10, "recurringDate"}, {11, "recurringDay"}, {12, "float"},
        {13, "double"},       {14, "long"},          {15, "int"},          {16, "short"},
        {17, "byte"},         {18, "unsignedLong"},  {19, "unsignedInt"},  {20, "unsignedShort"},
        {21, "unsignedByte"}, {22, "stringList"},    {23, "doubleList"},   {24, "longList"},
    };
    // The language runs this initializer once, even when several threads make the first call
    // together.
    static const Registry registry = [] {
        Registry filled{entries, std::size(entries), {}};
        // Keys made from UTF-8 text already hold the form comparisons read, so lookups
        // only ever read the table.
        for (const XmlStringEnum& entry : entries)
            filled.byText.insert(String(entry.text_), &entry);
        return filled;
    }();
    return registry;
}

const XmlStringEnum* XmlStringEnum::Find(const String& text) {
    const Registry& registry = TheRegistry();
    const auto found = registry.byText.find(text);
    return found == registry.byText.end() ? nullptr : found->second;
}

const XmlStringEnum* XmlStringEnum::FindValue(int32_t value) {
    const Registry& registry = TheRegistry();
    // A scan of 24 entries, with no reliance on values matching positions: 14 finds "long", 25
    // runs off the end and gives null.
    for (size_t i = 0; i < registry.count; ++i) {
        if (registry.entries[i].value_ == value) return &registry.entries[i];
    }
    return nullptr;
}

}  // namespace DWFXmlObjects
