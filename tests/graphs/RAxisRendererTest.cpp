// Axis renderers: the labels each builds for a range, texts and positions, and the layout
// that keeps the ends, drops colliding labels and turns them into grid lines.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "graphs/GraphTestSupport.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "graphics/drawer/RDrawerUsingStyle.h"
#include "graphs/axis/RAxisRenderer.h"

namespace {

// Narrows every character to a single char without encoding it, so only ASCII text comes through
// unchanged. That is enough for the digits, signs, unit letters and spaces compared here.
std::string Utf8(const RString& text)
{
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i)
    out += char(text.At(i));
  return out;
}

// One label as the tests compare it, used for actual and expected values alike. The position is a
// share of the axis range, 0 at its start and 1 at its end, and a label outside the range lies
// below 0 or above 1.
struct Label
{
  std::string text;
  double position;
};

// Copies the labels in the renderer's own order, before any layout, so the checks on the front and
// back entries rely on the renderer listing its labels from low to high.
std::vector<Label> LabelsOf(const RAxisRendererList& renderer)
{
  std::vector<Label> out;
  for (const RAxisLabel* label : renderer.labels)
    out.push_back({Utf8(label->content.GetText()), label->position});
  return out;
}

// Extreme ranges must neither produce endless labels nor positions that are not finite. Whether a
// range counts as usable depends on its width too, not just on its ends.
TEST(RAxisRenderers, WideRangesGetWiderStepsAndRangesNotFiniteNoLabels)
{
  static constexpr double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  struct Case
  {
    const char* what;
    // A factory rather than a finished renderer, so each one is built inside the loop and
    // destroyed at the end of its own round.
    std::function<std::unique_ptr<RAxisRendererList>()> make;
    bool empty;
    // Null leaves the text unchecked, as for the range of 1e300, where only the count and the
    // positions matter.
    const char* first;  // text of the first label, when given
  };
  // Ends at -1e300 and 1e300 lie 2e300 apart, which a double still holds, so labels are expected.
  // Ends at -1e308 and 1e308 are finite, but their distance of 2e308 overflows to infinity, so
  // none are. The full integer range is 4294967295 wide, more than an int32_t can hold.
  const Case cases[] = {
      {"decibel values over two million", [] { return std::make_unique<RAxisRendererVolumedBValues>(-1e6, 1e6, 1, true); },
       false, "-1000000 dB"},
      {"decibel values over doubles", [] { return std::make_unique<RAxisRendererVolumedBValues>(-1e300, 1e300, 1, false); },
       false, nullptr},
      {"decibel values from NaN", [nan] { return std::make_unique<RAxisRendererVolumedBValues>(nan, 3, 1, true); }, true,
       nullptr},
      {"decibel values to infinity", [] { return std::make_unique<RAxisRendererVolumedBValues>(0, inf, 1, true); }, true,
       nullptr},
      {"frequencies from NaN", [nan] { return std::make_unique<RAxisRendererFrequencyLog>(nan, 3); }, true, nullptr},
      {"frequencies to infinity", [] { return std::make_unique<RAxisRendererFrequencyLog>(1, inf); }, true, nullptr},
      {"frequencies over doubles", [] { return std::make_unique<RAxisRendererFrequencyLog>(-1e308, 1e308); }, true,
       nullptr},
      {"all integers", [] { return std::make_unique<RAxisRendererIntegers>(INT32_MIN, INT32_MAX, 1); }, false,
       "-2147483648"},
      {"percents of a range of a million",
       [] { return std::make_unique<RAxisRendererPercents>(-100000000, 100000000, 20); }, false, "-100000000%"},
      {"decibels up to the largest integer", [] { return std::make_unique<RAxisRendererVolumedB>(INT32_MAX); }, false,
       "silence"},
  };
  for (const Case& c : cases)
  {
    const std::unique_ptr<RAxisRendererList> renderer = c.make();
    const std::vector<Label> labels = LabelsOf(*renderer);
    EXPECT_EQ(labels.empty(), c.empty) << c.what;
    EXPECT_LE(int32_t(labels.size()), RAxisRendererList::MaximumLabels) << c.what;
    for (const Label& label : labels)
      EXPECT_TRUE(std::isfinite(label.position)) << c.what << " " << label.text;
    // A failed EXPECT above does not end the test, so the list may still be empty here, and
    // front() on an empty vector is undefined.
    if (c.first && !labels.empty())
    {
      EXPECT_EQ(labels.front().text, c.first) << c.what;
    }
  }
  // The wider step is a round multiple of the given one: 200,000,000 % in steps of 20 go by 400,000.
  RAxisRendererPercents percents(-100000000, 100000000, 20);
  // Steps of 20 would need 10,000,001 labels. The widened step of 400,000 is 20,000 times the
  // given one and needs 501, the second at -100,000,000 + 400,000 = -99,600,000. The assertion
  // guards the index 1 below.
  ASSERT_GE(percents.labels.GetCount(), 2);
  EXPECT_EQ(Utf8(percents.labels[1]->content.GetText()), "-99600000%");
}

