#pragma once
// Dialog suites: a shown owner window with a font, and a script of user actions that runs
// inside the modal loops the dialogs start, each step on the newest dialog shown.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "controls/RControlsTestSupport.h"
#include "controls/button/RStatic.h"
#include "controls/edit/REdit.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "platform/win32/RWin32.h"

// The first descendant of the control with the name, or null.
inline RControl* FindNamed(RControl* control, const char* name)
{
  if (!control)
    return nullptr;
  if (control->GetName() == RString::FromText(name))
    return control;
  for (int32_t i = 0; i < control->GetChildCount(); ++i)
    if (RControl* found = FindNamed(control->GetChild(i), name))
      return found;
  return nullptr;
}

inline std::string Utf8(const RString& text)
{
  const RSharedBuffer bytes = text.ToUTF8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// Every visible control below the control lies inside the top-level control.
inline void ExpectControlsInside(RControl* top, RControl* control)
{
  for (int32_t i = 0; i < control->GetChildCount(); ++i)
  {
    RControl* child = control->GetChild(i);
    if (!child->visible)
      continue;
    EXPECT_LE(child->windowX + child->width, top->width) << Utf8(child->GetName());
    EXPECT_LE(child->windowY + child->height, top->height) << Utf8(child->GetName());
    ExpectControlsInside(top, child);
  }
}

inline HWND HandleOf(RControl* top)
{
  const RMSWindowsWindowDescriptor* d = RWindowSystemMSWindows::GetDescriptor(top);
  return d ? d->hwnd : nullptr;
}

class RDialogScript : public REventTarget
{
public:
  using Step = std::function<void(RControl* dialog)>;

  ~RDialogScript() override
  {
    if (waiting == this)
      waiting = nullptr;
  }

  // Steps run one by one, each once a dialog other than the ones before is shown (null
  // when none shows up within the wait).
  void Start(RControl* poster, std::vector<Step> script)
  {
    steps = std::move(script);
    next = 0;
    searching = false;
    acted.clear();
    actedHandles.clear();
    owner = poster;
    owner->OnNotify.RemoveHandlersOf(this);
    owner->OnNotify.AddHandler(this, &RDialogScript::OnNotify);
    owner->PostNotify();
  }
  bool Done() const { return next == steps.size(); }
  // Runs the pump until every step has run, or for as long as each step could wait.
  template <class Pump>
  void PumpUntilDone(Pump&& pump) const
  {
    const Clock::time_point deadline = Clock::now() + Wait * int32_t(steps.size() + 1);
    while (!Done() && Clock::now() < deadline)
    {
      pump();
      if (!Done())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The newest shown top-level window that no earlier step acted on; none, with the flag
  // set, when the newest one was acted on already (it may be on its way out).
  RControl* NewestDialog(bool* actedOnTop = nullptr) const
  {
    RWindows* windows = RWindows::Get();
    for (int32_t i = windows->windowList.GetCount() - 1; i >= 0; --i)
    {
      RControl* top = windows->windowList[i];
      if (top == owner || !IsWindowVisible(HandleOf(top)))
        continue;
      bool seen = false;
      for (RControl* a : acted)
        seen = seen || (a == top && ActedHandleMatches(top));
      if (seen && actedOnTop)
        *actedOnTop = true;
      return seen ? nullptr : top;
    }
    return nullptr;
  }
  // Clicks the named control and returns at once: the dialog's own loop takes the click, so a
  // window it shows next is answered by the next step.
  static void ClickLater(RControl* dialog, const char* name)
  {
    RControl* target = FindNamed(dialog, name);
    ASSERT_NE(target, nullptr) << name;
    RWin32TestDriver::AdvanceClock(600);
    RECT r{};
    GetWindowRect(HandleOf(dialog), &r);
    RWin32TestDriver::Click(RWin32TestDriver::Left, r.left + target->windowX + target->width / 2,
                            r.top + target->windowY + target->height / 2);
  }
  // Clicks the named control of the dialog at its centre, and the dialog takes the click.
  static void ClickNamed(RControl* dialog, const char* name)
  {
    ClickLater(dialog, name);
    TakeInput(dialog);
  }
  static void PressKey(RControl* dialog, int32_t vk)
  {
    RWin32TestDriver::KeyDown(vk);
    RWin32TestDriver::KeyUp(vk);
    TakeInput(dialog);
  }
  // Runs the dialog's messages until the input queued has been taken: one round may end at a
  // run of wakes or paints ahead of it, as a loaded machine piles them up.
  static void TakeInput(RControl* dialog)
  {
    const Clock::time_point deadline = Clock::now() + Wait;
    MSG msg;
    do
      dialog->ProcessPendingMessages();
    while ((PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_SYSKEYUP, PM_NOREMOVE) ||
            PeekMessageW(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEWHEEL, PM_NOREMOVE)) &&
           RControl::IsAlive(dialog) && Clock::now() < deadline);
  }

  // Leaves a window that is open before the script starts to itself.
  void Ignore(RControl* top) { acted.push_back(top); }

  std::vector<RControl*> acted;
  // How long a step waits for its dialog: long enough for a loaded machine.
  static constexpr std::chrono::milliseconds Wait{10000};

private:
  using Clock = std::chrono::steady_clock;

  int32_t OnNotify(ROnNotifyParams*)
  {
    if (next >= steps.size())
      return 0;
    // Posted again first: a step may start a modal loop in which the next step runs.
    bool actedOnTop = false;
    RControl* dialog = NewestDialog(&actedOnTop);
    // A step's search begins at its first look that finds none.
    if (!dialog && !searching)
    {
      searching = true;
      searchStart = Clock::now();
    }
    const Clock::duration searched = Clock::now() - searchStart;
    if (!dialog && searched < Wait)
    {
      // A long search looks less often, leaving the processor to the threads it waits for.
      if (searched > std::chrono::milliseconds(100))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (!actedOnTop)
      {
        owner->PostNotify();
        return 0;
      }
      // A window acted on is still shown: looked at again when the queue has nothing else
      // (a timer comes last), so that it takes its input and leaves its modal loop first.
      waiting = this;
      SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &RDialogScript::Again);
      RWin32TestDriver::AdvanceClock(USER_TIMER_MINIMUM);
      return 0;
    }
    searching = false;
    acted.push_back(dialog);
    if (dialog)
      actedHandles.emplace_back(dialog, HandleOf(dialog));
    const size_t index = next++;
    if (next < steps.size())
      owner->PostNotify();
    steps[index](dialog);
    return 0;
  }

  static void Again(HWND, UINT, UINT_PTR timer, DWORD)
  {
    KillTimer(nullptr, timer);
    if (waiting)
      waiting->owner->PostNotify();
  }
  static inline RDialogScript* waiting = nullptr;

  // A dialog made anew may reuse the memory of one acted on and closed before: the window
  // handle tells them apart. Windows added from outside are known by their address alone.
  bool ActedHandleMatches(RControl* top) const
  {
    for (auto it = actedHandles.rbegin(); it != actedHandles.rend(); ++it)
      if (it->first == top)
        return it->second == HandleOf(top);
    return true;
  }
  std::vector<std::pair<RControl*, HWND>> actedHandles;

  std::vector<Step> steps;
  size_t next = 0;
  bool searching = false;
  Clock::time_point searchStart;
  RControl* owner = nullptr;
};

// A modal loop that outlives its deadline is ended from another thread, so that a loop that
// would wait for ever fails the test instead of holding it: the windows named are sent the
// message that ends their loops.
class RModalDeadline
{
public:
  explicit RModalDeadline(std::chrono::milliseconds limit)
      : thread([this, limit] {
          std::unique_lock<std::mutex> lock(mutex);
          if (ended.wait_for(lock, limit, [this] { return stopped; }))
            return;
          expired = true;
          for (const auto& [top, hwnd] : watched)
            PostMessageW(hwnd, RMessageEndModal, 0, reinterpret_cast<LPARAM>(top));
        })
  {
  }
  ~RModalDeadline() { Stop(); }
  RModalDeadline(const RModalDeadline&) = delete;
  RModalDeadline& operator=(const RModalDeadline&) = delete;

  // [GUI thread]
  void Watch(RControl* top)
  {
    std::lock_guard<std::mutex> lock(mutex);
    watched.emplace_back(top, HandleOf(top));
  }
  // True when the deadline passed first.
  bool Stop()
  {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopped = true;
    }
    ended.notify_all();
    if (thread.joinable())
      thread.join();
    return expired;
  }

private:
  std::mutex mutex;
  std::condition_variable ended;
  bool stopped = false;
  bool expired = false;
  std::vector<std::pair<RControl*, HWND>> watched;
  std::thread thread;
};

