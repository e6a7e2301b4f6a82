/*
 * Finds the shared constant for a resource's role, either by its text or by its number. Both
 * lookups walk one fixed table in order and return a pointer into it, or null when nothing
 * matches.
 */
#include "eplot/resource_roles.h"

#include <string_view>

namespace DWFEPlot {

namespace {

// The lookups see just the roles listed here, so a role added to the header stays unfindable until
// it is listed too.
const EPlotResourceRole* const kRoles[] = {
    &EPlotRole::Graphics2d,
    &EPlotRole::Graphics3d,
    &EPlotRole::Descriptor,
    &EPlotRole::Thumbnail,
    &EPlotRole::VectorOverlay2d,
    &EPlotRole::VectorMarkup2d,
    &EPlotRole::RmlMarkup,
    &EPlotRole::Preview,
    &EPlotRole::OverlayPreview,
    &EPlotRole::MarkupPreview,
    &EPlotRole::RasterOverlay,
    &EPlotRole::RasterMarkup,
    &EPlotRole::Font,
    &EPlotRole::Metadata,
    &EPlotRole::PackageSignature,
    &EPlotRole::SectionSignature,
    &EPlotRole::FilesetSignature,
};

}  // namespace

const EPlotResourceRole* EPlotResourceRole::Find(const DWFUtil::String& text) {
    const std::string_view wanted = text.NarrowView();
    for (const EPlotResourceRole* role : kRoles) {
        if (wanted == role->text_) return role;
    }
    return nullptr;
}

const EPlotResourceRole* EPlotResourceRole::FindValue(int32_t value) {
    for (const EPlotResourceRole* role : kRoles) {
        if (role->value_ == value) return role;
    }
    return nullptr;
}

}  // namespace DWFEPlot
