// Attributes whose value is a list of items separated by single spaces.
#pragma once

#include "util/string.h"
#include "util/vector.h"
#include "xml/xml_object.h"

#include <cstdint>

namespace DWFXmlObjects {

class XmlListAttribute : public XmlAttributeObject {
public:
    explicit XmlListAttribute(const DWFUtil::String& name, bool required = false);

    // The list text when set, the empty string otherwise.
    DWFUtil::String GetValue() const override;
    // Takes the text as it is; its items are tested only by IsValid.
    bool SetValue(const DWFUtil::String& text) override;

    // Adds the item after a single space (none before the first item). Appends in place,
    // so a list built item by item costs time linear in its length.
    virtual bool Append(const DWFUtil::String& item);
    // Empties the list; the attribute stays set.
    void Clear() { SetValue(DWFUtil::String()); }

    // Appends to items the maximal runs of characters other than the space (U+0020) and
    // answers how many there were. Other white space belongs to the items.
    static uint32_t Split(const DWFUtil::String& text, DWFUtil::Vector<DWFUtil::String>& items);

private:
    DWFUtil::String value_;
};

class XmlListOfLongAttribute : public XmlListAttribute {
public:
    explicit XmlListOfLongAttribute(const DWFUtil::String& name, bool required = false);

    // False, with nothing changed, for an item that is not a 32-bit number.
    bool Append(const DWFUtil::String& item) override;
    bool AddLong(int32_t value);
    // Replaces the list; on failure the earlier text is restored.
    bool SetLongs(const DWFUtil::Vector<int32_t>& values);
    // Appends every item that parses; true when all of them did.
    bool GetLongs(DWFUtil::Vector<int32_t>& values) const;

    // A set list is valid when each of its items parses.
    bool IsValid() const override;
};

class XmlListOfDoubleAttribute : public XmlListAttribute {
public:
    explicit XmlListOfDoubleAttribute(const DWFUtil::String& name, bool required = false);

    bool Append(const DWFUtil::String& item) override;
    // The item is written in the "%.32g" form.
    bool AddDouble(double value);
    bool SetDoubles(const DWFUtil::Vector<double>& values);
    bool GetDoubles(DWFUtil::Vector<double>& values) const;

    bool IsValid() const override;
};

}  // namespace DWFXmlObjects
