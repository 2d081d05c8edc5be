// The base style: reading a definition, its metrics, colours and configuration.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>

#include "foundation/RByteOrder.h"
#include "graphics/ImageFileMakers.h"
#include "io/RModule.h"
#include "io/RStdFileStream.h"
#include "io/RXmlItem.h"
#include "support/HeldMemory.h"
#include "support/ProcessorTime.h"
#include "tests/styles/StyleTestSupport.h"

namespace
{
// Both paths are built from macros defined outside the code: the first names the built binary
// definition, the second the XML it is made from, reached by going up two folders from the test
// data.
const std::string kGenerated = KELVANE_STYLE_DEFINITION;
const std::string kSource = std::string(KELVANE_TEST_DATA) + "/../../tools/make-style/rstyle.xml";

// Only loads the container. Callers still have to call Init before they ask for values, and may
// load a configuration in between.
void LoadGenerated(RTestBaseStyle& style)
{
  RStdFileStream file(RString::FromText(kGenerated.c_str()), RStdFileStream::kRead);
  style.LoadDefinition(file);
}

// Reads the definition directly, without Init, and lets any error reach the caller, so tests can
// wrap it in Outcome. It may be called twice on one style to replace its definition.
void ReadWith(RTestBaseStyle& style, const DefinitionBuilder& builder)
{
  LoadBytes(style, builder.Build());
  style.ReadDefinition();
}

// The definition's children without the text.
void Cut(DefinitionBuilder& b, const std::string& text)
{
  // Removes the first occurrence only. A text that is not found counts as a failure, because the
  // test would otherwise go on with an unchanged definition and prove nothing.
  const size_t at = b.children.find(text);
  if (at == std::string::npos)
    ADD_FAILURE() << text;
  else
    b.children.erase(at, text.size());
}

// One pixel with an alpha above 0 is enough, and the search stops there. A bitmap without pixels
// gives false.
bool HasVisiblePixel(const RBitmap& bitmap)
{
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
      if (bitmap.GetColorAt(x, y).alpha > 0)
        return true;
  return false;
}

// Joins family and style with a space, as in "DejaVu Sans Bold". A font without a face gives an
// empty text, so a comparison fails instead of following a null pointer.
std::string FamilyOf(RFont* font)
{
  return font->GetFace() ? std::string(font->GetFace()->family_name) + " " + font->GetFace()->style_name : "";
}

// The expected values are taken from the XML source and the actual ones from the generated
// container, so an error in either the generating or the reading step shows as a difference.
TEST(RBaseStyleGenerated, EveryStandardResourceHasTheSourcesValue)
{
  RXmlItem source;
  source.LoadFromFile(RString::FromText(kSource.c_str()));
  RTestBaseStyle style;
  LoadGenerated(style);
  style.Init(nullptr);

  RXmlItem* colors = source.GetRequiredSubItem(RString("colors"));
  for (int32_t i = 0; i < StdColorCount; ++i)
  {
    // The source holds colours as hexadecimal text. No control is passed, so the style has no
    // inversion to apply and the stored colour must come back as it is.
    const RColor expected = HexTextToColor(colors->GetRequiredAttribute(StdColorName(RStdColor(i))));
    const RColor got = style.GetStdColor(i, nullptr, RDrawStateEnabled);
    EXPECT_EQ(got.GetValue(), expected.GetValue()) << Narrow(StdColorName(RStdColor(i)));
  }
  EXPECT_FLOAT_EQ(style.GetStateFactor(RDrawStateEnabled), 0.45f);
  // Standard values and main colours are attributes of the root element, unlike the standard
  // colours, which sit in a child element of their own.
  for (int32_t i = 0; i < StdValueCount; ++i)
    EXPECT_EQ(style.GetStdValue(i), RString::ToInteger(source.GetRequiredAttribute(StdValueName(RStdValue(i)))))
        << Narrow(StdValueName(RStdValue(i)));
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(style.GetMainColor(i).GetValue(),
              HexTextToColor(source.GetRequiredAttribute(RString("maincolor") + RString::FromInteger(i))).GetValue());

  RXmlItem* fonts = source.GetRequiredSubItem(RString("fonts"));
  for (int32_t i = 0; i < StdFontCount; ++i)
  {
    // Each standard font has its own element, which must carry both a height and an id. No resize
    // factor is set here, so the requested height equals the attribute.
    RXmlItem* element = fonts->GetRequiredSubItem(StdFontName(RStdFont(i)));
    RFont* font = style.GetStdFont(i, nullptr, 0);
    EXPECT_DOUBLE_EQ(font->GetRequestedHeight(), RString::ToReal(element->GetRequiredAttribute(RString("height"))));
    const std::string id = Narrow(element->GetRequiredAttribute(RString("id")));
    // The id decides which embedded face is expected. Any id other than fontbold and fontoblique
    // is taken as the regular face, whose style name is Book.
    const std::string expected = id == "fontbold" ? "DejaVu Sans Bold" : id == "fontoblique" ? "DejaVu Sans Oblique"
                                                                                                : "DejaVu Sans Book";
    EXPECT_EQ(FamilyOf(font), expected) << i;
    EXPECT_GT(font->GetLineHeight(), 0);
  }

  // Hotspots written out by hand for a few cursors, independent of the source file. The loop
  // further down checks the remaining cursors only for plausibility.
  struct Hot
  {
    RStdCursor cursor;
    int16_t x, y;
  };
  for (const Hot& h : {Hot{StdCursorArrow, 2, 2}, Hot{StdCursorIbeam, 16, 16}, Hot{StdCursorLink, 11, 1},
                       Hot{StdCursorPen, 1, 30}, Hot{StdCursorEraser, 4, 24}, Hot{StdCursorMove, 16, 16}})
  {
    RCursor* cursor = style.GetStdCursor(h.cursor, nullptr, 0);
    EXPECT_EQ(cursor->hotspotX, h.x) << h.cursor;
    EXPECT_EQ(cursor->hotspotY, h.y) << h.cursor;
  }
  for (int32_t i = 0; i < StdCursorCount; ++i)
  {
    RCursor* cursor = style.GetStdCursor(i, nullptr, 0);
    // Stops the test on a null bitmap, because the lines below follow the pointer.
    ASSERT_NE(cursor->bitmap, nullptr);
    EXPECT_EQ(cursor->bitmap->GetWidth(), 32);
    EXPECT_TRUE(HasVisiblePixel(*cursor->bitmap)) << i;
    EXPECT_EQ(cursor->alphaThreshold, 50);
    // The tag holds the cursor's own number stored in a pointer-sized slot, hence the cast back to
    // an integer before comparing.
    EXPECT_EQ(intptr_t(cursor->tags.GetObject(RBaseStyle::CursorValueTag)), i);
    // Pixel columns and rows run from 0 to 31, so 31 is the largest hotspot that still lies on a
    // 32 pixel picture.
    EXPECT_LT(cursor->hotspotX, 32);
    EXPECT_LT(cursor->hotspotY, 32);
    if (i != StdCursorWait)  // the ring's centre is open
    {
      // The point that does the clicking has to lie on a drawn pixel, otherwise the cursor would
      // seem to miss its target.
      EXPECT_GT(cursor->bitmap->GetColorAt(cursor->hotspotX, cursor->hotspotY).alpha, 0) << "cursor " << i;
    }
  }
  for (int32_t i = 0; i < StdIconCount; ++i)
  {
    RBitmap* icon = style.GetStdIcon(i, nullptr, 0);
    EXPECT_EQ(icon->GetWidth(), 16);
    EXPECT_EQ(icon->GetHeight(), 16);
    EXPECT_TRUE(HasVisiblePixel(*icon)) << Narrow(StdIconName(RStdIcon(i)));
  }
  for (int32_t i = 0; i < StdBitmapCount; ++i)
  {
    RBitmap* bitmap = style.GetStdBitmap(i, nullptr, 0);
    EXPECT_EQ(bitmap->GetWidth(), 32);
    EXPECT_TRUE(HasVisiblePixel(*bitmap)) << i;
  }
  int32_t w, h;
  style.GetKindDefaultSize(ControlTypeButton, w, h);
  EXPECT_EQ(w, 88);
  EXPECT_EQ(h, 28);
  EXPECT_EQ(style.GetKindShadowAlpha(ControlTypeButton), 60);
  EXPECT_EQ(style.GetKindInvert(ControlTypeWindow), 0);

  // The embedded fonts travel with their licence.
  RResource& licence = style.GetResources().GetResource(RString("fontlicence"));
  // Built from pointer and length, since the bytes of a resource need not end with a null
  // character.
  const std::string text(reinterpret_cast<const char*>(licence.GetMemoryStream().GetData()), size_t(licence.GetSize()));
  EXPECT_NE(text.find("Bitstream Vera"), std::string::npos);
  RStyleInfo info;
  // Position 0 requires the notice to begin with the word; containing it somewhere later would not
  // be enough.
  EXPECT_EQ(Narrow(style.GetInfo(info).notice).find("Kelvane"), 0u);
}

TEST(RBaseStyleGenerated, ResizeFactorsScaleAsDescribed)
{
  // The icon sizes are listed because they do not simply follow the factor: 1.25 and 1.4 leave 16
  // pixels as they are, while 0.8 gives 12 (from 12.8), 1.5 gives 24 and 2 gives 32. Each axis is
  // treated by itself, so 2.0 by 1.0 gives 32 x 16.
  struct Case
  {
    double rx, ry;
    int32_t iconWidth, iconHeight;
  };
  for (const Case& c : {Case{2.0, 1.0, 32, 16}, Case{1.4, 1.0, 16, 16}, Case{0.8, 0.8, 12, 12},
                        Case{1.5, 1.5, 24, 24}, Case{1.25, 1.25, 16, 16}})
  {
    // A fresh style for each case keeps the factors of one from reaching the next. The order
    // matters: LoadConfiguration fails without a loaded definition, and Init comes last so that it
    // works with the configured factors.
    RTestBaseStyle style;
    LoadGenerated(style);
    RXmlItem configuration;
    configuration.SetAttributeDouble(RString("ResizeX"), c.rx);
    configuration.SetAttributeDouble(RString("ResizeY"), c.ry);
    style.LoadConfiguration(configuration);
    style.Init(nullptr);
    int32_t w, h, mw, mh;
    style.GetKindDefaultSize(ControlTypeButton, w, h);
    style.GetKindMinimalSize(ControlTypeButton, mw, mh);
    // Fractions are cut off, not rounded: 88 x 1.4 = 123.2 gives 123, and 28 x 0.8 = 22.4 gives
    // 22.
    EXPECT_EQ(w, int32_t(88 * c.rx)) << c.rx;
    EXPECT_EQ(h, int32_t(28 * c.ry)) << c.ry;
    // Minimal sizes do not follow the factors; 28 is expected in every case.
    EXPECT_EQ(mw, 28);
    EXPECT_EQ(style.GetStdIcon(StdIconOk, nullptr, 0)->GetWidth(), c.iconWidth) << c.rx;
    EXPECT_EQ(style.GetStdIcon(StdIconOk, nullptr, 0)->GetHeight(), c.iconHeight) << c.ry;
    // A vertical splitter is measured across, so it follows ResizeX, and a horizontal one follows
    // ResizeY. With 1.4 the 6 pixels become 8.4 and then 8.
    EXPECT_EQ(style.GetStdValue(StdValueVsplittersize), int32_t(6 * c.rx));
    EXPECT_EQ(style.GetStdValue(StdValueHsplittersize), int32_t(6 * c.ry));
    // The window border and the content inset keep their pixels whatever the factors are, unlike
    // the splitters above and the item height below.
    EXPECT_EQ(style.GetStdValue(StdValueWindowbordersizey), 1);
    EXPECT_EQ(style.GetStdValue(StdValueYspaceinrcontent), 4);
    EXPECT_EQ(style.GetStdValue(StdValueDefaultlistboxitemheight), int32_t(22 * c.ry));
    EXPECT_EQ(style.GetStdCursor(StdCursorArrow, nullptr, 0)->bitmap->GetWidth(), 32);  // never scaled
    // The expected height passes through float as well. 13 x 0.8 = 10.4 has no exact float, so
    // comparing with the plain double product would fail.
    EXPECT_DOUBLE_EQ(style.GetStdFont(StdFontNormal, nullptr, 0)->GetRequestedHeight(), double(float(13 * c.ry)));
    EXPECT_EQ(style.ScaleX(-7), int32_t(-7 * c.rx));
  }
}

TEST(RBaseStyle, ScalingTruncatesTowardZero)
{
  RTestBaseStyle style;
  DefinitionBuilder b = DefinitionBuilder::Minimal();
  // The factors may also stand in the definition's root element, with no configuration loaded.
  b.rootAttributes += " ResizeX=\"1.5\" ResizeY=\"0.8\"";
  ReadWith(style, b);
  // -7 x 1.5 = -10.5 gives -10, where rounding down would give -11. Likewise -7 x 0.8 = -5.6 gives
  // -5, so a negative distance shrinks like its positive counterpart.
  EXPECT_EQ(style.ScaleX(-7), -10);
  EXPECT_EQ(style.ScaleX(7), 10);
  EXPECT_EQ(style.ScaleY(-7), -5);
  EXPECT_EQ(style.ScaleY(9), 7);
}

TEST(RBaseStyle, ResizeFactorsStayWithinTenfold)
{
  struct Case
  {
    const char* text;
    double factor;
  };
  // Values above the range end at 10; zero, negative values and "nan" end at 0.1. 9.5 lies within
  // the range and must pass unchanged.
  for (const Case& c : {Case{"1000", 10.0}, Case{"-2", 0.1}, Case{"0", 0.1}, Case{"nan", 0.1}, Case{"9.5", 9.5}})
  {
    RTestBaseStyle style;
    DefinitionBuilder b = DefinitionBuilder::Minimal();
    b.rootAttributes += std::string(" ResizeX=\"") + c.text + "\"";
    b.parts.push_back({"iconok", SolidTGA(16, 16, RColor(1, 1, 1)), ""});
    ReadWith(style, b);
    EXPECT_EQ(style.GetResizeX(), c.factor) << c.text;
    // The smallest factor gives 16 x 0.1 = 1.6 and so an icon of one pixel, the largest 160. A
    // width of 0 is not accepted.
    EXPECT_EQ(style.GetStdIcon(StdIconOk, nullptr, 0)->GetWidth(), std::max(1, int32_t(16 * c.factor))) << c.text;
  }
}

TEST(RBaseStyle, SizesFallBackToTheGlobalSizes)
{
  RTestBaseStyle style;
  ReadWith(style, DefinitionBuilder::Minimal());  // defaultcontrolsizes x="20", minimalcontrolsizes empty
  for (int32_t k = 0; k < ControlTypeCount; ++k)
  {
    int32_t w, h, mw, mh;
    style.GetKindDefaultSize(k, w, h);
    style.GetKindMinimalSize(k, mw, mh);
    // Kinds numbered below ControlTypePanel get no size at all. For the others the width of 20
    // from the definition serves as default and as minimum, though the minimal element is empty,
    // and the absent y comes out as 12.
    const int32_t expected = k < ControlTypePanel ? 0 : 20;
    EXPECT_EQ(mw, expected) << k;
    EXPECT_EQ(w, expected) << k;
    EXPECT_EQ(h, k < ControlTypePanel ? 0 : 12) << k;
  }
}

TEST(RBaseStyle, FontsTakeTheirHeightsScaledAndLarge4FallsBackToLarge3)
{
  RTestBaseStyle style;
  DefinitionBuilder b = DefinitionBuilder::Minimal();
  b.rootAttributes += " ResizeY=\"2\"";
  ReadWith(style, b);
  // The normal element names no height, and 24 is 12 x 2. The small one asks for 10 itself and
  // gets 20. Large4 is derived from large3 and ends at 36 x 3 x 2 = 216, the last 2 being ResizeY.
  EXPECT_DOUBLE_EQ(style.GetStdFont(StdFontNormal, nullptr, 0)->GetRequestedHeight(), 24.0);
  EXPECT_DOUBLE_EQ(style.GetStdFont(StdFontSmall, nullptr, 0)->GetRequestedHeight(), 20.0);
  EXPECT_DOUBLE_EQ(style.GetStdFont(StdFontLarge4, nullptr, 0)->GetRequestedHeight(), 36.0 * 3 * 2);
}

TEST(RBaseStyle, AFaceWithoutHeightTakesTheElementsHeight)
{
  RTestBaseStyle style;
  DefinitionBuilder b = DefinitionBuilder::Minimal();
  b.rootAttributes += " ResizeY=\"2\"";
  const std::string from = "<normal id=\"font\"/>";
  // The first face is not installed, so the second is taken, which needs that family on the test
  // machine. Neither face states a height, so the element's 14 applies and is scaled to 28. No id
  // is needed as long as one of the faces is found.
  b.children.replace(b.children.find(from), from.size(),
                     "<normal height=\"14\"><face name=\"No Such Family\"/><face name=\"DejaVu Sans Book\"/></normal>");
  // An empty outcome means nothing was thrown. The test stops here otherwise, because there would
  // be no font to look at below.
  ASSERT_EQ(Outcome([&] { ReadWith(style, b); }), "");
  RFont* font = style.GetStdFont(StdFontNormal, nullptr, 0);
  EXPECT_DOUBLE_EQ(font->GetRequestedHeight(), 28.0);
  EXPECT_EQ(FamilyOf(font), "DejaVu Sans Book");
}

TEST(RBaseStyle, ContentRenderingIsStoredInItsBytes)
{
  RTestBaseStyle style;
  DefinitionBuilder b = DefinitionBuilder::Minimal();
  b.children += "<contentrendering><button textshadowalpha=\"300\" invert=\"2\"/><panel invert=\"1\"/>"
                "</contentrendering>";
  ReadWith(style, b);
  // The alpha is kept in one byte, so 300 wraps to 300 - 256 = 44.
  EXPECT_EQ(style.GetKindShadowAlpha(ControlTypeButton), 44);
  // The edit kind has no element in the definition and takes the defaults: an alpha of 100 and an
  // invert of -1.
  EXPECT_EQ(style.GetKindShadowAlpha(ControlTypeEdit), 100);
  EXPECT_EQ(style.GetKindInvert(ControlTypeEdit), -1);

  RControl panel(nullptr, "panel");
  // The panel's kind has invert 1, which the button, whose own value is 2, takes over through its
  // parent.
  panel.controlType = ControlTypePanel;
  auto* button = new RControl(&panel, "button");
  button->controlType = ControlTypeButton;  // invert 2: take the parent's
  style.InitControl(button);
  EXPECT_TRUE(button->contentInverted);
  // An edit has invert -1, which does not count as inverted. InitControl must run again, because
  // contentInverted is stored in the control and does not follow a later change of the parent's
  // kind.
  panel.controlType = ControlTypeEdit;
  style.InitControl(button);
  EXPECT_FALSE(button->contentInverted);
  EXPECT_EQ(style.GetAlpha(button), 44);
}

TEST(RBaseStyle, ColoursFollowTheDrawState)
{
  RTestBaseStyle style;
  DefinitionBuilder b = DefinitionBuilder::Minimal();
  const std::string from = "<colors ";
  // The factors 3 and -1 lie outside 0 to 1 on purpose, to show that the resulting alpha still
  // stays between 0 and 255.
  b.children.replace(b.children.find(from), from.size(),
                     "<colors disabledalpha=\"0.5\" focusedalpha=\"0.5\" highlightedalpha=\"3\" clickedalpha=\"-1\" ");
  b.rootAttributes += " maincolor0=\"80FF0000\" maincolor1=\"FF0000\" maincolor2=\"FFF\"";
  ReadWith(style, b);
  RControl control(nullptr, "c");
  EXPECT_EQ(style.GetStdColor(StdColorShape, &control, RDrawStateEnabled).alpha, 255);
  // Without the enabled flag the disabled factor applies too, so 0.5 x 0.5 = 0.25 and 63.75 is cut
  // to 63.
  EXPECT_EQ(style.GetStdColor(StdColorShape, &control, RDrawStateFocused).alpha, 63);  // 255 x 0.25
  EXPECT_EQ(style.GetStdColor(StdColorShape, &control, RDrawStateEnabled | RDrawStateHighlighted).alpha, 255);
  EXPECT_EQ(style.GetStdColor(StdColorShape, &control, RDrawStateEnabled | RDrawStateClicked).alpha, 0);
  // Without a control the stored red comes back untouched, even for a state of 0 that would
  // otherwise count as disabled.
  EXPECT_EQ(style.GetStdColor(StdColorRed, nullptr, 0).GetValue(), RColor(255, 0, 0).GetValue());

  // Red follows the text colour's brightness by a third: (2 x 255) / 3 + 255 / 3.
  EXPECT_EQ(style.GetStdColor(StdColorRed, &control, RDrawStateEnabled).red, 255);
  control.contentInverted = true;
  // Inversion turns the white text black but leaves its alpha alone. The red below then loses the
  // text's share: (2 x 255) / 3 + 0 / 3 = 170.
  const RColor text = style.GetStdColor(StdColorText, &control, RDrawStateEnabled);
  EXPECT_EQ(text.red + text.green + text.blue, 0);
  EXPECT_EQ(text.alpha, 255);
  EXPECT_EQ(style.GetStdColor(StdColorRed, &control, RDrawStateEnabled).red, 170);
  control.invertedBackground = true;  // the two inversions cancel
  EXPECT_EQ(style.GetStdColor(StdColorText, &control, RDrawStateEnabled).red, 255);

  // Eight digits are read as red, green, blue, alpha, so "80FF0000" is fully transparent. Six
  // digits become opaque. "FFF" is not doubled digit by digit but read as 000FFF, hence green 15
  // and blue 255. The missing fourth colour becomes opaque white.
  const RColor m0 = style.GetMainColor(0), m1 = style.GetMainColor(1), m2 = style.GetMainColor(2);
  EXPECT_EQ(m0.red, 128);
  EXPECT_EQ(m0.green, 255);
  EXPECT_EQ(m0.alpha, 0);
  EXPECT_EQ(m1.red, 255);
  EXPECT_EQ(m1.alpha, 255);
  EXPECT_EQ(m2.blue, 255);
  EXPECT_EQ(m2.green, 15);
  EXPECT_EQ(m2.red, 0);
  EXPECT_EQ(style.GetMainColor(3).GetValue(), RColor(255, 255, 255, 255).GetValue());
}

TEST(RBaseStyle, MetricsRestOnBordersAndCaptions)
{
  RTestBaseStyle style;
  ReadWith(style, DefinitionBuilder::Minimal());
  RControl control(nullptr, "c");
  control.controlType = ControlTypePanel;
  control.width = 100;
  control.height = 50;
  RRectangle inner, client;
  style.GetControlRectangles(&control, inner, client);
  // The right and bottom edges are inclusive. On 100 x 50 the borders of 2 and 3 leave 2 to 99 - 2
  // = 97 across and 3 to 49 - 3 = 46 down; the client area lies one pixel inside the control on
  // every side.
  EXPECT_EQ((std::vector<int32_t>{inner.x1, inner.y1, inner.x2, inner.y2}), (std::vector<int32_t>{2, 3, 97, 46}));
  EXPECT_EQ((std::vector<int32_t>{client.x1, client.y1, client.x2, client.y2}), (std::vector<int32_t>{1, 1, 98, 48}));
  int32_t w, h;
  // The frame adds both borders to the content: 10 + 2 x 2 = 14 wide and 10 + 2 x 3 = 16 high.
  style.GetFrameSize(&control, 10, 10, w, h, 0);
  EXPECT_EQ(w, 14);
  EXPECT_EQ(h, 16);
  style.GetCaptionSize(&control, w, h);
  EXPECT_EQ(h, 2);
  EXPECT_TRUE(style.IsInCaption(&control, 50, 0));
  EXPECT_FALSE(style.IsInCaption(&control, 50, 1));
  // True selects the vertical direction, adding 2 x 3, and false the horizontal one, removing 2 x
  // 2.
  EXPECT_EQ(style.AddFrame(&control, true, 10), 16);
  EXPECT_EQ(style.SubtractFrame(&control, false, 10), 6);

  control.captionType = CaptionNormal;
  style.GetControlRectangles(&control, inner, client);
  EXPECT_EQ(inner.y1, 12);
  EXPECT_EQ(client.y1, 12);
  style.GetFrameSize(&control, 10, 10, w, h, 0);
  // The caption's 12 pixels take the place of the top border instead of adding to it; only the
  // bottom border of 3 remains.
  EXPECT_EQ(h, 10 + 12 + 3);
  control.windowBorder = true;  // thin frame and the window border values (0 here)
  style.GetCaptionSize(&control, w, h);
  EXPECT_EQ(h, 8);
  EXPECT_TRUE(style.IsInCaption(&control, 0, 11));
  style.GetControlRectangles(&control, inner, client);
  EXPECT_EQ(inner.x1, 0);

  control.windowBorder = false;
  control.captionType = CaptionNone;
  control.collapsed = true;
  control.collapsedHeight = 0;  // the normal height stays
  style.GetControlRectangles(&control, inner, client);
  EXPECT_EQ(inner.y2, 46);
  // A collapsed height above 0 replaces the real height of 50, so the bottom edge becomes 19 - 3 =
  // 16.
  control.collapsedHeight = 20;
  style.GetControlRectangles(&control, inner, client);
  EXPECT_EQ(inner.y2, 16);

  control.windowX = 10;
  control.windowY = 20;
  EXPECT_TRUE(style.HitTest(&control, 10, 20));
  // Hit testing works in window coordinates and the last pixel belongs to the control: 10 + 100 -
  // 1 = 109 and 20 + 50 - 1 = 69.
  EXPECT_TRUE(style.HitTest(&control, 109, 69));
  EXPECT_FALSE(style.HitTest(&control, 110, 69));
}

TEST(RBaseStyle, KindsOutsideTheTableHaveNoSizes)
{
  RTestBaseStyle style;
  ReadWith(style, DefinitionBuilder::Minimal());
  RControl control(nullptr, "c");
  for (int32_t kind : {22, 23, 1000, -1})
  {
    control.controlType = RControlType(kind);
    // Starting from 7 shows that the call writes both sizes even for an unknown kind, and does not
    // just leave them as they were.
    int32_t w = 7, h = 7;
    style.GetDefaultSize(&control, w, h);
    EXPECT_EQ(w + h, 0) << kind;
    w = h = 7;
    style.GetMinimalClientSize(&control, w, h);
    EXPECT_EQ(w + h, 0) << kind;
    EXPECT_EQ(style.GetAlpha(&control), 255);
    style.InitControl(&control);
    EXPECT_FALSE(control.contentInverted);
  }
}

TEST(RBaseStyle, BrokenDefinitionsGiveTheirMessages)
{
  // The change is a plain function pointer, so the lambdas in the table cannot capture anything
  // and have to find what they alter by its text or name.
  struct Case
  {
    const char* what;
    void (*change)(DefinitionBuilder&);
    const char* message;
  };
  // Each case spoils one thing in an otherwise complete definition. An icon may be absent but not
  // damaged. Five bytes are too short for the 18 byte TGA header, while 20 bytes hold the header
  // and lack pixels, hence the different messages. A missing colors element is reported through
  // its attribute text.
  const Case cases[] = {
      {"iconcolor", [](DefinitionBuilder& b) { b.rootAttributes = ""; }, "Could not find required attribute (iconcolor)."},
      {"defaultcontrolsizes", [](DefinitionBuilder& b) { Cut(b, "<defaultcontrolsizes x=\"20\"/>"); },
       "Could not find required subitem (defaultcontrolsizes)."},
      {"minimalcontrolsizes", [](DefinitionBuilder& b) { Cut(b, "<minimalcontrolsizes/>"); },
       "Could not find required subitem (minimalcontrolsizes)."},
      {"fonts", [](DefinitionBuilder& b) { b.children.replace(b.children.find("<fonts>"), 7, "<fontz>");
                                           // The closing tag is renamed as well, so the XML stays
                                           // well formed and the error comes from looking up the
                                           // element, not from parsing.
                                           b.children.replace(b.children.find("</fonts>"), 8, "</fontz>"); },
       "Could not find required subitem (fonts)."},
      {"a font element", [](DefinitionBuilder& b) { Cut(b, "<italic id=\"font\" italic=\"1\"/>"); },
       "Could not find required subitem (italic)."},
      {"large3 without large4", [](DefinitionBuilder& b) { Cut(b, "<large3 id=\"font\"/>"); },
       "Could not find required subitem (large3)."},
      {"a font's id", [](DefinitionBuilder& b) { Cut(b, " id=\"font\" bold=\"1\""); },
       "Could not find required attribute (id)."},
      {"faces of no installed family and no id",
       [](DefinitionBuilder& b) {
         const std::string from = "<small id=\"font\" height=\"10\"/>";
         b.children.replace(b.children.find(from), from.size(), "<small><face name=\"No Such Family\"/></small>");
       },
       "Could not find required attribute (id)."},
      {"font data", [](DefinitionBuilder& b) { b.Remove("font"); }, "Cannot find requested resource (font)."},
      {"compressed font data", [](DefinitionBuilder& b) { b.Find("font")->compressed = true; },
       "Attempt to attach compressed resource using memory-stream."},
      {"damaged font data", [](DefinitionBuilder& b) { b.Find("font")->bytes.assign(64, 7); },
       "Invalid file contents. Invalid font file format."},
      {"a cursor", [](DefinitionBuilder& b) { b.Remove("cursorarrowud"); },
       "Cannot find requested resource (cursorarrowud)."},
      {"a damaged cursor", [](DefinitionBuilder& b) { b.Find("cursorwait")->bytes.resize(5); },
       "Invalid file contents. No TGA header present."},
      {"a truncated cursor", [](DefinitionBuilder& b) { b.Find("cursorno")->bytes.resize(20); },
       "Could not read required data from stream."},
      {"a damaged icon", [](DefinitionBuilder& b) { b.parts.push_back({"iconleft", ContainerBytes(5, 1), ""}); },
       "Invalid file contents. No TGA header present."},
      {"colors", [](DefinitionBuilder& b) { b.children.erase(b.children.find("<colors")); },
       "Could not find required attribute (text)."},
      {"a colour", [](DefinitionBuilder& b) { Cut(b, " green=\"00FF00FF\""); },
       "Could not find required attribute (green)."},
  };
  for (const Case& c : cases)
  {
    DefinitionBuilder b = DefinitionBuilder::Minimal();
    c.change(b);
    RTestBaseStyle style;
    // Loading stays outside Outcome: these containers are sound as containers, and the failure has
    // to come from reading their contents.
    LoadBytes(style, b.Build());
    EXPECT_EQ(Outcome([&] { style.ReadDefinition(); }), c.message) << c.what;
  }
}

// A run-length TGA of one colour: packets of 128 pixels.
ContainerBytes RunLengthTGA(int16_t side)
{
  // 0xff marks a run of 127 + 1 = 128 pixels, followed by one colour of four bytes. The number of
  // pixels must divide by 128: 2000 x 2000 gives exactly 31250 packets.
  std::vector<uint8_t> packets;
  for (int64_t i = 0; i < int64_t(side) * side / 128; ++i)
    packets.insert(packets.end(), {0xff, 1, 2, 3, 4});
  return MakeTGA({.imageType = 10, .width = side, .height = side, .depth = 32}, packets);
}

TEST(RBaseStyle, DefinitionsOfHugePicturesAreRefusedWithinMemoryAndTime)
{
  // Every icon and bitmap entry points at one zlib resource of a picture of side x side
  // pixels: past the bound of one picture, or within it and all together past the
  // definition's.
  for (const int16_t side : {int16_t(16384), int16_t(2000)})
  {
    SCOPED_TRACE(side);
    DefinitionBuilder b = DefinitionBuilder::Minimal();
    // Added last, so that its compressed bytes end the container. The offset computed below
    // depends on this.
    b.parts.push_back({"picture", RunLengthTGA(side), "", true});
    std::string entries;
    const ContainerBytes built = b.Build();
    // Compresses the same bytes a second time just to learn their stored size, which must equal
    // the one inside the built container.
    const ContainerBytes stored = Deflate(std::string(b.parts.back().bytes.begin(), b.parts.back().bytes.end()));
    // Offsets count from the end of the index, which follows a 12 byte header and has its length
    // at byte 4. With an index of 1000, a total of 1712 and 200 stored bytes, the picture begins
    // at 1712 - 200 - 1012 = 500.
    const size_t offset = built.size() - stored.size() - (12 + RGetLE32(built.data() + 4));
    const std::string place = "offset=\"" + std::to_string(offset) + "\" size=\"" + std::to_string(stored.size()) +
                              "\" compressed=\"1\"/>";
    for (int32_t i = 0; i < StdIconCount; ++i)
      entries += "<resource id=\"icon" + Narrow(StdIconName(RStdIcon(i))) + "\" " + place;
    for (int32_t i = 0; i < StdBitmapCount; ++i)
      entries += "<resource id=\"bitmap" + Narrow(StdBitmapName(RStdBitmap(i))) + "\" " + place;
    // The original index is kept beside the changed copy, because its length tells where the data
    // begins in the built container. The new entries do not move any offset, as these do not count
    // the index.
    const std::string builtIndex(built.begin() + 12, built.begin() + 12 + RGetLE32(built.data() + 4));
    std::string index = builtIndex;
    index.insert(index.find("</resources>"), entries);
    const ContainerBytes bytes = MakeContainer(index, ContainerBytes(built.begin() + 12 + long(builtIndex.size()), built.end()), false);
    // The container stays below 1 MiB although one picture of side 16384 would take 1 GiB at four
    // bytes a pixel, so the file's size gives no hint of the memory needed.
    EXPECT_LT(bytes.size(), size_t(1) << 20);
    RTestBaseStyle style;
    LoadBytes(style, bytes);
    // Measuring starts after loading, so the container's own bytes are not counted, only what
    // reading adds. Processor time is used so that waiting for other processes does not count.
    const HeldMemory held;
    const auto started = ProcessorTime();
    EXPECT_EQ(Outcome([&] { style.ReadDefinition(); }), "Invalid file contents. The image is too large.");
    const double seconds = std::chrono::duration<double>(ProcessorTime() - started).count();
    EXPECT_LT(held.Bytes(), int64_t(64) << 20);
    EXPECT_LT(seconds, 1.0);
    std::printf("%d x %d pictures: %zu bytes, held %.1f MB, %.2f s\n", side, side, bytes.size(),
                double(held.Bytes()) / (1 << 20), seconds);
  }
}

TEST(RBaseStyle, FontSizesAreBoundedAndTheirGlyphsHeldWithinMemoryAndTime)
{
  // Reading the definition and measuring a text in the font it gives.
  std::u16string many;
  // Gives 160 different characters, 33 to 192, each needing a glyph of its own. None is zero, so
  // the text can be passed on as a null-terminated string.
  for (char16_t c = 33; c < 33 + 160; ++c)
    many.push_back(c);
  struct Case
  {
    const char* attributes;
    const char16_t* text;
    double height;
  };
  // The cases point into many, which has to stay unchanged while they are used. Heights of 5000
  // and 20000 end at the bound, 1000 passes as it is and a negative one becomes 0. An excessive
  // width leaves the height of 12 alone.
  const Case cases[] = {
    {"height=\"20000\"", u"Analyse", RBaseStyle::MaxFontSize},
    {"height=\"5000\"", u"Analyse", RBaseStyle::MaxFontSize},
    {"height=\"12\" width=\"20000\"", u"Analyse", 12.0},
    {"height=\"1000\"", many.c_str(), 1000.0},
    {"height=\"-20000\" width=\"30\"", u"Analyse", 0.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.attributes);
    DefinitionBuilder b = DefinitionBuilder::Minimal();
    const std::string from = "<normal id=\"font\"/>";
    b.children.replace(b.children.find(from), from.size(), std::string("<normal id=\"font\" ") + c.attributes + "/>");
    const ContainerBytes bytes = b.Build();
    RTestBaseStyle style;
    LoadBytes(style, bytes);
    malloc_trim(0);  // what an earlier case freed is not counted as held again
    const HeldMemory held;
    const auto started = ProcessorTime();
    style.ReadDefinition();
    RFont* font = style.GetStdFont(StdFontNormal, nullptr, 0);
    // Measuring belongs to the timed part, because it makes the font load the glyphs of the text.
    // The 160 large ones put the limit on cached glyph bytes to the test.
    const int32_t width = font->GetTextWidth(RString(c.text));
    const double seconds = std::chrono::duration<double>(ProcessorTime() - started).count();
    EXPECT_EQ(font->GetRequestedHeight(), c.height);
    EXPECT_LE(font->GetRequestedWidth(), RBaseStyle::MaxFontSize);
    // Holds for the height of 0 too, where the width of 30 alone still has to give measurable
    // glyphs.
    EXPECT_GT(width, 0);
    EXPECT_LE(font->GetCachedGlyphBytes(), RFont::MaxCachedGlyphBytes);
    EXPECT_LT(held.Bytes(), int64_t(64) << 20);
    EXPECT_LT(seconds, 1.0);
    std::printf("%s: %zu bytes, measured %d wide, held %.1f MB, %.2f s\n", c.attributes, bytes.size(), width,
                double(held.Bytes()) / (1 << 20), seconds);
  }
}

TEST(RBaseStyle, DamagedContainersFailToLoadAndKeepThePreviousDefinition)
{
  const ContainerBytes good = DefinitionBuilder::Minimal().Build();
  RTestBaseStyle style;
  LoadBytes(style, good);
  // The cuts leave nothing, part of the header, the header alone, part of what follows it, and
  // everything but the last byte.
  for (size_t length : {size_t(0), size_t(5), size_t(12), size_t(40), good.size() - 1})
  {
    const ContainerBytes cut(good.begin(), good.begin() + long(length));
    EXPECT_EQ(Outcome([&] { LoadBytes(style, cut); }), "Could not read required data from stream.") << length;
  }
  // The failed loads must not have touched the definition loaded first: it can still be read and
  // has its resources, one for each cursor and one font.
  EXPECT_EQ(Outcome([&] { style.ReadDefinition(); }), "");
  EXPECT_EQ(style.GetResources().GetResourceCount(), StdCursorCount + 1);
}

TEST(RBaseStyle, NothingWorksWithoutADefinition)
{
  RTestBaseStyle style;
  RXmlItem configuration;
  RMemoryStream stream;
  // All four calls need a loaded definition and report its absence in the same way, whether they
  // read or write.
  const std::string message = "Style resources have not been loaded.";
  EXPECT_EQ(Outcome([&] { style.ReadDefinition(); }), message);
  EXPECT_EQ(Outcome([&] { style.LoadConfiguration(configuration); }), message);
  EXPECT_EQ(Outcome([&] { style.StoreConfiguration(configuration); }), message);
  EXPECT_EQ(Outcome([&] { style.SaveDefinition(stream); }), message);
}

TEST(RBaseStyle, ConfigurationOverridesTheDefinition)
{
  RTestBaseStyle style;
  DefinitionBuilder b = DefinitionBuilder::Minimal();
  b.rootAttributes += " maincolor0=\"000001FF\" maincolor1=\"000002FF\" maincolor2=\"000003FF\" maincolor3=\"000004FF\""
                      " ResizeX=\"2\" ResizeY=\"2\"";
  LoadBytes(style, b.Build());
  RXmlItem configuration;
  configuration.SetAttribute(RString("maincolor2"), RString("00FF00FF"));
  // Loaded before reading, and still in force after it: reading the definition does not put its
  // own values back over the configured ones. Only the main colour named in the configuration
  // changes.
  style.LoadConfiguration(configuration);
  style.ReadDefinition();
  EXPECT_EQ(style.GetResizeX(), 1.0);  // a configuration without factors resets them
  EXPECT_EQ(style.GetMainColor(1).blue, 2);
  EXPECT_EQ(style.GetMainColor(2).green, 255);

  RXmlItem stored;
  style.StoreConfiguration(stored);
  // Storing writes the values in force, those from the definition as well as the overridden one,
  // together with both factors.
  EXPECT_EQ(Narrow(stored.GetAttribute(RString("maincolor0"), RString())), "000001FF");
  EXPECT_EQ(Narrow(stored.GetAttribute(RString("maincolor2"), RString())), "00FF00FF");
  EXPECT_EQ(RString::ToReal(stored.GetAttribute(RString("ResizeX"), RString())), 1.0);
  EXPECT_TRUE(stored.HasAttribute(RString("ResizeY")));

  RTestBaseStyle bare;
  LoadBytes(bare, DefinitionBuilder::Minimal().Build());
  // Reading replaces an absent main colour by white, but storing insists on it in the definition.
  // The values left in the target from above do not help.
  EXPECT_EQ(Outcome([&] { bare.StoreConfiguration(stored); }), "Could not find required attribute (maincolor0).");
}

TEST(RBaseStyle, ReadingAddsTheMissingOptionalElementsAndSavesThem)
{
  RTestBaseStyle style;
  LoadBytes(style, DefinitionBuilder::Minimal().Build());
  // Reading completes the index in memory with the optional elements it did not find, so it has to
  // come before saving for them to be written.
  style.ReadDefinition();
  RMemoryStream saved;
  style.SaveDefinition(saved);
  // Saving leaves the stream at its end, and loading would find nothing there without going back.
  saved.Seek(0, RStream::kFromStart);
  RTestBaseStyle again;
  again.LoadDefinition(saved);
  RXmlItem* rendering = again.GetResources().GetIndex().FindSubItem(RString("contentrendering"));
  ASSERT_NE(rendering, nullptr);
  // One element for each control kind, though the definition was built without any.
  EXPECT_EQ(rendering->GetSubItemCount(), ControlTypeCount);
  again.ReadDefinition();
  EXPECT_EQ(again.GetStdCursor(StdCursorHollow, nullptr, 0)->bitmap->GetWidth(), 2);
}

TEST(RBaseStyle, PointersStayValidWhenReadAgain)
{
  RTestBaseStyle style;
  ReadWith(style, DefinitionBuilder::Minimal());
  RCursor* cursor = style.GetStdCursor(StdCursorLink, nullptr, 0);
  RBitmap* icon = style.GetStdIcon(StdIconOk, nullptr, 0);
  EXPECT_EQ(icon->GetWidth(), 1);  // missing icons are 1 x 1 and transparent
  EXPECT_FALSE(HasVisiblePixel(*icon));
  DefinitionBuilder b = DefinitionBuilder::Minimal();
  b.Find("cursorlink")->bytes = SolidTGA(3, 3, RColor(9, 9, 9));
  b.Find("cursorlink")->extra = "hotx=\"1\" hoty=\"2\" minalpha=\"9\"";
  b.parts.push_back({"iconok", SolidTGA(4, 4, RColor(1, 1, 1)), ""});
  ReadWith(style, b);
  // The second reading refills the existing objects instead of making new ones, so pointers handed
  // out earlier see the new picture, hotspot and threshold. The icon is checked through its old
  // pointer as well.
  EXPECT_EQ(style.GetStdCursor(StdCursorLink, nullptr, 0), cursor);
  EXPECT_EQ(cursor->bitmap->GetWidth(), 3);
  EXPECT_EQ(cursor->hotspotY, 2);
  EXPECT_EQ(cursor->alphaThreshold, 9);
  EXPECT_EQ(icon->GetWidth(), 4);
}

class RBuiltInDefinition : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The process number keeps test runs at the same time from sharing, and deleting, each other's
    // folder.
    folder = std::filesystem::temp_directory_path() / ("rstyle-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // No library of this name is created; the path serves to say in which folder to look for the
    // definition.
    module.path = RString::FromText((folder / "libkelvane.so").string().c_str());
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
  RModule module;
};

TEST_F(RBuiltInDefinition, ComesFromTheFileBesideTheModule)
{
  RTestBaseStyle style;
  // Asked before the file is copied, so neither the module's resources nor its folder offers a
  // definition. A null module gives the same message.
  EXPECT_EQ(Outcome([&] { style.LoadDefaultDefinition(&module); }), "No style definition has been found.");
  EXPECT_EQ(Outcome([&] { style.LoadDefaultDefinition(nullptr); }), "No style definition has been found.");
  std::filesystem::copy_file(kGenerated, folder / "rstyle.rrf");
  style.LoadDefaultDefinition(&module);
  EXPECT_TRUE(style.HasDefinition());
  EXPECT_TRUE(style.GetResources().HasResource(RString("cursorarrow")));
}

TEST_F(RBuiltInDefinition, TheModulesResourceComesFirstAndADamagedOneFallsBackToTheFile)
{
  const ContainerBytes definition = DefinitionBuilder::Minimal().Build();
  // A container inside a container: the whole definition is the only resource of the outer one and
  // starts at offset 0 of its data.
  ContainerBytes image = MakeContainer(
      "<solution><resources><resource id=\"rstyle\" offset=\"0\" size=\"" + std::to_string(definition.size()) +
          "\"/></resources></solution>",
      definition, false);
  RMemoryStream source;
  source.Attach(image.data(), int32_t(image.size()));
  module.resources.LoadFromMemory(source);
  RTestBaseStyle style;
  style.LoadDefaultDefinition(&module);
  // The file has not been copied yet, and the count is that of the small definition, so it came
  // from the module's resource.
  EXPECT_EQ(style.GetResources().GetResourceCount(), StdCursorCount + 1);

  // The inner container is the last part of the image, so its start is the image's size less its
  // own, and its index length is at byte 4. The module's resources must still refer to these
  // bytes, not to a copy, for the change to reach them.
  image[image.size() - definition.size() + 4] = 0xFF;  // the inner index length runs off the data
  std::filesystem::copy_file(kGenerated, folder / "rstyle.rrf");
  RTestBaseStyle fallback;
  fallback.LoadDefaultDefinition(&module);
  // The small definition has no iconok, so finding it shows that the file was used.
  EXPECT_TRUE(fallback.GetResources().HasResource(RString("iconok")));
  // The module belongs to the fixture and outlives the local image whose bytes its resources refer
  // to, so they are dropped before the image goes.
  module.resources.Clear();
}
}  // namespace
