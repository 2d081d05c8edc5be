/*
 * Damages a well-formed state text in 300 rounds, each with a generator seeded for that round, and
 * has a window load it from its own state file. If the window left its starting place, its bounds
 * are checked. It is then shown and hidden, and a second window, which uses the same file, must
 * load with the answer 0.
 */
#include <fstream>
#include <string>

#include "io/RXmlItem.h"
#include "support/RStringPrint.h"
#include "support/SeededRandom.h"
#include "RWindowTestSupport.h"

// Bounded random state files: reading one never throws, and whatever it restores keeps the
// window inside the work area with a real size; the window then saves and reads back cleanly.
namespace
{
class StateMutator : public SeededRandom
{
public:
  using SeededRandom::SeededRandom;

  // Applies a few random edits in a row. The result may be empty, so every edit has to cope with
  // empty text.
  std::string Mutate(std::string text)
  {
    static const char* pieces[] = {"<", ">", "\"", "/>", "</", "=", "-", "2147483647", "-2147483648",
                                   "99999999999", "0", "abc", " windowposx=\"", " maximized=\"1\"",
                                   " collapsed=\"", "<panel>", "</panel>", "<inner/>", "&#0;", "\xC3"};
    const size_t steps = 1 + Below(5);
    for (size_t s = 0; s < steps; ++s)
    {
      // The end of the text is a valid position too; one further and insert or erase would throw.
      const size_t at = Below(text.size() + 1);
      switch (Below(5))
      {
      case 0:
        // Guards the remainder against a size of 0. It also wraps the end position: 10 in a text
        // of 10 becomes 0.
        if (!text.empty())
          text[at % text.size()] = static_cast<char>(Next());
        break;
      case 1:
        text.insert(at, pieces[Below(sizeof pieces / sizeof pieces[0])]);
        break;
      case 2:
        text.erase(at, Below(12));
        break;
      case 3:
        text.insert(at, text.substr(Below(text.size() + 1), Below(30)));
        break;
      default:
        text.resize(at);
        break;
      }
    }
    return text;
  }
};

class FuzzWindow : public RWindow
{
public:
  FuzzWindow() : RWindow(RString("fuzzed"))
  {
    // Keeps the window at (100, 120), by which the test recognises that nothing was restored.
    moveToScreenCenter = false;
    InitWindow(nullptr, "Fuzzed", true, RPoint2D{100, 120}, RPoint2D{300, 200});
    auto* panel = new RControl(this, "panel");
    panel->collapsable = true;
    auto* inner = new RControl(panel, "inner");
    inner->collapsable = true;
  }
  int32_t GetStretchAxes() override { return 3; }
};
}  // namespace

class RWindowStateFuzz : public RWindowSystemTest
{
};

TEST_F(RWindowStateFuzz, HostileStateFilesKeepTheWindowSound)
{
  // Even undamaged this needs correcting: 1500 + 800 = 2300 exceeds 1920, and 700 + 600 = 1300
  // exceeds 1040.
  const std::string seedText =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><ControlState windowposx=\"1500\" windowposy=\"700\" "
    "windowsizex=\"800\" windowsizey=\"600\"><panel collapsed=\"1\"><inner collapsed=\"0\"/></panel>"
    "</ControlState>";
  const uint32_t fuzzSeed = FuzzSeed(20261227u);
  for (int32_t round = 0; round < 300; ++round)
  {
    StateMutator random(RoundSeed(fuzzSeed, uint32_t(round)));
    const std::string text = random.Mutate(seedText);
    FuzzWindow window;
    {
      // The inner block closes the file, so its text is written out before it is loaded.
      std::ofstream out(Utf8(window.GetStateFilePath()), std::ios::binary | std::ios::trunc);
      out << text;
    }
    const int32_t answer = window.LoadStateFromFile();
    EXPECT_TRUE(answer == 0 || answer == 1);
    if (!window.IsMaximized() && (window.x != 100 || window.y != 120 || window.width != 300 || window.height != 200))
    {
      EXPECT_TRUE(window.positionRestored) << text;
      EXPECT_GE(window.x, 0) << text;
      EXPECT_GE(window.y, 0) << text;
      EXPECT_GE(window.width, 1) << text;
      EXPECT_GE(window.height, 1) << text;
      EXPECT_LE(window.x + window.width, 1920) << text;
      EXPECT_LE(window.y + window.height, 1040) << text;
    }
    window.ShowWindow();
    window.HideWindow();
    FuzzWindow again;
    EXPECT_EQ(again.LoadStateFromFile(), 0) << text;
  }
}
