/*
 * Checks how a window's position, size, maximised flag and collapsed controls pass through an XML
 * state file and back. The helpers build a window with two nested controls, write raw state text
 * to the path such a window reports, and read files back as bytes. Tests either let a window store
 * its own state by showing and hiding it, then open a second window of the same name, or plant
 * hand-written text and load it directly. The two windows share nothing but the file, so the name
 * "editor" ties writer and reader together. Settings that steer loading have to be made before the
 * first show or the explicit load.
 */
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "io/RFile.h"
#include "io/RXmlItem.h"
#include "support/RStringPrint.h"
#include "RWindowTestSupport.h"
#include "support/FullFileSystem.h"

// Window state files: written when a window hides, read at its first refresh.
namespace
{
// A window with a fixed tree, window > panel > inner, so that a collapsed flag can be followed
// through two levels of nesting. Centring is turned off before InitWindow, so the geometry passed
// in stays the known starting point that tests compare against when nothing is restored.
class StateWindow : public RWindow
{
public:
  StateWindow(const char* name, int32_t px, int32_t py, int32_t w, int32_t h) : RWindow(RString(name))
  {
    moveToScreenCenter = false;
    InitWindow(nullptr, "State window", true, RPoint2D{px, py}, RPoint2D{w, h});
    panel = new RControl(this, "panel");
    panel->collapsable = true;
    inner = new RControl(panel, "inner");
    inner->collapsable = true;
  }
  int32_t GetStretchAxes() override { return 3; }

