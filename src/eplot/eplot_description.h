// The one description of the attributes of the page model's elements. Each class's
// attribute members and the list its start tag and validity come from are expanded from
// these tables (PLINTARY_EPLOT_DECLARE_ATTRIBUTES and PLINTARY_EPLOT_ATTRIBUTE_LIST in
// eplot/element_attributes.h), so the two cannot drift apart.
//
// PLINTARY_EPLOT_ATTRIBUTES_<Class>(A) lists the attributes a class adds to those of the
// class it derives from, in the order they are written (after the base's):
//   A(member, type, constructor arguments...)
// The types are those of element_attributes.h: the XML attribute types and the number
// lists of a fixed length, whose arguments are name, length, sign and whether required.
#pragma once

#define PLINTARY_EPLOT_ATTRIBUTES_EPlotPage(A)                                                     \
    A(version_, StringAttribute, "version", true)                                                  \
    A(plotOrder_, DoubleAttribute, "plotOrder")                                                    \
    A(name_, StringAttribute, "name", true)                                                        \
    A(objectId_, StringAttribute, "objectId")                                                      \
    A(color_, FixedLengthLongList, "color", 3)

#define PLINTARY_EPLOT_ATTRIBUTES_EPlotPaper(A)                                                    \
    A(show_, BooleanAttribute, "show")                                                             \
    A(units_, StringAttribute, "units", true)                                                      \
    A(width_, ConstrainedDoubleAttribute, "width", true)                                           \
    A(height_, ConstrainedDoubleAttribute, "height", true)                                         \
    A(clip_, FixedLengthDoubleList, "clip", 4, ItemSign::NonNegative)                              \
    A(color_, FixedLengthLongList, "color", 3)

#define PLINTARY_EPLOT_ATTRIBUTES_EPlotAnyProperty(A) A(name_, StringAttribute, "name", true)

#define PLINTARY_EPLOT_ATTRIBUTES_EPlotSimpleProperty(A) A(value_, StringAttribute, "value", true)

#define PLINTARY_EPLOT_ATTRIBUTES_EPlotResource(A)                                                 \
    A(role_, StringAttribute, "role")                                                              \
    A(mime_, StringAttribute, "mime")                                                              \
    A(href_, StringAttribute, "href")                                                              \
    A(title_, StringAttribute, "title")                                                            \
    A(size_, LongAttribute, "size")                                                                \
    A(objectId_, StringAttribute, "objectId")

#define PLINTARY_EPLOT_ATTRIBUTES_EPlotGraphicResource(A)                                          \
    A(show_, BooleanAttribute, "show")                                                             \
    A(transform_, FixedLengthDoubleList, "transform", 16, ItemSign::Any, true)                     \
    A(extents_, FixedLengthDoubleList, "extents", 4)                                               \
    A(clip_, FixedLengthDoubleList, "clip", 4)                                                     \
    A(author_, StringAttribute, "author")                                                          \
    A(description_, StringAttribute, "description")                                                \
    A(creationTime_, StringAttribute, "creationTime")                                              \
    A(modificationTime_, StringAttribute, "modificationTime")                                      \
    A(orientation_, StringAttribute, "orientation")                                                \
    A(effectiveResolution_, LongAttribute, "effectiveResolution")                                  \
    A(zOrder_, LongAttribute, "zOrder")

#define PLINTARY_EPLOT_ATTRIBUTES_EPlotImageResource(A)                                            \
    A(parentResourceIndex_, LongAttribute, "parentResourceIndex")                                  \
    A(invertColors_, BooleanAttribute, "invertColors")                                             \
    A(scanned_, BooleanAttribute, "scanned")                                                       \
    A(originalExtents_, FixedLengthDoubleList, "originalExtents", 4)                               \
    A(colorDepth_, LongAttribute, "colorDepth")                                                    \
    A(scannedResolution_, LongAttribute, "scannedResolution")

#define PLINTARY_EPLOT_ATTRIBUTES_EPlotFontResource(A)                                             \
    A(request_, LongAttribute, "request", true)                                                    \
    A(privilege_, StringAttribute, "privilege", true)                                              \
    A(characterCode_, StringAttribute, "characterCode", true)                                      \
    A(canonicalName_, StringAttribute, "canonicalName", true)                                      \
    A(logfontName_, StringAttribute, "logfontName", true)
