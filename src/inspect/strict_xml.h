// What a strict XML 1.0 parser refuses in a document that the component's own, more
// lenient parser reads: attribute values that are not UTF-8, that hold "<" or a zero byte,
// or whose references are malformed or name an entity XML does not predefine, and
// attributes given twice. The checks stand between the parser and the callback that builds from the
// document, which receives every event unchanged.
//
// Locations are XML paths into the EDM document, as the tree walk of tree_walk.h makes
// them: local names, the 1-based position of each element of a list among its siblings of
// that name, then the attribute ("PackageData/Items/Item[3]/@makeBuy"). An element the
// tree has no place for is given its position too.
#pragma once

#include "edm/edm_element.h"
#include "inspect/findings.h"
#include "util/dwf_error.h"
#include "xml/xml_parser.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace DWFInspect {

class StrictXmlCheck final : public DWFUtil::IXmlParserCallback {
public:
    StrictXmlCheck(DWFUtil::IXmlParserCallback& inner, Findings& findings);

    // Each answers what the inner callback answers; the reason is the inner one's.
    bool StartElement(DWFUtil::XmlParser::Node& node) override;
    bool StartPrefixMapping(const DWFUtil::String& namespaceName, const DWFUtil::String& prefix,
                            const DWFUtil::String& schemaLocation) override;
    bool EndElement(DWFUtil::XmlParser::Node& node) override;
    bool EndPrefixMapping(const DWFUtil::String& namespaceName) override;
    DWF::DwfError StopReason() const override { return inner_.StopReason(); }

private:
    struct Open {
        size_t pathLength;
        const DWFEDM::EDMClassInfo* info;  // null for an element the tree has no place for
        // The children seen so far, by local name: how many of each.
        std::unordered_map<std::string, uint32_t> children;
    };

    void CheckAttributes(const DWFUtil::XmlParser::Node& node);
    void CheckValue(const DWFUtil::XmlParser::Attribute& attribute);

    DWFUtil::IXmlParserCallback& inner_;
    Findings& findings_;
    std::vector<Open> open_;
    std::string path_;
    std::unordered_set<std::string_view> names_;  // of the element's attributes
};

}  // namespace DWFInspect