  RControl* panel;
  RControl* inner;
};

// Gives an empty string when the file can't be opened, so a caller that compares two reads should
// first make sure that the earlier one held something.
std::string ReadText(const RString& path)
{
  std::ifstream in(Utf8(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Binary mode keeps damaged and cut-off inputs byte for byte as given, and an existing file is
// replaced whole.
void WriteText(const RString& path, const std::string& text)
{
  std::ofstream out(Utf8(path), std::ios::binary | std::ios::trunc);
  out << text;
}

// Win32 rectangles exclude their right and bottom edges: Rect(0, 0, 1280, 690) covers columns 0 to
// 1279 and rows 0 to 689.
RECT Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
  RECT r;
  r.left = left;
  r.top = top;
  r.right = right;
  r.bottom = bottom;
  return r;
}
}  // namespace

class RWindowState : public RWindowSystemTest
{
protected:
  // A state file for a window named "editor" holding the attributes given.
  RString WriteState(const std::string& attributes, const std::string& children = "")
  {
    // The path comes from a window of the same name rather than being spelled out here, so the
    // file lands where the tested window will look. The probe is never shown; its geometry doesn't
    // matter.
    StateWindow probe("editor", 0, 0, 10, 10);
    const RString path = probe.GetStateFilePath();
    WriteText(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?><ControlState " + attributes + ">" + children +
                      "</ControlState>");
    return path;
  }
};

TEST_F(RWindowState, FileIsNamedAfterTheWindowInTheModulesDataFolder)
{
  StateWindow window("editor", 10, 10, 200, 100);
  const std::string path = Utf8(window.GetStateFilePath());
  // rfind with start 0 can match at the beginning alone, so this is a "starts with" test.
  EXPECT_EQ(path.rfind(dataHome.GetPath(), 0), 0u) << path;
  // "/editor.winstate" is 16 characters long: the slash, six for the name and nine for the
  // extension.
  EXPECT_EQ(path.substr(path.size() - 16), "/editor.winstate");
}

TEST_F(RWindowState, NamesWithSeparatorsStayInsideTheDataFolder)
{
  // Slash, backslash and colon each turn into an underscore. The dots stay, but "../escaped"
  // becomes ".._escaped", where they no longer form a path step of their own.
  for (const auto& [name, file] : {std::pair{"../escaped", "/.._escaped.winstate"},
                                   std::pair{"..\\up\\x", "/.._up_x.winstate"},
                                   std::pair{"/abs/name", "/_abs_name.winstate"},
                                   std::pair{"c:name", "/c_name.winstate"}})
  {
    StateWindow window(name, 10, 10, 200, 100);
    window.saveWindowPos = true;
    const std::string path = Utf8(window.GetStateFilePath());
    EXPECT_EQ(path.rfind(dataHome.GetPath(), 0), 0u) << path;
    EXPECT_EQ(path.substr(path.rfind('/')), file) << name;
    // StoreStateToFile returns true on failure, so false here means the file was written.
    EXPECT_FALSE(window.StoreStateToFile()) << name;
    EXPECT_TRUE(FileExists(window.GetStateFilePath())) << name;
  }
}

TEST_F(RWindowState, GeometryAndCollapsedStateSurviveARoundTrip)
{
  RString path;
  {
    // The first window lives in its own scope, so it is gone before another one of the same name
    // reads the file.
    StateWindow window("editor", 40, 60, 300, 200);
    window.ShowWindow();
    // Geometry is changed after the show, because loading belongs to the first refresh and the
    // values to be stored should be those set last.
    window.SetPosition(320, 240);
    window.SetSize(500, 400);
    window.panel->SetCollapsed(true);
    window.HideWindow();
    path = window.GetStateFilePath();
    const std::string text = ReadText(path);
    EXPECT_NE(text.find("encoding=\"utf-8\""), std::string::npos) << text;
    RXmlItem root;
    root.LoadFromFile(path);
    EXPECT_EQ(Utf8(root.name), "ControlState");
    EXPECT_EQ(Utf8(root.GetAttribute("windowposx", "")), "320");
    EXPECT_EQ(Utf8(root.GetAttribute("windowposy", "")), "240");
    EXPECT_EQ(Utf8(root.GetAttribute("windowsizex", "")), "500");
    EXPECT_EQ(Utf8(root.GetAttribute("windowsizey", "")), "400");
    EXPECT_FALSE(root.HasAttribute("maximized"));
    RXmlItem* panel = root.FindSubItem("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Utf8(panel->GetAttribute("collapsed", "")), "1");
    ASSERT_NE(panel->FindSubItem("inner"), nullptr);
    // An expanded control is stored as an explicit "0", not left out, so loading can also expand a
    // control that is collapsed at the time.
    EXPECT_EQ(Utf8(panel->FindSubItem("inner")->GetAttribute("collapsed", "")), "0");
  }
  StateWindow again("editor", 0, 0, 100, 100);
  // Centring is switched back on to show that a restored position wins over it.
  again.moveToScreenCenter = true;
  again.ShowWindow();
  EXPECT_TRUE(again.stateLoaded);
  EXPECT_TRUE(again.positionRestored);
  EXPECT_EQ(again.x, 320);
  EXPECT_EQ(again.y, 240);
  EXPECT_EQ(again.width, 500);
  EXPECT_EQ(again.height, 400);
  EXPECT_TRUE(again.panel->collapsed);
  EXPECT_FALSE(again.inner->collapsed);
  // The fields could be right while the native window stayed elsewhere, so the corner is also read
  // from Win32 itself.
  const RECT native = [&] {
    RECT r{};
    GetWindowRect(RWindowSystemMSWindows::GetDescriptor(&again)->hwnd, &r);
    return r;
  }();
  EXPECT_EQ(native.left, 320);
  EXPECT_EQ(native.top, 240);
}

TEST_F(RWindowState, AMaximizedWindowStoresNoSizeAndComesBackMaximized)
{
  {
    StateWindow window("editor", 40, 60, 300, 200);
    window.ShowWindow();
    window.Maximize();
    window.HideWindow();
    RXmlItem root;
    root.LoadFromFile(window.GetStateFilePath());
    EXPECT_EQ(Utf8(root.GetAttribute("maximized", "")), "1");
    EXPECT_FALSE(root.HasAttribute("windowsizex"));
  }
  StateWindow again("editor", 40, 60, 300, 200);
  again.ShowWindow();
  EXPECT_TRUE(again.IsMaximized());
  EXPECT_TRUE(again.positionRestored);
  // Restoring and hiding again rewrites the file: the flag must disappear and the size return,
  // with nothing left over from the maximised save.
  again.Restore();
  again.HideWindow();
  RXmlItem root;
  root.LoadFromFile(again.GetStateFilePath());
  EXPECT_FALSE(root.HasAttribute("maximized"));
  EXPECT_TRUE(root.HasAttribute("windowsizex"));
}

// Stored geometry on the default work area (0, 0)-(1919, 1039).
struct ClampCase
{
  int32_t storedX, storedWidth;
  bool restored;
  int32_t x, width;
};

TEST_F(RWindowState, StoredGeometryIsMovedIntoTheWorkAreaOrIgnoredFarOutside)
{
  // The area is 1920 wide. In the first row 1500 + 800 = 2300 passes the right edge, so x becomes
  // 1920 - 800 = 1120. In the second the right edge is 100 + 2500 - 1 = 2599, still under twice
  // the width (3840), so the window is clamped rather than ignored.
  const ClampCase cases[] = {
    {1500, 800, true, 1120, 800},   // pushed left until it fits
    {100, 2500, true, 0, 1920},     // wider than the area: left edge wins, width cut
    {1500, 2500, false, 0, 0},      // right edge 3999 lies beyond twice the width
    {-5000, 300, false, 0, 0},      // far left of the screen
    {-100, 300, true, 0, 300},      // partly left: pulled in
  };
  for (const ClampCase& c : cases)
  {
    WriteState("windowposx=\"" + std::to_string(c.storedX) + "\" windowposy=\"50\" windowsizex=\"" +
               std::to_string(c.storedWidth) + "\" windowsizey=\"300\"");
    StateWindow window("editor", 77, 88, 200, 150);
    // The result tells whether the file could be read, not whether its geometry was used: it is 0
    // for the ignored rows too, and positionRestored tells them apart.
    EXPECT_EQ(window.LoadStateFromFile(), 0);
    if (c.restored)
    {
      EXPECT_EQ(window.x, c.x) << c.storedX << " " << c.storedWidth;
      EXPECT_EQ(window.width, c.width) << c.storedX << " " << c.storedWidth;
      EXPECT_EQ(window.y, 50);
      EXPECT_TRUE(window.positionRestored);
    }
    else
    {
      // Ignored geometry leaves the values from the constructor untouched.
      EXPECT_EQ(window.x, 77) << c.storedX;
      EXPECT_EQ(window.width, 200) << c.storedX;
      EXPECT_FALSE(window.positionRestored);
    }
  }
}

TEST_F(RWindowState, AShrunkWorkAreaMovesTheWindowInsideIt)
{
  {
    StateWindow window("editor", 1200, 600, 600, 400);
    window.ShowWindow();
    window.HideWindow();
  }
  // The window was stored while 1800 x 1000 still fitted. Now its far corner lies outside 1280 x
  // 690, so it moves to x = 680, y = 290 and keeps its size. The monitors must change before the
  // second window is shown, since that is when the file is read.
  RWin32TestDriver::SetMonitors({{Rect(0, 0, 1280, 720), Rect(0, 0, 1280, 690)}});
  StateWindow again("editor", 0, 0, 100, 100);
  again.ShowWindow();
  EXPECT_EQ(again.x, 1280 - 600);
  EXPECT_EQ(again.y, 690 - 400);
  EXPECT_EQ(again.width, 600);
  EXPECT_EQ(again.height, 400);
}

TEST_F(RWindowState, AMonitorLeftOfTheMainOneBringsTheWindowToZero)
{
  RWin32TestDriver::SetMonitors(
    {{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040)}, {Rect(-1920, 0, 0, 1080), Rect(-1920, 0, 0, 1040)}});
  // Columns -1000 to -601 lie wholly on the left monitor, yet x is raised to 0. The width
  // survives, and the position counts as near enough to be adjusted, unlike -5000 in the table
  // above.
  WriteState("windowposx=\"-1000\" windowposy=\"100\" windowsizex=\"400\" windowsizey=\"300\"");
  StateWindow window("editor", 77, 88, 200, 150);
  EXPECT_EQ(window.LoadStateFromFile(), 0);
  EXPECT_EQ(window.x, 0);
  EXPECT_EQ(window.width, 400);
}

// A size stored below the window's minimal size (saved at a smaller scale) comes back raised
// to that size; a larger one stays as stored, and the work area still limits both.
TEST_F(RWindowState, AStoredSizeBelowTheMinimalSizeIsRaisedToIt)
{
  struct Case
  {
    int32_t storedWidth, storedHeight, minClientWidth, minClientHeight;
  };
  const Case cases[] = {{120, 90, 400, 300}, {640, 480, 400, 300}, {120, 90, 2500, 300}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.storedWidth) + "x" + std::to_string(c.storedHeight) + " over " +
                 std::to_string(c.minClientWidth) + "x" + std::to_string(c.minClientHeight));
    WriteState("windowposx=\"100\" windowposy=\"50\" windowsizex=\"" + std::to_string(c.storedWidth) +
               "\" windowsizey=\"" + std::to_string(c.storedHeight) + "\"");
    StateWindow window("editor", 77, 88, 200, 150);
    window.minClientWidth = c.minClientWidth;
    window.minClientHeight = c.minClientHeight;
    // The client minimum was changed after construction, so the minimal size worked out earlier
    // has to be marked stale; otherwise minWidth could still reflect the old one.
    window.minimalSizesValid = false;
    EXPECT_EQ(window.LoadStateFromFile(), 0);
    EXPECT_TRUE(window.positionRestored);
    const RPoint2D corner{100, 50};
    const RRectangle work = window.GetWindowSystem()->GetWorkArea(&corner);
    // RRectangle corners are inclusive, hence the + 1: 0 to 1919 is 1920 wide.
    const int32_t workWidth = work.x2 - work.x1 + 1, workHeight = work.y2 - work.y1 + 1;
    EXPECT_GE(window.minWidth, c.minClientWidth);
    // Raising comes first and the work area has the last word: a stored 120 with a minimum of at
    // least 2500 ends at 1920 on the default area. The window's own minimum is used because it may
    // exceed the client minimum.
    EXPECT_EQ(window.width, std::min(std::max(c.storedWidth, window.minWidth), workWidth));
    EXPECT_EQ(window.height, std::min(std::max(c.storedHeight, window.minHeight), workHeight));
  }
}

