#pragma once
// Edits in a test window, typed into through the window server.

#include <string>
#include <vector>

#include "controls/RControlsTestSupport.h"
#include "controls/edit/REdit.h"
#include "controls/scroll/RScrollBar.h"

namespace edit_test {

constexpr int32_t VkShift = 0x10;
constexpr int32_t VkControl = 0x11;

// One step of input: typed text, or a key with modifiers held around it.
struct Step
{
  std::u16string typed;
  int32_t key = 0;
  bool shift = false;
  bool ctrl = false;
};
inline Step Type(const char16_t* text) { return Step{text}; }
inline Step Hit(int32_t key) { return Step{u"", key}; }
inline Step ShiftKey(int32_t key) { return Step{u"", key, true}; }
inline Step CtrlKey(int32_t key) { return Step{u"", key, false, true}; }

using Steps = std::vector<Step>;

inline std::u16string Text(const RString& s)
{
  std::u16string out;
  for (int32_t i = 0; i < s.GetLength(); ++i)
    out.push_back(s.At(i));
  return out;
}

class REditTest : public RControlsTest
{
protected:
  void SetUp() override
  {
    RControlsTest::SetUp();
    Driver::SetVirtualClock(1000);
    REdit::errorPresenter = nullptr;
  }
  void TearDown() override
  {
    REdit::errorPresenter = nullptr;
    RControlsTest::TearDown();
  }
  REdit* MakeEdit(bool multiLine, const char16_t* text = u"", int32_t w = 220, int32_t h = 24)
  {
    REdit* edit = multiLine ? new RMultiLineEdit(window.get(), "edit", RString(text))
                            : new REdit(window.get(), "edit", RString(text), false);
    Place(edit, 20, 30, w, h);
    edit->OnNotify.AddHandler(&recorder, &REventRecorder::OnNotify);
    return edit;
  }
  // Gives the edit the focus the way a user does: a click behind its text.
  void Focus(REdit* edit)
  {
    Later();
    ClickAt(edit, edit->clientRect.x2 - 2, edit->clientRect.y1 + 4);
  }
  void Later() { Driver::AdvanceClock(1000); }
  void Run(const Step& step)
  {
    if (!step.typed.empty())
    {
      for (char16_t c : step.typed)
        Driver::TypeCharacter(c);
      Pump();
      return;
    }
    if (step.shift)
      Driver::SetKeyState(VkShift, true);
    if (step.ctrl)
      Driver::SetKeyState(VkControl, true);
    Driver::KeyDown(step.key);
    Driver::KeyUp(step.key);
    Pump();
    Driver::SetKeyState(VkShift, false);
    Driver::SetKeyState(VkControl, false);
    Pump();
  }
  void Run(const std::vector<Step>& steps)
  {
    for (const Step& s : steps)
      Run(s);
  }
  // Left edge of the character at index in a single-line edit scrolled to its start.
  int32_t CharX(REdit* edit, int32_t index)
  {
    return edit->clientRect.x1 + font.GetTextWidth(edit->GetDisplayText(), 0, index);
  }
  void Selection(REdit* edit, int32_t& anchor, int32_t& end)
  {
    anchor = edit->GetSelectionAnchor();
    end = edit->GetSelectionEnd();
  }
};

}  // namespace edit_test
