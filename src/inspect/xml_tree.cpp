/*
 * Turns the XML parser's start and end events into a flat vector of elements, kept or skipped by
 * the path of local names that leads to each. Both constructors run a Recorder over the document,
 * one through the package reader and one through a parser on an open file, then pass it to Take,
 * which links parents to children once the vector has stopped growing. The free functions search
 * the finished tree by local name, and attribute values stay raw until AttributeValue decodes
 * them.
 */
#include "inspect/xml_tree.h"

#include "util/com_handles.h"
#include "util/dwf_error.h"
#include "util/file_istream.h"
#include "xml/xml_parser.h"

#include <cerrno>
#include <cstdint>

namespace DWFInspect {

using DWF::DwfResult;
using DWFUtil::XmlParser;

// Records the elements of the shape in document order with the index of each one's parent.
class XmlTree::Recorder : public DWFUtil::IXmlParserCallback {
public:
    explicit Recorder(const XmlShape& shape) : shape_(shape) {}

    std::vector<XmlNode> nodes;
    // Parallel to nodes: parents[i] is the index of the parent of nodes[i]. Indices, because the
    // elements may move while nodes grows.
    std::vector<size_t> parents;

    bool StartElement(XmlParser::Node& node) override {
        node.keepText = XmlParser::TextKept::None;
        // Either inside a skipped element, where the path no longer matters, or at a second
        // top-level element. The depth count lets EndElement pair each end with its start.
        if (skipped_ > 0 || (open_.empty() && !nodes.empty())) {
            ++skipped_;
            return true;
        }
        const size_t pathLength = path_.size();
        // The root adds nothing: path_ goes from "" at the root to "Resources", then to
        // "Resources/Resource".
        if (!open_.empty()) {
            if (!path_.empty()) path_ += '/';
            path_ += LocalName(node.name);
        }
        bool onTheWay = false;
        const XmlPart* part = PartAt(onTheWay);
        // Nothing is wanted at or below this path. path_ is cut back here because EndElement
        // leaves it alone for a skipped element.
        if (part == nullptr && !onTheWay) {
            path_.resize(pathLength);
            ++skipped_;
            return true;
        }
        XmlNode element;
        element.name = std::string(node.name);
        if (part != nullptr) Keep(node, *part, element);
        // Order matters: the parent is read before this element goes onto open_, and nodes.size()
        // is its index only until it is pushed.
        parents.push_back(open_.empty() ? kNone : open_.back().index);
        open_.push_back({nodes.size(), pathLength});
        nodes.push_back(std::move(element));
        return true;
    }
    bool EndElement(XmlParser::Node&) override {
        if (skipped_ > 0) {
            --skipped_;
            return true;
        }
        path_.resize(open_.back().pathLength);
        open_.pop_back();
        return true;
    }

    static constexpr size_t kNone = SIZE_MAX;

private:
    struct Open {
        size_t index;
        size_t pathLength;  // of the parent's path
    };

    // The part at the path; null when there is none, onTheWay telling whether the path
    // leads to one.
    const XmlPart* PartAt(bool& onTheWay) const {
        const XmlPart* found = nullptr;
        for (const XmlPart& part : shape_) {
            // Of two parts with the same path the last one counts. The test for a slash keeps an
            // element "Res" from passing as the way to "Resources/Resource".
            if (part.path == path_) found = &part;
            else if (path_.empty() || (part.path.size() > path_.size() &&
                                       part.path.compare(0, path_.size(), path_) == 0 &&
                                       part.path[path_.size()] == '/'))
                onTheWay = true;
        }
        return found;
    }

    // Attributes come out in the order the part lists them, and one that the element lacks adds
    // nothing.
    static void Keep(const XmlParser::Node& node, const XmlPart& part, XmlNode& element) {
        for (const std::string& name : part.attributes) {
            for (uint32_t i = 0; i < node.attributeCount; ++i) {
                if (LocalName(node.attributes[i].name) != name) continue;
                element.attributes.emplace_back(std::string(node.attributes[i].name),
                                                std::string(node.attributes[i].value));
                break;
            }
        }
    }

    // A reference, so the shape must outlive the recorder.
    const XmlShape& shape_;
    std::vector<Open> open_;
    std::string path_;      // of local names, below the root
    uint64_t skipped_ = 0;  // the depth inside an element that is not kept
};

XmlTree::XmlTree(DWFReader::DwfReader& reader, const std::string& entry, const XmlShape& shape) {
    Recorder recorder(shape);
    const DWF::DwfError read = reader.ReadDocument(DWFUtil::String::FromUtf8(entry), recorder);
    if (read.Failed()) throw read;
    Take(recorder, entry);
}

XmlTree::XmlTree(const std::string& path, const std::string& name, const XmlShape& shape) {
    using DWFUtil::FileIStream;
    const auto file = DWFUtil::ComRef<FileIStream>::Adopt(
        FileIStream::Create(DWFUtil::String::FromUtf8(path), FileIStream::ReadExisting));
    if (!file->IsOpen()) throw DWF::SystemFailure(DwfResult::FILE_OPEN_Error, path, errno);
    Recorder recorder(shape);
    XmlParser parser(&recorder);
    const DwfResult::Enum parsed = parser.Parse(file.get());
    if (parsed != DwfResult::Success) throw parser.Failure(parsed).Within(name);
    Take(recorder, name);
}

void XmlTree::Take(Recorder& recorder, const std::string& name) {
    if (recorder.nodes.empty())
        throw DWF::DwfError(DwfResult::Invalid_XML_Content_Error,
                            name + ": the document has no element");
    // From here on the vector keeps its size, so the addresses taken below stay valid. Going up
    // through the indices gives each children list document order.
    nodes_ = std::move(recorder.nodes);
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (recorder.parents[i] != Recorder::kNone)
            nodes_[recorder.parents[i]].children.push_back(&nodes_[i]);
    }
}

std::string_view LocalName(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::vector<const XmlNode*> Children(const XmlNode& node, std::string_view name) {
    std::vector<const XmlNode*> children;
    for (const XmlNode* child : node.children)
        if (LocalName(child->name) == name) children.push_back(child);
    return children;
}

const XmlNode* Child(const XmlNode& node, std::string_view name) {
    for (const XmlNode* child : node.children)
        if (LocalName(child->name) == name) return child;
    return nullptr;
}

// An attribute that is present but empty gives an empty string; one that the shape did not ask for
// counts as absent.
std::optional<std::string> AttributeValue(const XmlNode& node, std::string_view name) {
    for (const auto& [attributeName, value] : node.attributes) {
        if (LocalName(attributeName) == name)
            return std::string(DWFUtil::String::FromUtf8(value).UnescapeXml().NarrowView());
    }
    return std::nullopt;
}

}  // namespace DWFInspect
