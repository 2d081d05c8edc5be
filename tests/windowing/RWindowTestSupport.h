#pragma once
// A window system over the Win32 stand-in with the test style, and controls that log what
// they process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/bitmap/RImageFiles.h"
#include "io/RWindowsModule.h"
#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32TestDriver.h"
#include "windowing/control/RControlRenderer.h"
#include "windowing/win32/RWindowPicture.h"
#include "windowing/win32/RWindowSystemMSWindows.h"
#include "windowing/win32/RWindows.h"
#include "RTestStyle.h"
#include "support/TempFolder.h"

// A control that logs the event types it processes and the clicks posted to it.
class RLoggingControl : public RControl
{
public:
  RLoggingControl(RControl* parent, const RString& name, int32_t px, int32_t py, int32_t w, int32_t h)
      : RControl(parent, name)
  {
    x = px;
    y = py;
    width = w;
    height = h;
    controlType = ControlTypeButton;
    OnClick.AddHandler(this, &RLoggingControl::Clicked);
  }
  // Like a button, it takes the presses and releases that reach it.
  int32_t ProcessEvent(RSystemEvent* event) override
  {
    processed.push_back(event->type);
    if (takesMouse && event->type <= RSystemEvent::MiddleDoubleClick)
      return 1;
    return RControl::ProcessEvent(event);
  }
  int32_t Clicked(ROnClickParams* params)
  {
    clicks.push_back({params->x, params->y});
    return 0;
  }
  RStdCursor GetCursorAt(int32_t px, int32_t py, RCursor*& cursor) override
  {
    return cursorKind >= 0 ? RStdCursor(cursorKind) : RControl::GetCursorAt(px, py, cursor);
  }
  int32_t Count(int32_t type) const
  {
    int32_t n = 0;
    for (int32_t t : processed)
      n += t == type;
    return n;
  }

  std::vector<int32_t> processed;
  std::vector<RPoint2D> clicks;
  int32_t cursorKind = -1;
  bool takesMouse = true;
};

// The panel that covers window (10, 30)-(289, 189) of a 300 x 200 test window, below its
// caption; a passive one takes neither the mouse nor the focus, so input reaches its children.
inline RLoggingControl* AddTestPanel(RControl* window, bool passive)
{
  auto* panel = new RLoggingControl(window, "panel", 10, 30 - RTestStyle::CaptionHeight, 280, 160);
  panel->controlType = ControlTypePanel;
  if (passive)
  {
    panel->takesMouse = false;
    panel->tabStop = false;
  }
  return panel;
}

// Counts the notices it hears: a control's paints, its notifications.
struct RNoticeCounter : REventTarget
{
  int32_t Heard(ROnNotifyParams*)
  {
    ++count;
    return 0;
  }
  int32_t count = 0;
};

// Counts the paints the renderer makes, per control.
class RPaintCounter : public RRenderer_RBitmap
{
public:
  void Render(RControl* control, const RRectangle& region) override
  {
    ++calls[control];
    RRenderer_RBitmap::Render(control, region);
  }
  std::map<RControl*, int32_t> calls;
};

class RTestWindow : public RWindow
{
public:
  RTestWindow(int32_t px, int32_t py, int32_t w, int32_t h, RControl* ownerControl = nullptr)
      : RWindow("window")
  {
    // Test windows stay where the test puts them and stretch both ways.
    moveToScreenCenter = false;
    InitWindow(ownerControl, "Test window", true, RPoint2D{px, py}, RPoint2D{w, h});
  }
  int32_t GetStretchAxes() override { return 3; }
  HWND Handle() { return RWindowSystemMSWindows::GetDescriptor(this)->hwnd; }
};

// While it lives, closes every modal window shown over the kept one as a user would, a
// moment after it shows (it needs the real clock): random input that opens a modal window
// then never waits for good in the window's loop.
class RModalCloser
{
public:
  explicit RModalCloser(RControl* keptWindow)
  {
    kept = keptWindow;
    timer = SetTimer(nullptr, 0, 20, &RModalCloser::CloseModals);
  }
  ~RModalCloser()
  {
    KillTimer(nullptr, timer);
    kept = nullptr;
  }
  RModalCloser(const RModalCloser&) = delete;
  RModalCloser& operator=(const RModalCloser&) = delete;

private:
  static void CloseModals(HWND, UINT, UINT_PTR, DWORD)
  {
    RWindows* windows = RWindows::Get();
    for (int32_t i = 0; i < windows->windowList.GetCount(); ++i)
    {
      RControl* top = windows->windowList[i];
      if (top == kept || !top->ownedShow || top->modeless || top->modalResult != 0)
        continue;
      const RMSWindowsWindowDescriptor* d = RWindowSystemMSWindows::GetDescriptor(top);
      if (d && IsWindowVisible(d->hwnd))
        PostMessageW(d->hwnd, WM_CLOSE, 0, 0);
    }
  }
  static inline RControl* kept = nullptr;
  UINT_PTR timer = 0;
};

class RWindowSystemTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    style = CreateStyle();
    StartWindows(style, nullptr);
  }
  // The window system over the driver with the style (and the system, none for the
  // default one), both passing to RWindows.
  void StartWindows(RStyle* withStyle, RWindowSystemMSWindows* withSystem)
  {
    RWin32TestDriver::Reset();
    // Window state files go to a folder of the test's own.
    const char* saved = std::getenv("XDG_DATA_HOME");
    savedDataHome = saved ? std::string(saved) : std::string("\1");
    ::setenv("XDG_DATA_HOME", dataHome.GetPath().c_str(), 1);
    module = std::make_unique<RWindowsModule>();
    RWindows::CreateWindows(module.get(), withStyle, withSystem);
    windows = RWindows::Get();
    system = static_cast<RWindowSystemMSWindows*>(windows->GetWindowSystem());
  }
  void TearDown() override
  {
    module.reset();
    REventProcessor::Global().DispatchEvents();
    RWin32TestDriver::Reset();
    if (savedDataHome == "\1")
      ::unsetenv("XDG_DATA_HOME");
    else
      ::setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
  }
  // The default style of the window system; suites with styles of their own replace it.
  virtual RTestStyle* CreateStyle() { return new RTestStyle; }
  // Runs what is queued for the GUI thread, the posted events included: a drain runs only
  // what was queued when it began, so events that post events take more than one round.
  void Pump()
  {
    int32_t messageRounds = 0;
    for (int32_t i = 0; i < 100000; ++i)
    {
      const bool messages = system->ProcessMessages(nullptr) > 0 && ++messageRounds < 50;
      if (!messages && REventProcessor::Global().GetQueuedCount() == 0)
        break;
    }
  }
  // Writes what the window server shows of the window as a PNG file, for a look.
  static void SaveWindowPicture(HWND hwnd, const char* fileName)
  {
    SavePicture(RWin32TestDriver::ReadWindow(hwnd), fileName);
  }
  // Writes BGRA pixels (the driver's images) as a PNG file.
  static void SavePicture(const RWin32TestDriver::Image& image, const char* fileName)
  {
    RImageFiles::SavePNGFile(RWindowPictureBitmap(image), fileName);
  }
  static uint32_t Bgra(RColor c) { return uint32_t(c.blue) | uint32_t(c.green) << 8 | uint32_t(c.red) << 16 | 0xFF000000u; }

  TempFolder dataHome{"kelvane-winstate"};
  std::string savedDataHome;
  RTestStyle* style = nullptr;
  std::unique_ptr<RWindowsModule> module;
  RWindows* windows = nullptr;
  RWindowSystemMSWindows* system = nullptr;
};