// Checks count, first three labels and last label of each renderer against positions worked out by
// hand; empty ranges must give no labels at all.
TEST(RAxisRenderers, BuildTheirLabelsForRanges)
{
  struct Case
  {
    const char* what;
    std::unique_ptr<RAxisRendererList> renderer;
    size_t count;
    // For the second and third entry a position of 0.0 means that it is not checked; for the first
    // it is a real expectation.
    Label firstLabels[3];
    Label last;
  };
  // The frequency renderer takes its range as base 10 logarithms. From 20 to 20000 is exactly
  // three decades, hence the division by 3.0 in the expected positions.
  const double log20 = std::log10(20.0), log20k = std::log10(20000.0);
  // On the volume scale a position is the square root of the amplitude relative to the top: -120
  // dB below 0 dB is an amplitude of 1e-6, so 0.001. Its 22 labels are "silence" and the 21 steps
  // of 6 from -120 to 0. The plain decibel values are linear instead: with a minimum of -59.6 the
  // first label is still -60, at -0.4 / 71.6, about -0.0056.
  Case cases[] = {
      {"dB to 0", std::make_unique<RAxisRendererVolumedB>(0), 22,
       {{"silence", 0.0}, {"-120 dB", 0.001}, {"-114 dB", std::sqrt(std::pow(10.0, -114 / 20.0))}}, {"0 dB", 1.0}},
      {"dB to 6", std::make_unique<RAxisRendererVolumedB>(6), 23,
       {{"silence", 0.0}, {"-120 dB", std::sqrt(1e-6 / std::pow(10.0, 0.3))}, {"-114 dB", 0.0}},
       {"6 dB", 1.0}},
      {"dB values with unit", std::make_unique<RAxisRendererVolumedBValues>(-60.4, 12.0, 6, true), 13,
       {{"-60 dB", (-60 + 60.4) / 72.4}, {"-54 dB", (-54 + 60.4) / 72.4}, {"-48 dB", (-48 + 60.4) / 72.4}},
       {"12 dB", 1.0}},
      {"dB values below the grid", std::make_unique<RAxisRendererVolumedBValues>(-59.6, 12.0, 6, false), 13,
       {{"-60", (-60 + 59.6) / 71.6}, {"-54", (-54 + 59.6) / 71.6}, {"-48", (-48 + 59.6) / 71.6}},
       {"12", 1.0}},
      {"dB values of an empty range", std::make_unique<RAxisRendererVolumedBValues>(3.0, 3.0, 6, true), 0, {}, {}},
      {"frequencies", std::make_unique<RAxisRendererFrequencyLog>(log20, log20k), 10,
       {{"20", 0.0}, {"50", (std::log10(50.0) - log20) / 3.0}, {"100", (2.0 - log20) / 3.0}}, {"20k", 1.0}},
      {"frequencies of an empty range", std::make_unique<RAxisRendererFrequencyLog>(2.0, 2.0), 0, {}, {}},
      {"percents", std::make_unique<RAxisRendererPercents>(0, 100, 25), 5,
       {{"0%", 0.0}, {"25%", 0.25}, {"50%", 0.5}}, {"100%", 1.0}},
      {"integers", std::make_unique<RAxisRendererIntegers>(-2, 2, 1), 5, {{"-2", 0.0}, {"-1", 0.25}, {"0", 0.5}},
       {"2", 1.0}},
      {"integers of an empty range", std::make_unique<RAxisRendererIntegers>(5, 5, 1), 0, {}, {}},
  };
  for (Case& c : cases)
  {
    const std::vector<Label> labels = LabelsOf(*c.renderer);
    // Must stop the test on a mismatch, because the checks below index the first three labels and
    // call back().
    ASSERT_EQ(labels.size(), c.count) << c.what;
    if (c.count == 0)
      continue;
    for (size_t i = 0; i < 3; ++i)
    {
      EXPECT_EQ(labels[i].text, c.firstLabels[i].text) << c.what << " " << i;
      // Skips the positions left at 0.0 after the first label, such as that of "-114 dB" on the 6
      // dB scale; their texts are still compared.
      if (c.firstLabels[i].position != 0.0 || i == 0)
      {
        EXPECT_NEAR(labels[i].position, c.firstLabels[i].position, 1e-9) << c.what << " " << i;
      }
    }
    EXPECT_EQ(labels.back().text, c.last.text) << c.what;
    EXPECT_NEAR(labels.back().position, c.last.position, 1e-12) << c.what;
  }
  // The 0 dB label of a 6 dB scale sits at about 0.707; a minimum below the grid lies below 0.
  RAxisRendererVolumedB six(6);
  // The last label is the 6 dB end, so the one before it is 0 dB. It lies 6 dB below the top: an
  // amplitude of about 0.501, whose root is about 0.708.
  EXPECT_NEAR(six.labels[six.labels.GetCount() - 2]->position, std::sqrt(std::pow(10.0, -6 / 20.0)), 1e-9);
  RAxisRendererVolumedBValues below(-59.6, 12.0, 6, false);
  EXPECT_LT(below.labels[0]->position, 0.0);
  // The sub-grid of the frequencies: 30 and 40 after 20, 60 to 90 after 50, none after 100.
  RAxisRendererFrequencyLog frequencies(log20, log20k);
  // The minor positions belong to the label they follow, and they are shares of the whole axis
  // like the label positions, not of the distance to the next label.
  EXPECT_EQ(frequencies.labels[0]->minorPositions.size(), 2u);
  EXPECT_NEAR(frequencies.labels[0]->minorPositions[0], (std::log10(30.0) - log20) / 3.0, 1e-12);
  EXPECT_EQ(frequencies.labels[1]->minorPositions.size(), 4u);
  EXPECT_EQ(frequencies.labels[2]->minorPositions.size(), 0u);
}

