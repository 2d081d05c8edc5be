// The title in the caption bar of the textured style: placement between the bar and its
// caption buttons, colour by draw state, caption content or text, and no title while the
// caption panel is missing or stale.

#include <algorithm>
#include <string>

#include "graphics/drawer/RDrawerUsingStyle.h"
#include "values/RSharedContentData.h"
#include "tests/styles/TexturedTestSupport.h"

namespace
{
using Def = TexturedDefinition;

const RColor Light(200, 200, 200), White(255, 255, 255);
const uint8_t States[] = {1, 1 | 2, 1 | 4, 1 | 8, 0};

using StatedControl = RStatedTestControl;

// The red title's pixels: their bounds and the strongest alpha. Red at alpha k over the
// light bar or over white has red - green = k.
struct Title
{
  int32_t x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
  int32_t alpha = 0;
  bool Found() const { return x2 >= 0; }
  double CentreX() const { return (x1 + x2) / 2.0; }
  double CentreY() const { return (y1 + y2) / 2.0; }
};

// A window 200 x 40 with a normal caption 20 high (light grey bar, red title) and, unless
// told otherwise, its caption panel at (4, 2): the room left of the buttons is 140 wide, the
// whole bar 192.
struct Fixture
{
  RTestTexturedStyle style;
  StatedControl window;
  RControl* panel = nullptr;

  explicit Fixture(bool withPanel = true)
  {
    TexturedDefinition d = Def::Complete();
    d.AddColorAttributes(DistinctStateFactors);
    d.base.parts.push_back({"light", SolidTGA(9, 20, Light), ""});
    d.base.parts.push_back({"white", SolidTGA(9, 9, White), ""});
    d.Element("window") = "<window>" + Def::Item("image", "", "<normal><image id=\"white\"/></normal>") +
                          Def::Item("smallcaption", "captionheight=\"10\"") +
                          Def::Item("normalcaption", "captionheight=\"20\" captiontextcolor=\"FF0000FF\"",
                                    "<normal><image id=\"light\"/></normal>") +
                          Def::Item("largecaption", "captionheight=\"24\"") + "</window>";
    EXPECT_EQ(ReadTextured(style, d), "");
    window.SetControlType(ControlTypeWindow);
    window.captionType = CaptionNormal;
    window.width = 200;
    window.height = 40;
    window.resizableX = window.resizableY = false;
    window.caption = RString("Mix");
    if (!withPanel)
      return;
    panel = new RControl(&window, RString("CaptionPanel"));
    panel->overlay = true;
    panel->x = 4;
    panel->y = 2;
    panel->contentRect = {0, 0, 139, 15};
    panel->styleClientRect = {0, 0, 191, 15};
  }

  Title Draw(const char* file)
  {
    RBitmap target(200, 40);
    target.Fill(White);
    RDrawerUsingStyle<RDrawerToRBitmap, RControl, RStyle> drawer(&window, &style);
    drawer.SetTarget(&target);
    style.DrawControl(&window, drawer);
    target.SavePNGFile(RString(file));
    Title t;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 200; ++x)
      {
        const RColor c = target.GetPixels()[y * 200 + x];
        const int32_t k = c.red - c.green;
        if (k < 40)
          continue;
        t.x1 = std::min(t.x1, x);
        t.y1 = std::min(t.y1, y);
        t.x2 = std::max(t.x2, x);
        t.y2 = std::max(t.y2, y);
        t.alpha = std::max(t.alpha, k);
      }
    return t;
  }
};

TEST(RTexturedCaptionTitleTest, TitleIsCentredOnTheBarWhenClearOfTheButtonsElseInTheRoomLeftOfThem)
{
  struct Case
  {
    const char* text;
    int32_t centre;  // 1 on the whole bar, 2 in the room left of the buttons, 0 not centred
    double expectedX;
  };
  for (const Case& c : {Case{"Mix", 1, 4 + 95.5}, Case{"A longer caption title", 2, 4 + 69.5},
                        Case{"Mix", 0, 0}, Case{"A title far wider than the whole caption bar", 0, 0}})
  {
    Fixture f;
    f.window.caption = RString(c.text);
    f.style.window.captions[1].centreText = c.centre != 0 ? 1 : 0;
    const Title t = f.Draw("textured-title-place.png");
    ASSERT_TRUE(t.Found()) << c.text;
    if (c.centre == 2)
    {
      ASSERT_GT(t.x2 - t.x1 + 1, 88) << "too short to collide with the buttons when centred on the bar";
    }
    if (c.centre == 0)
      EXPECT_NEAR(t.x1, 5, 2) << c.text;
    else
      EXPECT_NEAR(t.CentreX(), c.expectedX, 2.5) << c.text;
    EXPECT_NEAR(t.CentreY(), 2 + 7.5, 2.0) << c.text;
  }
}