TEST_F(RWindowState, SizeWithoutPositionIsNotRestored)
{
  // Without a position the size is dropped as well, though the file itself counts as read.
  WriteState("windowsizex=\"640\" windowsizey=\"480\"");
  StateWindow window("editor", 77, 88, 200, 150);
  EXPECT_EQ(window.LoadStateFromFile(), 0);
  EXPECT_EQ(window.width, 200);
  EXPECT_FALSE(window.positionRestored);
}

TEST_F(RWindowState, NonNumericCollapsedReadsAsZeroAndChildNamesIgnoreCase)
{
  WriteState("", "<PANEL collapsed=\"abc\"><Inner collapsed=\"1\"/></PANEL>");
  StateWindow window("editor", 77, 88, 200, 150);
  // Collapsed beforehand, so that the false below can come from nothing but the loaded "abc".
  window.panel->SetCollapsed(true);
  EXPECT_EQ(window.LoadStateFromFile(), 0);
  EXPECT_FALSE(window.panel->collapsed);
  EXPECT_TRUE(window.inner->collapsed);
}

TEST_F(RWindowState, ChildrenThatKeepNothingLeaveNoElement)
{
  StateWindow window("editor", 10, 10, 300, 200);
  window.inner->collapsable = false;
  new RControl(&window, "plain");
  RXmlItem root;
  root.name = "ControlState";
  // Unlike StoreStateToFile, true is the good result here. The panel still gets its element
  // although its child has nothing to keep.
  EXPECT_TRUE(window.StoreState(root));
  EXPECT_EQ(root.FindSubItem("plain"), nullptr);
  ASSERT_NE(root.FindSubItem("panel"), nullptr);
  EXPECT_EQ(root.FindSubItem("panel")->FindSubItem("inner"), nullptr);
}