// Layouts depend on measured text sizes, so these tests need a drawer with the real font of the
// style. They inspect the computed rectangles and pixels, not any drawn output.
class RAxisLayouts : public RGraphWindowTest
{
protected:
  void SetUp() override
  {
    // The base set-up comes first because it puts the font into the style, and the window must
    // exist before the drawer is built on it.
    RGraphWindowTest::SetUp();
    MakeWindow();
    bitmap.Create(400, 100);
    drawer = std::make_unique<RDrawerUsingStyle<RDrawerToRBitmap, RControl, RStyle>>(window.get(), style);
    drawer->SetTarget(&bitmap);
  }
  // Lays the renderer out on a horizontal axis from 0 to right with default options and the whole
  // range visible, and returns the chosen texts in order. The rectangles are stored in the
  // renderer's own labels, so laying the same renderer out again can change what an earlier layout
  // left there.
  std::vector<std::string> Chosen(RAxisRendererList& renderer, int32_t right, RAxisLabels& out)
  {
    renderer.ComputeLabels(*drawer, {0, 0, right, 20}, RAxisRendererList::Horizontal, out, RAxisOptions(), 0.0, 1.0);
    std::vector<std::string> texts;
    for (RAxisLabel* label : out.chosen)
      texts.push_back(Utf8(label->content.GetText()));
    return texts;
  }
  // Declared before the drawer that targets it, so it is destroyed after the drawer.
  RBitmap bitmap;
  std::unique_ptr<RDrawerUsingStyle<RDrawerToRBitmap, RControl, RStyle>> drawer;
};

