/*
 * Implements attributes that store a number or a boolean and produce their text on demand.
 * SetValue parses the text and passes the result to the typed setter, which stores it and marks
 * the attribute set; a refused text therefore leaves the earlier value and state alone. Bounds on
 * a double play no part in storing it and are tested by IsValid. Booleans are stored as pointers
 * into a static table, which preserves the spelling that was read.
 */
#include "xml/typed_attributes.h"

#include "xml/number_text.h"

namespace DWFXmlObjects {

using DWFUtil::String;

XmlLongAttribute::XmlLongAttribute(const String& name, bool required)
    : XmlAttributeObject(name, required) {}

String XmlLongAttribute::GetValue() const { return IsSet() ? FormatLong(value_) : String(); }

// ParseLong decides what is refused: the empty text and "2147483648" are, whereas "12abc" stores
// 12 and "abc" stores 0.
bool XmlLongAttribute::SetValue(const String& text) {
    int32_t value = 0;
    return ParseLong(text.NarrowView(), value) && SetLong(value);
}

bool XmlLongAttribute::SetLong(int32_t value) {
    value_ = value;
    MarkSet();
    return true;
}

XmlDoubleAttribute::XmlDoubleAttribute(const String& name, bool required)
    : XmlAttributeObject(name, required) {}

String XmlDoubleAttribute::GetValue() const { return IsSet() ? FormatDouble(value_) : String(); }

bool XmlDoubleAttribute::SetValue(const String& text) {
    double value = 0.0;
    return ParseDouble(text.NarrowView(), value) && SetDouble(value);
}

bool XmlDoubleAttribute::SetDouble(double value) {
    value_ = value;
    MarkSet();
    return true;
}

XmlConstrainedDoubleAttribute::XmlConstrainedDoubleAttribute(const String& name, bool required)
    : XmlDoubleAttribute(name, required) {}

// The fixed flag is raised last, so the call that fixes a bound still sets it. From no flags, an
// exclusive, unfixed call gives 0x05; an inclusive, fixed one then gives 0x03, and further calls
// change nothing.
void XmlConstrainedDoubleAttribute::SetMinimum(double minimum, bool exclusive, bool fixed) {
    if (flags_ & MinimumFixed) return;
    minimum_ = minimum;
    flags_ |= MinimumApplies;
    flags_ = exclusive ? (flags_ | MinimumExclusive) : (flags_ & ~MinimumExclusive);
    if (fixed) flags_ |= MinimumFixed;
}

void XmlConstrainedDoubleAttribute::SetMaximum(double maximum, bool exclusive, bool fixed) {
    if (flags_ & MaximumFixed) return;
    maximum_ = maximum;
    flags_ |= MaximumApplies;
    flags_ = exclusive ? (flags_ | MaximumExclusive) : (flags_ & ~MaximumExclusive);
    if (fixed) flags_ |= MaximumFixed;
}

bool XmlConstrainedDoubleAttribute::IsValid() const {
    // An unset attribute is valid exactly when it is not required; the bounds do not matter then.
    if (!IsSet()) return !IsRequired();
    double value = 0.0;
    if (!ParseDouble(GetValue().NarrowView(), value)) return false;
    if (flags_ & MinimumApplies) {
        // With a minimum of 0, the value 0 fails when the bound is exclusive (0 <= 0) and passes
        // when it is inclusive (0 < 0 is false).
        const bool below = (flags_ & MinimumExclusive) ? value <= minimum_ : value < minimum_;
        if (below) return false;
    }
    if (flags_ & MaximumApplies) {
        const bool above = (flags_ & MaximumExclusive) ? value >= maximum_ : value > maximum_;
        if (above) return false;
    }
    return true;
}

// For depends on "true" and "false" being the first two entries. The pointers lead to static
// objects, so attributes can hold them without owning them.
const DWFUtil::Vector<const XmlBooleanEnum*>& XmlBooleanEnum::Table() {
    static const XmlBooleanEnum entries[] = {
        {"true", true}, {"false", false}, {"yes", true}, {"no", false}, {"1", true}, {"0", false},
    };
    static const DWFUtil::Vector<const XmlBooleanEnum*> table = [] {
        DWFUtil::Vector<const XmlBooleanEnum*> pointers;
        for (const XmlBooleanEnum& entry : entries) pointers.push_back(&entry);
        return pointers;
    }();
    return table;
}

const XmlBooleanEnum* XmlBooleanEnum::Find(const String& text) {
    const std::string_view wanted = text.NarrowView();
    for (const XmlBooleanEnum* entry : Table()) {
        if (wanted == entry->text_) return entry;
    }
    return nullptr;
}

const XmlBooleanEnum* XmlBooleanEnum::For(bool value) { return Table()[value ? 0 : 1]; }

XmlBooleanAttribute::XmlBooleanAttribute(const String& name, bool required)
    : XmlAttributeObject(name, required) {}

// The spelling survives: after SetValue("yes") this gives "yes", after SetBoolean(true) it gives
// "true".
String XmlBooleanAttribute::GetValue() const { return IsSet() ? value_->Text() : String(); }

bool XmlBooleanAttribute::SetValue(const String& text) {
    if (text.IsEmpty()) return false;
    return SetEnum(XmlBooleanEnum::Find(text));
}

bool XmlBooleanAttribute::SetEnum(const XmlBooleanEnum* entry) {
    // Refusing null here lets GetValue and GetBoolean follow the pointer of a set attribute
    // without testing it.
    if (entry == nullptr) return false;
    value_ = entry;
    MarkSet();
    return true;
}

}  // namespace DWFXmlObjects
