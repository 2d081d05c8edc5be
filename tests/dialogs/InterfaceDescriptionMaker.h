/*
 * Draws element names, attributes and values from fixed lists into a tree of RXmlItem, which the
 * fixture loads into a real window. The loader may refuse a description with an RException that
 * carries a message, and the window is shown and painted either way. Randomness comes from the
 * seeded generator alone, so the order of the draws and the contents of the lists decide what a
 * seed produces.
 */
#pragma once
// Bounded random descriptions of windows, and a test window that builds, lays out, paints and
// closes them.

#include <gtest/gtest.h>

#include <string>

#include "controls/RControlsTestSupport.h"
#include "dialogs/xml/RXmlInterfaceLoader.h"
#include "foundation/RException.h"
#include "io/RXmlItem.h"
#include "support/SeededRandom.h"
#include "windowing/control/RPanel.h"

inline const char* const elementNames[] = {
  "grid", "top", "left", "right", "bottom", "corner", "vertical", "horizontal", "overlay", "occupyborder",
  "control", "panel", "container", "static", "multilinestatic", "button", "repeaterbutton", "checkbox",
  "comboedit", "edit", "multilineedit", "listbox", "treecontrol", "menubar", "progressbar", "scrollbar",
  "tracker", "rotator", "knob", "splitter", "tabset", "zoomer", "switcher", "directorytree", "colorselectbutton", "filelistbox",
  "fileselector",
  "value", "maxvalue", "items", "item", "GRID", "Button", "unknown"};

inline const char* const attributeNames[] = {
  "id", "visible", "controltype", "enabled", "font", "posx", "posy", "sizex", "sizey", "minclientsizex",
  "minclientsizey", "plastic", "layoutratiox", "layoutratioy", "layoutborderx", "clientlayout",
  "layoutplacement", "caption", "columns", "rows", "verticalfill", "columnspancount", "hspan", "vspan",
  "space", "target", "x1", "y1", "x2", "y2", "type", "default", "min", "max", "text", "selected",
  "multiselect", "itemheight", "columncount", "check", "minimum", "maximum", "position", "pagesize"};

inline const char* const valueTexts[] = {
  "0", "1", "-1", "2", "3", "5", "32", "33", "100", "2147483647", "-2147483648", "99999999999", "", "abc",
  "left", "top", "right", "bottom", "middle", "int", "int32", "frequency", "volume", "stdicon", "double",
  "timems", "nothing", "button", "panel", "bold", "center,center", "1e308", "-1e308", "nan", "0.5"};

// Positions and sizes: the extremes, and moderate ones, since a window tens of thousands of
// pixels across takes long to paint.
inline const char* const geometryTexts[] = {"0", "1", "-1", "5", "40", "-40", "300", "2000", "-100000", "-2147483648", "2147483647", "", "abc"};

// Matches on the start of the name: "layoutborderx" takes a geometry text and "layoutratiox" does
// not, while "position" also counts, through "pos".
inline bool IsGeometry(const char* name)
{
  const std::string text = name;
  return text.rfind("pos", 0) == 0 || text.rfind("size", 0) == 0 || text.rfind("minclientsize", 0) == 0 ||
         text.rfind("layoutborder", 0) == 0;
}

class DescriptionMaker : public SeededRandom
{
public:
  using SeededRandom::SeededRandom;

  // Depth bounds the tree: the root is filled at depth 0 and items at depth 3 get attributes but
  // no children. With at most 4 children each, that is no more than 4 + 16 + 64 = 84 items below
  // the root.
  void Fill(RXmlItem& item, int32_t depth)
  {
    const size_t attributes = Below(6);
    for (size_t i = 0; i < attributes; ++i)
    {
      const char* name = Pick(attributeNames);
      item.SetAttribute(RString::FromText(name), RString::FromText(IsGeometry(name) ? Pick(geometryTexts)
                                                                                    : Pick(valueTexts)));
    }
    if (depth >= 3)
      return;
    const size_t children = Below(5);
    for (size_t i = 0; i < children; ++i)
    {
      auto* child = new RXmlItem;
      child->name = RString::FromText(Pick(elementNames));
      Fill(*child, depth + 1);
      item.AppendChild(child);
    }
  }

private:
  // The length is deduced from the array, so a list can grow without a count to update, though
  // this changes what existing seeds draw.
  template <size_t n>
  const char* Pick(const char* const (&list)[n])
  {
    return list[Below(n)];
  }
};

class RInterfaceDescriptionTest : public RControlsTest
{
protected:
  // Whole runs: one generator for all rounds, or each round's own from the seed and the round.
  enum class Seeding
  {
    // A round's description depends on every draw made in the rounds before it.
    WholeRun,
    // A round can be rebuilt from the seed and its number alone, without running the earlier ones.
    PerRound
  };

  void BuildRandomWindows(uint32_t seed, Seeding seeding, int32_t rounds = 80)
  {
    SCOPED_TRACE(seed);
    DescriptionMaker random(seed);
    int32_t built = 0;
    for (int32_t round = 0; round < rounds; ++round)
    {
      if (seeding == Seeding::PerRound)
        random = DescriptionMaker(RoundSeed(seed, uint32_t(round)));
      RXmlItem description;
      description.name = "window";
      random.Fill(description, 0);
      RTestWindow shown(10, 10, 320, 240);
      auto* root = new RPanel(&shown, "root", true);
      shown.SetClientControl(root);
      bool failed = false;
      try
      {
        RXmlInterfaceLoader::CreateChildren(root, description, nullptr);
      }
      catch (const RException& e)
      {
        failed = true;
        EXPECT_FALSE(e.GetMessage().IsEmpty()) << round;
      }
      // Runs after a refusal too, so whatever the loader had built by then must also survive
      // layout and painting. An exception here needs a message but does not lower the count.
      try
      {
        shown.ShowWindow();
        shown.RepaintNow();
        Pump();
      }
      catch (const RException& e)
      {
        EXPECT_FALSE(e.GetMessage().IsEmpty()) << round;
      }
      shown.HideWindow();
      // With the default 80 rounds the check below compares with 80 * 3 / 16 = 15, so at least 16
      // must load without a refusal.
      built += failed ? 0 : 1;
    }
    // Most random descriptions are buildable; the run is not all refusals.
    EXPECT_GT(built, rounds * 3 / 16);
  }
};
