#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "graphics/drawer/RDrawerToRBitmap.h"
#include "io/RXmlItem.h"
#include "styles/textured/RTexturedStyle.h"
#include "windowing/control/RControl.h"

// A window of 200 controls drawn by the generated style "Silver (standard sliders)", against
// plain rectangle fills of the same areas by the same software drawer. Argument 0 paints into
// plain bitmaps, 1 into system-backed ones as the control tree's caches are.
namespace
{
class BenchStyle : public RTexturedStyle
{
public:
  void SetStylesFolder(const RString& folder) { stylesFolder = folder; }

protected:
  void GetTrackerRange(RControl*, double& low, double& high) override
  {
    low = 0.0;
    high = 0.6;
  }
  double GetProgressPosition(RControl*) override { return 0.45; }
  void UpdateScrollBarThumb(RControl* control, int32_t, int32_t, int32_t& first, int32_t& last) override
  {
    const int32_t length = control->controlType == ControlTypeHscrollbar ? control->width : control->height;
    first = length / 4;
    last = length / 2;
  }
};

// Controls of mixed kinds, each painted into a cache bitmap of its own as the control tree
// paints them: system-backed or plain.
struct Window
{
  BenchStyle style;
  std::vector<std::unique_ptr<RControl>> controls;
  std::vector<std::unique_ptr<RBitmap>> caches;

  explicit Window(bool system)
  {
    style.SetStylesFolder(RString(KELVANE_TEXTURED_STYLES));
    RXmlItem configuration;
    configuration.SetAttribute(RString("Style"), RString("Silver (standard sliders)"));
    style.LoadConfiguration(configuration);
    style.ReadDefinition();
    style.ReadTexturedDefinition();
    struct Kind
    {
      RControlType type;
      int32_t width, height;
    };
    const Kind kinds[] = {{ControlTypeButton, 100, 28},     {ControlTypeEdit, 116, 26},  {ControlTypeTracker, 118, 24},
                          {ControlTypeProgressbar, 116, 12}, {ControlTypeHscrollbar, 116, 14},
                          {ControlTypePanel, 118, 38},      {ControlTypeTabset, 118, 28}, {ControlTypeListbox, 118, 38},
                          {ControlTypeCaptionbutton, 18, 18}, {ControlTypeVscrollbar, 14, 38}};
    for (int32_t i = 0; i < 200; ++i)
    {
      const Kind& k = kinds[size_t(i) % std::size(kinds)];
      auto control = std::make_unique<RControl>(nullptr, RString("c"));
      control->SetControlType(k.type);
      control->width = k.width;
      control->height = k.height;
      RTexturedStyle::SetValueButtonFlag(*control);
      auto cache = std::make_unique<RBitmap>();
      if (system)
        RDrawerToRBitmap::CreateBitmap(*cache, k.width, k.height);
      else
        cache->Create(k.width, k.height);
      cache->Fill(RColor(0xE0, 0xE4, 0xE8));
      controls.push_back(std::move(control));
      caches.push_back(std::move(cache));
    }
  }

  int64_t Pixels() const
  {
    int64_t n = 0;
    for (const auto& cache : caches)
      n += int64_t(cache->GetWidth()) * cache->GetHeight();
    return n;
  }
};

void Ours_TexturedWindow(benchmark::State& state)
{
  Window window(state.range(0) != 0);
  for (auto _ : state)
  {
    for (size_t i = 0; i < window.controls.size(); ++i)
    {
      RDrawerToRBitmap drawer(window.caches[i].get());
      drawer.SetClipRectangle({0, 0, window.caches[i]->GetWidth() - 1, window.caches[i]->GetHeight() - 1});
      window.style.DrawControl(window.controls[i].get(), drawer);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * window.Pixels());
}
BENCHMARK(Ours_TexturedWindow)->Arg(0)->Arg(1);

void Peer_PlainFillWindow(benchmark::State& state)
{
  Window window(state.range(0) != 0);
  for (auto _ : state)
  {
    for (size_t i = 0; i < window.controls.size(); ++i)
    {
      RDrawerToRBitmap drawer(window.caches[i].get());
      const RRectangle all{0, 0, window.caches[i]->GetWidth() - 1, window.caches[i]->GetHeight() - 1};
      drawer.SetClipRectangle(all);
      drawer.FillRectangle(all, RColor(0xF0, 0xF2, 0xF4), ColorOpAlphablend);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * window.Pixels());
}
BENCHMARK(Peer_PlainFillWindow)->Arg(0)->Arg(1);
}  // namespace
