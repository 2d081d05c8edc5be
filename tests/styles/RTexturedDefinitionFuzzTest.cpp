// Bounded random input for the textured definition reader: damaged element text must fail
// with an RException or read, and whatever was read must draw without reaching outside its
// bitmaps.

#include "graphics/drawer/RDrawerToRBitmap.h"
#include "graphics/drawer/RDrawerUsingStyle.h"
#include "tests/styles/TexturedTestSupport.h"
#include "support/SeededRandom.h"

namespace
{
using Def = TexturedDefinition;

uint32_t Next(uint32_t& state)
{
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// A few changes of the text: digits, quotes, brackets and names of other elements.
void Mutate(std::string& text, uint32_t& state)
{
  static const char* const pieces[] = {"9", "-", "\"", "<", "/>", "0", "99999999999", "None", "Pattern",
                                       " hcorner=\"", " vcorner=\"-", " minw=\"", "<image id=\"art\"/>", "e", "2147483647",
                                       " bordersize=\"-2147483647\" "};
  const size_t steps = 1 + Next(state) % 6;
  for (size_t s = 0; s < steps && !text.empty(); ++s)
  {
    const size_t at = Next(state) % (text.size() + 1);
    switch (Next(state) % 3)
    {
    case 0:
      text.insert(at, pieces[Next(state) % (sizeof pieces / sizeof *pieces)]);
      break;
    case 1:
      if (at < text.size())
        text.erase(at, 1 + Next(state) % 8);
      break;
    default:
      if (at < text.size())
        text[at] = "0123456789-\"<>/ "[Next(state) % 16];
      break;
    }
  }
}

void DrawEvery(const RTestTexturedStyle& style)
{
  RBitmap target(24, 18);
  target.Fill(RColor(0, 0, 0));
  RDrawerToRBitmap drawer(&target);
  const RTextured::Item* items[] = {&style.button.image,       &style.checkBox.image,  &style.tracker.selector,
                                    &style.horizontalScrollBar.locator, &style.tabSet.item, &style.splitterVertical,
                                    &style.window.captions[1].item};
  for (const RTextured::Item* item : items)
    for (uint8_t drawState : {0, 1, 3, 5, 13})
      for (const RRectangle& r : {RRectangle{0, 0, 23, 17}, RRectangle{2, 3, 9, 4}, RRectangle{-5, -5, 40, 30}})
      {
        try
        {
          item->Draw(drawer, r, drawState);
        }
        catch (const RException&)
        {
        }
      }
}

// Every control kind in every draw state with and without a caption, then the item-level
// pictures, through a drawer with the style.
void DrawControls(RTestTexturedStyle& style)
{
  RBitmap target(40, 30);
  target.Fill(RColor(0, 0, 0));
  RStatedTestControl control;
  control.width = 40;
  control.height = 30;
  RTexturedStyle::SetValueButtonFlag(control);
  control.tags.Add(RTagCacheBitmap, ROwnedPointer(new RBitmap(40, 30), ROwnedPointer::Owned));
  RControl* panel = new RControl(&control, RString("CaptionPanel"));
  panel->overlay = true;
  panel->contentRect = {0, 0, 20, 9};
  panel->styleClientRect = {0, 0, 35, 9};
  control.caption = RString("Title");
  for (int32_t kind = 0; kind < ControlTypeCount; ++kind)
    for (const RCaptionType caption : {CaptionNone, CaptionNormal})
      for (const uint8_t drawState : {0, 1, 3, 5, 13})
      {
        control.SetControlType(RControlType(kind));
        control.captionType = caption;
        control.drawState = drawState;
        RDrawerUsingStyle<RDrawerToRBitmap, RControl, RStyle> drawer(&control, &style);
        drawer.SetTarget(&target);
        try
        {
          style.DrawControl(&control, drawer);
          style.DrawItemSelection(&control, drawer, {1, 1, 30, 8}, 12, 1);
          style.DrawItemCheckBox(&control, drawer, 1, {1, 1, 8, 8});
          style.DrawTab(&control, drawer, {1, 1, 30, 8}, 1);
          style.DrawMenuBarItem(&control, drawer, {1, 1, 30, 8}, 1, 0);
          style.DrawSplitterBar(&control, drawer, {1, 1, 4, 28}, 2, 1);
          style.DrawTreeExpandBox(&control, drawer, {2, 2, 12, 12}, 7, 7, 0);
          style.DrawTreeLines(&control, drawer, 2, 20, 38, 20);
        }
        catch (const RException&)
        {
        }
      }
}

TEST(RTexturedDefinitionFuzz, DamagedElementsFailCleanlyAndDraw)
{
  const auto art = PatternTGA(7, 5, [](int32_t x, int32_t y) { return RColor(uint8_t(30 * x), uint8_t(40 * y), 9); });
  const uint32_t fuzzSeed = FuzzSeed(0);
  int32_t read = 0;
  for (uint32_t round = 0; round < 300; ++round)
  {
    uint32_t state = RoundSeed(fuzzSeed, round);
    TexturedDefinition d = Def::Complete();
    d.base.parts.push_back({"art", art, ""});
    d.Element("button") = "<button><image hcorner=\"2\" vcorner=\"2\" fill=\"Pattern\"><normal><image id=\"art\"/>"
                          "</normal><hl color=\"10203040\" cornersize=\"3\"><image id=\"art\" minw=\"30\"/></hl>"
                          "</image></button>";
    // Mostly one damaged element, sometimes none, so that reading often goes through.
    const size_t damaged = Next(state) % (d.elements.size() + 4);
    if (damaged < d.elements.size())
      Mutate(d.elements[damaged].second, state);
    RTestTexturedStyle style;
    if (ReadTextured(style, d).empty())
      ++read;
    DrawEvery(style);
    DrawControls(style);
  }
  EXPECT_GT(read, 0);
}
}  // namespace
