// The roles the resources of a section play, and the MIME types of page resources. A
// role's text is what the "role" attributes of the page descriptor and the manifest carry;
// its number is never written. The roles form a table of their own, apart from the
// data-type names of typed properties.
#pragma once

#include "util/string.h"

#include <cstdint>

namespace DWFEPlot {

class EPlotResourceRole {
public:
    constexpr EPlotResourceRole(int32_t value, const char* text) : value_(value), text_(text) {}

    int32_t Value() const { return value_; }
    DWFUtil::String Text() const { return DWFUtil::String(text_); }

    // The role with exactly this text; null when there is none.
    static const EPlotResourceRole* Find(const DWFUtil::String& text);
    // The role with this number; null for the numbers that name no role.
    static const EPlotResourceRole* FindValue(int32_t value);

private:
    int32_t value_;
    const char* text_;
};

namespace EPlotRole {
inline constexpr EPlotResourceRole Graphics2d{1, "2d streaming graphics"};
inline constexpr EPlotResourceRole Graphics3d{2, "3d streaming graphics"};
inline constexpr EPlotResourceRole Descriptor{4, "descriptor"};
inline constexpr EPlotResourceRole Thumbnail{7, "thumbnail"};
inline constexpr EPlotResourceRole VectorOverlay2d{14, "2d vector overlay"};
inline constexpr EPlotResourceRole VectorMarkup2d{15, "2d vector markup"};
inline constexpr EPlotResourceRole RmlMarkup{16, "RML markup"};
inline constexpr EPlotResourceRole Preview{17, "preview"};
inline constexpr EPlotResourceRole OverlayPreview{18, "overlay preview"};
inline constexpr EPlotResourceRole MarkupPreview{19, "markup preview"};
inline constexpr EPlotResourceRole RasterOverlay{20, "raster overlay"};
inline constexpr EPlotResourceRole RasterMarkup{21, "raster markup"};
inline constexpr EPlotResourceRole Font{23, "font"};
inline constexpr EPlotResourceRole Metadata{24, "metadata"};
inline constexpr EPlotResourceRole PackageSignature{25, "package signature"};
inline constexpr EPlotResourceRole SectionSignature{26, "section signature"};
inline constexpr EPlotResourceRole FilesetSignature{27, "fileset signature"};
}  // namespace EPlotRole

namespace EPlotMimeType {
inline constexpr char Graphics2d[] = "application/x-w2d";
inline constexpr char Png[] = "image/png";
inline constexpr char Jpeg[] = "image/jpeg";
inline constexpr char Font[] = "application/x-font";
// The XML documents of a section, such as its descriptor.
inline constexpr char Xml[] = "text/xml";
}  // namespace EPlotMimeType

}  // namespace DWFEPlot
