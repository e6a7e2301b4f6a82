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
#include <initializer_list>

namespace DWFEPlot {

class EPlotResource : public DWFXmlObjects::XmlObject {
public:
    EPlotResource();

    EPlotResource(const EPlotResource&) = delete;
    EPlotResource& operator=(const EPlotResource&) = delete;

    bool IsValid() const override;
    void Serialize(DWFXmlObjects::XmlWriter& writer) const override;

    // The attributes in written order, those of the derived classes after these.
    const AttributeList& Attributes() const { return attributes_; }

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

    // A derived class's own attributes, appended by its constructor after its base's.
    void AddAttributes(std::initializer_list<const DWFXmlObjects::XmlAttributeObject*> attributes) {
        attributes_.Add(attributes);
    }

private:
    PLINTARY_EPLOT_DECLARE_ATTRIBUTES(EPlotResource)
    AttributeList attributes_ PLINTARY_EPLOT_ATTRIBUTE_LIST(EPlotResource);
    DWFUtil::String typeName_;
};

class EPlotGraphicResource : public EPlotResource {
public:
    // The identity transform, row by row.
    static const char* const IdentityTransform;

    EPlotGraphicResource();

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
    PLINTARY_EPLOT_DECLARE_ATTRIBUTES(EPlotGraphicResource)
};

class EPlotImageResource : public EPlotGraphicResource {
public:
    // The 1-based position of the image's parent in the page's resources, -1 for none.
    explicit EPlotImageResource(int32_t parentResourceIndex);

    DWF::DwfResult::Enum SetInvertColors(bool invert);
    DWF::DwfResult::Enum SetScanned(bool scanned);
    // Exactly 4 values, else Invalid_Argument_Error.
    DWF::DwfResult::Enum SetOriginalExtents(const DWFUtil::Vector<double>& extents);
    DWF::DwfResult::Enum SetColorDepth(int32_t depth);
    DWF::DwfResult::Enum SetScannedResolution(int32_t resolution);

    DWF::DwfResult::Enum GetOriginalExtents(DWFUtil::Vector<double>& extents) const;
    int32_t ParentResourceIndex() const { return parentResourceIndex_.GetLong(); }

private:
    PLINTARY_EPLOT_DECLARE_ATTRIBUTES(EPlotImageResource)
};

class EPlotFontResource : public EPlotResource {
public:
    // The numbers of the privilege and character-code setters.
    enum Privilege : int32_t { PreviewPrint = 1, Editable, Installable, NoEmbedding };
    enum CharacterCode : int32_t { Unicode = 1, Symbol, GlyphIndex };

    EPlotFontResource();

    DWF::DwfResult::Enum SetRequest(int32_t request);
    // A Privilege number, else Invalid_Argument_Error.
    DWF::DwfResult::Enum SetPrivilege(int32_t privilege);
    // A CharacterCode number, else Invalid_Argument_Error.
    DWF::DwfResult::Enum SetCharacterCode(int32_t characterCode);
    DWF::DwfResult::Enum SetCanonicalName(const DWFUtil::String& name);
    DWF::DwfResult::Enum SetLogfontName(const DWFUtil::String& name);

private:
    PLINTARY_EPLOT_DECLARE_ATTRIBUTES(EPlotFontResource)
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
