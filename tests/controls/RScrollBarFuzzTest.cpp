// Bounded random numbers from XML and saved state: a scroll bar and a scroller that read them
// keep their invariants, paint, and take mouse, wheel and keys without overflow.

#include <string>

#include "controls/ControlTestSupport.h"
#include "controls/scroll/RContainer.h"
#include "controls/scroll/RScrollBar.h"
#include "controls/scroll/RScroller.h"
#include "io/RXmlItem.h"
#include "support/SeededRandom.h"

namespace {

using Driver = RWin32TestDriver;

// Kept as text, since the attributes are parsed from text: ordinary numbers, both int32 limits,
// numbers beyond them, and texts that are no number or only begin with one.
const char* const Numbers[] = {"0",   "1",          "-1",          "10",  "99",          "100", "2147483647",
                               "-2147483648", "99999999999", "-99999999999", "abc", "", "7x", "-0", "65536"};

// The rules a bar keeps once its range is clamped. For 0..99 with a page of 10 the last position
// is 90 and the bar is enabled; for 0..9 with the same page 0 + 10 exceeds 9, so it is disabled.
void ExpectSound(const RScrollBar& bar, const std::string& what)
{
  // In 64 bits, because the full int32 range holds 4294967296 positions. The count is zero or less
  // when the maximum lies below the minimum; the page must then be 0 and the position the minimum.
  const int64_t count = int64_t(bar.maximum) - bar.minimum + 1;
  EXPECT_GE(bar.pageSize, 0) << what;
  EXPECT_LE(bar.pageSize, std::max<int64_t>(count, 0)) << what;
  EXPECT_GE(bar.position, bar.minimum) << what;
  EXPECT_LE(int64_t(bar.position), std::max<int64_t>(bar.minimum, int64_t(bar.maximum) - bar.pageSize + 1)) << what;
  EXPECT_EQ(bar.enabled, int64_t(bar.minimum) + bar.pageSize <= bar.maximum) << what;
}

class RScrollBarFuzz : public RControlWindowTest
{
};

TEST_F(RScrollBarFuzz, HostileNumbersKeepTheBarSound)
{
  MakeWindow();
  auto* bar = new RScrollBar(window.get(), "bar", 1, 0, 100, 0, 10, 1);
  bar->SetPosition(10, 10);
  bar->SetSize(200, 16);
  bar->tabStop = true;
  auto* scroller = new RScroller(window.get(), "scroller", 3, ControlTypeControl);
  scroller->SetPosition(10, 40);
  scroller->SetSize(150, 120);
  Show();
  bar->SetFocus();
  const uint32_t fuzzSeed = FuzzSeed(20261227u);
  const char* const names[] = {"mmin", "mmax", "pos", "pagesize"};
  const char* const xmlNames[] = {"mmin", "mmax", "position", "pagesize", "increase", "vertical"};
  Driver::SetVirtualClock(0);
  for (int32_t round = 0; round < 200; ++round)
  {
    // Each round has its own seed, made from the run's seed and the round number, so its numbers
    // do not depend on how many the rounds before it drew.
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    RXmlItem state;
    std::string what;
    // One name in four is left out on average, so the load also meets incomplete states.
    for (const char* name : names)
      if (random.Below(4) != 0)
      {
        const char* value = Numbers[random.Below(std::size(Numbers))];
        state.SetAttribute(RString(name), RString(value));
        what += std::string(name) + "=" + value + " ";
      }
    bar->LoadState(state);
    ExpectSound(*bar, what);
    scroller->GetVerticalBar()->LoadState(state);
    scroller->Invalidate();

    // XML stores as given; the next range set clamps again.
    RXmlItem xml;
    for (const char* name : xmlNames)
      if (random.Below(3) == 0)
        xml.SetAttribute(RString(name), RString(Numbers[random.Below(std::size(Numbers))]));
    bar->LoadFromXml(xml);
    bar->SetSize(200, 16);
    Pump();

    const int32_t along = int32_t(random.Below(200));
    const RPoint2D at{WindowX + bar->windowX + along, WindowY + bar->windowY + 8};
    // Moves the virtual clock on by a second, to keep the presses of successive rounds from
    // counting as double clicks.
    Driver::AdvanceClock(1000);
    Driver::PressButton(Driver::Left, at.x, at.y);
    Driver::MoveMouse(at.x + int32_t(random.Below(300)) - 150, at.y);
    Driver::ReleaseButton(Driver::Left, at.x, at.y);
    Driver::Wheel(int32_t(random.Below(2000)) - 1000, at.x, at.y);
    // Key codes 33 to 40: Page Up, Page Down, End, Home and the four arrows.
    Driver::KeyDown(int32_t(33 + random.Below(8)));
    Pump();
    // Passes the bar its own numbers, which clamps whatever the XML left before the rules are
    // checked again.
    bar->SetRange(bar->minimum, bar->maximum, bar->position, bar->pageSize, false);
    ExpectSound(*bar, what);
  }
  Driver::UseRealClock();
}

}  // namespace