TEST_F(RAxisLayouts, NarrowAxesKeepTheEndsAndDropFromTheLowEnd)
{
  const double log20 = std::log10(20.0), log20k = std::log10(20000.0);
  RAxisRendererFrequencyLog frequencies(log20, log20k);
  RAxisLabels wide;
  const std::vector<std::string> all = Chosen(frequencies, 2000, wide);
  ASSERT_EQ(all.size(), 10u);
  // Nothing dropped: the sub-grid gives the grid lines.
  EXPECT_EQ(wide.gridLines.size(), 2u + 4u + 2u + 4u + 2u + 4u);
  // "20k" ends at the right end, "20" starts at the left one.
  EXPECT_EQ(frequencies.labels[9]->rectangle.x2, 2000);
  EXPECT_EQ(frequencies.labels[0]->rectangle.x1, 0);

  RAxisLabels narrow;
  const std::vector<std::string> few = Chosen(frequencies, 120, narrow);
  ASSERT_GE(few.size(), 2u);
  EXPECT_LT(few.size(), 10u);
  EXPECT_EQ(few.front(), "20");
  EXPECT_EQ(few.back(), "20k");
  // The dropped labels became grid lines, one each.
  EXPECT_EQ(narrow.gridLines.size(), 10u - few.size());
  // Chosen texts never overlap and keep the gap.
  for (int32_t i = 0; i + 1 < narrow.chosen.GetCount(); ++i)
    EXPECT_LE(narrow.chosen[i]->rectangle.x2 + 10, narrow.chosen[i + 1]->rectangle.x1);

  // A percent renderer drops labels but makes no grid of them.
  RAxisRendererPercents percents(0, 100, 5);
  RAxisLabels p;
  Chosen(percents, 100, p);
  EXPECT_TRUE(p.gridLines.empty());
  // Steps of 5 from 0 to 100 make 21 labels, so fewer chosen means that some were dropped.
  EXPECT_LT(p.chosen.GetCount(), 21);

  // A single label at 0 is centred on its pixel.
  RAxisRendererList single;
  single.AddLabel(0.0, RSharedContentData("x", 16));
  RAxisLabels one;
  Chosen(single, 100, one);
  ASSERT_EQ(one.chosen.GetCount(), 1);
  // Half of the text hangs over the left edge, whereas the first of several labels above was moved
  // inward to start at 0.
  EXPECT_LT(one.chosen[0]->rectangle.x1, 0);
}

// With centred ends a label without room is not moved inward but loses its text. It stays among
// the chosen labels, so readers must ask IsWritten before using its text or rectangle.
TEST_F(RAxisLayouts, CentredLayoutsCentreEveryWrittenLabelAndKeepTheLinesOfTheOthers)
{
  struct Case
  {
    const char* what;
    // Pixels beyond either end of the axis that a centred text may use. Without them "0%" and
    // "100%", centred on the ends, would stick out and go unwritten.
    int32_t roomBefore, roomAfter;
    double visibleStart, visibleEnd;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"room for the ends", 40, 40, 0.0, 1.0, {"0%", "20%", "40%", "60%", "80%", "100%"}},
      {"no room beside the axis", 0, 0, 0.0, 1.0, {"20%", "40%", "60%", "80%"}},
      {"zoomed into the middle", 10, 10, 0.25, 0.75, {"40%", "60%"}},
  };
  for (const Case& c : cases)
  {
    RAxisRendererPercents percents(0, 100, 20);
    RAxisOptions options;
    options.centredEnds = true;
    options.roomBefore = c.roomBefore;
    options.roomAfter = c.roomAfter;
    RAxisLabels out;
    percents.ComputeLabels(*drawer, {0, 0, 400, 20}, RAxisRendererList::Horizontal, out, options, c.visibleStart,
                           c.visibleEnd);
    // Every label keeps its line; only those that fit write their text, centred on it.
    ASSERT_EQ(out.chosen.GetCount(), 6) << c.what;
    std::vector<std::string> written;
    for (const RAxisLabel* label : out.chosen)
    {
      if (!RAxisLabels::IsWritten(*label))
        continue;
      written.push_back(Utf8(label->content.GetText()));
      // The box has whole pixel edges, so its centre can miss the label's place by a fraction.
      EXPECT_NEAR((label->rectangle.x1 + label->rectangle.x2) / 2.0, label->pixel, 1.0) << c.what;
      EXPECT_GE(label->rectangle.x1, -c.roomBefore - 10) << c.what;
      EXPECT_LE(label->rectangle.x2, 400 + c.roomAfter + 10) << c.what;
    }
    EXPECT_EQ(written, c.written) << c.what;
  }
}

