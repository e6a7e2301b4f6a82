/*
 * Stores a list attribute as one text with its items separated by spaces, and parses that text
 * again whenever typed values are wanted. The long and double lists check an item before appending
 * it, while SetValue takes text unchecked and leaves the verdict to IsValid. Replacing the values
 * clears the list and appends one by one, restoring the earlier text if one is refused.
 */
#include "xml/list_attributes.h"

#include "xml/number_text.h"

#include <string_view>

namespace DWFXmlObjects {

using DWFUtil::String;
using DWFUtil::Vector;

namespace {

// Only the space separates; a tab stays inside its item. Runs of spaces and those at either end
// yield no empty items.
template <class F>
void ForEachItem(std::string_view text, F&& visit) {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const size_t end = text.find(' ', i);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        visit(text.substr(i, stop - i));
        i = stop;
    }
}

// Parses every item of the text with the parser, keeping those that parse.
template <class T, class Parser>
bool ParseItems(const String& text, Parser parse, Vector<T>& values) {
    // One bad item makes the result false but does not stop the parsing. Values are added after
    // those the caller's vector already holds.
    bool all = true;
    ForEachItem(text.NarrowView(), [&](std::string_view item) {
        T value{};
        if (parse(item, value)) {
            values.push_back(value);
        } else {
            all = false;
        }
    });
    return all;
}

// Rebuilds the list from the values, putting the earlier text back when one is refused.
template <class T, class Add>
bool ReplaceItems(XmlListAttribute& list, const Vector<T>& values, Add add) {
    // A copy, taken first because Clear discards the text.
    const String saved = list.GetValue();
    list.Clear();
    for (const T& value : values) {
        if (!add(value)) {
            list.SetValue(saved);
            return false;
        }
    }
    return true;
}

}  // namespace

XmlListAttribute::XmlListAttribute(const String& name, bool required)
    : XmlAttributeObject(name, required) {}

String XmlListAttribute::GetValue() const { return IsSet() ? value_ : String(); }

bool XmlListAttribute::SetValue(const String& text) {
    value_ = text;
    MarkSet();
    return true;
}

bool XmlListAttribute::Append(const String& item) {
    // Joining in the UTF-8 form keeps the text in one form however the items were made.
    item.NarrowView();
    // The separator goes in only between items, so the first one gets no leading space.
    if (!value_.IsEmpty()) value_ += " ";
    value_ += item;
    MarkSet();
    return true;
}

// Adds to the items already there, but returns only the number found in this text.
uint32_t XmlListAttribute::Split(const String& text, Vector<String>& items) {
    uint32_t count = 0;
    ForEachItem(text.NarrowView(), [&](std::string_view item) {
        items.push_back(String::FromUtf8(item));
        ++count;
    });
    return count;
}

XmlListOfLongAttribute::XmlListOfLongAttribute(const String& name, bool required)
    : XmlListAttribute(name, required) {}

bool XmlListOfLongAttribute::Append(const String& item) {
    int32_t value = 0;
    // Parsing comes first, so a refused item leaves the list untouched. The item's own text is
    // stored, not a reformatted value.
    return ParseLongItem(item.NarrowView(), value) && XmlListAttribute::Append(item);
}

bool XmlListOfLongAttribute::AddLong(int32_t value) { return Append(FormatLong(value)); }

bool XmlListOfLongAttribute::SetLongs(const Vector<int32_t>& values) {
    return ReplaceItems(*this, values, [this](int32_t value) { return AddLong(value); });
}

bool XmlListOfLongAttribute::GetLongs(Vector<int32_t>& values) const {
    return ParseItems(GetValue(), ParseLongItem, values);
}

bool XmlListOfLongAttribute::IsValid() const {
    // An unset attribute is valid unless required. A set but empty one is valid too, as it has no
    // item that could fail.
    if (!IsSet()) return !IsRequired();
    Vector<int32_t> values;
    return GetLongs(values);
}

XmlListOfDoubleAttribute::XmlListOfDoubleAttribute(const String& name, bool required)
    : XmlListAttribute(name, required) {}

bool XmlListOfDoubleAttribute::Append(const String& item) {
    double value = 0.0;
    return ParseDoubleItem(item.NarrowView(), value) && XmlListAttribute::Append(item);
}

// Goes through the checking Append, so a value whose formatted text does not parse is refused, and
// SetDoubles then puts the old list back.
bool XmlListOfDoubleAttribute::AddDouble(double value) { return Append(FormatDouble(value)); }

bool XmlListOfDoubleAttribute::SetDoubles(const Vector<double>& values) {
    return ReplaceItems(*this, values, [this](double value) { return AddDouble(value); });
}

// On false, values still receives the items that did parse.
bool XmlListOfDoubleAttribute::GetDoubles(Vector<double>& values) const {
    return ParseItems(GetValue(), ParseDoubleItem, values);
}

bool XmlListOfDoubleAttribute::IsValid() const {
    if (!IsSet()) return !IsRequired();
    Vector<double> values;
    return GetDoubles(values);
}

}  // namespace DWFXmlObjects
