// Showing, closing and modal windows, screen placement, and a laid-out window for a look.

#include <filesystem>
#include <set>

#include "RWindowTestSupport.h"
#include "support/FullFileSystem.h"
#include "graphics/bitmap/RImageFiles.h"
#include "io/RXmlItem.h"
#include "windowing/layout/RLayout.h"
#include "windowing/control/RPanel.h"
#include "windowing/layout/RLayoutGrid.h"

namespace {

using Driver = RWin32TestDriver;

class RWindowShowing : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    window = std::make_unique<RTestWindow>(100, 100, 300, 200);
    window->ShowWindow();
    Pump();
  }
  void TearDown() override
  {
    window.reset();
    RWindowSystemTest::TearDown();
  }
  std::unique_ptr<RTestWindow> window;
};

// Closes its window with a result when its notification runs in the modal loop.
struct RCloser : REventTarget
{
  RControl* target = nullptr;
  int32_t result = 0;
  int closes = 0;
  int32_t OnNotify(ROnNotifyParams*)
  {
    target->Close(result);
    return 0;
  }
  int32_t OnClose(ROnNotifyParams*)
  {
    ++closes;
    return 0;
  }
};

TEST_F(RWindowShowing, AModalWindowEndedByAPostedMessageReturnsItsResult)
{
  RTestWindow dialog(120, 120, 100, 80);
  RCloser closer;
  closer.target = &dialog;
  closer.result = 7;
  dialog.OnNotify.AddHandler(&closer, &RCloser::OnNotify);
  dialog.PostNotify();
  EXPECT_EQ(dialog.ShowModal(window.get()), 7);
  EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
  EXPECT_FALSE(dialog.ownedShow);
  EXPECT_EQ(dialog.owner, window.get());
  EXPECT_TRUE(window->IsInputAllowed());

  // Dismissed (Escape closes with the owned windows): result 2.
  closer.result = 0;
  struct Dismisser : REventTarget
  {
    RControl* target = nullptr;
    int32_t OnNotify(ROnNotifyParams*)
    {
      target->CloseWithOwnedWindows();
      return 0;
    }
  } dismisser;
  dismisser.target = &dialog;
  dialog.OnNotify.RemoveHandlersOf(&closer);
  dialog.OnNotify.AddHandler(&dismisser, &Dismisser::OnNotify);
  dialog.PostNotify();
  EXPECT_EQ(dialog.ShowModal(window.get()), 2);
}

TEST_F(RWindowShowing, TheStylesShapeBecomesTheWindowsRegion)
{
  // The default window is shown without a shape: it stays rectangular.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(window->Handle(), region), ERROR);
  style->shapeWidth = 120;
  RTestWindow shaped(50, 60, 300, 200);
  shaped.ShowWindow();
  Pump();
  ASSERT_NE(GetWindowRgn(shaped.Handle(), region), ERROR);
  RECT box{};
  GetRgnBox(region, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 120);
  EXPECT_EQ(box.bottom, shaped.GetDisplayHeight());
  DeleteObject(region);
  style->shapeWidth = 0;
}

TEST_F(RWindowShowing, AModalWindowBlocksInputToItsOwner)
{
  RTestWindow dialog(120, 120, 100, 80);
  struct Probe : REventTarget
  {
    RControl* owner = nullptr;
    RControl* dialog = nullptr;
    RControl* blocking = nullptr;
    int32_t OnNotify(ROnNotifyParams*)
    {
      blocking = owner->GetBlockingWindow();
      dialog->Close(1);
      return 0;
    }
  } probe;
  probe.owner = window.get();
  probe.dialog = &dialog;
  dialog.OnNotify.AddHandler(&probe, &Probe::OnNotify);
  dialog.PostNotify();
  EXPECT_EQ(dialog.ShowModal(window.get()), 1);
  EXPECT_EQ(probe.blocking, &dialog);
}

TEST_F(RWindowShowing, ModelessWindowKeepsItsResultAndOwnedWindowsCloseFirst)
{
  RTestWindow tool(120, 120, 100, 80);
  RTestWindow inner(130, 130, 50, 40);
  RCloser toolClose, innerClose;
  tool.OnClose.AddHandler(&toolClose, &RCloser::OnClose);
  inner.OnClose.AddHandler(&innerClose, &RCloser::OnClose);
  tool.ShowModeless(window.get());
  inner.ShowModeless(&tool);
  Pump();
  EXPECT_TRUE(IsWindowVisible(inner.Handle()));
  tool.Close(5);
  EXPECT_EQ(tool.modalResult, 5);
  EXPECT_FALSE(IsWindowVisible(inner.Handle()));
  EXPECT_FALSE(IsWindowVisible(tool.Handle()));
  EXPECT_EQ(innerClose.closes, 1);
  EXPECT_EQ(toolClose.closes, 1);
  // Closing a hidden window again sends nothing.
  tool.CloseWindow();
  EXPECT_EQ(toolClose.closes, 1);
}

