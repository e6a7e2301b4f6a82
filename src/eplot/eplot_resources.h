// The resources a page lists in its descriptor: the base resource, the graphics stream,
// images and embedded fonts, and the list that holds them. Each class writes its own
// attributes after those of the class it derives from.
#pragma once

#include "eplot/element_attributes.h"
#include "util/dwf_result.h"
#include "util/map.h"
#include "util/ref_count.h"
#include "util/string.h"
#include "util/vector.h"
#include "xml/typed_attributes.h"
#include "xml/xml_object.h"

#include <cstdint>

namespace DWFEPlot {

class EPlotResource : public DWFXmlObjects::XmlObject {
public:
    EPlotResource();

    bool IsValid() const override;
    void Serialize(DWFXmlObjects::XmlWriter& writer) const override;

    // The attributes in written order, those of the derived classes after these.
    virtual AttributeList Attributes() const;

    DWF::DwfResult::Enum SetObjectId(const DWFUtil::String& objectId);
    DWF::DwfResult::Enum SetRole(const DWFUtil::String& role);
    DWF::DwfResult::Enum SetMime(const DWFUtil::String& mime);
    DWF::DwfResult::Enum SetHref(const DWFUtil::String& href);
    DWF::DwfResult::Enum SetTitle(const DWFUtil::String& title);
    DWF::DwfResult::Enum SetSize(int32_t size);

    const DWFXmlObjects::XmlStringAttribute& ObjectId() const { return objectId_; }
    const DWFXmlObjects::XmlStringAttribute& Role() const { return role_; }
    const DWFXmlObjects::XmlStringAttribute& Mime() const { return mime_; }
    const DWFXmlObjects::XmlStringAttribute& Href() const { return href_; }
    const DWFXmlObjects::XmlStringAttribute& Title() const { return title_; }
    const DWFXmlObjects::XmlLongAttribute& Size() const { return size_; }

    // The class name of the most derived class, e.g. "EPlotImageResource".
    const DWFUtil::String& TypeName() const { return typeName_; }

protected:
    EPlotResource(const char* elementName, const char* typeName);

private:
    DWFXmlObjects::XmlStringAttribute objectId_{"objectId"};
    DWFXmlObjects::XmlStringAttribute role_{"role"};
    DWFXmlObjects::XmlStringAttribute mime_{"mime"};
    DWFXmlObjects::XmlStringAttribute href_{"href"};
    DWFXmlObjects::XmlStringAttribute title_{"title"};
    DWFXmlObjects::XmlLongAttribute size_{"size"};
    DWFUtil::String typeName_;
};

class EPlotGraphicResource : public EPlotResource {
public:
    // The identity transform, row by row.
    static const char* const IdentityTransform;

    EPlotGraphicResource();

    AttributeList Attributes() const override;

    // Exactly 16 values (4x4, row by row), else Invalid_Argument_Error.
    DWF::DwfResult::Enum SetTransform(const DWFUtil::Vector<double>& matrix);
    // Exactly 4 values, else Invalid_Argument_Error.
    DWF::DwfResult::Enum SetExtents(const DWFUtil::Vector<double>& extents);
    DWF::DwfResult::Enum SetClip(const DWFUtil::Vector<double>& clip);
    DWF::DwfResult::Enum SetAuthor(const DWFUtil::String& author);
    DWF::DwfResult::Enum SetDescription(const DWFUtil::String& description);
    DWF::DwfResult::Enum SetCreationTime(const DWFUtil::String& time);
    DWF::DwfResult::Enum SetModificationTime(const DWFUtil::String& time);
    DWF::DwfResult::Enum SetOrientation(const DWFUtil::String& orientation);
    DWF::DwfResult::Enum SetEffectiveResolution(int32_t resolution);
    DWF::DwfResult::Enum SetZOrder(int32_t zOrder);
    DWF::DwfResult::Enum SetShow(bool show);

    // Undefined when not set, Internal_Error when the text does not parse.
    DWF::DwfResult::Enum GetTransform(DWFUtil::Vector<double>& matrix) const;
    DWF::DwfResult::Enum GetExtents(DWFUtil::Vector<double>& extents) const;
    DWF::DwfResult::Enum GetClip(DWFUtil::Vector<double>& clip) const;

protected:
    EPlotGraphicResource(const char* elementName, const char* typeName);

private:
    FixedLengthDoubleList transform_{"transform", 16, ItemSign::Any, true};
    FixedLengthDoubleList extents_{"extents", 4};
    FixedLengthDoubleList clip_{"clip", 4};
    DWFXmlObjects::XmlStringAttribute author_{"author"};
    DWFXmlObjects::XmlStringAttribute description_{"description"};
    DWFXmlObjects::XmlStringAttribute creationTime_{"creationTime"};
    DWFXmlObjects::XmlStringAttribute modificationTime_{"modificationTime"};
    DWFXmlObjects::XmlStringAttribute orientation_{"orientation"};
    DWFXmlObjects::XmlLongAttribute effectiveResolution_{"effectiveResolution"};
    DWFXmlObjects::XmlLongAttribute zOrder_{"zOrder"};
    DWFXmlObjects::XmlBooleanAttribute show_{"show"};
};

class EPlotImageResource : public EPlotGraphicResource {
public:
    // The 1-based position of the image's parent in the page's resources, -1 for none.
    explicit EPlotImageResource(int32_t parentResourceIndex);

