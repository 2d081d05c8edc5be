#include <string>
#include <vector>

#include "RWindowTestSupport.h"
#include "foundation/RException.h"
#include "io/RXmlItem.h"
#include "support/RStringPrint.h"
#include "support/SeededRandom.h"
#include "windowing/control/RXmlInterfaceRegistry.h"

// Bounded random control elements: reading one throws nothing but the placement message,
// every enumeration lands inside its range, and the window built from it lays out and paints.
namespace
{
const char* const attributeNames[] = {
  "id", "visible", "controltype", "enabled", "tabstop", "font", "posx", "posy", "sizex", "sizey",
  "minclientsizex", "minclientsizey", "autodetectminimalsize", "overlaycontrol", "adaptsize", "plastic",
  "plasticadaptsize", "collapsable", "collapsed", "layoutratiox", "layoutratioy", "layoutborderx",
  "layoutbordery", "clientlayout", "layoutplacement", "layoutsaveratio", "caption", "captiontype", "showhelp",
  "help", "useparenthelp", "closeonescape", "movetoscreencenter", "autosavestate", "savewindowpos",
  "savewindowsize", "enablesavestate", "savesubcontrolstate", "PosX", "unknown", ""};

const char* const valueTexts[] = {
  "0", "1", "-1", "2", "3", "255", "256", "2147483647", "-2147483648", "4294967296", "99999999999999999999",
  "-", "", " 5", "5 ", "12abc", "abc", "button", "BUTTON", "panel", "menubar", "bold", "large4", "small",
  "normal", "large", "none", "center,center", "right,bottom", "Left,Top", "right, bottom", "xxx", "yyy",
  "\xC3\xA9", "<b>help</b>", "&", "\"", "control"};

class ElementMaker : public SeededRandom
{
public:
  using SeededRandom::SeededRandom;

  void Fill(RXmlItem& item, int32_t depth)
  {
    item.name = Below(8) == 0 ? "unknown" : "control";
    const size_t attributes = Below(9);
    for (size_t i = 0; i < attributes; ++i)
    {
      RString value = Value();
      if (BeyondReach(value))
      {
        if (withinReach)
          value = RString::FromText(std::to_string(Below(400)).c_str());
        else
          huge = true;
      }
      item.SetAttribute(RString::FromText(Pick(attributeNames)), value);
    }
    if (depth >= 3)
      return;
    const size_t children = Below(4);
    for (size_t i = 0; i < children; ++i)
    {
      auto* child = new RXmlItem;
      Fill(*child, depth + 1);
      item.AppendChild(child);
    }
  }

  // A number beyond a screen's reach was written.
  bool huge = false;
  // Numbers are written within a screen's reach only.
  bool withinReach = false;

private:
  static bool BeyondReach(const RString& value)
  {
    const int32_t number = int32_t(RString::ToInteger(value, 10));
    return number > 100000 || number < -100000;
  }
  template <size_t n>
  const char* Pick(const char* const (&list)[n])
  {
    return list[Below(n)];
  }
  RString Value()
  {
    if (Below(4) != 0)
      return RString::FromText(Pick(valueTexts));
    // A number of any size and sign, sometimes with a tail.
    std::string text = Below(2) ? "-" : "";
    text += Below(3) == 0 ? std::to_string(Next()) + std::to_string(Below(1000)) : std::to_string(Below(400));
    if (Below(3) == 0)
      text += Pick(valueTexts);
    return RString::FromText(text.c_str());
  }
};

void BuildControl(RControl* parent, RXmlItem& element, void*)
{
  auto* control = new RControl(parent, "");
  control->LoadFromXml(element);
}

void ExpectSound(const RControl& control)
{
  EXPECT_GE(int32_t(control.controlType), 0);
  EXPECT_LT(int32_t(control.controlType), ControlTypeCount);
  EXPECT_GE(control.font, 0);
  EXPECT_LT(control.font, StdFontCount);
  EXPECT_GE(int32_t(control.captionType), 0);
  EXPECT_LT(int32_t(control.captionType), CaptionTypeCount);
  EXPECT_LT(control.layoutPlacement, AlignmentCount);
  for (int32_t i = 0; i < control.GetChildCount(); ++i)
    ExpectSound(*control.GetChild(i));
}

class RControlXmlFuzz : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    RXmlInterfaceRegistry::Register("control", BuildControl);
  }
  void TearDown() override
  {
    RXmlInterfaceRegistry::Register("control", nullptr);
    RWindowSystemTest::TearDown();
  }
};
}  // namespace

TEST_F(RControlXmlFuzz, RandomElementsBuildSoundTrees)
{
  const uint32_t fuzzSeed = FuzzSeed(20261227u);
  int32_t thrown = 0;
  int32_t shown = 0;
  for (int32_t round = 0; round < 200; ++round)
  {
    ElementMaker random(RoundSeed(fuzzSeed, uint32_t(round)));
    RXmlItem element;
    random.huge = false;
    // Every other tree stays within a screen's reach, so that painting is reached for any seed.
    random.withinReach = round % 2 == 0;
    random.Fill(element, 0);
    EXPECT_FALSE(random.withinReach && random.huge) << round;
    RTestWindow window(10, 10, 320, 240);
    auto* root = new RControl(&window, "root");
    try
    {
      root->LoadFromXml(element);
    }
    catch (const RException& e)
    {
      ++thrown;
      EXPECT_EQ(Utf8(e.GetMessage()).rfind("Invalid RAlignment identifier to parse (", 0), 0u) << round;
    }
    ExpectSound(*root);
    // Each painted control caches a bitmap of its size: trees beyond a screen's reach are read
    // and checked, not painted, so the test's memory stays small.
    if (random.huge)
      continue;
    try
    {
      window.ShowWindow();
      window.RepaintNow();
      Pump();
    }
    catch (const RException& e)
    {
      // A plain control has no plastic size to measure.
      EXPECT_EQ(Utf8(e.GetMessage()), "Service \"compute plastic control size\" is not implemented.") << round;
    }
    window.HideWindow();
    ++shown;
  }
  // Both outcomes were reached, and every tree within a screen's reach was painted.
  EXPECT_GT(thrown, 0);
  EXPECT_LT(thrown, 200);
  EXPECT_GE(shown, 100);
}
