// Gradient panels: edge lines, gradients from standard or fixed colours, brightness factors,
// the fixed red and black looks, and presses.

#include "controls/RControlsTestSupport.h"
#include "controls/panel/RPanelGradient.h"

namespace {

// Standard colours that differ by index.
class RColouredStyle : public RTestStyle
{
public:
  // The index shifts red up and green down by 20 a step, so neighbouring indices stay far further
  // apart than Near tolerates: 3 gives (60, 190, 100), 4 gives (80, 170, 100) and 6 gives (120,
  // 130, 100). Indices above 12 would wrap in uint8_t.
  static RColor Standard(int32_t index) { return RColor(uint8_t(20 * index), uint8_t(250 - 20 * index), 100, 255); }
  RColor GetStdColor(int32_t index, RControl*, uint8_t) override { return Standard(index); }
};

// Puts every panel in a window whose style answers with index-dependent colours, so a pixel tells
// which standard colour was used.
class RGradientPanels : public RControlsTest
{
protected:
  void SetUp() override
  {
    RControlsTest::SetUp();
    // The style draws with the fixture's font and is initialised before the window gets it, so the
    // window never works with a half-made style.
    coloured.font = &font;
    coloured.Init(windows);
    window->SetStyle(&coloured);
  }
  void TearDown() override
  {
    // The window holds a pointer to coloured. Members of this class are destroyed before those of
    // the base class, so the window is let go here, while the style still exists.
    window.reset();
    RControlsTest::TearDown();
  }
  template <class P>
  P* Make(P* panel)
  {
    return Place(panel, 20, 20, 100, 60);
  }
  // Opaque colours blended onto the window come out within 4 steps of themselves.
  static bool Near(uint32_t pixel, RColor c)
  {
    // The pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The top byte is
    // ignored.
    const int32_t parts[3] = {int32_t(pixel >> 16 & 0xFF), int32_t(pixel >> 8 & 0xFF), int32_t(pixel & 0xFF)};
    const int32_t wanted[3] = {c.red, c.green, c.blue};
    for (int32_t i = 0; i < 3; ++i)
      if (std::abs(parts[i] - wanted[i]) > 4)
        return false;
    return true;
  }

