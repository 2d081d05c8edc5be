// Whole-control drawing of the textured style by kind, in every draw state: tracker and
// progress bar tracks with their selection and value button, scroll bar track and thumb,
// window resize grip, check boxes and radio buttons, rotators and knobs; the item-level
// pictures of rows, tabs, menu bar entries and splitters.

#include <cmath>
#include <cstdlib>

#include "graphics/drawer/RDrawerToRBitmap.h"
#include "tests/styles/TexturedTestSupport.h"

namespace
{
using Def = TexturedDefinition;

const RColor White(255, 255, 255), Grey(128, 128, 128), Blue(40, 90, 230), Red(220, 40, 30);
const RColor Green(30, 160, 60), Purple(150, 40, 160);
constexpr uint8_t DisabledAlpha = 100;
const uint8_t States[] = {1, 1 | 2, 1 | 4, 1 | 8, 0};

using StatedControl = RStatedTestControl;

// Gives the values the controls above the style would give.
class ValuedStyle : public RTestTexturedStyle
{
public:
  double low = 0.25, high = 0.75, progress = 0.5;
  int32_t thumbFirst = 30, thumbLast = 50;
  int32_t seenArrowSize = -1;
  bool radio = false;
  int8_t checkState = 0;
  const RBitmap* ownImage = nullptr;
  uint8_t ownAlpha = 255;
  double rotary = 0.5;

protected:
  void GetCheckBoxState(RControl*, bool& r, int8_t& state) override
  {
    r = radio;
    state = checkState;
  }
  const RBitmap* GetCheckBoxImage(RControl*, int8_t, uint8_t& alpha) override
  {
    if (ownImage)
      alpha = ownAlpha;
    return ownImage;
  }
  double GetRotaryValue(RControl*) override { return rotary; }
  void GetTrackerRange(RControl*, double& l, double& h) override
  {
    l = low;
    h = high;
  }
  double GetProgressPosition(RControl*) override { return progress; }
  void UpdateScrollBarThumb(RControl*, int32_t arrowSize, int32_t, int32_t& first, int32_t& last) override
  {
    seenArrowSize = arrowSize;
    first = thumbFirst;
    last = thumbLast;
  }
};

// A drawer whose "shape" colour is opaque black and that keeps a draw state.
class ShapeDrawer : public RDrawerToRBitmap
{
public:
  using RDrawerToRBitmap::RDrawerToRBitmap;
  RColor GetStdColor(int32_t) override { return RColor(0, 0, 0, 255); }
  uint8_t GetState() override { return state; }
  void SetState(uint8_t value) override { state = value; }
  uint8_t state = 0;
};

// Grey normal, blue highlighted, red clicked, disabled at alpha 100; or one colour throughout.
std::string StatedItem(const std::string& name, const std::string& attributes = "")
{
  return "<" + name + " Disabledalpha=\"" + std::to_string(DisabledAlpha) + "\" " + attributes +
         "><normal><image id=\"grey\"/></normal><hl><image id=\"blue\"/></hl><clicked><image id=\"red\"/></clicked></" +
         name + ">";
}
std::string PlainItem(const std::string& name, const std::string& image)
{
  return "<" + name + " Disabledalpha=\"" + std::to_string(DisabledAlpha) + "\"><normal><image id=\"" + image +
         "\"/></normal></" + name + ">";
}

TexturedDefinition DrawingDefinition()
{
  TexturedDefinition d = Def::Complete();
  for (const auto& [id, color] : {std::pair{"grey", Grey}, std::pair{"blue", Blue}, std::pair{"red", Red},
                                  std::pair{"green", Green}, std::pair{"purple", Purple}})
    d.base.parts.push_back({id, SolidTGA(9, 9, color), ""});
  d.base.parts.push_back({"vb", SolidTGA(20, 9, Purple), ""});
  d.Element("tracker") = "<tracker bordersize=\"3\" enablevaluebutton=\"1\">" + StatedItem("image") +
                         PlainItem("selector", "green") + PlainItem("valuebutton", "vb") + "</tracker>";
  d.Element("progressbar") =
      "<progressbar bordersize=\"2\">" + StatedItem("image") + PlainItem("selector", "green") + "</progressbar>";
  const std::string scrollBarParts = StatedItem("image") + PlainItem("locator", "green");
  d.Element("hscrollbar") = "<hscrollbar arrowsize=\"12\">" + scrollBarParts + "</hscrollbar>";
  d.Element("vscrollbar") = "<vscrollbar arrowsize=\"12\">" + scrollBarParts + "</vscrollbar>";
  d.Element("tabset") = "<tabset>" + StatedItem("image") + Def::Item("item") + Def::Item("selecteditem") + "</tabset>";
  d.Element("menubar") =
      "<menubar>" + StatedItem("image") + Def::Item("item") + Def::Item("selecteditem") + "</menubar>";
  d.Element("window") = "<window>" + StatedItem("image") + Def::Item("smallcaption", "captionheight=\"10\"") +
                        Def::Item("normalcaption", "captionheight=\"14\"") +
                        Def::Item("largecaption", "captionheight=\"20\"") + "</window>";
  return d;
}

bool Near(RColor a, RColor b)
{
  return std::abs(a.red - b.red) <= 6 && std::abs(a.green - b.green) <= 6 && std::abs(a.blue - b.blue) <= 6;
}

// The colour a picture shows in the draw state: its state picture, or normal at the
// disabled alpha over white.
RColor Shown(RColor normal, RColor highlighted, RColor clicked, uint8_t state)
{
  if (!(state & 1))
    return RColor(uint8_t((normal.red * (DisabledAlpha + 1) + 255 * (255 - DisabledAlpha)) >> 8),
                  uint8_t((normal.green * (DisabledAlpha + 1) + 255 * (255 - DisabledAlpha)) >> 8),
                  uint8_t((normal.blue * (DisabledAlpha + 1) + 255 * (255 - DisabledAlpha)) >> 8));
  if (state & 8)
    return clicked;
  return state & 4 ? highlighted : normal;
}
RColor Track(uint8_t state)
{
  return Shown(Grey, Blue, Red, state);
}
RColor Plain(RColor color, uint8_t state)
{
  return Shown(color, color, color, state);
}
// A picture drawn over the track: in the disabled state both are half-transparent.
RColor OverTrack(RColor color, uint8_t state)
{
  if (state & 1)
    return color;
  const RColor under = Track(state);
  const auto mix = [](int32_t top, int32_t bottom) {
    return uint8_t((top * (DisabledAlpha + 1) + bottom * (255 - DisabledAlpha)) >> 8);
  };
  return RColor(mix(color.red, under.red), mix(color.green, under.green), mix(color.blue, under.blue));
}

RColor Mix(RColor top, int32_t alpha, RColor under)
{
  const auto mix = [&](int32_t t, int32_t u) { return uint8_t((t * (alpha + 1) + u * (255 - alpha)) >> 8); };
  return RColor(mix(top.red, under.red), mix(top.green, under.green), mix(top.blue, under.blue));
}
// A picture over a plain one: the picture's colour while enabled; disabled, both are drawn
// at the disabled alpha, the picture in its normal colour.
RColor Stacked(RColor enabledColor, RColor normal, RColor under, uint8_t state)
{
  return (state & 1) ? enabledColor : Mix(normal, DisabledAlpha, Plain(under, state));
}

struct Cell
{
  RControlType kind;
  int32_t width, height;
  bool resizable = true;
};

constexpr int32_t CellSize = 110;

// One row per cell, one column per draw state, drawn on white; written as a PNG for a person.
RBitmap DrawSheet(ValuedStyle& style, const std::vector<Cell>& cells, const char* file)
{
  RBitmap sheet(CellSize * int32_t(std::size(States)), CellSize * int32_t(cells.size()));
  sheet.Fill(White);
  StatedControl control;
  RTexturedStyle::SetValueButtonFlag(control);
  for (size_t row = 0; row < cells.size(); ++row)
    for (size_t column = 0; column < std::size(States); ++column)
    {
      const Cell& c = cells[row];
      control.SetControlType(c.kind);
      control.width = c.width;
      control.height = c.height;
      control.resizableX = control.resizableY = c.resizable;
      control.drawState = States[column];
      ShapeDrawer drawer(&sheet);
      drawer.SetClipRectangle({0, 0, sheet.GetWidth() - 1, sheet.GetHeight() - 1});
      RDrawer cell(&drawer, int32_t(column) * CellSize, int32_t(row) * CellSize, c.width, c.height);
      style.DrawControl(&control, cell);
    }
  sheet.SavePNGFile(RString(file));
  return sheet;
}

RColor At(const RBitmap& b, size_t row, size_t column, int32_t x, int32_t y)
{
  const int32_t px = int32_t(column) * CellSize + x, py = int32_t(row) * CellSize + y;
  return b.GetPixels()[size_t(py) * size_t(b.GetWidth()) + size_t(px)];
}

TEST(RTexturedDrawControlTest, ValueBarsShowTrackSelectionAndValueButtonInEveryState)
{
  ValuedStyle style;
  ASSERT_EQ(ReadTextured(style, DrawingDefinition()), "");
  const RBitmap sheet = DrawSheet(style, {{ControlTypeTracker, 100, 16}, {ControlTypeProgressbar, 60, 12}},
                                  "textured-value-bars.png");
  for (size_t column = 0; column < std::size(States); ++column)
  {
    const uint8_t s = States[column];
    // Tracker: value button from x = 79 (one pixel wider than its picture), track to 78;
    // length 78 - 6 = 72, selection 21..57.
    for (const auto& [x, color] : {std::pair{10, Track(s)}, std::pair{20, Track(s)}, std::pair{21, Plain(Green, s)},
                                   std::pair{57, Plain(Green, s)}, std::pair{58, Track(s)}, std::pair{78, Track(s)},
                                   std::pair{79, Plain(Purple, s)}, std::pair{99, Plain(Purple, s)}})
      EXPECT_TRUE(Near(At(sheet, 0, column, x, 8), color)) << int32_t(s) << " tracker x " << x;
    // Progress bar: no value button; length 59 - 4 = 55, selection 2..29.
    for (const auto& [x, color] : {std::pair{1, Track(s)}, std::pair{2, Plain(Green, s)},
                                   std::pair{29, Plain(Green, s)}, std::pair{30, Track(s)}, std::pair{59, Track(s)}})
      EXPECT_TRUE(Near(At(sheet, 1, column, x, 6), color)) << int32_t(s) << " progress x " << x;
  }
}

TEST(RTexturedDrawControlTest, ValueBarEdges)
{
  ValuedStyle style;
  ASSERT_EQ(ReadTextured(style, DrawingDefinition()), "");
  // Progress at 0: a one-pixel selector at the border. A tracker narrower than 1.3 x its
  // value button keeps the whole width for its track: 25 - 1 - 6 = 18, selection 3..21.
  style.progress = 0.0;
  style.low = 0.0;
  style.high = 1.0;
  const RBitmap sheet = DrawSheet(style, {{ControlTypeProgressbar, 60, 12}, {ControlTypeTracker, 25, 12}},
                                  "textured-value-bar-edges.png");
  EXPECT_TRUE(Near(At(sheet, 0, 0, 1, 6), Grey));
  EXPECT_TRUE(Near(At(sheet, 0, 0, 2, 6), Green));
  EXPECT_TRUE(Near(At(sheet, 0, 0, 3, 6), Grey));
  EXPECT_TRUE(Near(At(sheet, 1, 0, 2, 6), Grey));
  EXPECT_TRUE(Near(At(sheet, 1, 0, 3, 6), Green));
  EXPECT_TRUE(Near(At(sheet, 1, 0, 21, 6), Green));
  EXPECT_TRUE(Near(At(sheet, 1, 0, 22, 6), Grey));
  EXPECT_TRUE(Near(At(sheet, 1, 0, 24, 6), Grey));
}

TEST(RTexturedDrawControlTest, ScrollBarsDrawTrackAndThumbAlongTheirAxis)
{
  ValuedStyle style;
  ASSERT_EQ(ReadTextured(style, DrawingDefinition()), "");
  const RBitmap sheet = DrawSheet(style, {{ControlTypeHscrollbar, 100, 12}, {ControlTypeVscrollbar, 12, 100}},
                                  "textured-scroll-bars.png");
  EXPECT_EQ(style.seenArrowSize, 12);
  for (size_t column = 0; column < std::size(States); ++column)
  {
    const uint8_t s = States[column];
    EXPECT_TRUE(Near(At(sheet, 0, column, 29, 6), Track(s))) << int32_t(s);
    EXPECT_TRUE(Near(At(sheet, 0, column, 30, 6), OverTrack(Green, s))) << int32_t(s);
    EXPECT_TRUE(Near(At(sheet, 0, column, 50, 6), OverTrack(Green, s))) << int32_t(s);
    EXPECT_TRUE(Near(At(sheet, 0, column, 51, 6), Track(s))) << int32_t(s);
    EXPECT_TRUE(Near(At(sheet, 1, column, 6, 29), Track(s))) << int32_t(s);
    EXPECT_TRUE(Near(At(sheet, 1, column, 6, 40), OverTrack(Green, s))) << int32_t(s);
    EXPECT_TRUE(Near(At(sheet, 1, column, 6, 51), Track(s))) << int32_t(s);
  }
  // No thumb extent: the track alone.
  style.thumbFirst = 1;
  style.thumbLast = 0;
  const RBitmap bare = DrawSheet(style, {{ControlTypeHscrollbar, 100, 12}}, "textured-scroll-bar-bare.png");
  EXPECT_TRUE(Near(At(bare, 0, 0, 40, 6), Grey));
}

TEST(RTexturedDrawControlTest, ResizableWindowsShowTheGrip)
{
  ValuedStyle style;
  ASSERT_EQ(ReadTextured(style, DrawingDefinition()), "");
  const RBitmap sheet =
      DrawSheet(style, {{ControlTypeWindow, 60, 40, true}, {ControlTypeWindow, 60, 40, false}}, "textured-grip.png");
  // Shape black at alpha ((255 + 1) x 180) >> 8 = 180 over the body.
  for (size_t column = 0; column < std::size(States); ++column)
  {
    const uint8_t s = States[column];
    const RColor body = Track(s);
    const RColor grip = At(sheet, 0, column, 56, 36);
    EXPECT_NEAR(grip.red, body.red * (255 - 180) / 255, 8) << int32_t(s);
    EXPECT_TRUE(Near(At(sheet, 0, column, 50, 30), body)) << int32_t(s);
    EXPECT_TRUE(Near(At(sheet, 1, column, 56, 36), body)) << int32_t(s);
  }
}

TEST(RTexturedDrawControlTest, TabSetAndMenuBarDrawTheirBarInEveryState)
{
  ValuedStyle style;
  ASSERT_EQ(ReadTextured(style, DrawingDefinition()), "");
  const RBitmap sheet =
      DrawSheet(style, {{ControlTypeTabset, 80, 20}, {ControlTypeMenubar, 80, 16}}, "textured-bars.png");
  for (size_t column = 0; column < std::size(States); ++column)
    for (size_t row = 0; row < 2; ++row)
    {
      EXPECT_TRUE(Near(At(sheet, row, column, 40, 8), Track(States[column]))) << row << " " << column;
      EXPECT_TRUE(Near(At(sheet, row, column, 81, 8), White));
    }
}

TEST(RTexturedDrawControlTest, KindsWithoutBodyDrawNothing)
{
  ValuedStyle style;
  ASSERT_EQ(ReadTextured(style, DrawingDefinition()), "");
  const RBitmap sheet =
      DrawSheet(style, {{ControlTypeEmpty, 30, 30}, {ControlTypeNobackground, 30, 30}, {ControlTypeStatic, 30, 30}},
                "textured-empty-kinds.png");
  const RColor* pixels = sheet.GetPixels();
  for (size_t i = 0; i < size_t(sheet.GetWidth()) * size_t(sheet.GetHeight()); ++i)
    ASSERT_TRUE(Near(pixels[i], White)) << i;
}

TEST(RTexturedDrawControlTest, ItemPicturesFollowTheirFlagsAndTheDrawerState)
{
  TexturedDefinition d = DrawingDefinition();
  d.Element("listcontrol") = "<listcontrol>" + PlainItem("selector", "green") + StatedItem("selecteditem") +
                             "</listcontrol>";
  d.Element("menu") = "<menu>" + Def::Item("image") + Def::Item("smallcaption", "captionheight=\"10\"") +
                      Def::Item("normalcaption", "captionheight=\"14\"") +
                      Def::Item("largecaption", "captionheight=\"20\"") + PlainItem("selector", "green") +
                      PlainItem("selecteditem", "purple") + "</menu>";
  d.Element("tabset") = "<tabset>" + Def::Item("image") + StatedItem("item") + PlainItem("selecteditem", "green") +
                        "</tabset>";
  d.Element("menubar") = "<menubar>" + Def::Item("image") + StatedItem("item") +
                         PlainItem("selecteditem", "purple") + "</menubar>";
  d.Element("splitter") = "<splitter>" + StatedItem("vimage") + PlainItem("himage", "green") + "</splitter>";
  ValuedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  RControl list(nullptr, RString("l")), menu(nullptr, RString("m"));
  list.SetControlType(ControlTypeListbox);
  menu.SetControlType(ControlTypeMenu);
  enum Call
  {
    Row,
    MenuRow,
    Tab,
    MenuBarEntry,
    Splitter
  };
  struct Case
  {
    Call call;
    uint8_t state;
    int32_t a, b;  // row flags and current; selected and enabled; direction and pressed
    RColor expected;
  };
  const Case cases[] = {
      {Row, 1, 8 | 4, 0, Grey},  {Row, 5, 8 | 4, 0, Blue},   {Row, 1, 8 | 4, 1, Green},
      {Row, 1, 4, 1, Green},     {Row, 1, 4, 0, White},      {Row, 1, 8, 0, Track(0)},  // disabled row
      {MenuRow, 1, 8 | 4, 0, Purple}, {MenuRow, 1, 4, 1, Green},
      {Tab, 5, 0, 0, Blue},      {Tab, 9, 0, 0, Red},        {Tab, 1, 1, 0, Green},     {Tab, 0, 0, 0, Track(0)},
      {MenuBarEntry, 1, 0, 1, Grey}, {MenuBarEntry, 1, 0, 0, Track(0)}, {MenuBarEntry, 1, 1, 1, Purple},
      {Splitter, 1, 2, 1, Red},  {Splitter, 9, 2, 0, Grey},  {Splitter, 5, 2, 0, Blue}, {Splitter, 9, 1, 1, Green},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
  {
    const Case& c = cases[i];
    RBitmap target(20, 10);
    target.Fill(White);
    ShapeDrawer drawer(&target);
    drawer.SetClipRectangle({0, 0, 19, 9});
    drawer.SetState(c.state);
    const RRectangle r{0, 0, 19, 9};
    switch (c.call)
    {
    case Row:
      style.DrawItemSelection(&list, drawer, r, uint8_t(c.a), uint8_t(c.b));
      break;
    case MenuRow:
      style.DrawItemSelection(&menu, drawer, r, uint8_t(c.a), uint8_t(c.b));
      break;
    case Tab:
      style.DrawTab(&list, drawer, r, uint8_t(c.a));
      break;
    case MenuBarEntry:
      style.DrawMenuBarItem(&list, drawer, r, uint8_t(c.a), uint8_t(c.b));
      break;
    case Splitter:
      style.DrawSplitterBar(&list, drawer, r, c.a, uint8_t(c.b));
      break;
    }
    EXPECT_TRUE(Near(target.GetPixels()[5 * 20 + 10], c.expected)) << "case " << i;
  }
}

TEST(RTexturedDrawControlTest, ItemCheckBoxShowsTheIconOfItsStateAtTheStateAlpha)
{
  TexturedDefinition d = DrawingDefinition();
  d.AddColorAttributes("disabledalpha=\"0.5\" highlightedalpha=\"2\"");
  d.base.parts.push_back({"on", SolidTGA(4, 4, Red), ""});
  d.base.parts.push_back({"off", SolidTGA(4, 4, Blue), ""});
  d.base.parts.push_back({"gray", SolidTGA(4, 4, Grey), ""});
  d.Element("controlcheckbox") = "<controlcheckbox iconon=\"on\" iconoff=\"off\" icongrayed=\"gray\" alpha=\"200\"/>";
  ValuedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  struct Case
  {
    uint8_t checkState, drawState;
    RColor icon;
    int32_t alpha;
  };
  // 200 x 0.5 when disabled; 200 x 2 is held at 255.
  for (const Case& c : {Case{1, 1, Red, 200}, Case{3, 1, Red, 200}, Case{0, 1, Blue, 200}, Case{2, 1, Grey, 200},
                        Case{1, 0, Red, 100}, Case{1, 5, Red, 255}})
  {
    RBitmap target(16, 16);
    target.Fill(White);
    ShapeDrawer drawer(&target);
    drawer.SetClipRectangle({0, 0, 15, 15});
    drawer.SetState(c.drawState);
    RControl list(nullptr, RString("l"));
    style.DrawItemCheckBox(&list, drawer, c.checkState, {2, 2, 13, 13});
    const auto over = [&](int32_t top) { return uint8_t((top * (c.alpha + 1) + 255 * (255 - c.alpha)) >> 8); };
    const RColor expected(over(c.icon.red), over(c.icon.green), over(c.icon.blue));
    EXPECT_TRUE(Near(target.GetPixels()[13 * 16 + 13], expected)) << int32_t(c.checkState) << " " << int32_t(c.drawState);
    EXPECT_TRUE(Near(target.GetPixels()[1 * 16 + 1], White));
  }
}
TEST(RTexturedDrawControlTest, CheckBoxesDrawTheirBoxAndTheStatePictureInEveryState)
{
  TexturedDefinition d = DrawingDefinition();
  d.base.rootAttributes += " checkboxiconsize=\"15\"";
  d.Element("checkbox") = "<checkbox>" + PlainItem("image", "purple") + StatedItem("on") + PlainItem("off", "green") +
                          PlainItem("grayed", "blue") + "</checkbox>";
  d.elements.push_back({"radiobutton", "<radiobutton>" + PlainItem("image", "grey") + PlainItem("on", "red") +
                                           PlainItem("off", "green") + PlainItem("grayed", "blue") + "</radiobutton>"});
  ValuedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  RBitmap large(30, 24), small(4, 4);
  large.Fill(Red);
  small.Fill(Blue);
  enum Own
  {
    None,
    Large,
    Small
  };
  struct Case
  {
    bool radio;
    int8_t state;
    Own own;
    RColor box;
    std::function<RColor(uint8_t)> picture;  // at (7, 7)
    bool coversBeside;                       // the picture reaches (4, 7)
  };
  // The picture rectangle is (0, 0, 15, 15): the 9 x 9 pictures stand at 3..11.
  const Case cases[] = {
      {false, 1, None, Purple, [](uint8_t s) { return Stacked(Track(s), Grey, Purple, s); }, true},
      {false, 3, None, Purple, [](uint8_t s) { return Stacked(Track(s), Grey, Purple, s); }, true},
      {false, 0, None, Purple, [](uint8_t s) { return Stacked(Green, Green, Purple, s); }, true},
      {false, 2, None, Purple, [](uint8_t s) { return Stacked(Blue, Blue, Purple, s); }, true},
      {true, 1, None, Grey, [](uint8_t s) { return Stacked(Red, Red, Grey, s); }, true},
      {true, 0, None, Grey, [](uint8_t s) { return Stacked(Green, Green, Grey, s); }, true},
      // Own pictures at their alpha in every state: a large one fitted into the rectangle
      // (16 x 12 at (0, 2)), a small one centred at its size (6..9).
      {false, 1, Large, Purple, [](uint8_t s) { return Mix(Red, 128, Plain(Purple, s)); }, true},
      {false, 1, Small, Purple, [](uint8_t s) { return Mix(Blue, 128, Plain(Purple, s)); }, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
  {
    const Case& c = cases[i];
    style.radio = c.radio;
    style.checkState = c.state;
    style.ownImage = c.own == Large ? &large : c.own == Small ? &small : nullptr;
    style.ownAlpha = 128;
    const RBitmap sheet = DrawSheet(style, {{ControlTypeCheckbox, 60, 16}},
                                    ("textured-check-box-" + std::to_string(i) + ".png").c_str());
    for (size_t column = 0; column < std::size(States); ++column)
    {
      const uint8_t s = States[column];
      EXPECT_TRUE(Near(At(sheet, 0, column, 40, 8), Plain(c.box, s))) << i << " state " << int32_t(s);
      EXPECT_TRUE(Near(At(sheet, 0, column, 7, 7), c.picture(s))) << i << " state " << int32_t(s);
      const RColor beside = At(sheet, 0, column, 4, 7);
      EXPECT_EQ(Near(beside, Plain(c.box, s)), !c.coversBeside) << i << " state " << int32_t(s);
    }
  }
}

TEST(RTexturedDrawControlTest, RotaryDirectionsSweepFromDownLeftOverTheTopToDownRight)
{
  TexturedDefinition d = DrawingDefinition();
  d.Element("rotator") = "<rotator>" + StatedItem("image") + PlainItem("selector", "green") +
                         PlainItem("valuebutton", "vb") + "</rotator>";
  d.Element("knob") = "<knob baseangle=\"0\">" + StatedItem("image") + PlainItem("selector", "green") +
                      PlainItem("valuebutton", "vb") + "</knob>";
  ValuedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  StatedControl control;
  const double h = std::sqrt(0.5);
  struct Case
  {
    bool knob;
    double baseAngle, value, dx, dy;
  };
  for (const Case& c : {Case{false, 0.785398, 0.0, -h, h}, Case{false, 0.785398, 1.0, h, h},
                        Case{false, 0.785398, 0.5, 0, -1}, Case{false, 1.2, 0.5, 0, -1}, Case{false, 0.1, 0.5, 0, -1},
                        Case{false, 0.785398, 1.0 / 6, -1, 0}, Case{true, 0.0, 0.0, 0, 1}, Case{true, 0.0, 0.5, 0, -1},
                        Case{true, 0.0, 0.75, 1, 0}})
  {
    style.rotator.baseAngle = c.baseAngle;
    double dx = 9, dy = 9;
    if (c.knob)
      style.GetKnobDirection(&control, c.value, dx, dy);
    else
      style.GetRotatorDirection(&control, c.value, dx, dy);
    EXPECT_NEAR(dx, c.dx, 1e-5) << c.knob << " " << c.baseAngle << " " << c.value;
    EXPECT_NEAR(dy, c.dy, 1e-5) << c.knob << " " << c.baseAngle << " " << c.value;
  }
  // Centres: the rotator's above its value button (9 high), the knob's in its round dial (the
  // 9 x 9 picture fitted into the square of the knob's height or width, whichever is less).
  struct Centre
  {
    int32_t width, height, rx, ry, kx, ky;
  };
  for (const Centre& c : {Centre{60, 70, 30, 30, 30, 35}, Centre{21, 9, 10, 0, 4, 4}, Centre{5, 5, 2, -2, 2, 2}})
  {
    control.width = c.width;
    control.height = c.height;
    int32_t x = 0, y = 0;
    style.GetRotatorCenter(&control, x, y);
    EXPECT_EQ(x, c.rx);
    EXPECT_EQ(y, c.ry);
    style.GetKnobCenter(&control, x, y);
    EXPECT_EQ(x, c.kx);
    EXPECT_EQ(y, c.ky);
  }
}

TEST(RTexturedDrawControlTest, RotatorsAndKnobsDrawDialAndPointerInEveryState)
{
  TexturedDefinition d = DrawingDefinition();
  d.base.parts.push_back({"dot", SolidTGA(3, 3, Green), ""});
  d.base.parts.push_back({"frame", PatternTGA(9, 9, [](int32_t x, int32_t y) {
                            return x == 0 || y == 0 || x == 8 || y == 8 ? Purple : RColor(0, 0, 0, 0);
                          }),
                          ""});
  d.Element("rotator") = "<rotator>" + StatedItem("image") + PlainItem("selector", "green") +
                         PlainItem("valuebutton", "vb") + "</rotator>";
  d.Element("knob") = "<knob>" + StatedItem("image") + PlainItem("selector", "dot") +
                      "<valuebutton hcorner=\"1\" vcorner=\"1\" Disabledalpha=\"100\"><normal><image "
                      "id=\"frame\"/></normal></valuebutton></knob>";
  ValuedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  struct Probe
  {
    int32_t x, y;
    bool pointer;  // the pointer over the dial, else the dial alone
  };
  struct Case
  {
    double value;
    std::vector<Probe> rotator, knob;
  };
  // Rotator 60 x 70: the 9 x 9 dial fitted to 61 x 61 around (30, 30), the pointer halfway
  // to its edge. Knob 40 x 20: the dial round, fitted to 14 x 14 inside the frame's margin of
  // 3 (x 3..16), centre (10, 10).
  const Case cases[] = {
      {0.5, {{30, 15, true}, {30, 45, false}, {20, 40, false}}, {{10, 7, true}, {10, 15, false}, {13, 13, false}}},
      {0.0, {{20, 40, true}, {30, 15, false}}, {{7, 13, true}, {10, 5, false}}},
      {1.0, {{40, 40, true}, {20, 40, false}}, {{12, 12, true}, {10, 5, false}}},
  };
  for (const Case& c : cases)
  {
    style.rotary = c.value;
    const RBitmap sheet = DrawSheet(style, {{ControlTypeRotator, 60, 70}, {ControlTypeKnob, 40, 20}},
                                    ("textured-rotary-" + std::to_string(int32_t(c.value * 100)) + ".png").c_str());
    for (size_t column = 0; column < std::size(States); ++column)
    {
      const uint8_t s = States[column];
      for (size_t row = 0; row < 2; ++row)
        for (const Probe& p : row == 0 ? c.rotator : c.knob)
          EXPECT_TRUE(Near(At(sheet, row, column, p.x, p.y), p.pointer ? OverTrack(Green, s) : Track(s)))
              << c.value << " row " << row << " state " << int32_t(s) << " at " << p.x << "," << p.y;
      // Below the rotator's dial lies its value button's room; the knob's frame edge over
      // the whole control, its see-through middle beside the dial.
      EXPECT_TRUE(Near(At(sheet, 0, column, 30, 65), White)) << int32_t(s);
      EXPECT_TRUE(Near(At(sheet, 1, column, 20, 0), Plain(Purple, s))) << int32_t(s);
      EXPECT_TRUE(Near(At(sheet, 1, column, 20, 10), White)) << int32_t(s);
    }
  }
  // Groups the definition leaves out draw nothing.
  d.Remove("rotator");
  d.Remove("knob");
  ValuedStyle bare;
  ASSERT_EQ(ReadTextured(bare, d), "");
  const RBitmap empty = DrawSheet(bare, {{ControlTypeRotator, 60, 70}, {ControlTypeKnob, 40, 20}},
                                  "textured-rotary-absent.png");
  for (int32_t i = 0; i < empty.GetWidth() * empty.GetHeight(); ++i)
    ASSERT_TRUE(Near(empty.GetPixels()[i], White)) << i;
}
TEST(RTexturedDrawControlTest, RotaryNumbersOutOfAnyRangeStillDraw)
{
  TexturedDefinition d = DrawingDefinition();
  d.Element("rotator") = "<rotator>" + StatedItem("image") + PlainItem("selector", "green") + "</rotator>";
  d.Element("knob") = "<knob>" + StatedItem("image") + PlainItem("selector", "green") + "</knob>";
  ValuedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  for (const double number : {std::nan(""), 1e300, -1e300, HUGE_VAL})
  {
    style.rotator.baseAngle = number;
    style.knob.selectorRatio = number;
    style.rotary = 0.3;
    const RBitmap sheet = DrawSheet(style, {{ControlTypeRotator, 60, 70}, {ControlTypeKnob, 40, 20}},
                                    "textured-rotary-extreme.png");
    // The dials still show.
    EXPECT_TRUE(Near(At(sheet, 0, 0, 30, 45), Grey)) << number;
    EXPECT_TRUE(Near(At(sheet, 1, 0, 4, 17), Grey)) << number;
  }
}
TEST(RTexturedDrawControlTest, ValueBarBordersOutOfAnyRangeStillDraw)
{
  ValuedStyle style;
  ASSERT_EQ(ReadTextured(style, DrawingDefinition()), "");
  for (const int32_t border : {INT32_MAX, INT32_MIN, 1 << 30})
  {
    style.tracker.borderSize = style.progressBar.borderSize = border;
    const RBitmap sheet = DrawSheet(style, {{ControlTypeTracker, 100, 16}, {ControlTypeProgressbar, 60, 12}},
                                    "textured-value-bar-extreme.png");
    StatedControl tracker;
    tracker.SetControlType(ControlTypeTracker);
    tracker.width = 100;
    EXPECT_TRUE(std::isfinite(style.TrackerPositionToValue(&tracker, 50))) << border;
  }
}
}  // namespace
