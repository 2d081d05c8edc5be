// The progress bar: its percentage, the strip it repaints as it advances, XML and help.

#include <limits>

#include "controls/RControlsTestSupport.h"
#include "controls/button/RProgressBar.h"
#include "io/RXmlItem.h"

namespace {

class RProgressBars : public RControlsTest
{
protected:
  RProgressBar* MakeBar(double minimum, double maximum)
  {
    return Place(new RProgressBar(window.get(), "progress", minimum, maximum), 20, 20, 301, 24);
  }
  // What the window server holds invalid, in the bar's coordinates; empty when nothing.
  RRectangle Dirty(RControl* bar)
  {
    // Reads the update region without erasing or validating it, so asking does not change what is
    // still to be painted.
    RECT r{};
    if (!GetUpdateRect(window->Handle(), &r, FALSE))
      return REmptyRectangle();
    // RECT excludes its right and bottom edges while RRectangle includes them, hence the - 1. For
    // the bar at x 20 and 301 wide, 20..321 becomes 0..300.
    return RRectangle{r.left - bar->windowX, r.top - bar->windowY, r.right - 1 - bar->windowX, r.bottom - 1 - bar->windowY};
  }
};

TEST_F(RProgressBars, ThePercentageRoundsHalfUp)
{
  struct Case
  {
    double minimum, maximum, position;
    int32_t percent;
  };
  // 1 of 200 is 0.5 % and rounds to 1, while 0.99 of 200 is 0.495 % and gives 0. An empty range
  // counts as 100 %. A reversed range runs backwards: 2.5 between 10 and 0 is -7.5 / -10, so 75.
  // Positions outside the range are not clamped, but the result stops at the largest int32_t, and
  // NaN gives 0.
  const Case cases[] = {
      {0, 200, 1, 1},        {0, 200, 0.99, 0},   {0, 1000, 4, 0},     {0, 1000, 5, 1},
      {5, 5, 0, 100},        {10, 0, 10, 0},      {10, 0, 0, 100},     {10, 0, 2.5, 75},
      {0, 1, -0.5, -50},     {0, 1, 1e300, 2147483647},                {0, 1, std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases)
  {
    RProgressBar bar(window.get(), "bar", c.minimum, c.maximum);
    // A new bar stands at its minimum, also when that is the larger end of a reversed range.
    EXPECT_EQ(bar.GetPosition(), c.minimum);
    bar.SetPosition(c.position);
    EXPECT_EQ(RProgressBar::RoundedPercentage(bar.GetRelativePosition()), c.percent)
        << c.minimum << ".." << c.maximum << " at " << c.position;
  }
}

TEST_F(RProgressBars, AdvancingRepaintsOnlyTheStripUnlessThePercentageChanges)
{
  RProgressBar* bar = MakeBar(0, 1000);
  Show();
  struct Case
  {
    double position;
    RRectangle dirty;
  };
  // Width 301: the fill edge of fraction f lies at trunc(300 f).
  const Case cases[] = {
      {1, REmptyRectangle()},  // from 0 to 1 is the same edge pixel: the strip (0, 0)
      {4, RRectangle{0, 0, 1, 23}},
      {4, REmptyRectangle()},
      {5, RRectangle{0, 0, 300, 23}},
      {300, RRectangle{0, 0, 300, 23}},
      {301, RRectangle{90, 0, 90, 23}},
      {-5000, RRectangle{0, 0, 300, 23}},
      {-5001, RRectangle{-1, 0, -1, 23}},
  };
  // The bar's starting position, its minimum. Each case moves on from the one before: 4 to 5 turns
  // 0.4 % into 0.5 %, so the text changes from 0 to 1 and the whole bar is due. 300 to 301 stays
  // at 30 %, and only column 90 is due.
  double before = 0;
  for (const Case& c : cases)
  {
    bar->SetPosition(c.position);
    // Has to be read before Pump, because painting empties the update region.
    const RRectangle dirty = Dirty(bar);
    // Clips the strip to the bar. For -5001 the expected column -1 lies left of it, so nothing
    // remains.
    const RRectangle expected = RIntersectRectangles(c.dirty, RRectangle{0, 0, 300, 23});
    // Where nothing need change, the bar may still invalidate its first column, as it does from 0
    // to 1, where both edges are at 0.
    if (c.position == before || RIsEmptyRectangle(expected))
      EXPECT_TRUE(RIsEmptyRectangle(dirty) || (dirty.x1 == 0 && dirty.x2 == 0)) << c.position;
    else
    {
      EXPECT_EQ(dirty.x1, expected.x1) << c.position;
      EXPECT_EQ(dirty.x2, expected.x2) << c.position;
      EXPECT_EQ(dirty.y1, 0) << c.position;
      EXPECT_EQ(dirty.y2, 23) << c.position;
    }
    // Paints what is pending, so the next case sees only its own invalid area.
    Pump();
    before = c.position;
  }
}

TEST_F(RProgressBars, ThePercentageIsDrawnOverTheBar)
{
  RProgressBar* bar = MakeBar(0, 100);
  Show();
  const uint32_t plain = Bgra(RTestStyle::ColorFor(ControlTypeProgressbar, RDrawStateEnabled));
  // Counts the bar's pixels that differ from its plain colour. Each call reads the window afresh,
  // so a new position must be painted by Pump before it shows in the count.
  auto ink = [&] {
    int32_t count = 0;
    for (int32_t y = 0; y < bar->height; ++y)
      for (int32_t x = 0; x < bar->width; ++x)
        count += Pixel(bar, x, y) != plain;
    return count;
  };
  const int32_t zero = ink();
  // At position 0 there is nothing filled yet, so this ink is the text "0%".
  EXPECT_GT(zero, 20);
  bar->SetPosition(100);
  Pump();
  // "100%" takes more ink than "0%".
  EXPECT_GT(ink(), zero + 20);
  EXPECT_EQ(bar->GetStretchAxes(), 1);
  EXPECT_FALSE(bar->tabStop);
  SaveWindowPicture(window->Handle(), "controls-progressbar.png");
}

TEST_F(RProgressBars, XmlSetsTheRangeAndPositionAsGiven)
{
  struct Case
  {
    std::vector<std::pair<const char*, const char*>> attributes;
    double minimum, maximum, position;
  };
  // Missing attributes keep the range from the constructor, 0 to 10. A value of 99 is stored as it
  // is, beyond the maximum, and a maximum that is no number becomes 0 instead of staying 10.
  const Case cases[] = {
      {{}, 0, 10, 0},
      {{{"mmin", "2"}, {"mmax", "4.5"}, {"value", "3"}}, 2, 4.5, 3},
      {{{"value", "99"}}, 0, 10, 99},
      {{{"mmax", "x"}}, 0, 0, 0},
  };
  for (const Case& c : cases)
  {
    RProgressBar bar(window.get(), "bar", 0, 10);
    RXmlItem item;
    for (const auto& [name, value] : c.attributes)
      item.SetAttribute(RString::FromText(name), RString::FromText(value));
    bar.LoadFromXml(item);
    EXPECT_EQ(bar.GetMinimum(), c.minimum);
    EXPECT_EQ(bar.GetMaximum(), c.maximum);
    EXPECT_EQ(bar.GetPosition(), c.position);
  }
  RProgressBar bar(window.get(), "bar", 0, 10);
  EXPECT_TRUE(bar.HasHelpInfo());
  RXmlItem help;
  bar.StoreHelpInfo(help);
  EXPECT_EQ(help.GetAttribute(RString("controlname"), RString()), RString("Progress-bar"));
  // Compared word for word, so a change to the bar's help text has to be made here too.
  EXPECT_EQ(help.GetAttribute(RString("control"), RString()),
            RString("Progressbar shows state during a time consuming operation. The operation shall finish when the "
                    "percentage reaches 100%."));
}

}  // namespace
