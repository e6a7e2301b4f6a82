/*
 * Turns reported changes into text lines or JSON objects. For text, the sink starts the line,
 * Label names the element and Parts lists what changed in it, calling Entry for elements in nested
 * lists, which calls Parts again. For JSON, JsonChanges walks the same nested changes but flattens
 * them: it keeps the steps to the current element on a stack and writes that path into each
 * object. Both forms pass old and new attribute values through Shown, so they agree on how a value
 * reads.
 */
#include "inspect/diff_report.h"

#include "automation/normalisation.h"
#include "automation/property_table.h"
#include "json/edm_json_writer.h"

#include <cstdio>
#include <vector>

namespace DWFInspect {

using DWFEDM::EDMChildInfo;
using DWFEDM::EDMElement;

namespace {

// The rule is looked up by the element's class and attribute index, so the index must belong to
// that class.
std::string_view Shown(const EDMElement& element, uint32_t attribute, std::string_view stored) {
    return DWFAutomation::ReadValue(
        DWFAutomation::PropertiesOf(element.ClassId()).RuleOf(attribute), stored);
}

std::string NameOf(const DWFEDM::EDMAttributeInfo& attribute) {
    return std::string(attribute.xmlName, attribute.nameLength);
}

// Bytes from 0x80 up count as plain, which keeps UTF-8 letters outside ASCII unquoted. The cast
// matters because char may be signed, and such bytes would then compare as negative.
bool IsPlain(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           byte >= 0x80 || std::string_view("._:/\\@+#-").find(c) != std::string_view::npos;
}

std::string Quote(std::string_view text) {
    // Empty text is never plain: it comes out as a pair of quotes, so a value that was cleared
    // still shows in the line.
    bool plain = !text.empty();
    for (const char c : text) plain = plain && IsPlain(c);
    if (plain) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Pads to eight digits, so 255 gives 0x000000ff and checksums line up.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) joined += separator;
        joined += part;
    }
    return joined;
}

// Joins the quoted key values with spaces, then adds the occurrence and the quantity. The second
// of two equal keys P-0000301, added with quantity 2, reads "P-0000301 #2 x2".
std::string Label(const ElementChange& change) {
    const EDMElement& element = change.Element();
    const ElementKey key = KeyOf(element);
    std::vector<std::string> values;
    for (const auto& value : key.values) values.push_back(Quote(value.second));
    std::string label = Join(values, " ");
    if (change.occurrence > 1) label += " #" + std::to_string(change.occurrence);
    // A changed element gets no quantity here, since a changed quantity is listed among its
    // attribute changes.
    if (change.kind != ElementChange::Changed && key.quantity != nullptr) {
        // The key's quantity points into the class's attribute array, so its distance from the
        // start of that array is the attribute index.
        const auto index = static_cast<uint32_t>(key.quantity - element.Info().attributes);
        label += " x" + Quote(Shown(element, index, element.Value(index)));
    }
    return label;
}

// Declared ahead because Entry and Parts call each other, one level of nested lists at a time.
std::vector<std::string> Parts(const ElementChange& change);

std::string Entry(const ElementChange& change) {
    switch (change.kind) {
        case ElementChange::Added: return "+ " + Label(change);
        case ElementChange::Removed: return "- " + Label(change);
        case ElementChange::Changed: break;
    }
    const std::vector<std::string> parts = Parts(change);
    // A single attribute or content change stands bare. A list change is put in parentheses even
    // when alone, because its entries are joined with commas and would otherwise run into those of
    // the enclosing list.
    const bool single = parts.size() == 1 && change.lists.empty();
    return "~ " + Label(change) + " " + (single ? parts[0] : "(" + Join(parts, "; ") + ")");
}

// Gives one string for each changed attribute, then one for the content, then one for each changed
// list. The callers choose the separator.
std::vector<std::string> Parts(const ElementChange& change) {
    std::vector<std::string> parts;
    const EDMElement& element = change.Element();
    for (const AttributeChange& attribute : change.attributes) {
        parts.push_back(NameOf(element.Info().attributes[attribute.attribute]) + " " +
                        Quote(Shown(element, attribute.attribute, attribute.before)) + " -> " +
                        Quote(Shown(element, attribute.attribute, attribute.after)));
    }
    if (change.contentChanged) {
        const Content& a = change.beforeContent;
        const Content& b = change.afterContent;
        // Differing sizes already show the change, 10 bytes -> 12 bytes for instance. With equal
        // sizes the checksums are shown instead.
        parts.push_back(a.size != b.size ? "content " + std::to_string(a.size) + " bytes -> " +
                                               std::to_string(b.size) + " bytes"
                                         : "content CRC-32 " + Hex(a.crc) + " -> " + Hex(b.crc));
    }
    for (const ListChange& list : change.lists) {
        std::vector<std::string> entries;
        for (const ElementChange& element : list.elements) entries.push_back(Entry(element));
        parts.push_back(std::string(list.list->jsonKey) + ": " + Join(entries, ", "));
    }
    return parts;
}

