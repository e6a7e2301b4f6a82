// Attributes holding a number or a boolean. Each keeps its value in typed form and
// refuses text it cannot parse; none has a default value.
#pragma once

#include "util/string.h"
#include "util/vector.h"
#include "xml/xml_object.h"

#include <cstdint>

namespace DWFXmlObjects {

class XmlLongAttribute : public XmlAttributeObject {
public:
    explicit XmlLongAttribute(const DWFUtil::String& name, bool required = false);

    // Decimal text when set, the empty string otherwise.
    DWFUtil::String GetValue() const override;
    bool SetValue(const DWFUtil::String& text) override;

    int32_t GetLong() const { return IsSet() ? value_ : 0; }
    bool SetLong(int32_t value);

private:
    int32_t value_ = 0;
};

class XmlDoubleAttribute : public XmlAttributeObject {
public:
    explicit XmlDoubleAttribute(const DWFUtil::String& name, bool required = false);

    // "%.32g" text when set, the empty string otherwise.
    DWFUtil::String GetValue() const override;
    bool SetValue(const DWFUtil::String& text) override;

    double GetDouble() const { return IsSet() ? value_ : 0.0; }
    bool SetDouble(double value);

private:
    double value_ = 0.0;
};

// A double that is valid only within optional bounds.
class XmlConstrainedDoubleAttribute : public XmlDoubleAttribute {
public:
    enum BoundFlags : uint32_t {
        MinimumApplies = 0x01,
        MinimumFixed = 0x02,
        MinimumExclusive = 0x04,
        MaximumApplies = 0x08,
        MaximumFixed = 0x10,
        MaximumExclusive = 0x20,
    };

    explicit XmlConstrainedDoubleAttribute(const DWFUtil::String& name, bool required = false);

    // Ignored once the bound has been fixed.
    void SetMinimum(double minimum, bool exclusive, bool fixed);
    void SetMaximum(double maximum, bool exclusive, bool fixed);

    // Tests the value as its text reads back, against the bounds that apply.
    bool IsValid() const override;

    uint32_t GetBoundFlags() const { return flags_; }

private:
    double maximum_ = 0.0;
    double minimum_ = 0.0;
    uint32_t flags_ = 0;
};

// One of the fixed texts a boolean is read from and written as.
class XmlBooleanEnum {
public:
    bool Value() const { return value_; }
    DWFUtil::String Text() const { return DWFUtil::String(text_); }

    // "true", "false", "yes", "no", "1", "0", in this order.
    static const DWFUtil::Vector<const XmlBooleanEnum*>& Table();
    // The first entry whose text equals the text exactly; null when there is none.
    static const XmlBooleanEnum* Find(const DWFUtil::String& text);
    // The "true" or the "false" entry.
    static const XmlBooleanEnum* For(bool value);

private:
    XmlBooleanEnum(const char* text, bool value) : text_(text), value_(value) {}

    const char* text_;
    bool value_;
};

class XmlBooleanAttribute : public XmlAttributeObject {
public:
    explicit XmlBooleanAttribute(const DWFUtil::String& name, bool required = false);

    // The stored entry's text when set, the empty string otherwise.
    DWFUtil::String GetValue() const override;
    // Accepts exactly the texts of the table (case matters).
    bool SetValue(const DWFUtil::String& text) override;

    // False for a null entry.
    bool SetEnum(const XmlBooleanEnum* entry);
    const XmlBooleanEnum* GetEnum() const { return IsSet() ? value_ : nullptr; }

    bool SetBoolean(bool value) { return SetEnum(XmlBooleanEnum::For(value)); }
    // False when not set.
    bool GetBoolean() const { return IsSet() && value_->Value(); }

private:
    const XmlBooleanEnum* value_ = nullptr;
};

}  // namespace DWFXmlObjects
