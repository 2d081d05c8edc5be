// Geometry of the textured style: tracker value button and value positions, control
// rectangles with content offsets, collapsed caption sizes.

#include <cmath>

#include "graphics/drawer/RDrawerToRBitmap.h"
#include "tests/styles/TexturedTestSupport.h"
#include "windowing/control/RScrollBarInterface.h"

namespace
{
using Def = TexturedDefinition;

// The button takes its width from a picture made this wide. Literals further down derive from it,
// such as the left edge 26 - 20 = 6, and must be recomputed when it changes.
constexpr int32_t ValueButtonWidth = 20;
constexpr int32_t TrackBorder = 3;

// A tracker with a value button 20 pixels wide and track borders of 3.
TexturedDefinition TrackerDefinition(int32_t enableValueButton = 1)
{
  TexturedDefinition d = Def::Complete();
  d.base.parts.push_back({"vb", SolidTGA(ValueButtonWidth, 10, RColor(10, 20, 30)), ""});
  // bordersize insets the track at both ends, while the image's borderx and bordery shape the
  // control rectangles when no value button is laid out. As 3 differs from 2 and 1, a mix-up shows
  // in the results.
  d.Element("tracker") = "<tracker bordersize=\"" + std::to_string(TrackBorder) + "\" enablevaluebutton=\"" +
                         std::to_string(enableValueButton) + "\">" + Def::Item("image", "borderx=\"2\" bordery=\"1\"") +
                         Def::Item("selector") +
                         Def::Item("valuebutton", "", "<normal><image id=\"vb\"/></normal>") + "</tracker>";
  d.Element("rotator") = "<rotator>" + Def::Item("image", "borderx=\"4\" bordery=\"5\" contentoffsetx=\"2\" "
                                                          "contentoffsety=\"-1\"") +
                         Def::Item("selector") + Def::Item("valuebutton") + "</rotator>";
  // The normal caption's topborder of 5 must stay out of the caption size, which counts only
  // captionheight and bordery.
  d.Element("panel") = "<panel>" + Def::Item("image", "borderx=\"3\" bordery=\"4\" contentoffsetx=\"1\" contentoffsety=\"2\"") +
                       Def::Item("smallcaption", "captionheight=\"10\"") +
                       Def::Item("normalcaption", "captionheight=\"14\" topborder=\"5\"") +
                       Def::Item("largecaption", "captionheight=\"20\"") + "</panel>";
  return d;
}

struct Fixture
{
  RTestTexturedStyle style;
  RControl control{nullptr, RString("t")};

