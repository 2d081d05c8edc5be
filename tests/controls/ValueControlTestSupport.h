#pragma once
// A window with value controls, a style with a tracker track and value button, values that
// log their fine steps, and popups that record what a control opened.

#include <string>
#include <vector>

#include "controls/value/RControlValue.h"
#include "foundation/REnumerations.h"
#include "graphics/font/RFont.h"
#include "values/RValueNumber.h"
#include "support/RStringPrint.h"
#include "windowing/RWindowTestSupport.h"

// The monospaced test font.
class RTestFontFile : public RFontDescriptor
{
public:
  RTestFontFile() { SetPath(RString::FromText("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")); }
};

// A number 0..100 (default 20, start 50, fine step 0.25) that logs its fine steps.
class RLoggingValue : public RValueDouble
{
public:
  RLoggingValue() : RValueDouble(RBinding<double>(50.0), 0.0, 100.0)
  {
    smallStep = 0.25;
    largeStep = 10.0;
    defaultValue = 20.0;
    SetName(RString("amount"));
  }
  bool AddSmallSteps(int32_t count) override
  {
    steps.push_back(count);
    return RValueDouble::AddSmallSteps(count);
  }
  std::vector<int32_t> steps;
};

// The test style with a tracker track over all but the right 20 pixels, which show the
// value button.
class RValueTestStyle : public RTestStyle
{
public:
  static constexpr int32_t ButtonWidth = 20;
  double TrackerPositionToValue(RControl* control, int32_t x) override
  {
    const int32_t length = control->GetDisplayWidth() - ButtonWidth - 1;
    return length > 0 ? double(x) / double(length) : 0.0;
  }
  RRectangle GetTrackerValueButtonRectangle(RControl* control) override
  {
    if (control->controlType != ControlTypeTracker)
      return REmptyRectangle();
    const int32_t w = control->GetDisplayWidth();
    return RRectangle{w - ButtonWidth, 0, w - 1, control->GetDisplayHeight() - 1};
  }
};

// A popup window that counts the live ones.
class RCountedPopup : public RControl
{
public:
  explicit RCountedPopup(int32_t& live) : RControl(nullptr, RString("popup")), live(live) { ++live; }
  ~RCountedPopup() override { --live; }
  int32_t& live;
};

// The window system whose pointer moves can be refused, as in tablet mode.
class RTabletWindowSystem : public RWindowSystemMSWindows
{
public:
  bool SetCursorPosition(RControl* window, RPoint2D point) override
  {
    return movesPointer && RWindowSystemMSWindows::SetCursorPosition(window, point);
  }
  bool movesPointer = true;
};

// What the popups were asked to show.
struct RPopupLog
{
  struct TextEntry
  {
    RControlValue* control;
    std::string title;
    std::string text;
    bool maximum;
  };
  std::vector<TextEntry> textEntries;
  std::vector<int32_t> menuSizes;
  std::vector<std::vector<int32_t>> groupedStarts;
  int32_t groupedResult = -1;
  int32_t chosen = -1;
  // Popups made and not yet destroyed.
  int32_t live = 0;
};

class RValueControlWindow : public RWindowSystemTest
{
protected:
  static RPopupLog* log;

  void SetUp() override
  {
    valueStyle = new RValueTestStyle;
    style = valueStyle;
    tablet = new RTabletWindowSystem;
    StartWindows(style, tablet);
    RWin32TestDriver::SetVirtualClock(1000);
    log = &popups;
    RControlValue::popupHooks.openTextEntry = &OpenTextEntry;
    RControlValue::popupHooks.openStepMenu = &OpenStepMenu;
    RControlValue::popupHooks.chosenMenuItem = &ChosenItem;
    RControlValue::popupHooks.showGroupedSteps = &ShowGrouped;
    window = std::make_unique<RTestWindow>(100, 100, 400, 300);
    window->closeOnEscape = false;
  }
  void TearDown() override
  {
    window.reset();
    RControlValue::popupHooks = RValuePopupHooks();
    log = nullptr;
    RWindowSystemTest::TearDown();
  }

  // Shows the window with the control placed at (20, 40), 200 x 40.
  void Place(RControl* control, int32_t w = 200, int32_t h = 40)
  {
    control->SetPosition(20, 40);
    control->SetSize(w, h);
    window->ShowWindow();
    Pump();
  }
  // Screen point of a point of the control.
  static int32_t ScreenX(RControl* c, int32_t x) { return 100 + c->windowX + x; }
  static int32_t ScreenY(RControl* c, int32_t y) { return 100 + c->windowY + y; }

  // Counts the notify events the control posts from now on.
  struct NotifyCounter : public REventTarget
  {
    int32_t Notified(ROnNotifyParams*)
    {
      ++count;
      return 0;
    }
    int32_t count = 0;
  };
  void CountNotifications(RControl* control) { control->OnNotify.AddHandler(&counter, &NotifyCounter::Notified); }
  int32_t Notified()
  {
    REventProcessor::Global().DispatchEvents();
    return counter.count;
  }

  static RControl* OpenTextEntry(RControlValue& control, const RSharedContentData& title, const RString& text,
                                 const RCharFilter::Interface*, bool maximum)
  {
    log->textEntries.push_back({&control, Utf8(title.GetText()), Utf8(text), maximum});
    return new RCountedPopup(log->live);
  }
  static RControl* OpenStepMenu(RControlValue&, const std::vector<RSharedContentData>& steps)
  {
    log->menuSizes.push_back(int32_t(steps.size()));
    return new RCountedPopup(log->live);
  }
  static int32_t ChosenItem(RControl*) { return log->chosen; }
  static int32_t ShowGrouped(RControlValue&, const std::vector<RSharedContentData>&, const RList<int32_t>& starts)
  {
    std::vector<int32_t> copy;
    for (int32_t i = 0; i < starts.GetCount(); ++i)
      copy.push_back(starts[i]);
    log->groupedStarts.push_back(copy);
    return log->groupedResult;
  }

  RValueTestStyle* valueStyle = nullptr;
  RTabletWindowSystem* tablet = nullptr;
  RPopupLog popups;
  std::unique_ptr<RTestWindow> window;
  NotifyCounter counter;
};

inline RPopupLog* RValueControlWindow::log = nullptr;
