// Trees, splitters, zoomers and tab sets read from random XML elements and random saved
// state: only clear errors, and every control stays usable and within its ranges.

#include <cmath>
#include <string>

#include "controls/RControlsTestSupport.h"
#include "controls/panel/RSplitter.h"
#include "controls/scroll/RScrollBar.h"
#include "controls/scroll/RZoomer.h"
#include "controls/tab/RTabSet.h"
#include "controls/tree/RTreeControl.h"
#include "foundation/RException.h"
#include "support/SeededRandom.h"

namespace {

const char* const kNames[] = {"item", "item", "item", "selected", "firstvisible", "items", "x"};
const char* const kAttributes[] = {"id",      "text",       "open",    "check",  "selected", "enabled",
                                   "hascheckbox", "showroot", "itemchecks", "itemheight", "minvisiblerows",
                                   "columns", "rows",       "row0",    "columns1", "mmin",    "mmax",
                                   "pos",     "pagesize",   "position", "minpagesize", "vertical",
                                   "fitallbuttons", "size", "background"};
const char* const kTexts[] = {"0",    "1",   "-1",  "3",   "2147483647", "-2147483648", "1e308", "-1e308",
                              "nan",  "inf", "abc", "",    "A",          "a",           "B",     "0.5"};

template <size_t N>
const char* Pick(SeededRandom& random, const char* const (&list)[N])
{
  return list[random.Below(N)];
}

void Fill(SeededRandom& random, RXmlItem& element, int32_t depth)
{
  for (size_t i = random.Below(5); i > 0; --i)
    element.SetAttribute(RString::FromText(Pick(random, kAttributes)), RString::FromText(Pick(random, kTexts)));
  if (depth <= 0)
    return;
  for (size_t i = random.Below(4); i > 0; --i)
  {
    auto* child = new RXmlItem;
    child->name = RString::FromText(Pick(random, kNames));
    Fill(random, *child, depth - 1);
    element.AppendChild(child);
  }
}

class RStandardControlsXmlFuzz : public RControlsTest
{
};

TEST_F(RStandardControlsXmlFuzz, RandomElementsAndStatesLeaveUsableControls)
{
  const uint32_t fuzzSeed = FuzzSeed(20261227);
  Show();
  for (int32_t round = 0; round < 300; ++round)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    RControl* control = nullptr;
    const size_t kind = random.Below(4);
    switch (kind)
    {
    case 0: control = new RTreeControl(window.get(), "tree"); break;
    case 1: control = new RSplitter(window.get(), "splitter", false); break;
    case 2: control = new RZoomer(window.get(), "zoomer"); break;
    default: control = new RTabSet(window.get(), "tabs", false); break;
    }
    control->SetPosition(10, 10);
    control->SetSize(200, 100);
    RXmlItem element;
    element.name = RString("control");
    Fill(random, element, 4);
    try
    {
      control->LoadFromXml(element);
    }
    catch (const RException&)
    {
    }
    RXmlItem state;
    Fill(random, state, 5);
    try
    {
      control->LoadState(state);
    }
    catch (const RException&)
    {
    }
    control->Redraw();
    Pump();
    RXmlItem stored;
    control->StoreState(stored);
    if (auto* tree = dynamic_cast<RTreeControl*>(control))
    {
      if (!tree->HasFlag(RTreeControl::ShowRoot))
      {
        EXPECT_NE(tree->GetSelected(), tree->GetRoot()) << round;
      }
      if (RTreeControlItem* first = tree->GetFirstVisible())
      {
        EXPECT_GE(tree->GetRowOfItem(first), 0) << round;
      }
      for (int32_t key : {40, 34, 35, 33, 38, 36, 13, 32})
      {
        RSystemEvent press;
        press.type = RSystemEvent::KeyDown;
        press.keyCode = key;
        tree->ProcessEvent(&press);
      }
      if (!tree->HasFlag(RTreeControl::ShowRoot))
      {
        EXPECT_NE(tree->GetSelected(), tree->GetRoot()) << round;
      }
    }
    else if (auto* splitter = dynamic_cast<RSplitter*>(control))
    {
      for (int32_t c = 0; c < splitter->GetColumnCount(); ++c)
        EXPECT_TRUE(std::isfinite(splitter->GetColumn(c).size) && splitter->GetColumn(c).size >= 1) << round;
      for (int32_t r = 0; r < splitter->GetRowCount(); ++r)
        EXPECT_TRUE(std::isfinite(splitter->GetRow(r).size) && splitter->GetRow(r).size >= 1) << round;
    }
    else if (auto* zoomer = dynamic_cast<RZoomer*>(control))
    {
      if (const RScrollBar* bar = zoomer->GetScrollBar())
      {
        EXPECT_TRUE(bar->position >= 0 && bar->position <= RZoomer::Units) << round;
        EXPECT_TRUE(bar->pageSize >= 1 && bar->pageSize <= RZoomer::Units) << round;
      }
      zoomer->ZoomIn(false);
      zoomer->ZoomOutAt(0.5, false);
    }
    else if (auto* tabs = dynamic_cast<RTabSet*>(control))
    {
      EXPECT_TRUE(tabs->GetSelected() >= 0 && tabs->GetSelected() <= std::max(tabs->GetTabCount() - 1, 0)) << round;
    }
    delete control;
  }
}

}  // namespace
