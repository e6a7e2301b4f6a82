// What the page model's elements share about their attributes: the ordered list from which
// both an element's start tag and its validity come, number lists of a fixed length, the
// expansion of the attribute descriptions (eplot/eplot_description.h) and the result codes
// of attribute setters.
#pragma once

#include "eplot/eplot_description.h"
#include "util/dwf_result.h"
#include "util/string.h"
#include "util/vector.h"
#include "xml/list_attributes.h"
#include "xml/typed_attributes.h"
#include "xml/xml_object.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace DWFXmlObjects {
class XmlWriter;
}

namespace DWFEPlot {

// An element's attributes in the order they are written.
class AttributeList {
public:
    AttributeList(std::initializer_list<const DWFXmlObjects::XmlAttributeObject*> attributes);

    // Appends after the attributes already listed.
    void Add(std::initializer_list<const DWFXmlObjects::XmlAttributeObject*> attributes);

    bool AllValid() const;
    // The attributes that have been set, in list order, into the open start tag.
    void WriteTo(DWFXmlObjects::XmlWriter& writer) const;
    // The attribute with this XML name; null when the element has none.
    const DWFXmlObjects::XmlAttributeObject* Find(const DWFUtil::String& name) const;

    uint32_t size() const { return attributes_.size(); }
    const DWFXmlObjects::XmlAttributeObject* operator[](uint32_t index) const {
        return attributes_[index];
    }

private:
    DWFUtil::Vector<const DWFXmlObjects::XmlAttributeObject*> attributes_;
};

// Writes an element that holds nothing but its attributes and its text.
void WriteLeafElement(DWFXmlObjects::XmlWriter& writer, const DWFXmlObjects::XmlObject& element,
                      const AttributeList& attributes);

// The code of a setter: Success when the attribute took the value.
inline DWF::DwfResult::Enum Stored(bool taken) {
    return taken ? DWF::DwfResult::Success : DWF::DwfResult::Invalid_Argument_Error;
}

// Stores the text that the number stands for, the first text standing for firstNumber and
// each further one for the next number; Invalid_Argument_Error for any other number.
template <size_t N>
DWF::DwfResult::Enum SetChoice(DWFXmlObjects::XmlStringAttribute& attribute, int32_t number,
                               int32_t firstNumber, const char* const (&texts)[N]) {
    const int64_t index = int64_t{number} - firstNumber;
    if (index < 0 || index >= static_cast<int64_t>(N)) {
        return DWF::DwfResult::Invalid_Argument_Error;
    }
    return Stored(attribute.SetValue(DWFUtil::String(texts[index])));
}

enum class ItemSign { Any, NonNegative };

struct DoubleItems {
    using Attribute = DWFXmlObjects::XmlListOfDoubleAttribute;
    using Item = double;
    static bool Get(const Attribute& list, DWFUtil::Vector<double>& values) {
        return list.GetDoubles(values);
    }
    static bool Set(Attribute& list, const DWFUtil::Vector<double>& values) {
        return list.SetDoubles(values);
    }
};

struct LongItems {
    using Attribute = DWFXmlObjects::XmlListOfLongAttribute;
    using Item = int32_t;
    static bool Get(const Attribute& list, DWFUtil::Vector<int32_t>& values) {
        return list.GetLongs(values);
    }
    static bool Set(Attribute& list, const DWFUtil::Vector<int32_t>& values) {
        return list.SetLongs(values);
    }
};

// A number list that means something only with a fixed number of items: a colour of three,
// a rectangle of four, a 4x4 matrix of sixteen.
template <class Items>
class FixedLengthList : public Items::Attribute {
public:
    using Item = typename Items::Item;

    FixedLengthList(const char* name, uint32_t length, ItemSign sign = ItemSign::Any,
                    bool required = false)
        : Items::Attribute(DWFUtil::String(name), required), length_(length), sign_(sign) {}

    uint32_t Length() const { return length_; }

    // A set list is valid when all its items parse, there are Length() of them and they
    // have the sign asked for.
    bool IsValid() const override {
        if (!this->IsSet()) return !this->IsRequired();
        DWFUtil::Vector<Item> values;
        if (!Items::Get(*this, values) || values.size() != length_) return false;
        if (sign_ == ItemSign::Any) return true;
        for (const Item& value : values) {
            if (value < Item{}) return false;
        }
        return true;
    }

    // Invalid_Argument_Error, with the list unchanged, unless there are Length() values.
    DWF::DwfResult::Enum Assign(const DWFUtil::Vector<Item>& values) {
        if (values.size() != length_) return DWF::DwfResult::Invalid_Argument_Error;
        return Stored(Items::Set(*this, values));
    }

    // Empties values first; Undefined when the list is not set, Internal_Error (and no
    // values) when an item does not parse.
    DWF::DwfResult::Enum Read(DWFUtil::Vector<Item>& values) const {
        values.clear();
        if (!this->IsSet()) return DWF::DwfResult::Undefined;
        if (!Items::Get(*this, values)) {
            values.clear();
            return DWF::DwfResult::Internal_Error;
        }
        return DWF::DwfResult::Success;
    }

private:
    uint32_t length_;
    ItemSign sign_;
};

using FixedLengthDoubleList = FixedLengthList<DoubleItems>;
using FixedLengthLongList = FixedLengthList<LongItems>;

// The attribute types the descriptions name.
using StringAttribute = DWFXmlObjects::XmlStringAttribute;
using LongAttribute = DWFXmlObjects::XmlLongAttribute;
using DoubleAttribute = DWFXmlObjects::XmlDoubleAttribute;
using ConstrainedDoubleAttribute = DWFXmlObjects::XmlConstrainedDoubleAttribute;
using BooleanAttribute = DWFXmlObjects::XmlBooleanAttribute;

#define PLINTARY_EPLOT_MEMBER(member, Type, ...) Type member{__VA_ARGS__};
#define PLINTARY_EPLOT_ADDRESS(member, Type, ...) &member,
// The members of the attributes the class adds, as its description gives them.
#define PLINTARY_EPLOT_DECLARE_ATTRIBUTES(Class)                                                   \
    PLINTARY_EPLOT_ATTRIBUTES_##Class(PLINTARY_EPLOT_MEMBER)
// The braced list of those members, in written order, for an AttributeList.
#define PLINTARY_EPLOT_ATTRIBUTE_LIST(Class)                                                       \
    { PLINTARY_EPLOT_ATTRIBUTES_##Class(PLINTARY_EPLOT_ADDRESS) }

}  // namespace DWFEPlot
