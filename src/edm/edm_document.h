// The EDM document: an EDM tree written as XML, and read back. Both follow the description
// of edm_description.h.
//
// Writing: every element as its class opens it, its attributes in their written order
// (every attribute, set or initial), its list children, then its single children, then its
// character content. A tree made through the component has no declarations and no prefixes.
//
// Reading: the first top-level element, whatever its name, is the package data; child
// elements are matched by their local name, whatever their prefix; attributes by their
// name or its part after the first colon, the first occurrence winning, their values
// decoded with UnescapeXml; an attribute absent from the document keeps its initial value.
// Lists take their children in document order as each ends; of two single children of one
// kind the later counts, installed when its parent ends. Unknown elements and everything
// in them are passed over without being kept, and so is white space between elements.
#pragma once

#include "edm/edm_model.h"
#include "util/dwf_result.h"
#include "util/ref_count.h"
#include "util/run_observer.h"
#include "util/string.h"
#include "xml/xml_builder.h"
#include "xml/xml_object.h"
#include "xml/xml_parser.h"
#include "xml/xml_writer.h"

#include <cstdint>
#include <vector>

namespace DWFEDM {

// Writes the element and everything below it.
void WriteElement(const EDMElement& element, DWFXmlObjects::XmlWriter& writer);
// Writes the package data as the EDM document, telling the run's observer of the items
// written.
void WriteDocument(const EDMPackageData& data, DWFXmlObjects::XmlWriter& writer);
// The same with the number of threads given rather than the setting's: with 2 or more the
// list of items is written in ranges on that many workers, the bytes the same for any
// count.
void WriteDocument(const EDMPackageData& data, DWFXmlObjects::XmlWriter& writer, unsigned threads);
// The element's XML text, as WriteElement writes it.
DWFUtil::String ElementText(const EDMElement& element);

// Builds an EDM tree from the parser's events, telling the run's observer of the items
// read. Running out of memory, or a failure the observer throws, stops the parse: that
// failure is the reader's StopReason().
class EDMDocumentReader : public DWFXmlBuilder::BuildingCallback {
public:
    EDMDocumentReader();
    ~EDMDocumentReader() override;
    EDMDocumentReader(const EDMDocumentReader&) = delete;
    EDMDocumentReader& operator=(const EDMDocumentReader&) = delete;

    // The package data of the document element; empty when the document had none.
    DWFUtil::ObjectRef<EDMPackageData> Result() const;

    bool StartElement(DWFUtil::XmlParser::Node& node) override;
    bool EndElement(DWFUtil::XmlParser::Node& node) override;

private:
    struct Open {
        DWFUtil::ObjectRef<EDMElement> element;
        DWFUtil::ObjectRef<EDMElement> singles[4];  // kept until the element ends
    };

    void Start(DWFUtil::XmlParser::Node& node);
    void End(DWFUtil::XmlParser::Node& node);
    void Begin(DWFUtil::XmlParser::Node& node, DWFUtil::ObjectRef<EDMElement> element,
               DWFXmlObjects::PrefixMappings& mappings);
    void ReadAttributes(const DWFUtil::XmlParser::Node& node, EDMElement& element);
    void Attach(Open& parent, const DWFUtil::ObjectRef<EDMElement>& child);

    DWFUtil::ObjectRef<EDMElement> root_;
    bool rootStarted_ = false;
    std::vector<Open> open_;
    uint64_t skippedDepth_ = 0;  // inside an element no one reads
    std::string decoded_;        // scratch for values with references
    DWFUtil::ItemTally items_{&DWFUtil::RunObserver::ItemsRead};
};

}  // namespace DWFEDM
