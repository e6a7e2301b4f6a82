// The resources a package's own XML (manifest.xml, a section's descriptor.xml) lists, edited
// as text: an update takes out the elements of entries it removes and puts in those of
// entries it adds, and leaves every other byte of the document as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace PlintaryClient {

// One Resource element of the text (any prefix): where it begins and ends, and its href.
struct ResourceText {
    size_t begin = 0;
    size_t end = 0;    // past its last byte
    std::string href;  // decoded
};

// Every Resource element in document order; an element that does not end is left out.
std::vector<ResourceText> ResourcesIn(std::string_view text);

// The resource naming the entry, or null.
const ResourceText* ResourceNaming(const std::vector<ResourceText>& resources,
                                   std::string_view entry);

// The text with the elements of the entries taken out and `added` (whole elements)
// put in front of the element that names `before`. Throws std::invalid_argument when no
// element names `before`.
std::string EditedResources(std::string_view text, const std::vector<std::string>& removed,
                            std::string_view before, std::string_view added);

}  // namespace PlintaryClient