TEST_F(RWindowState, UnusableFilesRestoreNothing)
{
  // Intact, this text would move and resize the window and collapse the panel, so a loader that
  // applied values while still parsing would be caught by the checks below.
  const std::string good =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><ControlState windowposx=\"500\" windowposy=\"400\" "
    "windowsizex=\"640\" windowsizey=\"480\"><panel collapsed=\"1\"/></ControlState>";
  const std::string files[] = {
    good.substr(0, good.size() / 2),                                                 // truncated
    good.substr(0, good.size() - 3),                                                 // end tag cut
    "\x01\xFF\xFE garbage <<<",                                                      // damaged
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><WindowState2 windowposx=\"500\"/>",  // another kind
    "",
  };
  for (const std::string& text : files)
  {
    StateWindow probe("editor", 0, 0, 10, 10);
    WriteText(probe.GetStateFilePath(), text);
    StateWindow window("editor", 77, 88, 200, 150);
    EXPECT_EQ(window.LoadStateFromFile(), 1) << text;
    EXPECT_EQ(window.x, 77);
    EXPECT_EQ(window.width, 200);
    EXPECT_FALSE(window.panel->collapsed);
    EXPECT_FALSE(window.positionRestored);
    window.ShowWindow();  // the window still shows and works
    EXPECT_TRUE(window.IsWindowVisible());
  }
}