TEST_F(RWindowShowing, ClosingAWindowThatAsksQueriesTheUser)
{
  window->askBeforeClose = true;
  Driver::QueueMessageBoxAnswer(IDNO);
  window->CloseByUser();
  ASSERT_EQ(Driver::MessageBoxes().size(), 1u);
  EXPECT_EQ(Driver::MessageBoxes()[0].text, u"Are you sure you want to close the application?");
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
  Driver::QueueMessageBoxAnswer(IDYES);
  window->CloseByUser();
  EXPECT_FALSE(IsWindowVisible(window->Handle()));

  // The question window of a layer above answers 3 for "Yes".
  window->ShowWindow();
  windows->askQuestion = [](RControl*, const RString&, const RString&) { return 4; };
  window->CloseByUser();
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
  windows->askQuestion = nullptr;
}

TEST_F(RWindowShowing, DisablingTheFocusedControlMovesTheFocus)
{
  auto* first = new RLoggingControl(window.get(), "first", 10, 10, 40, 20);
  auto* second = new RLoggingControl(window.get(), "second", 60, 10, 40, 20);
  auto* third = new RLoggingControl(window.get(), "third", 110, 10, 40, 20);
  window->RefreshWindow();
  first->SetFocus();
  first->SetEnabled(false);
  EXPECT_TRUE(second->IsFocused());
  second->SetVisible(false);
  EXPECT_TRUE(third->IsFocused());
}

TEST_F(RWindowShowing, ScreenPositionKeepsTheWindowInTheWorkArea)
{
  const RRectangle work = system->GetWorkArea(nullptr);
  ASSERT_EQ(work.x1, 0);
  ASSERT_EQ(work.x2, 1919);
  window->SetSize(800, 100);
  window->SetScreenPosition(RPoint2D{1500, 10});
  EXPECT_EQ(window->x, 1120);
  window->SetSize(2500, 100);
  window->SetScreenPosition(RPoint2D{1500, 10});
  EXPECT_EQ(window->x, 0);
  window->SetSize(200, 100);
  window->MoveToScreenCenter();
  EXPECT_EQ(window->x, 959 - 100);
}

// On a screen whose work area is 560 high, a window whose rows need 1000: it is held to the work
// area and shows a part of its rows, which the wheel and the focus move within them.
TEST_F(RWindowShowing, AWindowTallerThanTheWorkAreaIsHeldToItAndScrollsToItsOtherRows)
{
  Driver::SetMonitors({{{0, 0, 800, 600}, {0, 0, 800, 560}}});
  RTestWindow tall(0, 0, 300, 200);
  tall.autoMinimalSize = true;
  std::vector<RLoggingControl*> row;
  for (int32_t i = 0; i < 10; ++i)
  {
    auto* each = new RLoggingControl(&tall, "row", 0, 0, 100, 100);
    each->layoutRatioY = 0;
    each->autoSize = false;
    each->autoMinimalSize = false;
    each->minWidth = 100;
    each->minHeight = 100;
    (new RLayoutTop(&tall))->AddControl(each);
    row.push_back(each);
  }
  tall.ShowWindow();
  tall.UpdateMinimalSizes();
  Pump();
  ASSERT_GT(tall.minHeight, 1000);
  tall.SetSize(300, tall.minHeight);
  Pump();
  RECT r{};
  GetWindowRect(tall.Handle(), &r);
  EXPECT_EQ(r.bottom - r.top, 560);
  EXPECT_EQ(tall.height, 560);
  const int32_t top = tall.styleClientRect.y1, bottom = tall.styleClientRect.y2 + 1;
  EXPECT_EQ(row[0]->windowY, top);
  EXPECT_GT(row[9]->windowY, bottom);
  // Each turn of the wheel moves the rows by a step, up to the last row's end and no further.
  tall.ActivateWindow();
  for (int32_t turn = 0; turn < 20; ++turn)
  {
    Driver::Wheel(-WHEEL_DELTA, 150, 300);
    Pump();
  }
  EXPECT_EQ(row[9]->windowY + row[9]->height, bottom);
  EXPECT_EQ(tall.overflowScrollY, tall.minHeight - tall.height);
  Driver::Wheel(WHEEL_DELTA, 150, 300);
  Pump();
  EXPECT_EQ(tall.overflowScrollY, tall.minHeight - tall.height - RControl::OverflowWheelStep);
  // The focus on a row above the part shown brings that row into view.
  ASSERT_LT(row[1]->windowY, top);
  row[1]->SetFocus();
  Pump();
  EXPECT_TRUE(row[1]->IsFocused());
  EXPECT_EQ(row[1]->windowY, top);
  SaveWindowPicture(tall.Handle(), "windowing-window-taller-than-the-work-area.png");
}