class RDialogTest : public RControlsTest
{
protected:
  void SetUp() override
  {
    RControlsTest::SetUp();
    RWin32TestDriver::SetVirtualClock(1000);
    Show();
  }
  RDialogScript script;
};

// Script steps that answer the prompts and questions of the file commands, keeping what each
// modal window showed: its title and its text.
class RDialogAnswers
{
public:
  struct Seen
  {
    std::string title;
    std::string text;
  };
  // Types the text into the prompt and presses OK.
  RDialogScript::Step Answer(const char* typed)
  {
    return [this, typed](RControl* d) {
      ASSERT_NE(d, nullptr);
      seen.push_back({Utf8(d->caption), Utf8(static_cast<RStatic*>(FindNamed(d, "Info"))->GetContent().GetText())});
      auto* editor = static_cast<REdit*>(FindNamed(d, "Editor"));
      ASSERT_NE(editor, nullptr);
      editor->SetText(RString::FromText(typed));
      RDialogScript::ClickNamed(d, "Ok");
    };
  }
  // Records a message window and presses its first ("Button") or second ("Button2") button.
  RDialogScript::Step Press(const char* button)
  {
    return [this, button](RControl* d) {
      ASSERT_NE(d, nullptr);
      auto* box = dynamic_cast<RMessageDialogWindow*>(d);
      ASSERT_NE(box, nullptr);
      seen.push_back({Utf8(d->caption), Utf8(box->info->GetContent().GetText())});
      RDialogScript::ClickNamed(d, button);
    };
  }
  static RDialogScript::Step Cancel()
  {
    return [](RControl* d) {
      ASSERT_NE(d, nullptr);
      RDialogScript::ClickNamed(d, "Cancel");
    };
  }

  std::vector<Seen> seen;
};