TEST_F(RAxisLayouts, AnInwardFirstLabelStandsBesideItsPlaceAndTheOthersStayCentred)
{
  struct Case
  {
    const char* what;
    int32_t orientation;
    RRectangle rectangle;
  };
  // The axes start at 20 and 10 rather than 0, so a layout that left out the rectangle's origin
  // would be noticed.
  const Case cases[] = {{"horizontal", RAxisRendererList::Horizontal, {20, 0, 420, 20}},
                        {"vertical", RAxisRendererList::Vertical, {0, 10, 40, 210}}};
  for (const Case& c : cases)
  {
    const bool horizontal = c.orientation == RAxisRendererList::Horizontal;
    RAxisRendererPercents percents(0, 100, 50);
    RAxisOptions options;
    options.centredEnds = true;
    // Enough room on both sides that every label is written; what differs for the first one is
    // then due to firstInward alone.
    options.roomBefore = options.roomAfter = 40;
    options.firstInward = true;
    RAxisLabels out;
    percents.ComputeLabels(*drawer, c.rectangle, c.orientation, out, options, 0.0, 1.0);
    ASSERT_EQ(out.chosen.GetCount(), 3) << c.what;
    for (const RAxisLabel* label : out.chosen)
      ASSERT_TRUE(RAxisLabels::IsWritten(*label)) << c.what;
    // The first label's box starts within its border of its place and lies inside the axis.
    const RAxisLabel& first = *out.chosen[0];
    const RRectangle& box = first.rectangle;
    // Inward means to the right of the left end on a horizontal axis, but upwards from the bottom
    // end on a vertical one, so there the lower edge of the box is compared.
    if (horizontal)
    {
      EXPECT_GE(box.x1, first.pixel - 3) << c.what;
      EXPECT_LE(box.x1, first.pixel) << c.what;
    }
    else
    {
      EXPECT_LE(box.y2, first.pixel + 3) << c.what;
      EXPECT_GE(box.y2, first.pixel) << c.what;
    }
    for (int32_t i = 1; i < 3; ++i)
    {
      const RRectangle& r = out.chosen[i]->rectangle;
      const double centre = horizontal ? (r.x1 + r.x2) / 2.0 : (r.y1 + r.y2) / 2.0;
      EXPECT_NEAR(centre, out.chosen[i]->pixel, 2.0) << c.what << " " << i;
    }
  }
}

// The pixel is the bottom edge minus the position times the height: on 10 to 210 the values 0, 1
// and 2 fall on 210, 110 and 10.
TEST_F(RAxisLayouts, VerticalAxesCountFromTheBottom)
{
  RAxisRendererIntegers integers(0, 2, 1);
  RAxisLabels out;
  integers.ComputeLabels(*drawer, {0, 10, 30, 210}, RAxisRendererList::Vertical, out, RAxisOptions(), 0.0, 1.0);
  ASSERT_EQ(out.chosen.GetCount(), 3);
  EXPECT_DOUBLE_EQ(out.chosen[0]->pixel, 210.0);
  EXPECT_DOUBLE_EQ(out.chosen[1]->pixel, 110.0);
  EXPECT_DOUBLE_EQ(out.chosen[2]->pixel, 10.0);
  // The top label ends on the top edge, the bottom one starts on the bottom edge.
  EXPECT_EQ(out.chosen[2]->rectangle.y1, 10);
  EXPECT_EQ(out.chosen[0]->rectangle.y2, 210);
}

