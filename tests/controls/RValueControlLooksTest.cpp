// The value controls as a user sees them: drawn by the generated textured styles in a
// window, in their states, written as pictures into the build folder.

#include <algorithm>
#include <filesystem>

#include "ValueControlTestSupport.h"
#include "styles/ScaledStyleSupport.h"
#include "styles/textured/RTexturedStyle.h"
#include "controls/button/RProgressBar.h"
#include "controls/panel/RSelector.h"
#include "controls/value/RKnob.h"
#include "controls/value/RSwitcher.h"
#include "controls/value/RTracker.h"
#include "controls/value/RValueButton.h"
#include "foundation/RStringList.h"
#include "values/RValueList.h"

namespace {

using Driver = RWin32TestDriver;
using TextList = RValueList<RString, const RStringList&, int>;

class RLoadedTexturedStyle : public RTexturedStyle
{
public:
  void SetStylesFolder(const RString& folder) { stylesFolder = folder; }
};

// A generated style at a scale.
struct LooksCase
{
  const char* style;
  double scale;
  const char* name;
};

class RValueControlLooks : public RWindowSystemTest, public ::testing::WithParamInterface<LooksCase>
{
protected:
  void SetUp() override
  {
    textured = new RLoadedTexturedStyle;
    ASSERT_EQ(Narrow(LoadStyleAtScale(*textured, GetParam().style, GetParam().scale)), "");
    StartWindows(textured, nullptr);
    RWin32TestDriver::SetVirtualClock(1000);
    window = std::make_unique<RTestWindow>(100, 100, 420, 370);
  }
  void TearDown() override
  {
    window.reset();
    RWindowSystemTest::TearDown();
  }
  int32_t S(int32_t size) const { return int32_t(size * GetParam().scale); }
  // Places the control at the scaled position and size.
  template <class C>
  C* At(C* control, int32_t x, int32_t y, int32_t w, int32_t h)
  {
    control->SetPosition(S(x), S(y));
    control->SetSize(S(w), S(h));
    return control;
  }
  std::string Picture(const char* what) const { return std::string(what) + "-" + GetParam().name + ".png"; }

