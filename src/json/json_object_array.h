// A JSON array of small objects, one for each element of a range, every member a string
// taken from the element: [{"path": ..., "entry": ...}, ...].
#pragma once

#include "json/json_writer.h"

#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace DWFJson {

// One member of each object: its key and where its text comes from, a std::string member
// of the element or a function of the element.
template <typename Element>
class JsonStringMember {
public:
    JsonStringMember(std::string_view key, std::string Element::*field)
        : key_(key), field_(field) {}
    JsonStringMember(std::string_view key, std::string_view (*text)(const Element&))
        : key_(key), text_(text) {}

    std::string_view Key() const { return key_; }
    std::string_view Of(const Element& element) const {
        return field_ != nullptr ? std::string_view(element.*field_) : text_(element);
    }

private:
    std::string_view key_;
    std::string Element::*field_ = nullptr;
    std::string_view (*text_)(const Element&) = nullptr;
};

template <typename Range>
using JsonElementOf = std::decay_t<decltype(*std::begin(std::declval<const Range&>()))>;

// Writes the array: for each element in order, an object of the members in the order given.
template <typename Range>
void WriteObjectArray(JsonWriter& writer, const Range& elements,
                      std::initializer_list<JsonStringMember<JsonElementOf<Range>>> members) {
    writer.StartArray();
    for (const auto& element : elements) {
        writer.StartObject();
        for (const auto& member : members) {
            writer.Key(member.Key());
            writer.String(member.Of(element));
        }
        writer.EndObject();
    }
    writer.EndArray();
}

}  // namespace DWFJson