    AttributeList Attributes() const override;

    DWF::DwfResult::Enum SetInvertColors(bool invert);
    DWF::DwfResult::Enum SetScanned(bool scanned);
    // Exactly 4 values, else Invalid_Argument_Error.
    DWF::DwfResult::Enum SetOriginalExtents(const DWFUtil::Vector<double>& extents);
    DWF::DwfResult::Enum SetColorDepth(int32_t depth);
    DWF::DwfResult::Enum SetScannedResolution(int32_t resolution);

    DWF::DwfResult::Enum GetOriginalExtents(DWFUtil::Vector<double>& extents) const;
    int32_t ParentResourceIndex() const { return parentResourceIndex_.GetLong(); }

private:
    DWFXmlObjects::XmlBooleanAttribute invertColors_{"invertColors"};
    DWFXmlObjects::XmlBooleanAttribute scanned_{"scanned"};
    FixedLengthDoubleList originalExtents_{"originalExtents", 4};
    DWFXmlObjects::XmlLongAttribute colorDepth_{"colorDepth"};
    DWFXmlObjects::XmlLongAttribute scannedResolution_{"scannedResolution"};
    DWFXmlObjects::XmlLongAttribute parentResourceIndex_{"parentResourceIndex"};
};

class EPlotFontResource : public EPlotResource {
public:
    // The numbers of the privilege and character-code setters.
    enum Privilege : int32_t { PreviewPrint = 1, Editable, Installable, NoEmbedding };
    enum CharacterCode : int32_t { Unicode = 1, Symbol, GlyphIndex };

    EPlotFontResource();

    AttributeList Attributes() const override;

    DWF::DwfResult::Enum SetRequest(int32_t request);
    // A Privilege number, else Invalid_Argument_Error.
    DWF::DwfResult::Enum SetPrivilege(int32_t privilege);
    // A CharacterCode number, else Invalid_Argument_Error.
    DWF::DwfResult::Enum SetCharacterCode(int32_t characterCode);
    DWF::DwfResult::Enum SetCanonicalName(const DWFUtil::String& name);
    DWF::DwfResult::Enum SetLogfontName(const DWFUtil::String& name);

private:
    DWFXmlObjects::XmlLongAttribute request_{"request", true};
    DWFXmlObjects::XmlStringAttribute privilege_{"privilege", true};
    DWFXmlObjects::XmlStringAttribute characterCode_{"characterCode", true};
    DWFXmlObjects::XmlStringAttribute canonicalName_{"canonicalName", true};
    DWFXmlObjects::XmlStringAttribute logfontName_{"logfontName", true};
};

// A page's resources in the order they were added.
class EPlotResources : public DWFXmlObjects::XmlObject {
public:
    using List = DWFUtil::Vector<DWFUtil::ObjectRef<EPlotResource>>;

    EPlotResources();

    // Valid when the list is not empty.
    bool IsValid() const override;
    // Every resource, valid or not.
    void Serialize(DWFXmlObjects::XmlWriter& writer) const override;
    // Resolves its own name and every resource's; always true.
    bool ResolveNamespace(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) override;

    // Invalid_Argument_Error for a null reference.
    DWF::DwfResult::Enum AddResource(const DWFUtil::ObjectRef<EPlotResource>& resource);

    // Each makes the resource, appends it and returns it.
    DWFUtil::ObjectRef<EPlotResource> CreateResource();
    DWFUtil::ObjectRef<EPlotGraphicResource> CreateGraphicResource();
    DWFUtil::ObjectRef<EPlotFontResource> CreateFontResource();
    // The image's parent index is the parent's position here, -1 when it is not listed.
    DWFUtil::ObjectRef<EPlotImageResource> CreateImageResource(
        const DWFUtil::ObjectRef<EPlotResource>& parent);

    // 1-based position of the resource itself (not of an equal one), -1 when not listed.
    int32_t IndexOf(const DWFUtil::ObjectRef<EPlotResource>& resource) const;

    const List& Items() const { return resources_; }
    uint32_t size() const { return resources_.size(); }
    bool empty() const { return resources_.empty(); }

private:
    template <class T>
    DWFUtil::ObjectRef<T> Append(const DWFUtil::ObjectRef<T>& resource);

    List resources_;
    // Each listed resource's first position, so that IndexOf stays cheap on long lists.
    DWFUtil::Map<const EPlotResource*, int32_t> positions_;
};

}  // namespace DWFEPlot