  RLoadedTexturedStyle* textured = nullptr;
  std::unique_ptr<RTestWindow> window;
  RStringList modes;
};

TEST_P(RValueControlLooks, EveryKindIsDrawnAtItsValue)
{
  for (const char* t : {"Low", "Mid", "High"})
    modes.Add(RString(t));
  RLoggingValue gain, pan, width, amount;
  gain.Set01(0.7);
  pan.Set01(0.3);
  width.Set01(0.55);
  amount.Set01(0.7);
  RValueInt low(RBinding<int>(20), 0, 100), high(RBinding<int>(80), 0, 100);
  auto* knob = At(new RKnob(window.get(), "knob", &gain, false), 20, 40, 130, 48);
  knob->SetCaption(RSharedContentData(RString("Gain"), 0));
  At(new RRotator(window.get(), "rotator", &pan, false), 170, 40, 48, 48);
  auto* tracker = At(new RTracker(window.get(), "tracker", &amount, false), 20, 100, 260, 24);
  At(new RTracker(window.get(), "interval", &low, false, &high, false), 20, 134, 260, 24);
  At(new RValueButton(window.get(), "button", &width, false), 20, 168, 160, 24);
  At(new RSwitcher(window.get(), "switcher", new TextList(RBinding<int>(1), modes, 3), true), 20, 202, 160, 26);
  At(new RSelector(window.get(), "selector", new TextList(RBinding<int>(2), modes, 3), true), 20, 238, 240, 26);
  // The progress bar at the styles' default height.
  auto* progress = At(new RProgressBar(window.get(), "progress", 0, 100), 20, 276, 240, 12);
  progress->SetPosition(40);
  window->ShowWindow();
  Pump();
  tracker->SetFocus();
  // The knob held by the mouse.
  Driver::PressButton(Driver::Left, 100 + knob->windowX + S(20), 100 + knob->windowY + S(20));
  Pump();
  const std::string name = Picture("value-controls");
  SaveWindowPicture(window->Handle(), name.c_str());
  EXPECT_TRUE(std::filesystem::exists(name));
  Driver::ReleaseButton(Driver::Left, 100 + knob->windowX + S(20), 100 + knob->windowY + S(20));
  Pump();

  // The tracker's picture follows its value.
  const RWin32TestDriver::Image before = RWin32TestDriver::ReadWindow(window->Handle());
  amount.Set01(0.9);
  tracker->Invalidate();
  Pump();
  const RWin32TestDriver::Image after = RWin32TestDriver::ReadWindow(window->Handle());
  int32_t changed = 0;
  for (int32_t y = tracker->windowY; y < tracker->windowY + tracker->height; ++y)
    for (int32_t x = tracker->windowX; x < tracker->windowX + tracker->width; ++x)
      changed += before.At(x, y) != after.At(x, y);
  EXPECT_GT(changed, 20);
}

// A single-value tracker at 0.5 shows its selector from the track's start to the middle: on
// the centre row, the columns between the start and the value change from the picture at 0,
// and none after the value does.
TEST_P(RValueControlLooks, ASingleValueFillsItsTrackFromTheStart)
{
  RValueDouble amount(RBinding<double>(0.0), 0.0, 1.0);
  auto* tracker = At(new RTracker(window.get(), "tracker", &amount, false), 20, 100, 260, 24);
  window->ShowWindow();
  Pump();
  const RWin32TestDriver::Image empty = RWin32TestDriver::ReadWindow(window->Handle());
  amount.Set01(0.5);
  tracker->Invalidate();
  Pump();
  const RWin32TestDriver::Image half = RWin32TestDriver::ReadWindow(window->Handle());
  const RRectangle button = textured->GetTrackerValueButtonRectangle(tracker);
  const int32_t end = button.x2 >= button.x1 ? button.x1 - 1 : tracker->width - 1;
  const int32_t b = textured->tracker.borderSize;
  const int32_t value = int32_t(0.5 * double(end - 2 * b)) + b;
  const int32_t y = tracker->windowY + tracker->height / 2;
  int32_t filled = 0;
  for (int32_t x = b + 1; x <= value; ++x)
    filled += empty.At(tracker->windowX + x, y) != half.At(tracker->windowX + x, y);
  EXPECT_GE(filled, (value - b) * 9 / 10) << "of " << value - b;
  for (int32_t x = value + 1; x <= end; ++x)
    EXPECT_EQ(empty.At(tracker->windowX + x, y), half.At(tracker->windowX + x, y)) << x;
}

// Channels within a few steps of each other: the field's faint shading still counts as field.
bool NearColour(uint32_t a, uint32_t b)
{
  for (int32_t shift : {0, 8, 16})
    if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > 24)
      return false;
  return true;
}

// A knob at its minimal size with a long caption writes the caption and the value inside its
// value box: every pixel the texts change lies inside the box's field, whose extent is read
// from the picture without texts (the run of the field's colour through the box's centre).
TEST_P(RValueControlLooks, AKnobWritesItsCaptionAndValueInsideItsBox)
{
  RValueDouble amount(RBinding<double>(0.0), 0.0, 1.0);
  auto* knob = new RKnob(window.get(), "knob", &amount, false);
  knob->SetCaption(RSharedContentData(RString("Fundamental minimum"), 0));
  knob->SetPosition(S(20), S(40));
  knob->ComputeMinimalSize();
  knob->SetSize(knob->minWidth, knob->minHeight);
  window->ShowWindow();
  // Both pictures with the focus on the knob.
  knob->SetFocus();
  Pump();
  const RWin32TestDriver::Image texts = RWin32TestDriver::ReadWindow(window->Handle());
  const int32_t x0 = knob->windowX, y0 = knob->windowY, w = knob->width, h = knob->height;
  delete knob;
  auto* bare = new RKnob(window.get(), "bare", nullptr, false);
  bare->SetPosition(S(20), S(40));
  bare->SetSize(w, h);
  bare->SetFocus();
  window->Redraw();
  Pump();
  const RWin32TestDriver::Image plain = RWin32TestDriver::ReadWindow(window->Handle());
  // The field: the colour a few pixels left of the knob's right end on its middle row.
  const int32_t cx = x0 + w - 1 - S(12), cy = y0 + h / 2;
  const uint32_t field = plain.At(cx, cy);
  int32_t left = cx, right = cx, top = cy, bottom = cy;
  while (left > x0 && NearColour(plain.At(left - 1, cy), field))
    --left;
  while (right < x0 + w - 1 && NearColour(plain.At(right + 1, cy), field))
    ++right;
  const int32_t mx = (left + right) / 2;
  while (top > y0 && NearColour(plain.At(mx, top - 1), field))
    --top;
  while (bottom < y0 + h - 1 && NearColour(plain.At(mx, bottom + 1), field))
    ++bottom;
  int32_t changed = 0, outside = 0;
  for (int32_t y = y0; y < y0 + h; ++y)
    for (int32_t x = x0; x < x0 + w; ++x)
      if (texts.At(x, y) != plain.At(x, y))
      {
        ++changed;
        if (x < left || x > right || y < top || y > bottom)
        {
          if (outside++ < 5)
            ADD_FAILURE() << "text at " << x - x0 << "," << y - y0 << " outside the field " << left - x0 << ","
                          << top - y0 << " to " << right - x0 << "," << bottom - y0;
        }
      }
  EXPECT_GT(changed, 50);
  EXPECT_EQ(outside, 0);
  SaveWindowPicture(window->Handle(), Picture("value-knob-box").c_str());
}

