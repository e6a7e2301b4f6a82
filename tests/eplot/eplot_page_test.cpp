/*
 * Checks the ePlot page model from two sides: the XML text a page turns into, and the answers its
 * setters, getters, lists and lookups give. The descriptor tests build a page, pass it through
 * DescriptorText and compare or search the text, with a regular expression from Pattern where the
 * page name is generated. The model tests work on the objects directly and often read attributes
 * back through AttributeText, so that a refused value can be seen to leave the old text alone. The
 * tests share only constants and helpers, but within a table of cases the order can matter, since
 * later cases meet what earlier ones left.
 */
#include "eplot/eplot_namespace.h"
#include "eplot/eplot_page.h"
#include "eplot/resource_roles.h"
#include "util/make_ref.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

using namespace DWFEPlot;
using DWF::DwfResult;
using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFUtil::Vector;

namespace {

// The start tag is left open: the expected texts go on with the page's own attributes, from
// version onwards. The compiler joins the pieces as they stand, so the leading blank in the second
// and third is what separates the attributes.
const char* const kPageStart =
    "<ePlot:Page xmlns:ePlot=\"DWF-ePlot:1.1\""
    " xmlns:xsi=\"http://www.w3.org/2000/10/XMLSchema-instance\""
    " xsi:schemaLocation=\"DWF-ePlot:1.1 http://www.tavro.example/global/dwf/ePlot.xsd\"";
// Exactly 32 upper-case hexadecimal digits, without hyphens or braces; a lower-case digit would
// fail the match.
const char* const kCompactId = "[0-9A-F]{32}";

// The item type has to be named in calls with whole numbers: {0, 0, 297, 210} alone would deduce
// int, and a list mixing 0.0045625 with 0 would not deduce at all.
template <class T>
Vector<T> Values(std::initializer_list<T> values) {
    Vector<T> vector;
    for (const T& value : values) vector.push_back(value);
    return vector;
}

// The descriptor text, as the page descriptor writes it.
std::string DescriptorText(EPlotPage& page) {
    // The namespace goes in before the text is made, because the expected texts carry the prefix
    // on their elements and the declaration in the start tag. The view is copied in the same
    // statement as the call, so the result does not depend on how long the page's text lives. The
    // page keeps the namespace afterwards.
    page.SetNamespace(MakeRef<EPlotNamespace>(), "ePlot");
    return std::string(page.ToXmlString().NarrowView());
}

// Regex-quotes the text and puts the compact-identifier pattern where it says NAME.
std::string Pattern(const std::string& text) {
    // The backslash is in the set because resource paths contain it: S\A1.w2d has to become
    // S\\A1\.w2d to match itself.
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    // In the replacement, $& stands for the matched character, so each special character comes out
    // with one backslash before it.
    const std::string quoted = std::regex_replace(text, special, R"(\$&)");
    // This has to follow the quoting, which would otherwise escape the brackets and braces of the
    // identifier pattern. The search is case-sensitive, so the attribute name is left alone while
    // NAME in its value is replaced, wherever it occurs.
    return std::regex_replace(quoted, std::regex("NAME"), kCompactId);
}

// Copies into a standard vector so that a test can compare the items with a braced list in a
// single expectation.
template <class T>
std::vector<T> Std(const Vector<T>& values) {
    return std::vector<T>(values.begin(), values.end());
}

// A missing attribute gives a text of its own rather than an empty one. Cases that expect ""
// therefore still fail when the name is misspelt or the object has no such attribute.
String AttributeText(const AttributeList& attributes, const char* name) {
    const DWFXmlObjects::XmlAttributeObject* attribute = attributes.Find(name);
    return attribute == nullptr ? String("(no such attribute)") : attribute->GetValue();
}

// A page like the one every package starts with, its resources filled in as storing them
// would, each resource's attributes set in an order other than the written one.
void FillLikeTheInitialPage(EPlotPage& page) {
    // A reference to the page's own list, so what is created below belongs to the page that the
    // caller passed in.
    EPlotResources& resources = page.Resources();
    const ObjectRef<EPlotGraphicResource> graphic = resources.CreateGraphicResource();
    // Sixteen numbers, read as four rows of four. The scale sits at positions 0 and 5 of the
    // diagonal; 0.0045625 has no exact binary form, which is why the expected text shows a long
    // run of digits.
    graphic->SetTransform(Values<double>({0.0045625, 0, 0, 0, 0, 0.0045625, 0, 0,  //
                                          0, 0, 1, 0, 0, 0, 0, 1}));
    graphic->SetObjectId("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    graphic->SetSize(1234);
    graphic->SetTitle("W2D.w2d");
    graphic->SetHref("S\\A1.w2d");
    graphic->SetMime(EPlotMimeType::Graphics2d);
    graphic->SetRole(EPlotRole::Graphics2d.Text());

    // The graphic is first in the list, so naming it as parent gives the image a
    // parentResourceIndex of 1. The image's transform is not set here, yet the identity matrix is
    // expected in its text.
    const ObjectRef<EPlotImageResource> image = resources.CreateImageResource(graphic);
    image->SetExtents(Values<double>({0, 0, 220, 170}));
    // Written in decimal: 0x1000000 appears as 16777216.
    image->SetColorDepth(0x1000000);
    image->SetSize(99);
    image->SetHref("S\\B2.png");
    image->SetTitle("PNG.png");
    image->SetRole(EPlotRole::Thumbnail.Text());
    image->SetMime(EPlotMimeType::Png);

    const ObjectRef<EPlotFontResource> font = resources.CreateFontResource();
    font->SetLogfontName("Trebuchet MS");
    font->SetCanonicalName("Trebuchet MS");
    font->SetCharacterCode(EPlotFontResource::Unicode);
    font->SetPrivilege(EPlotFontResource::Editable);
    font->SetRequest(5);
    font->SetTitle("FNT.fnt");
    font->SetSize(7);
    font->SetHref("S\\C3.fnt");
    font->SetMime(EPlotMimeType::Font);
    font->SetRole(EPlotRole::Font.Text());

    // A new page has plot order 1, so 0 shows that the set value is written and that zero does not
    // count as unset.
    page.SetPlotOrder(0);
    EPlotPaper& paper = page.Paper();
    paper.SetClip(Values<double>({0, 0, 297, 210}));
    paper.SetUnits(EPlotPaper::Millimetres);
    paper.SetHeight(210);
    paper.SetWidth(297);
    // An explicit false is written as show="false"; a paper whose show was not set has no such
    // attribute in its text.
    paper.SetShow(false);
}

}  // namespace

// Compares the whole descriptor at once, so the order of elements and attributes is tested along
// with their values. The setters ran in another order, which shows that the written order does not
// come from the calls.
TEST(EPlotPageDescriptor, PageWithGraphicImageAndFontIsWrittenInFull) {
    EPlotPage page;
    FillLikeTheInitialPage(page);
    const std::string expected =
        std::string(kPageStart) +
        " version=\"1.1\" plotOrder=\"0\" name=\"NAME\" color=\"128 128 128\">"
        "<ePlot:Paper show=\"false\" units=\"mm\" width=\"297\" height=\"210\""
        " clip=\"0 0 297 210\" color=\"255 255 255\" />"
        "<ePlot:Resources>"
        "<ePlot:GraphicResource role=\"2d streaming graphics\" mime=\"application/x-w2d\""
        " href=\"S\\A1.w2d\" title=\"W2D.w2d\" size=\"1234\""
        " objectId=\"6F9619FF-8B86-D011-B42D-00C04FC964FF\""
        " transform=\"0.0045624999999999997155053499398036 0 0 0 0"
        " 0.0045624999999999997155053499398036 0 0 0 0 1 0 0 0 0 1\" />"
        "<ePlot:ImageResource role=\"thumbnail\" mime=\"image/png\" href=\"S\\B2.png\""
        " title=\"PNG.png\" size=\"99\" transform=\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\""
        " extents=\"0 0 220 170\" parentResourceIndex=\"1\" colorDepth=\"16777216\" />"
        "<ePlot:FontResource role=\"font\" mime=\"application/x-font\" href=\"S\\C3.fnt\""
        " title=\"FNT.fnt\" size=\"7\" request=\"5\" privilege=\"editable\""
        " characterCode=\"unicode\" canonicalName=\"Trebuchet MS\""
        " logfontName=\"Trebuchet MS\" />"
        "</ePlot:Resources></ePlot:Page>";
    const std::string text = DescriptorText(page);
    // regex_match has to cover the text from end to end, so an extra attribute or element fails
    // the test; regex_search would let it pass.
    EXPECT_TRUE(std::regex_match(text, std::regex(Pattern(expected)))) << text;
}

// Plot order 1 and the grey colour are there without any setter call. With no child to hold, the
// page element closes itself.
TEST(EPlotPageDescriptor, NewPageWritesOnlyItsOwnAttributes) {
    // Empty resources and properties and a paper without size or units are all left out.
    EPlotPage page;
    const std::string text = DescriptorText(page);
    const std::string expected = std::string(kPageStart) +
                                 " version=\"1.1\" plotOrder=\"1\" name=\"NAME\""
                                 " color=\"128 128 128\" />";
    EXPECT_TRUE(std::regex_match(text, std::regex(Pattern(expected)))) << text;
}

// The page name is set here, so the text is known in full and can be compared without a pattern.
// The property value 1<2 must come out as 1&lt;2 to keep the XML well formed, and the paper shows
// its initial white although only units and size were set.
TEST(EPlotPageDescriptor, PropertiesAreWrittenBeforeThePaperWhenThereAreAny) {
    EPlotPage page;
    page.SetPageName("Sheet 1");
    page.Properties().AddProperty(MakeRef<EPlotSimpleProperty>("scale", "1<2"));
    page.Paper().SetUnits(EPlotPaper::Inches);
    page.Paper().SetWidth(11);
    page.Paper().SetHeight(8.5);
    EXPECT_EQ(DescriptorText(page),
              std::string(kPageStart) +
                  " version=\"1.1\" plotOrder=\"1\" name=\"Sheet 1\" color=\"128 128 128\">"
                  "<ePlot:Properties><ePlot:SimpleProperty name=\"scale\" value=\"1&lt;2\" />"
                  "</ePlot:Properties>"
                  "<ePlot:Paper units=\"in\" width=\"11\" height=\"8.5\" color=\"255 255 255\" />"
                  "</ePlot:Page>");
}

// IsValid and the descriptor have to agree in each case: a paper that fails its check vanishes
// from the text. Units, width and height are all needed, while the clip may be missing but must
// not hold a negative number, as {0, -1, 297, 210} does.
TEST(EPlotPageDescriptor, InvalidPaperIsLeftOut) {
    struct Case {
        const char* what;
        bool units, width, height;
        std::vector<double> clip;  // empty: not set
        bool written;
    };
    const Case cases[] = {
        {"complete", true, true, true, {}, true},
        {"with clip", true, true, true, {0, 0, 297, 210}, true},
        {"no units", false, true, true, {}, false},
        {"no width", true, false, true, {}, false},
        {"no height", true, true, false, {}, false},
        {"negative clip", true, true, true, {0, -1, 297, 210}, false},
    };
    for (const Case& c : cases) {
        EPlotPage page;
        EPlotPaper& paper = page.Paper();
        if (c.units) paper.SetUnits(EPlotPaper::Millimetres);
        if (c.width) paper.SetWidth(297);
        if (c.height) paper.SetHeight(210);
        // An empty list means that SetClip is not called at all; a call with no items would try a
        // list of the wrong length instead.
        if (!c.clip.empty()) {
            Vector<double> clip;
            for (double value : c.clip) clip.push_back(value);
            paper.SetClip(clip);
        }
        EXPECT_EQ(paper.IsValid(), c.written) << c.what;
        // The search text stops before the attributes, so it finds the element whatever values it
        // carries.
        const bool hasPaper = DescriptorText(page).find("<ePlot:Paper") != std::string::npos;
        EXPECT_EQ(hasPaper, c.written) << c.what;
    }
}

TEST(EPlotPageModel, SettersAnswerWithCodesAndRefusalsChangeNothing) {
    EPlotPage page;
    EPlotPaper& paper = page.Paper();
    const ObjectRef<EPlotGraphicResource> graphic = page.Resources().CreateGraphicResource();
    const ObjectRef<EPlotImageResource> image = page.Resources().CreateImageResource(graphic);
    const ObjectRef<EPlotFontResource> font = page.Resources().CreateFontResource();
    // These helpers hold references and look the attribute up at each call, so they show the state
    // at that moment and not the one when the table was built.
    const auto ofPage = [&](const char* name) { return AttributeText(page.Attributes(), name); };
    const auto ofPaper = [&](const char* name) { return AttributeText(paper.Attributes(), name); };
    const auto ofGraphic = [&](const char* n) { return AttributeText(graphic->Attributes(), n); };
    const auto ofImage = [&](const char* n) { return AttributeText(image->Attributes(), n); };
    const auto ofFont = [&](const char* n) { return AttributeText(font->Attributes(), n); };
    const DwfResult::Enum ok = DwfResult::Success;
    const DwfResult::Enum refused = DwfResult::Invalid_Argument_Error;

    // Run in order on the same objects, so that each refusal follows an accepted value.
    struct Case {
        const char* what;
        std::function<DwfResult::Enum()> set;
        DwfResult::Enum code;
        // A callable rather than a plain text, because the table is built before any setter has
        // run; the text has to be read after its own case's set.
        std::function<String()> text;
        const char* expected;
    };
    // Codes are passed as bare numbers so that values just outside the accepted range can be
    // tried: units take 0 and 1 but not -1 or 2, and privileges take 1, 3 and 4 but not 0 or 5. A
    // refusal on an attribute with no earlier value, such as height -5, leaves the text empty. The
    // colour depth accepts even -7.
    const Case cases[] = {
        {"plot order -1", [&] { return page.SetPlotOrder(-1); }, refused,
         [&] { return ofPage("plotOrder"); }, "1"},
        {"plot order 0", [&] { return page.SetPlotOrder(0); }, ok,
         [&] { return ofPage("plotOrder"); }, "0"},
        {"page colour of 2",
         [&] {
             // Two items are too few for a colour. The old 128 128 128 has to survive whole, not
             // with its first two numbers replaced.
             return page.SetColor(Values<int32_t>({1, 2}));
         },
         refused, [&] { return ofPage("color"); }, "128 128 128"},
        {"width 297", [&] { return paper.SetWidth(297); }, ok, [&] { return ofPaper("width"); },
         "297"},
        {"width 0", [&] { return paper.SetWidth(0); }, refused, [&] { return ofPaper("width"); },
         "297"},
        {"height -5", [&] { return paper.SetHeight(-5); }, refused,
         [&] { return ofPaper("height"); }, ""},
        {"units 0", [&] { return paper.SetUnits(0); }, ok, [&] { return ofPaper("units"); }, "in"},
        {"units 1", [&] { return paper.SetUnits(1); }, ok, [&] { return ofPaper("units"); }, "mm"},
        {"units 2", [&] { return paper.SetUnits(2); }, refused, [&] { return ofPaper("units"); },
         "mm"},
        {"units -1", [&] { return paper.SetUnits(-1); }, refused, [&] { return ofPaper("units"); },
         "mm"},
        {"show", [&] { return paper.SetShow(true); }, ok, [&] { return ofPaper("show"); }, "true"},
        {"paper clip of 3",
         [&] {
             // One item short of the four a clip takes. No clip was accepted before, so the text
             // stays empty.
             return paper.SetClip(Values<double>({1, 2, 3}));
         },
         refused, [&] { return ofPaper("clip"); }, ""},
        {"transform of 15",
         [&] {
             // The identity matrix without its last item. The text read back still has all
             // sixteen, so the short list did not replace the initial one.
             return graphic->SetTransform(
                 Values<double>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
         },
         refused, [&] { return ofGraphic("transform"); }, EPlotGraphicResource::IdentityTransform},
        {"extents of 5",
         [&] {
             // Refused for one item too many, before the next case sets a list of the right length
             // on the same attribute.
             return graphic->SetExtents(Values<double>({1, 2, 3, 4, 5}));
         },
         refused, [&] { return ofGraphic("extents"); }, ""},
        {"extents of 4",
         [&] {
             // Whole numbers are written without decimals and 3.5 keeps its fraction, with one
             // blank between items.
             return graphic->SetExtents(Values<double>({1, 2, 3.5, 4}));
         },
         ok, [&] { return ofGraphic("extents"); }, "1 2 3.5 4"},
        {"colour depth", [&] { return image->SetColorDepth(-7); }, ok,
         [&] { return ofImage("colorDepth"); }, "-7"},
        {"privilege 1", [&] { return font->SetPrivilege(1); }, ok,
         [&] { return ofFont("privilege"); }, "previewPrint"},
        {"privilege 3", [&] { return font->SetPrivilege(3); }, ok,
         [&] { return ofFont("privilege"); }, "installable"},
        {"privilege 4", [&] { return font->SetPrivilege(4); }, ok,
         [&] { return ofFont("privilege"); }, "noEmbedding"},
        {"privilege 5", [&] { return font->SetPrivilege(5); }, refused,
         [&] { return ofFont("privilege"); }, "noEmbedding"},
        {"privilege 0", [&] { return font->SetPrivilege(0); }, refused,
         [&] { return ofFont("privilege"); }, "noEmbedding"},
        {"character code 2", [&] { return font->SetCharacterCode(2); }, ok,
         [&] { return ofFont("characterCode"); }, "symbol"},
        {"character code 3", [&] { return font->SetCharacterCode(3); }, ok,
         [&] { return ofFont("characterCode"); }, "glyphIdx"},
        {"character code 4", [&] { return font->SetCharacterCode(4); }, refused,
         [&] { return ofFont("characterCode"); }, "glyphIdx"},
    };
    for (const Case& c : cases) {
        // The setter has to run before the text is read in the next line. EXPECT_EQ evaluates its
        // arguments once and carries on after a failure, so one bad case does not hide the others.
        EXPECT_EQ(c.set(), c.code) << c.what;
        EXPECT_EQ(c.text(), String(c.expected)) << c.what;
    }
}

// Reading and checking are separate: Read takes however many numbers the text holds, and IsValid
// judges count and sign. "0 0 297" reads as Success with three values, yet the list is invalid
// because it should have four. An unset list is valid but reads as Undefined.
TEST(EPlotPageModel, FixedLengthListsReadAndCheckTheirItems) {
    struct Case {
        const char* text;  // null: never set
        DwfResult::Enum read;
        // Items left in the vector after the read. A bad item gives 0, although the 0 ahead of the
        // x in "0 x 297 210" could be read.
        uint32_t values;
        bool valid;
    };
    const Case cases[] = {
        {nullptr, DwfResult::Undefined, 0, true},
        {"0 0 297 210", DwfResult::Success, 4, true},
        {"0 0 297", DwfResult::Success, 3, false},
        {"0 0 297 210 1", DwfResult::Success, 5, false},
        {"0 x 297 210", DwfResult::Internal_Error, 0, false},
        {"0 -1 297 210", DwfResult::Success, 4, false},  // this list takes no negative item
    };
    for (const Case& c : cases) {
        FixedLengthDoubleList clip("clip", 4, ItemSign::NonNegative);
        // The raw text goes straight into the attribute, which lets the table hold malformed lists
        // and ones of the wrong length.
        if (c.text != nullptr) clip.SetValue(c.text);
        Vector<double> values = Values<double>({9});  // a getter starts by emptying it
        EXPECT_EQ(clip.Read(values), c.read) << (c.text ? c.text : "unset");
        EXPECT_EQ(values.size(), c.values) << (c.text ? c.text : "unset");
        EXPECT_EQ(clip.IsValid(), c.valid) << (c.text ? c.text : "unset");
    }
}

TEST(EPlotPageModel, NewObjectsStartWithTheirInitialValues) {
    EPlotPage page;
    EXPECT_TRUE(
        std::regex_match(std::string(page.PageName().NarrowView()), std::regex(kCompactId)));
    // A new page is valid although its paper and resources are not, so the page's own check does
    // not depend on theirs.
    EXPECT_TRUE(page.IsValid());
    EXPECT_FALSE(page.Paper().IsValid());
    EXPECT_FALSE(page.Resources().IsValid());
    EXPECT_TRUE(page.Properties().IsValid());

    Vector<int32_t> color;
    EXPECT_EQ(page.GetColor(color), DwfResult::Success);
    EXPECT_EQ(Std(color), std::vector<int32_t>({128, 128, 128}));
    // The vector still holds the page's three numbers here. The getter has to empty it first, or
    // the comparison would see six.
    EXPECT_EQ(page.Paper().GetColor(color), DwfResult::Success);
    EXPECT_EQ(Std(color), std::vector<int32_t>({255, 255, 255}));
    Vector<double> clip;
    EXPECT_EQ(page.Paper().GetClip(clip), DwfResult::Undefined);

    EPlotGraphicResource graphic;
    Vector<double> matrix;
    EXPECT_EQ(graphic.GetTransform(matrix), DwfResult::Success);
    // Stops the test on a wrong size, since the loop below reads items 0 to 15.
    ASSERT_EQ(matrix.size(), 16u);
    // Every fifth item, at 0, 5, 10 and 15, lies on the diagonal of the 4 by 4 matrix and must be
    // 1.
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(matrix[i], i % 5 == 0 ? 1.0 : 0.0) << i;
    EXPECT_EQ(AttributeText(graphic.Attributes(), "transform"),
              String("1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"));
}

TEST(EPlotPageModel, ResourceTypeNamesAndValidity) {
    EPlotResources resources;
    const ObjectRef<EPlotResource> plain = resources.CreateResource();
    const ObjectRef<EPlotGraphicResource> graphic = resources.CreateGraphicResource();
    const ObjectRef<EPlotImageResource> image = resources.CreateImageResource(graphic);
    const ObjectRef<EPlotFontResource> font = resources.CreateFontResource();
    EXPECT_EQ(plain->TypeName(), String("EPlotResource"));
    EXPECT_EQ(graphic->TypeName(), String("EPlotGraphicResource"));
    EXPECT_EQ(image->TypeName(), String("EPlotImageResource"));
    EXPECT_EQ(font->TypeName(), String("EPlotFontResource"));

    EXPECT_TRUE(plain->IsValid());
    EXPECT_TRUE(graphic->IsValid());
    EXPECT_TRUE(image->IsValid());
    EXPECT_FALSE(font->IsValid());  // its five font attributes are required
    font->SetRequest(5);
    font->SetPrivilege(EPlotFontResource::Editable);
    font->SetCharacterCode(EPlotFontResource::Unicode);
    font->SetCanonicalName("Trebuchet MS");
    // Four of the five are set by now and only the logfont name is missing, so a single gap is
    // enough to make the font invalid.
    EXPECT_FALSE(font->IsValid());
    font->SetLogfontName("Trebuchet MS");
    EXPECT_TRUE(font->IsValid());
}

// Positions count from 1 and -1 means not in the list. The four resources created below take 1 to
// 4 in order, so the child of the second one reports 2.
TEST(EPlotPageModel, ImageParentIndexIsThePositionOfTheParent) {
    EPlotResources resources;
    EXPECT_EQ(resources.IndexOf(MakeRef<EPlotResource>()), -1);  // empty list
    // A null reference is refused and must not take a place; the size of 4 at the end would show
    // it.
    EXPECT_EQ(resources.AddResource(ObjectRef<EPlotResource>()), DwfResult::Invalid_Argument_Error);
    const ObjectRef<EPlotResource> first = resources.CreateResource();
    const ObjectRef<EPlotGraphicResource> second = resources.CreateGraphicResource();
    const ObjectRef<EPlotImageResource> childOfSecond = resources.CreateImageResource(second);
    // The parent was made outside the list, so it has no position. The image is still added and
    // gets -1 as its parent index.
    const ObjectRef<EPlotImageResource> orphan =
        resources.CreateImageResource(MakeRef<EPlotGraphicResource>());
    EXPECT_EQ(childOfSecond->ParentResourceIndex(), 2);
    EXPECT_EQ(orphan->ParentResourceIndex(), -1);
    EXPECT_EQ(resources.IndexOf(first), 1);
    EXPECT_EQ(resources.IndexOf(orphan), 4);
    EXPECT_EQ(resources.size(), 4u);
}

TEST(EPlotPageModel, IndexOfStaysExactOnLongLists) {
    const int32_t count = 100000;
    EPlotResources resources;
    std::vector<ObjectRef<EPlotResource>> made;
    for (int32_t i = 0; i < count; ++i) made.push_back(resources.CreateResource());
    // Samples the positions 1, 9974, 19947 and so on; item i of the vector is at position i + 1
    // because positions start at 1.
    for (int32_t i = 0; i < count; i += 9973) EXPECT_EQ(resources.IndexOf(made[i]), i + 1);
    // The samples end at index 99730, so the last resource is checked separately.
    EXPECT_EQ(resources.IndexOf(made.back()), count);
}

// A simple property counts as repeated only when both name and value are the same. The comparison
// minds case, so "Scale" goes in beside "scale". The cases share one list and depend on their
// order.
TEST(EPlotPageModel, RepeatedSimplePropertyIsRefused) {
    EPlotProperties properties;
    struct Case {
        ObjectRef<EPlotAnyProperty> property;
        bool added;
    };
    const Case cases[] = {
        {ObjectRef<EPlotAnyProperty>(), false},
        {MakeRef<EPlotSimpleProperty>("scale", "1:1"), true},
        {MakeRef<EPlotSimpleProperty>("scale", "1:1"), false},
        {MakeRef<EPlotSimpleProperty>("scale", "1:2"), true},
        {MakeRef<EPlotSimpleProperty>("Scale", "1:1"), true},
        {MakeRef<EPlotAnyProperty>("scale"), true},
        {MakeRef<EPlotAnyProperty>("scale"), true},  // only simple properties are compared
    };
    for (const Case& c : cases) EXPECT_EQ(properties.AddProperty(c.property), c.added);
    // Seven offers less two refusals, the null reference and the second scale of 1:1.
    EXPECT_EQ(properties.size(), 5u);
}

TEST(EPlotVocabulary, RolesHaveTheirNumbersAndTexts) {
    struct Case {
        int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {1, "2d streaming graphics"},
        {2, "3d streaming graphics"},
        {4, "descriptor"},
        {7, "thumbnail"},
        {14, "2d vector overlay"},
        {15, "2d vector markup"},
        {16, "RML markup"},
        {17, "preview"},
        {18, "overlay preview"},
        {19, "markup preview"},
        {20, "raster overlay"},
        {21, "raster markup"},
        {23, "font"},
        {24, "metadata"},
        {25, "package signature"},
        {26, "section signature"},
        {27, "fileset signature"},
    };
    for (const Case& c : cases) {
        const EPlotResourceRole* role = EPlotResourceRole::FindValue(c.value);
        // Ends the test on a missing role, because the next line dereferences the pointer.
        ASSERT_NE(role, nullptr) << c.value;
        EXPECT_EQ(role->Text(), String(c.text));
        // Both lookups must return the same object, not merely equal ones, so roles can be
        // compared by address.
        EXPECT_EQ(EPlotResourceRole::Find(c.text), role);
    }
    // Numbers without a role give null. 0 and 28 lie just outside the listed range and the others
    // fall in its gaps.
    for (int32_t unnamed : {0, 3, 5, 6, 8, 13, 22, 28}) {
        EXPECT_EQ(EPlotResourceRole::FindValue(unnamed), nullptr) << unnamed;
    }
    // The lookup by text minds case: the role is written "thumbnail".
    EXPECT_EQ(EPlotResourceRole::Find("Thumbnail"), nullptr);
}

TEST(EPlotVocabulary, NamespaceHoldsTheElementNamesOfTheSchema) {
    const EPlotNamespace ns;
    EXPECT_EQ(ns.NamespaceName(), String("DWF-ePlot:1.1"));
    EXPECT_EQ(ns.SchemaLocation(), String("http://www.tavro.example/global/dwf/ePlot.xsd"));
    for (const char* element :
         {"Bookmark", "Global", "Page", "Paper", "Resource", "Resources", "GraphicResource",
          "ImageResource", "FontResource", "Properties", "Property", "SimpleProperty"}) {
        EXPECT_EQ(ns.Lookup(element)->NamespaceName(), String("DWF-ePlot:1.1")) << element;
    }
    // An unknown element name gives an object that can still be dereferenced and reports itself
    // empty, so callers test IsEmpty rather than look for null.
    EXPECT_TRUE(ns.Lookup("name")->IsEmpty());
}