TEST_F(RWindowState, NumbersAtTheInt32BoundsDoNotWrap)
{
  // 100 + 2147483647 passes the int32 maximum, so a wrapped right edge would look like one far to
  // the left. The height doesn't even fit the type.
  WriteState("windowposx=\"100\" windowposy=\"100\" windowsizex=\"2147483647\" windowsizey=\"99999999999\"");
  StateWindow window("editor", 77, 88, 200, 150);
  window.LoadStateFromFile();
  EXPECT_EQ(window.x, 77);
  // A negative width is refused too. The same window is used again, so its 200 must have survived
  // both loads.
  WriteState("windowposx=\"100\" windowposy=\"100\" windowsizex=\"-40\" windowsizey=\"300\"");
  window.LoadStateFromFile();
  EXPECT_EQ(window.width, 200);
  EXPECT_FALSE(window.positionRestored);
}

TEST_F(RWindowState, APositionAtTheLargestNumberIsIgnored)
{
  // In the first case x = 100 is usable, but y is not, and x still stays at 77: a position is
  // taken whole or not at all. The other two carry no size, so the far edges have to be judged
  // without one from the file.
  for (const char* attributes : {"windowposx=\"100\" windowposy=\"2147483647\" windowsizex=\"300\" windowsizey=\"200\"",
                                 "windowposx=\"2147483646\" windowposy=\"2147483647\"",
                                 "windowposx=\"-2147483648\" windowposy=\"-2147483648\""})
  {
    WriteState(attributes);
    StateWindow window("editor", 77, 88, 200, 150);
    window.LoadStateFromFile();
    EXPECT_EQ(window.x, 77) << attributes;
    EXPECT_EQ(window.y, 88) << attributes;
    EXPECT_FALSE(window.positionRestored) << attributes;
  }
}

TEST_F(RWindowState, AFailedWriteKeepsTheLastGoodState)
{
  StateWindow window("editor", 300, 200, 400, 300);
  window.ShowWindow();
  window.HideWindow();
  const RString path = window.GetStateFilePath();
  const std::string before = ReadText(path);
  ASSERT_FALSE(before.empty());
  // Nothing can be made beside it.
  const std::string file = Utf8(path);
  ReadOnlyFolder readOnly(file.substr(0, file.rfind('/')));
  if (!readOnly.IsMounted())
    GTEST_SKIP() << "no read-only folder of our own: " << readOnly.Reason();
  // Moves the window so that a write which did succeed would change the text and fail the
  // comparison.
  window.SetPosition(10, 10);
  EXPECT_TRUE(window.StoreStateToFile());
  EXPECT_EQ(ReadText(path), before);
}

TEST_F(RWindowState, AutoSaveOffNeitherReadsNorWrites)
{
  WriteState("windowposx=\"500\" windowposy=\"400\"");
  const RString path = StateWindow("editor", 0, 0, 10, 10).GetStateFilePath();
  const std::string before = ReadText(path);
  StateWindow window("editor", 77, 88, 200, 150);
  // Has to be set before the show, as the first refresh would otherwise load the stored position.
  window.autoSaveState = false;
  window.ShowWindow();
  EXPECT_EQ(window.x, 77);
  window.HideWindow();
  EXPECT_EQ(ReadText(path), before);
}

TEST_F(RWindowState, SaveOnConfirmOnlySkipsACancelledWindow)
{
  StateWindow window("editor", 300, 200, 400, 300);
  window.saveOnConfirmOnly = true;
  // Result 2 stands for a cancelled window and 1 for a confirmed one. They are set by hand,
  // without a modal loop, and must outlast ShowWindow, because the decision to save falls when the
  // window hides.
  window.modalResult = 2;
  window.ShowWindow();
  window.HideWindow();
  EXPECT_FALSE(FileExists(window.GetStateFilePath()));
  window.modalResult = 1;
  window.ShowWindow();
  window.HideWindow();
  EXPECT_TRUE(FileExists(window.GetStateFilePath()));
}
