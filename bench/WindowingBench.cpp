// A window of 500 controls in a grid: laying it out and painting it whole, repainting after
// one control changed, and, as the peer, filling the window's pixels once with memset.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "io/RWindowsModule.h"
#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32TestDriver.h"
#include "tests/windowing/RTestStyle.h"
#include "windowing/layout/RLayoutGrid.h"
#include "windowing/win32/RWindowSystemMSWindows.h"
#include "windowing/win32/RWindows.h"

namespace {

// The grid below just fits: 25 columns of 38 with 24 gaps of 2 take 998 of the 1000, and 20 rows
// of 23 with 19 gaps take 498 of the 520.
constexpr int32_t WindowWidth = 1000;
constexpr int32_t WindowHeight = 520;
constexpr int32_t ControlCount = 500;

class RBenchWindow : public RWindow
{
public:
  RBenchWindow() : RWindow("bench")
  {
    moveToScreenCenter = false;
    InitWindow(nullptr, "Bench window", true, RPoint2D{0, 0}, RPoint2D{WindowWidth, WindowHeight});
  }
  int32_t GetStretchAxes() override { return 3; }
};

// The user interface of one benchmark: 25 columns by 20 rows of 38 x 23 controls.
struct RBenchUi
{
  RBenchUi()
  {
    // The order matters: the driver is reset before the module and window are made, the module
    // exists before CreateWindows receives its pointer, and the system pointer is fetched before
    // Pump uses it unchecked.
    RWin32TestDriver::Reset();
    module = std::make_unique<RWindowsModule>();
    RWindows::CreateWindows(module.get(), new RTestStyle, nullptr);
    system = static_cast<RWindowSystemMSWindows*>(RWindows::Get()->GetWindowSystem());
    window = std::make_unique<RBenchWindow>();
    auto* grid = new RLayoutGrid(window.get(), 25, 0);
    grid->spacing = 2;
    grid->verticalFill = 1;
    for (int32_t i = 0; i < ControlCount; ++i)
    {
      auto* control = new RControl(window.get(), "");
      control->controlType = ControlTypeButton;
      control->autoSize = false;
      control->width = 38;
      control->height = 23;
      grid->AddControl(control);
      controls.push_back(control);
    }
    window->ShowWindow();
    Pump();
  }
  ~RBenchUi()
  {
    // The window goes before the module that was handed to CreateWindows, the reverse of
    // construction.
    window.reset();
    module.reset();
  }
  void Pump()
  {
    // Stops when a round returns 0 or less; the cap of 50 ends the loop even if each round of
    // messages causes more.
    for (int32_t i = 0; i < 50 && system->ProcessMessages(nullptr) > 0; ++i)
    {
    }
  }

  std::unique_ptr<RWindowsModule> module;
  RWindowSystemMSWindows* system = nullptr;
  std::unique_ptr<RBenchWindow> window;
  std::vector<RControl*> controls;
};

void BM_WindowLayoutAndFullRepaint(benchmark::State& state)
{
  RBenchUi ui;
  for (auto _ : state)
  {
    ui.window->UpdatePlacement();
    ui.window->RepaintNow();
  }
  state.counters["controls"] = double(ui.controls.size());
}
BENCHMARK(BM_WindowLayoutAndFullRepaint);

void BM_WindowRepaintOneControl(benchmark::State& state)
{
  RBenchUi ui;
  size_t next = 0;
  for (auto _ : state)
  {
    ui.controls[next]->RepaintNow();
    // 37 shares no factor with 500, so the walk visits each control once before it repeats: 0, 37
    // and on to 481, then 518 % 500 = 18.
    next = (next + 37) % ui.controls.size();
  }
}
BENCHMARK(BM_WindowRepaintOneControl);

// A chain of nested controls shown, repainted, moved and deleted: time per control stays flat
// as the chain deepens. The peer is as many controls side by side.
void DeepOrWideTree(benchmark::State& state, bool deep)
{
  RBenchUi ui;
  const int32_t n = int32_t(state.range(0));
  for (auto _ : state)
  {
    auto* top = new RControl(ui.window.get(), "top");
    top->width = 300;
    top->height = 200;
    RControl* at = top;
    for (int32_t i = 0; i < n; ++i)
    {
      // Deep hangs each control under the one made before, so n is the nesting depth; wide hangs
      // all n under top. Both make the same number of controls, so their times compare directly.
      auto* control = new RControl(deep ? at : top, "");
      control->controlType = ControlTypeButton;
      control->width = 100;
      control->height = 100;
      at = control;
    }
    ui.window->UpdatePlacement();
    ui.window->RepaintNow();
    top->SetPosition(3, 3);
    ui.window->RepaintNow();
    delete top;
    // Handles what the moves and the delete left queued, so that it counts for this iteration and
    // doesn't pile up in the next.
    ui.Pump();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}
void BM_DeepControlTree(benchmark::State& state) { DeepOrWideTree(state, true); }
void BM_WideControlTree(benchmark::State& state) { DeepOrWideTree(state, false); }
// A multiplier of 4 gives runs at 1250, 4096, 16384 and 20000: both ends and the powers of 4
// between them.
BENCHMARK(BM_DeepControlTree)->RangeMultiplier(4)->Range(1250, 20000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideControlTree)->RangeMultiplier(4)->Range(1250, 20000)->Complexity()->Unit(benchmark::kMillisecond);

void BM_WindowMemsetPixels(benchmark::State& state)
{
  std::vector<uint32_t> pixels(size_t(WindowWidth) * WindowHeight);
  int value = 0;
  for (auto _ : state)
  {
    // The byte changes with each pass, and the two calls below make the compiler treat the buffer
    // as read, so it can't drop the writes. One pass fills 1000 x 520 x 4 = 2,080,000 bytes.
    std::memset(pixels.data(), value++ & 0xFF, pixels.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WindowMemsetPixels);

}  // namespace