// A value button's bar shows the value that its text shows. A value moved from outside (host
// automation) is drawn, bar and text together, once the control is invalidated; a repaint for
// another reason in between draws the bar where the text still says it is.
TEST_P(RValueControlLooks, AValueButtonsBarShowsTheValueOfItsText)
{
  RValueDouble width(RBinding<double>(0.25), 0.0, 1.0);
  auto* button = At(new RValueButton(window.get(), "button", &width, false), 20, 168, 160, 24);
  window->ShowWindow();
  Pump();
  const RWin32TestDriver::Image shown = RWin32TestDriver::ReadWindow(window->Handle());
  const std::string before = Narrow(button->GetContent().GetText());

  width.Set01(0.75);
  button->RControl::Invalidate();
  Pump();
  const RWin32TestDriver::Image repainted = RWin32TestDriver::ReadWindow(window->Handle());
  EXPECT_EQ(Narrow(button->GetContent().GetText()), before);
  int32_t moved = 0;
  for (int32_t y = button->windowY; y < button->windowY + button->height; ++y)
    for (int32_t x = button->windowX; x < button->windowX + button->width; ++x)
      moved += shown.At(x, y) != repainted.At(x, y);
  EXPECT_EQ(moved, 0) << "the bar moved without its text";

  button->Invalidate();
  Pump();
  const std::string name = Picture("value-button-bar");
  SaveWindowPicture(window->Handle(), name.c_str());
  const RWin32TestDriver::Image updated = RWin32TestDriver::ReadWindow(window->Handle());
  EXPECT_NE(Narrow(button->GetContent().GetText()), before);
  // Along the client area's top row the bar now reaches three quarters of the way.
  const RRectangle client = button->clientRect;
  const int32_t y = button->windowY + client.y1 + 1;
  const int32_t span = client.x2 - client.x1;
  int32_t filled = 0, beyond = 0;
  for (int32_t x = client.x1 + span * 3 / 10; x <= client.x1 + span * 7 / 10; ++x)
    filled += repainted.At(button->windowX + x, y) != updated.At(button->windowX + x, y);
  for (int32_t x = client.x1 + span * 8 / 10; x < client.x2; ++x)
    beyond += repainted.At(button->windowX + x, y) != updated.At(button->windowX + x, y);
  EXPECT_GE(filled, span * 4 / 10 * 9 / 10) << "of " << span * 4 / 10;
  EXPECT_EQ(beyond, 0);
}

INSTANTIATE_TEST_SUITE_P(Styles, RValueControlLooks,
                         ::testing::Values(LooksCase{"Default", 1.0, "Default"},
                                           LooksCase{"Silver (standard sliders)", 1.0, "Silver"},
                                           LooksCase{"Default", 1.5, "Default-150"},
                                           LooksCase{"Silver (standard sliders)", 1.5, "Silver-150"}),
                         [](const ::testing::TestParamInfo<LooksCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