// ---- JSON -------------------------------------------------------------------------------

struct Step {
    // Both pointers are borrowed from the change being reported and are used while the step is on
    // the path.
    const EDMChildInfo* list;
    const ElementChange* change;
};

void WriteContent(DWFJson::JsonWriter& writer, const Content& content) {
    writer.StartObject();
    writer.Key("size");
    writer.Unsigned(content.size);
    writer.Key("crc");
    writer.String(Hex(content.crc));
    writer.EndObject();
}

class JsonChanges {
public:
    explicit JsonChanges(DWFJson::JsonWriter& writer) : writer_(writer) {}

    // An added or removed element becomes one object holding the whole element, with no descent
    // into it. A changed element gets no object of its own: each changed attribute, the content
    // and each nested change writes a separate one.
    void Write(const ElementChange& change) {
        const EDMElement& element = change.Element();
        if (change.kind != ElementChange::Changed) {
            Open(change.kind == ElementChange::Added ? "added" : "removed");
            writer_.Key("element");
            DWFJson::WriteEDMJson(element, writer_);
            writer_.EndObject();
            return;
        }
        for (const AttributeChange& attribute : change.attributes) {
            Open("changed");
            writer_.Key("attribute");
            writer_.String(NameOf(element.Info().attributes[attribute.attribute]));
            writer_.Key("old");
            writer_.String(Shown(element, attribute.attribute, attribute.before));
            writer_.Key("new");
            writer_.String(Shown(element, attribute.attribute, attribute.after));
            writer_.EndObject();
        }
        if (change.contentChanged) {
            Open("changed");
            writer_.Key("attribute");
            writer_.String("content");
            writer_.Key("old");
            WriteContent(writer_, change.beforeContent);
            writer_.Key("new");
            WriteContent(writer_, change.afterContent);
            writer_.EndObject();
        }
        for (const ListChange& list : change.lists) {
            for (const ElementChange& nested : list.elements) {
                // The step must be on the stack before the recursive call, since the objects
                // written there include it in their path. Popping it afterwards leaves the path as
                // it was for the next sibling.
                path_.push_back({list.list, &nested});
                Write(nested);
                path_.pop_back();
            }
        }
    }

    std::vector<Step> path_;

private:
    // Leaves the object open after "change" and "path", so the caller adds its own members and
    // must end it. For the package data's own attributes the path is an empty array.
    void Open(const char* kind) {
        writer_.StartObject();
        writer_.Key("change");
        writer_.String(kind);
        writer_.Key("path");
        writer_.StartArray();
        for (const Step& step : path_) {
            writer_.StartObject();
            writer_.Key("list");
            writer_.String(step.list->jsonKey);
            const EDMElement& element = step.change->Element();
            // KeyOf supplies both the attribute names and the values, so the members of a step
            // vary with the element's class.
            for (const auto& value : KeyOf(element).values) {
                writer_.Key(NameOf(*value.first));
                writer_.String(value.second);
            }
            if (step.change->occurrence > 1) {
                writer_.Key("occurrence");
                writer_.Unsigned(step.change->occurrence);
            }
            writer_.EndObject();
        }
        writer_.EndArray();
    }

    DWFJson::JsonWriter& writer_;
};

}  // namespace

void DiffTextSink::Report(const EDMChildInfo* list, const ElementChange& change) {
    std::string line;
    // A null list stands for the package data itself, which is in no list and so is written
    // without a key.
    if (list == nullptr) {
        line = "~ package: " + Join(Parts(change), "; ");
    } else {
        const char* word = KeyOf(change.Element()).word;
        switch (change.kind) {
            case ElementChange::Added: line = std::string("+ ") + word + " " + Label(change); break;
            case ElementChange::Removed:
                line = std::string("- ") + word + " " + Label(change);
                break;
            case ElementChange::Changed:
                line = std::string("~ ") + word + " " + Label(change) + ": " +
                       Join(Parts(change), "; ");
                break;
        }
    }
    line += '\n';
    // After a failed write later lines are dropped, so error_ keeps the first failure.
    if (error_ == 0) error_ = out_.Write(line.data(), line.size());
}

void DiffJsonSink::Report(const EDMChildInfo* list, const ElementChange& change) {
    JsonChanges changes(writer_);
    // Each report starts with a fresh, empty path. The element's own step goes in here because
    // Write pushes steps for nested elements only.
    if (list != nullptr) changes.path_.push_back({list, &change});
    changes.Write(change);
}

}  // namespace DWFInspect
