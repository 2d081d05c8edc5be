// Bounded random interface descriptions of the graph layer's elements, inside layouts and
// beside other controls: building one throws nothing but RException, and the window built
// from it lays out, paints, takes a click and a wheel turn and closes; a modal window the
// click opens is closed as a user would.

#include <string>

#include "dialogs/xml/RXmlInterfaceLoader.h"
#include "foundation/RException.h"
#include "graphs/RGraphXmlElements.h"
#include "io/RXmlItem.h"
#include "platform/win32/RWin32TestDriver.h"
#include "support/SeededRandom.h"
#include "windowing/RWindowTestSupport.h"

namespace
{
// Feeds random element trees to the interface loader and then uses whatever window comes out. Fill
// draws names, attributes and values from the tables below and nests them. Each round then gets
// its own seed, tree and window, so its input does not depend on how much randomness earlier
// rounds used.
const char* const Elements[] = {"coloreditor", "grapheditor", "vector2deditor", "signalgeneratoreditor",
                                "GraphEditor", "left", "top", "grid", "panel", "control"};
const char* const Attributes[] = {"id", "posx", "posy", "sizex", "sizey", "layoutratiox", "layoutratioy",
                                  "clientlayout", "visible", "enabled", "value", "type", "rows", "columns",
                                  "caption", "minclientsizex", "minclientsizey"};
// Drawn without regard to the attribute, so a size may get a word. Included are both ends of the
// 32-bit integer range, a number beyond it and doubles close to overflow.
const char* const Values[] = {"0", "1", "-1", "5", "40", "300", "2147483647", "-2147483648", "99999999999", "",
                              "abc", "nan", "inf", "-inf", "1e308", "-1e308", "4e-320", "0.5,0.5", "1e308,1e308",
                              "nan;inf", "-1,-1", ",", ";", "saw", "Sine 4-ROOT", "SQUARE", "00FF00FF", "zzz"};

void Fill(SeededRandom& random, RXmlItem& item, int32_t depth)
{
  const size_t attributes = random.Below(6);
  for (size_t i = 0; i < attributes; ++i)
    item.SetAttribute(RString::FromText(Attributes[random.Below(std::size(Attributes))]),
                      RString::FromText(Values[random.Below(std::size(Values))]));
  // The window is depth 0, so elements at depth 3 get attributes but no children. With at most
  // three children each, that bounds a tree to 3 + 9 + 27 = 39 elements.
  if (depth >= 3)
    return;
  const size_t children = random.Below(4);
  for (size_t i = 0; i < children; ++i)
  {
    auto* child = new RXmlItem;
    child->name = RString::FromText(Elements[random.Below(std::size(Elements))]);
    Fill(random, *child, depth + 1);
    item.AppendChild(child);
  }
}

using RGraphXmlElementsFuzz = RWindowSystemTest;

TEST_F(RGraphXmlElementsFuzz, RandomDescriptionsBuildWorkingWindowsOrReport)
{
  RegisterGraphXmlElements();
  const uint32_t fuzzSeed = FuzzSeed(20261227u);
  for (int32_t round = 0; round < 60; ++round)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    RXmlItem description;
    description.name = "window";
    Fill(random, description, 0);
    RTestWindow shown(10, 10, 320, 240);
    try
    {
      // A throw here does not end the round: the window is still shown and clicked with whatever
      // it holds by then.
      RXmlInterfaceLoader::CreateChildren(&shown, description, nullptr);
    }
    catch (const RException& e)
    {
      EXPECT_FALSE(e.GetMessage().IsEmpty()) << round;
    }
    // Outside the try block, so it lasts through the final Pump and is destroyed before the window
    // it points to.
    const RModalCloser closer(&shown);
    try
    {
      shown.ShowWindow();
      shown.RepaintNow();
      Pump();
      // The offset of 10 matches the window's position: x runs from 10 to 329, y from 10 to 249.
      const int32_t x = 10 + int32_t(random.Below(320)), y = 10 + int32_t(random.Below(240));
      RWin32TestDriver::Click(RWin32TestDriver::Left, x, y);
      RWin32TestDriver::Wheel(random.Below(2) ? 120 : -120, x, y);
      Pump();
    }
    catch (const RException& e)
    {
      EXPECT_FALSE(e.GetMessage().IsEmpty()) << round;
    }
    shown.HideWindow();
    Pump();
  }
}
}  // namespace