// Five labels have four intervals, so only strides of 1, 2 and 4 keep both ends with even spacing.
// They leave five, three and two labels, the three results expected below.
TEST_F(RAxisLayouts, EvenlySpacedLabelsThinEvenly)
{
  // The level axis of the alignment display: 0 .. -40 in steps of 10, labels 11 px high.
  RAxisRendererVolumedBValues levels(-40.0, 0.0, 10, false);
  struct Case
  {
    int32_t height;
    std::vector<std::string> shown;
  } cases[] = {
      {200, {"-40", "-30", "-20", "-10", "0"}},
      // Too low for all five: every second label, not a gap where one was dropped.
      {118, {"-40", "-20", "0"}},
      {100, {"-40", "-20", "0"}},
      {40, {"-40", "0"}},
  };
  for (const Case& c : cases)
  {
    RAxisLabels out;
    levels.ComputeLabels(*drawer, {0, 0, 30, c.height}, RAxisRendererList::Vertical, out, RAxisOptions(), 0.0, 1.0);
    std::vector<std::string> texts;
    for (RAxisLabel* label : out.chosen)
      texts.push_back(Utf8(label->content.GetText()));
    EXPECT_EQ(texts, c.shown) << c.height;
    // None touch: the gap of the options stays between neighbours.
    for (int32_t i = 0; i + 1 < out.chosen.GetCount(); ++i)
      EXPECT_GE(out.chosen[i]->rectangle.y1 - out.chosen[i + 1]->rectangle.y2, 10) << c.height;
  }
  // Percents over a narrow x axis: 0, 50, 100 rather than 0, 30, 50, 70, 100.
  RAxisRendererPercents percents(0, 100, 10);
  RAxisLabels p;
  const std::vector<std::string> shown = Chosen(percents, 150, p);
  // The first pair below sets the step, so at least a third label is needed for the loop to
  // compare anything.
  ASSERT_GE(shown.size(), 3u);
  for (size_t i = 1; i + 1 < shown.size(); ++i)
  {
    // std::stoi stops at the percent sign, so "50%" reads as 50.
    const int32_t step = std::stoi(shown[1]) - std::stoi(shown[0]);
    EXPECT_EQ(std::stoi(shown[i + 1]) - std::stoi(shown[i]), step) << shown[i];
  }
}

// A range across zero thins to strides that keep the zero label: -100, 0, 100 rather than
// -100, -60, -20, 20, 60, 100 where every second label does not fit.
TEST_F(RAxisLayouts, ThinnedLabelsAcrossZeroKeepZero)
{
  // Eleven labels with zero in the middle, at index 5. Strides of 1, 2, 5 and 10 keep both ends,
  // but of the thinning ones only 5 also lands on index 5, which gives -100, 0 and 100.
  RAxisRendererPercents percents(-100, 100, 20);
  for (const int32_t height : {120, 140, 160})
  {
    RAxisLabels out;
    percents.ComputeLabels(*drawer, {0, 0, 40, height}, RAxisRendererList::Vertical, out, RAxisOptions(), 0.0, 1.0);
    std::vector<std::string> texts;
    for (RAxisLabel* label : out.chosen)
      texts.push_back(Utf8(label->content.GetText()));
    // With all eleven labels shown nothing was thinned and zero is among them anyway, so only
    // shorter lists are searched.
    if (texts.size() < 11)
    {
      EXPECT_NE(std::find(texts.begin(), texts.end(), "0%"), texts.end()) << height;
    }
  }
}

}  // namespace
