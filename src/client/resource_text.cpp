/*
 * Finds the Resource elements in XML text by scanning it directly, without a parser, and rewrites
 * the text around them. ResourcesIn walks the tags, using TagEnd to find where each one closes and
 * AttributeIn to read its href, and records byte offsets into the text it was given.
 * EditedResources uses such offsets on the same text and copies the stretches between them
 * unchanged. The offsets fit only that text, so an edited result has to be scanned again before a
 * further edit.
 */
#include "client/resource_text.h"

#include <stdexcept>

namespace PlintaryClient {

namespace {

// The '/' ends a name so that "<Resource/>" gives "Resource". A closing tag such as "</Resource>"
// gives an empty name, which ResourcesIn passes over.
bool IsNameEnd(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

std::string_view LocalPart(std::string_view name) {
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The five predefined entities and character references below 128, which is all a
// generated entry name can hold.
std::string Decoded(std::string_view value) {
    static const struct {
        const char* entity;
        char c;
    } kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        bool replaced = false;
        if (value[i] == '&') {
            for (const auto& known : kEntities) {
                const std::string_view entity(known.entity);
                if (value.substr(i, entity.size()) == entity) {
                    out += known.c;
                    // Stops on the entity's last character, since the loop's own step moves past
                    // it. Decoded text is not read again: "&amp;lt;" becomes "&lt;", not "<".
                    i += entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += value[i];
    }
    return out;
}

// The end of the tag that opens at `open`, past its '>', quotes respected; npos when it
// does not end. selfClosed tells whether it ends with "/>".
size_t TagEnd(std::string_view text, size_t open, bool& selfClosed) {
    char quote = 0;
    for (size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            // The index is at least open + 1, so looking one character back stays inside the tag.
            selfClosed = text[i - 1] == '/';
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// The decoded value of the attribute with this local name in the tag's text.
std::string AttributeIn(std::string_view tag, std::string_view local) {
    size_t i = 0;
    while ((i = tag.find('=', i)) != std::string_view::npos) {
        size_t nameEnd = i;
        while (nameEnd > 0 && (tag[nameEnd - 1] == ' ' || tag[nameEnd - 1] == '\t')) --nameEnd;
        size_t nameBegin = nameEnd;
        while (nameBegin > 0 && !IsNameEnd(tag[nameBegin - 1]) && tag[nameBegin - 1] != '"' &&
               tag[nameBegin - 1] != '\'')
            --nameBegin;
        size_t valueBegin = i + 1;
        while (valueBegin < tag.size() && (tag[valueBegin] == ' ' || tag[valueBegin] == '\t'))
            ++valueBegin;
        if (valueBegin >= tag.size()) break;
        const char quote = tag[valueBegin];
        const size_t valueEnd = tag.find(quote, valueBegin + 1);
        if (valueEnd == std::string_view::npos) break;
        if (LocalPart(tag.substr(nameBegin, nameEnd - nameBegin)) == local)
            return Decoded(tag.substr(valueBegin + 1, valueEnd - valueBegin - 1));
        // Resumes past the closing quote, so the '=' inside a value such as "a=b" is not taken for
        // another attribute.
        i = valueEnd + 1;
    }
    return std::string();
}

}  // namespace

std::vector<ResourceText> ResourcesIn(std::string_view text) {
    std::vector<ResourceText> resources;
    size_t open = 0;
    while ((open = text.find('<', open)) != std::string_view::npos) {
        size_t nameEnd = open + 1;
        while (nameEnd < text.size() && !IsNameEnd(text[nameEnd])) ++nameEnd;
        const std::string_view name = text.substr(open + 1, nameEnd - open - 1);
        bool selfClosed = false;
        const size_t tagEnd = TagEnd(text, open, selfClosed);
        if (tagEnd == std::string_view::npos) break;
        if (LocalPart(name) != "Resource") {
            open = tagEnd;
            continue;
        }
        size_t end = tagEnd;
        if (!selfClosed) {
            // Built from the name as written, prefix included: "<r:Resource>" is closed by
            // "</r:Resource>".
            const std::string closing = "</" + std::string(name) + ">";
            const size_t at = text.find(closing, tagEnd);
            if (at == std::string_view::npos) break;
            end = at + closing.size();
        }
        resources.push_back({open, end, AttributeIn(text.substr(open, tagEnd - open), "href")});
        // Continuing past the whole element keeps the results ordered and apart, so
        // EditedResources can subtract copied from begin without going below zero.
        open = end;
    }
    return resources;
}

// Answers the first match, as a pointer into the caller's vector: it is good only while that
// vector lives unchanged.
const ResourceText* ResourceNaming(const std::vector<ResourceText>& resources,
                                   std::string_view entry) {
    for (const ResourceText& resource : resources)
        if (resource.href == entry) return &resource;
    return nullptr;
}

std::string EditedResources(std::string_view text, const std::vector<std::string>& removed,
                            std::string_view before, std::string_view added) {
    const std::vector<ResourceText> resources = ResourcesIn(text);
    const ResourceText* anchor = ResourceNaming(resources, before);
    if (anchor == nullptr) throw std::invalid_argument("no resource names " + std::string(before));
    std::string out;
    size_t copied = 0;
    for (const ResourceText& resource : resources) {
        bool drop = false;
        for (const std::string& entry : removed) drop = drop || resource.href == entry;
        // The insertion comes before the drop, so an anchor that is itself removed still marks the
        // place: the added text goes in, copied moves to the anchor's begin, and the drop then
        // skips to its end.
        if (&resource == anchor) {
            out.append(text.substr(copied, resource.begin - copied));
            out.append(added);
            copied = resource.begin;
        }
        if (drop) {
            out.append(text.substr(copied, resource.begin - copied));
            copied = resource.end;
        }
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace PlintaryClient