  RColouredStyle coloured;
};

TEST_F(RGradientPanels, EdgeLinesTakeTheirColumnOrRowBeforeTheGradient)
{
  struct Case
  {
    const char* name;
    int32_t left, top, right, bottom;
    float leftFactor;
    RColor leftPixel, topPixel, rightPixel, bottomPixel;  // middle of each edge
    int32_t gradientTop;  // first row of the gradient
  };
  const RColor c3 = RColouredStyle::Standard(3);
  const RColor c4 = RColouredStyle::Standard(4);
  // An index of -1 means no line. The left and right colours are then unused placeholders, while
  // the top and bottom edges show the ends of the gradient, colours 3 and 4.
  const Case cases[] = {
      {"no lines", -1, -1, -1, -1, 1.0f, RColor(), c3, RColor(), c4, 0},
      {"left only", 6, -1, -1, -1, 1.0f, RColouredStyle::Standard(6), c3, RColor(), c4, 0},
      {"all four", 6, 7, 8, 9, 1.0f, RColouredStyle::Standard(6), RColouredStyle::Standard(7),
       RColouredStyle::Standard(8), RColouredStyle::Standard(9), 1},
      // 120 x 2 = 240, 130 x 2 = 260 gives 255, 100 x 2 = 200.
      {"left doubled", 6, -1, -1, -1, 2.0f, RColor(240, 255, 200), c3, RColor(), c4, 0},
      {"left halved", 6, -1, -1, -1, 0.5f, RColor(60, 65, 50), c3, RColor(), c4, 0},
  };
  for (const Case& c : cases)
  {
    auto* panel = Make(new RPanelGradient(window.get(), "panel", RSharedContentData()));
    panel->leftColor = c.left;
    panel->topColor = c.top;
    panel->rightColor = c.right;
    panel->bottomColor = c.bottom;
    panel->leftFactor = c.leftFactor;
    Show();
    // Without a left line the gradient reaches column 0. It changes only from row to row, so the
    // edge must equal the middle of the same row exactly, not just nearly.
    if (c.left == -1)
      EXPECT_EQ(Pixel(panel, 0, 30), Pixel(panel, 50, 30)) << c.name;
    else
      EXPECT_TRUE(Near(Pixel(panel, 0, 30), c.leftPixel)) << c.name;
    EXPECT_TRUE(Near(Pixel(panel, 50, 0), c.topPixel)) << c.name;
    if (c.right == -1)
      EXPECT_EQ(Pixel(panel, 99, 30), Pixel(panel, 50, 30)) << c.name;
    else
      EXPECT_TRUE(Near(Pixel(panel, 99, 30), c.rightPixel)) << c.name;
    EXPECT_TRUE(Near(Pixel(panel, 50, 59), c.bottomPixel)) << c.name;
    // The gradient starts right of a left line with the top colour.
    EXPECT_TRUE(Near(Pixel(panel, c.left == -1 ? 0 : 1, c.gradientTop), c3)) << c.name;
    // Make uses the same spot for each case, so the old panel has to go before the next one is
    // shown.
    delete panel;
  }
}

TEST_F(RGradientPanels, FactorsScaleEachComponentAndHoldAt255)
{
  struct Case
  {
    RColor colour;
    float factor;
    RColor scaled;
  };
  // Results are cut, not rounded, and held within 0 to 255: 200 x 2 = 400 gives 255, 255 x 0.5 =
  // 127.5 gives 127, and -100 gives 0. Alpha is not scaled, so 7 stays 7.
  const Case cases[] = {{RColor(200, 255, 10, 7), 2.0f, RColor(255, 255, 20, 7)},
                        {RColor(255, 1, 128, 255), 0.5f, RColor(127, 0, 64, 255)},
                        {RColor(100, 100, 100), 2.55f, RColor(255, 255, 255)},
                        {RColor(100, 100, 100), -1.0f, RColor(0, 0, 0)}};
  for (const Case& c : cases)
    EXPECT_EQ(RPanelGradient::ScaleColor(c.colour, c.factor), c.scaled) << c.factor;
}

TEST_F(RGradientPanels, FixedLooksIgnoreTheStyle)
{
  struct Case
  {
    const char* name;
    RPanelGradient* panel;
    RColor top, bottom;
    int32_t borders;
  };
  // All three panels are built from this one content before any is checked. Borders of 5, 8 and 0
  // can only come out if each panel keeps its settings in data of its own.
  const RSharedContentData text(RString("Title"), 0);
  const Case cases[] = {
      {"red", new RPanelGradientRed(window.get(), "red", text), RColor(0x80, 0x20, 0x20), RColor(0x40, 0, 0), 5},
      {"black bordered", new RPanelGradientBlack(window.get(), "black", text, true), RColor(64, 64, 64), RColor(0, 0, 0), 8},
      {"black", new RPanelGradientBlack(window.get(), "plain", text, false), RColor(64, 64, 64), RColor(0, 0, 0), 0},
  };
  int32_t y = 0;
  for (const Case& c : cases)
  {
    Place(c.panel, 10, y, 200, 60);
    y += 70;
  }
  Show();
  for (const Case& c : cases)
  {
    EXPECT_TRUE(Near(Pixel(c.panel, 199, 0), c.top)) << c.name;
    EXPECT_TRUE(Near(Pixel(c.panel, 199, 59), c.bottom)) << c.name;
    const RContentData& data = c.panel->GetContent().Get();
    EXPECT_EQ(data.textColor, -1) << c.name;
    // The standard colours of this style all have a blue of 100, so the white text found below
    // can't have come from the style.
    EXPECT_EQ(data.ownTextColor, RColor(255, 255, 255)) << c.name;
    EXPECT_EQ(data.borderX, c.borders) << c.name;
    EXPECT_EQ(data.borderY, c.borders) << c.name;
    // The text is drawn in white somewhere over the gradient.
    bool white = false;
    for (int32_t py = 0; py < 60 && !white; ++py)
      for (int32_t px = 0; px < 200 && !white; ++px)
        white = Near(Pixel(c.panel, px, py), RColor(255, 255, 255));
    EXPECT_TRUE(white) << c.name;
    EXPECT_FALSE(c.panel->tabStop);
    EXPECT_EQ(c.panel->layoutRatioX, 100);
  }
  SaveWindowPicture(window->Handle(), "controls-gradient-panels.png");
}

TEST_F(RGradientPanels, APressNotifiesOnceAndIsLeftToTheRouting)
{
  auto* panel = Make(new RPanelGradient(window.get(), "panel", RSharedContentData()));
  panel->OnNotify.AddHandler(&recorder, &REventRecorder::OnNotify);
  Show();
  ClickAt(panel);
  EXPECT_EQ(recorder.notifies.size(), 1u);
  RSystemEvent press;
  press.type = RSystemEvent::LeftButtonDown;
  // The event is handed over directly, past the window's routing. A result of 0 says the panel did
  // not take the press, even though it has a handler for it.
  EXPECT_EQ(panel->ProcessEvent(&press), 0);
  RCursor* cursor = nullptr;
  EXPECT_EQ(panel->GetCursorAt(1, 1, cursor), StdCursorArrow);
  panel->EnableFeedback();
  // The cursor is the only sign checked here that feedback is on: the same point gave the plain
  // arrow before the call.
  EXPECT_EQ(panel->GetCursorAt(1, 1, cursor), StdCursorLink);
}

}  // namespace
