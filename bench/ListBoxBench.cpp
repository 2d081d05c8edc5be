// A list of 10,000 rows of varying height scrolled by one page at a time (layout of the new
// page and its painting), against the peer: painting one page of the same rows laid out at a
// fixed height.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "controls/list/RListBox.h"
#include "io/RWindowsModule.h"
#include "platform/win32/RWin32TestDriver.h"
#include "tests/windowing/RTestStyle.h"
#include "windowing/win32/RWindowSystemMSWindows.h"
#include "windowing/win32/RWindows.h"

namespace {

constexpr int32_t RowCount = 10000;

class RListBenchWindow : public RWindow
{
public:
  RListBenchWindow() : RWindow("listbench")
  {
    moveToScreenCenter = false;
    InitWindow(nullptr, "List bench", true, RPoint2D{0, 0}, RPoint2D{300, 620});
  }
};

struct RListBenchUi
{
  explicit RListBenchUi(int32_t itemHeight)
  {
    RWin32TestDriver::Reset();
    module = std::make_unique<RWindowsModule>();
    RWindows::CreateWindows(module.get(), new RTestStyle, nullptr);
    system = static_cast<RWindowSystemMSWindows*>(RWindows::Get()->GetWindowSystem());
    window = std::make_unique<RListBenchWindow>();
    for (int32_t h = 12; h <= 34; ++h)
      pictures.push_back(std::make_unique<RBitmap>(16, h));
    list = new RListBox(window.get(), "rows");
    list->SetPosition(0, 20);
    list->SetSize(300, 600);
    list->SetItemHeight(itemHeight);
    for (int32_t i = 0; i < RowCount; ++i)
      list->AddItem(
          new RListBoxItem(RSharedContentData(static_cast<RBaseBitmap*>(pictures[size_t(i * 7) % pictures.size()].get()), 0)));
    window->ShowWindow();
    window->UpdatePlacement();
    Pump();
  }
  ~RListBenchUi()
  {
    window.reset();
    module.reset();
  }
  void Pump()
  {
    for (int32_t i = 0; i < 50 && system->ProcessMessages(nullptr) > 0; ++i)
    {
    }
  }

  std::unique_ptr<RWindowsModule> module;
  RWindowSystemMSWindows* system = nullptr;
  std::unique_ptr<RListBenchWindow> window;
  std::vector<std::unique_ptr<RBitmap>> pictures;
  RListBox* list = nullptr;
};

void BM_ListScrollVariablePage(benchmark::State& state)
{
  RListBenchUi ui(0);
  for (auto _ : state)
  {
    int32_t next = ui.list->GetFirstVisible() + ui.list->GetFullyVisibleCount();
    if (next >= RowCount - ui.list->GetFullyVisibleCount())
      next = 0;
    ui.list->SetFirstVisible(next);
    ui.list->RepaintNow();
  }
  state.counters["rows"] = double(ui.list->GetVisibleCount());
}
BENCHMARK(BM_ListScrollVariablePage);

void BM_ListPaintFixedPage(benchmark::State& state)
{
  RListBenchUi ui(24);
  for (auto _ : state)
  {
    ui.list->RControl::Invalidate();
    ui.list->RepaintNow();
  }
  state.counters["rows"] = double(ui.list->GetVisibleCount());
}
BENCHMARK(BM_ListPaintFixedPage);

}  // namespace
