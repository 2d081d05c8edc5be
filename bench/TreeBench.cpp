// Painting a tree of 100,000 items scrolled into its middle against the peer, painting a list of
// 40 rows of the same height (and, for reference, a tree of 40 items): painting walks only the
// rows it shows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "controls/list/RListBox.h"
#include "controls/tree/RTreeControl.h"
#include "graphics/drawer/RDrawer.h"
#include "io/RWindowsModule.h"
#include "platform/win32/RWin32TestDriver.h"
#include "tests/windowing/RTestStyle.h"
#include "windowing/win32/RWindowSystemMSWindows.h"
#include "windowing/win32/RWindows.h"

namespace {

constexpr int32_t Rows = 40;
constexpr int32_t RowHeight = 16;

// Rows, lines and boxes in flat colours.
class RTreeBenchStyle : public RTestStyle
{
public:
  int32_t GetStdValue(int32_t value) override
  {
    return value == StdValueDefaulttreeitemheight ? RowHeight
           : value == StdValueTreeitemcheckboxsize ? 11
                                                   : RTestStyle::GetStdValue(value);
  }
  void DrawItemSelection(RControl*, RDrawer& drawer, RRectangle r, uint8_t flags, uint8_t) override
  {
    drawer.FillRectangle(r, (flags & 8) ? RColor{40, 90, 220} : RColor{250, 250, 250}, ColorOpCopy);
  }
  void DrawTreeLines(RControl*, RDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override
  {
    drawer.FillRectangle(RRectangle{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)},
                         RColor{120, 120, 120}, ColorOpCopy);
  }
  void DrawTreeExpandBox(RControl*, RDrawer& drawer, RRectangle r, int32_t, int32_t, uint8_t) override
  {
    drawer.FillRectangle(r, RColor{200, 120, 0}, ColorOpCopy);
  }
};

class RTreeBenchWindow : public RWindow
{
public:
  RTreeBenchWindow() : RWindow("bench")
  {
    moveToScreenCenter = false;
    InitWindow(nullptr, "Tree", true, RPoint2D{0, 0}, RPoint2D{300, Rows * RowHeight + 40});
  }
};

// A window with the bench style, to paint one control of it.
struct RBenchUi
{
  RBenchUi()
  {
    RWin32TestDriver::Reset();
    module = std::make_unique<RWindowsModule>();
    RWindows::CreateWindows(module.get(), new RTreeBenchStyle, nullptr);
    system = static_cast<RWindowSystemMSWindows*>(RWindows::Get()->GetWindowSystem());
    window = std::make_unique<RTreeBenchWindow>();
  }
  ~RBenchUi()
  {
    window.reset();
    module.reset();
  }
  void Show()
  {
    window->ShowWindow();
    Pump();
  }
  void Pump()
  {
    for (int32_t i = 0; i < 50 && system->ProcessMessages(nullptr) > 0; ++i)
    {
    }
  }
  void Paint(RControl* control)
  {
    control->InvalidateRect(RRectangle{0, 0, control->width - 1, control->height - 1});
    control->UpdateWindow();
  }

  std::unique_ptr<RWindowsModule> module;
  RWindowSystemMSWindows* system = nullptr;
  std::unique_ptr<RTreeBenchWindow> window;
};

// A tree of `groups` open groups of `perGroup` items each under a hidden root.
struct RTreeBenchUi : RBenchUi
{
  RTreeBenchUi(int32_t groups, int32_t perGroup)
  {
    tree = new RTreeControl(window.get(), "tree");
    tree->SetPosition(0, 0);
    tree->SetSize(280, Rows * RowHeight);
    tree->SetFlag(RTreeControl::ShowRoot, false);
    tree->CreateRoot();
    RTreeControlItem* root = tree->GetRoot();
    for (int32_t g = 0; g < groups; ++g)
    {
      RTreeControlItem* group = root;
      if (perGroup > 1)
      {
        group = root->AddChild(new RTreeControlItem);
        group->caption = RSharedContentData("group", 16);
      }
      for (int32_t i = 0; i < perGroup - (perGroup > 1 ? 1 : 0); ++i)
        group->AddChild(new RTreeControlItem)->caption = RSharedContentData("item", 16);
    }
    Show();
    tree->SetFirstVisible(tree->GetItemAtRow(groups * perGroup / 2));
    tree->SetSelected(tree->GetItemAtRow(groups * perGroup / 2 + 3), false);
    Pump();
  }
  void Paint() { RBenchUi::Paint(tree); }

  RTreeControl* tree = nullptr;
};

// A list of 40 rows of the tree's row height, one of them selected.
struct RListBenchUi : RBenchUi
{
  RListBenchUi()
  {
    list = new RListBox(window.get(), "list");
    list->SetPosition(0, 0);
    list->SetSize(280, Rows * RowHeight);
    list->SetItemHeight(RowHeight);
    for (int32_t i = 0; i < Rows; ++i)
      list->AddItem(new RListBoxItem(RSharedContentData("item", 16)));
    Show();
    list->SetSelected(3, false);
    Pump();
  }
  void Paint() { RBenchUi::Paint(list); }

  RListBox* list = nullptr;
};

void BM_TreePaint100000Items(benchmark::State& state)
{
  RTreeBenchUi ui(1000, 100);
  for (auto _ : state)
    ui.Paint();
  state.counters["items"] = 100000;
}
BENCHMARK(BM_TreePaint100000Items);

void BM_TreePaint40Items(benchmark::State& state)
{
  RTreeBenchUi ui(Rows, 1);
  for (auto _ : state)
    ui.Paint();
  state.counters["items"] = Rows;
}
BENCHMARK(BM_TreePaint40Items);

void BM_ListPaint40Rows(benchmark::State& state)
{
  RListBenchUi ui;
  for (auto _ : state)
    ui.Paint();
  state.counters["items"] = Rows;
}
BENCHMARK(BM_ListPaint40Rows);

}  // namespace