TEST(RTexturedCaptionTitleTest, TitleColourFollowsTheStateAlphaAndTheTextOffsetMovesIt)
{
  // Factors: disabled 0.5, focused 0.8, highlighted 2 (held at 255), clicked 0.25.
  const int32_t expected[] = {255, 204, 255, 63, 127};
  for (const bool content : {false, true})
    for (size_t i = 0; i < std::size(States); ++i)
    {
      Fixture f;
      f.window.caption = RString("HIH");
      f.window.drawState = States[i];
      // Caption content is drawn in the title's font, colour and placement, not in its own,
      // which stays as it was.
      RSharedContentData own(RString("HIH"), 0);
      own.Edit().font = StdFontSmall;
      own.Edit().textColor = StdColorText;
      own.Edit().alignment = AlignRightBottom;
      if (content)
      {
        f.window.caption = RString();
        f.window.SetCaptionContent(own);
      }
      const Title t = f.Draw(content ? "textured-title-content.png" : "textured-title-text.png");
      EXPECT_EQ(own->font, StdFontSmall);
      EXPECT_EQ(own->textColor, StdColorText);
      EXPECT_EQ(own->alignment, AlignRightBottom);
      ASSERT_TRUE(t.Found()) << content << " state " << int32_t(States[i]);
      EXPECT_NEAR(t.alpha, expected[i], 12) << content << " state " << int32_t(States[i]);
      EXPECT_NEAR(t.CentreX(), 4 + 95.5, 2.5) << content;
      f.style.window.captions[1].textOffset = 3;
      const Title moved = f.Draw("textured-title-offset.png");
      EXPECT_NEAR(moved.CentreY() - t.CentreY(), 3.0, 0.01) << content;
    }
}

TEST(RTexturedCaptionTitleTest, WithoutALaidOutCaptionPanelTheBarIsDrawnWithoutTitle)
{
  enum Change
  {
    NoPanel,
    HiddenPanel,
    NoCaption,
    KindWithoutCaption,
    PanelOfAnotherKind
  };
  for (const Change change : {NoPanel, HiddenPanel, NoCaption, KindWithoutCaption, PanelOfAnotherKind})
  {
    Fixture f(change != NoPanel);
    if (change == HiddenPanel)
      f.panel->visible = false;
    if (change == NoCaption)
      f.window.captionType = CaptionNone;
    if (change == KindWithoutCaption)
      f.window.SetControlType(ControlTypeButton);
    if (change == PanelOfAnotherKind)
      f.panel->overlay = false;
    for (const uint8_t s : States)
    {
      f.window.drawState = s;
      RBitmap target(200, 40);
      target.Fill(White);
      RDrawerUsingStyle<RDrawerToRBitmap, RControl, RStyle> drawer(&f.window, &f.style);
      drawer.SetTarget(&target);
      f.style.DrawControl(&f.window, drawer);
      f.style.DrawCaptionContent(&f.window, drawer);
      const RColor bar = target.GetPixels()[10 * 200 + 100];
      const bool barShown = change != NoCaption && change != KindWithoutCaption;
      EXPECT_NEAR(bar.green, barShown ? Light.green : White.green, 4) << change;
      for (int32_t i = 0; i < 200 * 40; ++i)
        ASSERT_LE(target.GetPixels()[i].red - target.GetPixels()[i].green, 2) << change << " pixel " << i;
    }
  }
}
TEST(RTexturedCaptionTitleTest, TextOffsetsOutOfRangeMoveTheTitleAway)
{
  for (const int32_t offset : {INT32_MAX, INT32_MIN})
  {
    Fixture f;
    f.style.window.captions[1].textOffset = offset;
    EXPECT_FALSE(f.Draw("textured-title-far.png").Found()) << offset;
  }
}
}  // namespace
