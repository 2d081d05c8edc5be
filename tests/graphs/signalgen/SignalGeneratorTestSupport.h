#pragma once
// Signal generator windows in a shown test window: an editor on a generator that a link
// names as its source, clicks at fractions of controls, and table helpers.

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/button/RButton.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/richtext/RSTML.h"
#include "dsp/generator/RSignalGenerator.h"
#include "graphs/signalgen/RSignalGeneratorEditor.h"

// Keeps the indices of item events and counts notifications.
struct RIndexRecorder : REventTarget
{
  int32_t OnItem(ROnItemParams<int>* params)
  {
    items.push_back(params->item);
    return 0;
  }
  int32_t OnNotify(ROnNotifyParams*)
  {
    ++notifies;
    return 0;
  }
  std::vector<int> items;
  int32_t notifies = 0;
};

class RSignalGeneratorTest : public RDialogTest
{
protected:
  void SetUp() override
  {
    RDialogTest::SetUp();
    // Menu rows and messages are rich text.
    RSTML::RegisterAsContentDocument();
    link.source = &target;
  }
  void TearDown() override
  {
    window.reset();
    RDialogTest::TearDown();
  }
  // The editor fills the window; it edits target unless another generator is given.
  RSignalGeneratorEditor* Open(int32_t kind = 0, int32_t twoColumns = 0, RSignalGenerator* given = nullptr)
  {
    editor = new RSignalGeneratorEditor(window.get(), RString("signal"), given ? given : &link, kind, twoColumns);
    window->SetClientControl(editor);
    GrowToMinimalSize(window.get());
    window->SetSize(std::max(window->width, 560), std::max(window->height, 460));
    editor->OnNotify.AddHandler(&recorder, &REventRecorder::OnNotify);
    Settle();
    return editor;
  }
  void Settle()
  {
    window->Redraw();
    Pump();
  }
  // Screen point at fractions of a control of a top-level window.
  static RPoint2D At(RControl* control, double fx, double fy)
  {
    RECT r{};
    GetWindowRect(HandleOf(control->GetWindow()), &r);
    return RPoint2D{r.left + control->windowX + int32_t(fx * (control->width - 1)),
                    r.top + control->windowY + int32_t(fy * (control->height - 1))};
  }
  void ClickOn(RControl* control, double fx = 0.5, double fy = 0.5, Driver::Button button = Driver::Left)
  {
    ASSERT_NE(control, nullptr);
    Driver::AdvanceClock(600);
    const RPoint2D p = At(control, fx, fy);
    Driver::Click(button, p.x, p.y);
    Pump();
  }
  void Key(int32_t vk)
  {
    Driver::KeyDown(vk);
    Driver::KeyUp(vk);
    Pump();
  }
  // The largest difference between two waveform tables.
  static double TableDistance(const float* a, const float* b)
  {
    double d = 0.0;
    for (int32_t i = 0; i < SignalTableSize; ++i)
      d = std::max(d, std::fabs(double(a[i]) - b[i]));
    return d;
  }

  RSignalGenerator target;
  RSignalGenerator link;
  RSignalGeneratorEditor* editor = nullptr;
  REventRecorder recorder;
};