  explicit Fixture(int32_t enableValueButton = 1, bool flagged = true)
  {
    // ASSERT_EQ cannot be used in a constructor, so a failed read is reported here and the test
    // still runs on.
    EXPECT_EQ(ReadTextured(style, TrackerDefinition(enableValueButton)), "");
    control.SetControlType(ControlTypeTracker);
    if (flagged)
      RTexturedStyle::SetValueButtonFlag(control);
  }
  void SetSize(int32_t w, int32_t h)
  {
    control.width = w;
    control.height = h;
  }
};

// Matches only the exact rectangle given for no button. Corners are inclusive, so x1 = 0 with x2 =
// -1 is a width of 0; another rectangle without area does not pass.
bool IsEmpty(const RRectangle& r)
{
  return r.x1 == 0 && r.y1 == 0 && r.x2 == -1 && r.y2 == -1;
}

TEST(RTexturedGeometryTest, ValueButtonNeedsThirtyPercentMoreThanItsWidth)
{
  Fixture f;
  // 1.3 x 20 = 26: at 26 the button is laid out, at 25 it is not.
  f.SetSize(26, 12);
  // The button sits flush right, from 26 - 20 = 6 to 26 - 1 = 25, and takes the full height of 12
  // although its picture is 10 high.
  const RRectangle r = f.style.GetTrackerValueButtonRectangle(&f.control);
  EXPECT_EQ(r.x1, 6);
  EXPECT_EQ(r.y1, 0);
  EXPECT_EQ(r.x2, 25);
  EXPECT_EQ(r.y2, 11);
  f.SetSize(25, 12);
  EXPECT_TRUE(IsEmpty(f.style.GetTrackerValueButtonRectangle(&f.control)));

  // Without the control's flag, or with the group's switch off, there is never one.
  Fixture unflagged(1, false);
  unflagged.SetSize(200, 12);
  EXPECT_TRUE(IsEmpty(unflagged.style.GetTrackerValueButtonRectangle(&unflagged.control)));
  Fixture disabled(0, true);
  disabled.SetSize(200, 12);
  EXPECT_TRUE(IsEmpty(disabled.style.GetTrackerValueButtonRectangle(&disabled.control)));
}

TEST(RTexturedGeometryTest, PositionToValueRoundTripsOverWidths)
{
  Fixture f;
  struct Case
  {
    int32_t width;
    int32_t trackEnd;  // B: where the track ends
  };
  // Narrower than 26 the track spans the whole width; from 26 on it stops before the button.
  const Case cases[] = {{10, 10}, {25, 25}, {26, 5}, {27, 6}, {40, 19}, {100, 79}, {401, 380}};
  for (const Case& c : cases)
  {
    f.SetSize(c.width, 12);
    // The border comes off both ends: width 40 leaves 19 - 6 = 13, but 26 leaves -1 and 27 leaves
    // 0. Those two have no usable track, so only a start value of 0 and finite results are asked
    // of them.
    const double length = double(c.trackEnd - 2 * TrackBorder);
    EXPECT_DOUBLE_EQ(f.style.TrackerPositionToValue(&f.control, TrackBorder), 0.0) << c.width;
    if (length > 0)
    {
      EXPECT_DOUBLE_EQ(f.style.TrackerPositionToValue(&f.control, c.trackEnd - TrackBorder), 1.0) << c.width;
    }
    // Positions beyond the track are not clamped: at width 40, x = -5 gives -8 / 13 and x = 45
    // gives 42 / 13.
    for (int32_t x = -5; x <= c.width + 5; ++x)
    {
      const double v = f.style.TrackerPositionToValue(&f.control, x);
      ASSERT_TRUE(std::isfinite(v)) << c.width << " " << x;
      if (length <= 0)
        continue;
      EXPECT_DOUBLE_EQ(v, (x - TrackBorder) / length) << c.width << " " << x;
      // The value maps back to the same pixel.
      EXPECT_EQ(int32_t(std::lround(v * length)) + TrackBorder, x);
      EXPECT_EQ(v < 0, x < TrackBorder);
      EXPECT_EQ(v > 1, x > c.trackEnd - TrackBorder);
    }
  }
}

TEST(RTexturedGeometryTest, TrackWithoutRoomGivesItsStart)
{
  // Without a button the track spans the whole width, so 6 leaves 6 - 2 x 3 = 0 pixels and smaller
  // widths a negative length. Dividing by that would give infinities, NaN or a reversed sign; 0 is
  // expected for every position instead.
  Fixture f(0, false);
  for (int32_t width : {0, 1, 5, 6})
  {
    f.SetSize(width, 12);
    for (int32_t x : {-3, 0, 3, 7})
      EXPECT_EQ(f.style.TrackerPositionToValue(&f.control, x), 0.0) << width << " " << x;
  }
}

TEST(RTexturedGeometryTest, TrackerRectanglesAreTheValueButtonWhenLaidOut)
{
  Fixture f;
  RRectangle inner, client;
  f.SetSize(30, 12);
  f.style.GetControlRectangles(&f.control, inner, client);
  EXPECT_EQ(inner.x1, 10);
  EXPECT_EQ(inner.x2, 29);
  EXPECT_EQ(client.x1, 10);
  EXPECT_EQ(client.y2, 11);
  // Too narrow: the frame borders of the kind as for any control.
  f.SetSize(25, 12);
  f.style.GetControlRectangles(&f.control, inner, client);
  EXPECT_EQ(inner.x1, 2);
  EXPECT_EQ(inner.y1, 1);
  EXPECT_EQ(inner.x2, 22);
  EXPECT_EQ(inner.y2, 10);
}

TEST(RTexturedGeometryTest, RotatorIsWholeAndContentOffsetsMoveBothRectangles)
{
  Fixture f;
  f.control.SetControlType(ControlTypeRotator);
  f.SetSize(40, 30);
  RRectangle inner, client;
  f.style.GetControlRectangles(&f.control, inner, client);
  // The whole control, 0..39 by 0..29, is shifted by (2, -1) and not clipped, so it reaches past
  // the right and top edges. The image borders of 4 and 5 leave no trace.
  for (const RRectangle& r : {inner, client})
  {
    EXPECT_EQ(r.x1, 2);
    EXPECT_EQ(r.y1, -1);
    EXPECT_EQ(r.x2, 41);
    EXPECT_EQ(r.y2, 28);
  }
  f.control.SetControlType(ControlTypePanel);
  f.style.GetControlRectangles(&f.control, inner, client);
  EXPECT_EQ(inner.x1, 3 + 1);
  EXPECT_EQ(inner.y1, 4 + 2);
  EXPECT_EQ(inner.x2, 40 - 1 - 3 + 1);
  EXPECT_EQ(inner.y2, 30 - 1 - 4 + 2);
}

TEST(RTexturedGeometryTest, CaptionSizeIsCaptionHeightAndBorderWithoutTopBorder)
{
  Fixture f;
  f.control.SetControlType(ControlTypePanel);
  struct Case
  {
    RCaptionType type;
    int32_t height;
  };
  // The vertical border of 4 counts once with a caption and twice without one.
  for (const Case& c : {Case{CaptionSmall, 10 + 4}, Case{CaptionNormal, 14 + 4}, Case{CaptionLarge, 20 + 4},
                        Case{CaptionNone, 2 * 4}})
  {
    f.control.captionType = c.type;
    int32_t w = -1, h = -1;
    f.style.GetCaptionSize(&f.control, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, c.height) << int32_t(c.type);
  }
}
TEST(RTexturedGeometryTest, ContentOffsetsOutOfRangeStopAtTheIntegerLimits)
{
  TexturedDefinition d = TrackerDefinition();
  // Only x2 needs the limit: 29 + 2147483647 would overflow and is held at INT32_MAX, where x1
  // lands exactly. On the y axis -2147483647 and 19 - 2147483647 both fit, so the height survives
  // while the width collapses to one column.
  d.Element("rotator") = "<rotator>" + Def::Item("image", "contentoffsetx=\"2147483647\" contentoffsety=\"-2147483647\"") +
                         "</rotator>";
  RTestTexturedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  RControl rotator(nullptr, RString("r"));
  rotator.SetControlType(ControlTypeRotator);
  rotator.width = 30;
  rotator.height = 20;
  RRectangle inner, client;
  style.GetControlRectangles(&rotator, inner, client);
  for (const RRectangle& r : {inner, client})
  {
    EXPECT_EQ(r.x1, INT32_MAX);
    EXPECT_EQ(r.x2, INT32_MAX);
    EXPECT_EQ(r.y1, -2147483647);
    EXPECT_EQ(r.y2, -2147483647 + 19);
  }
}

// A scroll bar as the style sees it: it records what it was given and answers from it.
class FakeScrollBar : public RControl, public RScrollBarInterface
{
public:
  FakeScrollBar() : RControl(nullptr, RString("bar")) {}
  void UpdateThumbExtent(int32_t arrowLength, int32_t minimumThumbLength) override
  {
    seenArrow = arrowLength;
    seenMinimum = minimumThumbLength;
  }
  void GetThumbExtent(int32_t& first, int32_t& last) const override
  {
    // The answer builds on the arrow length stored by an earlier call, so it makes sense only
    // after UpdateThumbExtent.
    first = seenArrow;
    last = seenArrow + 5;
  }
  int32_t ProcessMouse(int32_t arrowLength, RSystemEvent* event) override
  {
    seenArrow = arrowLength;
    seenEvent = event;
    // The 1000 tells a forwarded call from the 0 returned for a control that is no scroll bar, and
    // the rest carries the arrow length back.
    return 1000 + arrowLength;
  }
  RStdCursor GetCursorKind(int32_t arrowLength, int32_t x, int32_t y) override
  {
    seenArrow = arrowLength;
    return x == 3 && y == 4 ? StdCursorSize : StdCursorNo;
  }
  RSystemEvent* seenEvent = nullptr;
  int32_t seenArrow = -1, seenMinimum = -1;
};

TEST(RTexturedGeometryTest, ScrollBarMouseCursorAndThumbReachTheBarWithTheArrowSizeOfItsDirection)
{
  TexturedDefinition d = Def::Complete();
  d.Element("hscrollbar") = Def::Group("hscrollbar", Def::Item("image") + Def::Item("locator", "height=\"7\""),
                                       "arrowsize=\"11\"");
  d.Element("vscrollbar") = Def::Group("vscrollbar", Def::Item("image") + Def::Item("locator", "height=\"9\""),
                                       "arrowsize=\"17\"");
  RTestTexturedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  FakeScrollBar bar;
  bar.width = bar.height = 40;
  RSystemEvent event{};
  struct Case
  {
    RControlType kind;
    int32_t arrowSize, locatorHeight;
  };
  // A scroll bar of neither scroll bar kind takes the vertical group's values, 17 and 9.
  for (const Case& c : {Case{ControlTypeHscrollbar, 11, 7}, Case{ControlTypeVscrollbar, 17, 9},
                        Case{ControlTypeControl, 17, 9}})
  {
    bar.SetControlType(c.kind);
    EXPECT_EQ(style.ProcessScrollBarMouse(&bar, &event), 1000 + c.arrowSize) << int32_t(c.kind);
    EXPECT_EQ(bar.seenEvent, &event);
    // Cleared before the next call, so that a value left by the previous one cannot satisfy the
    // check.
    bar.seenArrow = -1;
    EXPECT_EQ(style.GetScrollBarCursor(&bar, 3, 4, 0), StdCursorSize) << int32_t(c.kind);
    EXPECT_EQ(bar.seenArrow, c.arrowSize);
    bar.seenArrow = -1;
    RBitmap target(40, 40);
    RDrawerToRBitmap drawer(&target);
    style.DrawScrollBar(&bar, drawer);
    EXPECT_EQ(bar.seenArrow, c.arrowSize) << int32_t(c.kind);
    EXPECT_EQ(bar.seenMinimum, c.locatorHeight) << int32_t(c.kind);
  }
  // A control that is no scroll bar takes no mouse and shows the arrow.
  RControl plain(nullptr, RString("plain"));
  // The kind says scroll bar but the object lacks the interface, so the style must go by the
  // object and not by the kind.
  plain.SetControlType(ControlTypeHscrollbar);
  EXPECT_EQ(style.ProcessScrollBarMouse(&plain, &event), 0);
  EXPECT_EQ(style.GetScrollBarCursor(&plain, 3, 4, 0), StdCursorArrow);
}
}  // namespace