// A window laid out by a top row, a left column and a grid, painted and saved for a look.
TEST_F(RWindowShowing, LaidOutWindowIsPaintedWhereTheLayoutsPutItsControls)
{
  RTestWindow laid(50, 50, 320, 240);
  auto* top = new RLayoutTop(&laid);
  top->spacing = 4;
  auto* bar = new RLoggingControl(&laid, "bar", 0, 0, 10, 24);
  bar->layoutRatioY = 0;
  bar->autoSize = false;
  top->AddControl(bar);
  auto* left = new RLayoutLeft(&laid);
  left->spacing = 4;
  auto* column = new RLoggingControl(&laid, "column", 0, 0, 60, 10);
  column->layoutRatioX = 0;
  column->autoSize = false;
  left->AddControl(column);
  auto* grid = new RLayoutGrid(&laid, 3, 0);
  grid->spacing = 2;
  grid->verticalFill = 1;
  std::vector<RLoggingControl*> cells;
  for (int i = 0; i < 6; ++i)
  {
    auto* cell = new RLoggingControl(&laid, "cell", 0, 0, 20, 30);
    cell->layoutRatioX = 1 + i % 3;
    cell->layoutRatioY = 100;
    cell->autoSize = false;
    grid->AddControl(cell);
    cells.push_back(cell);
  }
  laid.ShowWindow();
  Pump();
  // Client area (0, 20)-(319, 239): the bar takes 24 rows, the column 60 pixels, and the grid
  // the rest, 256 x 192: columns 2 apart sharing 252 by 1 : 2 : 3, rows sharing 190.
  EXPECT_EQ(bar->windowY, 20);
  EXPECT_EQ(bar->width, 320);
  EXPECT_EQ(column->windowX, 0);
  EXPECT_EQ(column->windowY, 48);
  EXPECT_EQ(column->height, 192);
  EXPECT_EQ(cells[0]->windowX, 64);
  EXPECT_EQ(cells[0]->width, 42);
  EXPECT_EQ(cells[1]->windowX, 108);
  EXPECT_EQ(cells[1]->width, 84);
  EXPECT_EQ(cells[2]->windowX, 194);
  EXPECT_EQ(cells[2]->width, 126);
  EXPECT_EQ(cells[0]->height, 95);
  EXPECT_EQ(cells[3]->windowY, 48 + 97);
  EXPECT_EQ(cells[3]->height, 95);
  const uint32_t buttonColor = Bgra(RTestStyle::ColorFor(ControlTypeButton, 1));
  EXPECT_EQ(Driver::ReadWindowPixel(laid.Handle(), 200, 100), buttonColor);

  SaveWindowPicture(laid.Handle(), "windowing-laid-out-window.png");
}

}  // namespace

namespace {

// A picture of the window saved over an older one replaces it only by a whole new picture:
// on a full disk the save fails and the older picture stays as it was, alone in its folder.
TEST_F(RWindowShowing, APictureSavedOnAFullDiskKeepsTheOlderOne)
{
  FullFileSystem disk(512);
  if (!disk.IsMounted())
    GTEST_SKIP() << "no small file system of our own: " << disk.Reason();
  const std::string file = disk.Path("editor.ppm");
  const RString path = RString::FromText(file.c_str());
  RTestWindow small(40, 40, 120, 80);
  small.ShowWindow();
  Pump();
  ASSERT_TRUE(RSaveWindowPicture(small, path));
  const Bytes older = ReadFileBytes(file);
  const std::string header = "P6\n120 80\n255\n";
  ASSERT_EQ(older.size(), header.size() + 120 * 80 * 3);
  disk.Fill();
  EXPECT_FALSE(RSaveWindowPicture(*window, path));
  const Bytes kept = ReadFileBytes(file);
  EXPECT_TRUE(kept == older) << "the picture of " << older.size() << " bytes now holds " << kept.size();
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(disk.Path("")))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{".filler", "editor.ppm"}));
  // With room again the new picture takes its place.
  disk.Release();
  EXPECT_TRUE(RSaveWindowPicture(*window, path));
  EXPECT_EQ(ReadFileBytes(file).size(), std::string("P6\n300 200\n255\n").size() + 300 * 200 * 3);
}

TEST_F(RWindowShowing, PanelsGroupChildrenWithoutTakingTheFocus)
{
  RPanel framed(window.get(), "framed", true);
  RPanel plain(window.get(), "plain", false);
  EXPECT_EQ(framed.controlType, ControlTypePanel);
  EXPECT_EQ(plain.controlType, ControlTypeEmpty);
  EXPECT_FALSE(framed.tabStop);
  EXPECT_FALSE(plain.tabStop);
  EXPECT_TRUE(framed.noFeedback);
  // The test style's default size.
  EXPECT_EQ(framed.width, 20);
  EXPECT_EQ(framed.height, 20);
  EXPECT_EQ(framed.minWidth, 0);

  RXmlItem info;
  framed.SetHelp("Groups the knobs");
  framed.StoreHelpInfo(info);
  EXPECT_EQ(info.GetAttribute("info", ""), "Groups the knobs");

  RWindow made(window.get(), "made", "Made", false);
  made.SetNativeParent(window->Handle());
  EXPECT_TRUE(made.embedded);
  made.Minimize();  // an embedded window is never minimized
  EXPECT_FALSE(made.IsWindowVisible());
  made.SetNativeParent(nullptr);
  EXPECT_FALSE(made.embedded);
  EXPECT_TRUE(made.hasNativeWindow);
  EXPECT_EQ(made.parent, nullptr);
}

}  // namespace
