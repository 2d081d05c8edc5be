// Edits, a combo edit and an on-screen keyboard in the generated textured styles, typed into
// through the window server, written as pictures.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "controls/ControlTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/edit/RComboEdit.h"
#include "controls/edit/REdit.h"
#include "controls/edit/RKeyboardControl.h"
#include "controls/menu/RMenu.h"
#include "styles/GeneratedStylesSupport.h"

namespace {

using Driver = RWin32TestDriver;

class RTexturedEdits : public RControlWindowTest
{
protected:
  // The pixels of the edit, as the window server shows its window, of exactly the colour.
  static int32_t CountInEdit(HWND hwnd, REdit* edit, RColor colour)
  {
    const RWin32TestDriver::Image shown = Driver::ReadWindow(hwnd);
    const uint32_t wanted = Bgra(colour) & 0xFFFFFFu;
    int32_t count = 0;
    for (int32_t y = edit->windowY; y < std::min(shown.height, edit->windowY + edit->height); ++y)
      for (int32_t x = edit->windowX; x < std::min(shown.width, edit->windowX + edit->width); ++x)
        count += (shown.pixels[size_t(y) * shown.width + x] & 0xFFFFFFu) == wanted;
    return count;
  }
  // The selection of the shipped style fills the selected characters with the style's
  // accent, its highlight colour, and no black stands in for it; the characters are written
  // over it in black or white, whichever reads better, at a contrast of at least 4.5.
  static void ExpectAccentSelection(HWND hwnd, REdit* edit, GeneratedStyles::ValuedStyle& looks, const char* name)
  {
    const RColor accent = looks.GetMainColor(3), highlight = looks.GetPlainColor(StdColorHighlight);
    EXPECT_EQ(Bgra(highlight), Bgra(accent)) << name;
    EXPECT_GT(GeneratedStyles::Value(highlight), 150) << name;
    const int32_t lineHeight = edit->GetFont()->GetLineHeight();
    // Four selected characters, as high as the text rectangle or at least a line.
    EXPECT_GE(CountInEdit(hwnd, edit, highlight), 4 * 4 * lineHeight) << name;
    const RColor black(0, 0, 0), white(255, 255, 255);
    const bool onBlack = ContrastRatio(highlight, black) > ContrastRatio(highlight, white);
    EXPECT_GE(ContrastRatio(highlight, onBlack ? black : white), 4.5) << name;
    // Black shows only as the characters' ink over a light highlight.
    if (onBlack)
      EXPECT_GT(CountInEdit(hwnd, edit, black), 0) << name;
    else
      EXPECT_EQ(CountInEdit(hwnd, edit, black), 0) << name;
  }
  void Run(int32_t key)
  {
    Driver::KeyDown(key);
    Driver::KeyUp(key);
    Pump();
  }
};

TEST_F(RTexturedEdits, TypedTextSelectionAndCaretShowInEveryStyle)
{
  for (const char* name : {GeneratedStyles::Default, GeneratedStyles::Silver})
  {
    GeneratedStyles::ValuedStyle looks;
    ASSERT_EQ(GeneratedStyles::Load(looks, name), "") << name;
    looks.Init(windows);
    MakeWindow(520, 330);
    window->SetStyle(&looks);
    window->SetCaption("Edits", CaptionNormal);
    auto place = [](RControl* c, int32_t x, int32_t y, int32_t w, int32_t h) {
      c->SetPosition(x, y);
      c->SetSize(w, h);
    };
    auto* typed = new REdit(window.get(), "typed", RString(), true);
    place(typed, 10, 10, 240, 26);
    auto* password = new REdit(window.get(), "password", RString("secret"), false);
    password->SetShowChar(u'*');
    place(password, 10, 44, 240, 26);
    auto* hinted = new REdit(window.get(), "hint", RString(), false);
    hinted->SetHint(RString("Search presets"));
    place(hinted, 10, 78, 240, 26);
    auto* combo = new RComboEdit(window.get(), "combo", RString("Hall reverb"));
    place(combo, 10, 112, 240, 26);
    auto* lines = new RMultiLineEdit(window.get(), "lines",
                                     RString("Notes about this preset wrap at the edge of the field.\nA second "
                                             "line.\nA third line.\nA fourth line to scroll."));
    place(lines, 260, 10, 250, 128);
    auto* keyboard = new RKeyboardControl(window.get(), "keyboard", &RCharFilter::AllFilter, false);
    keyboard->SetEdit(typed);
    place(keyboard, 10, 146, 500, 150);
    Show();
    // The keyboard's keys ask for more than the window's first size, which grows to just hold
    // it: it grows on by the margin the keyboard keeps on the left.
    RECT client{};
    GetClientRect(window->Handle(), &client);
    const int32_t wider = keyboard->windowX + keyboard->width + keyboard->windowX - client.right;
    const int32_t taller = keyboard->windowY + keyboard->height + keyboard->windowX - client.bottom;
    window->SetSize(window->width + std::max(0, wider), window->height + std::max(0, taller));
    Pump();
    POINT at{typed->windowX + 20, typed->windowY + 10};
    ClientToScreen(window->Handle(), &at);
    Driver::SetVirtualClock(1000);
    Driver::Click(Driver::Left, at.x, at.y);
    Pump();
    for (char16_t c : std::u16string(u"Typed text"))
      Driver::TypeCharacter(c);
    Pump();
    Driver::SetKeyState(0x10, true);
    for (int32_t i = 0; i < 4; ++i)
    {
      Driver::KeyDown(VK_LEFT);
      Driver::KeyUp(VK_LEFT);
      Pump();
    }
    Driver::SetKeyState(0x10, false);
    Pump();
    EXPECT_EQ(typed->GetText(), RString("Typed text"));
    EXPECT_EQ(typed->GetSelectionEnd(), 6);
    // The keyboard keeps clear of the window's right and bottom edges as of its left one: the
    // margins right of it and below it show the ground the left margin shows.
    {
      const RWin32TestDriver::Image shown = Driver::ReadWindow(window->Handle());
      auto at = [&](int32_t x, int32_t y) { return shown.pixels[size_t(y) * shown.width + x]; };
      auto near = [](uint32_t a, uint32_t b) {
        for (int32_t shift = 0; shift < 24; shift += 8)
          if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > 8)
            return false;
        return true;
      };
      const int32_t top = keyboard->windowY, bottom = keyboard->windowY + keyboard->height;
      ASSERT_LE(bottom, shown.height) << name;
      int32_t rightInk = 0, bottomInk = 0;
      for (int32_t y = top; y < bottom; ++y)
        for (int32_t k = 2; k <= 6; ++k)
          rightInk += !near(at(shown.width - k, y), at(k, y));
      for (int32_t k = 2; k <= 6; ++k)
        for (int32_t x = keyboard->windowX; x < std::min(shown.width, keyboard->windowX + keyboard->width); ++x)
          bottomInk += !near(at(x, shown.height - k), at(k, shown.height - k));
      EXPECT_EQ(rightInk, 0) << name;
      EXPECT_EQ(bottomInk, 0) << name;
    }
    ExpectAccentSelection(window->Handle(), typed, looks, name);
    SaveWindowPicture(window->Handle(), (std::string("controls-edit-") + name + ".png").c_str());
    // The context menu over the selection: every item but none of them disabled here.
    Driver::AdvanceClock(1000);
    Driver::Click(Driver::Right, at.x, at.y);
    Pump();
    RMenu* menu = typed->GetContextMenu();
    ASSERT_NE(menu, nullptr) << name;
    EXPECT_TRUE(menu->visible) << name;
    EXPECT_EQ(menu->GetItemCount(), 4) << name;
    SaveWindowPicture(RWindowSystemMSWindows::GetDescriptor(menu)->hwnd,
                      (std::string("controls-edit-menu-") + name + ".png").c_str());
    Run(VK_ESCAPE);
    // The key button opens the keyboard window over the edit.
    RButton* key = typed->GetKeyButton();
    POINT keyAt{key->windowX + key->GetDisplayWidth() / 2, key->windowY + key->GetDisplayHeight() / 2};
    ClientToScreen(window->Handle(), &keyAt);
    Driver::AdvanceClock(1000);
    Driver::Click(Driver::Left, keyAt.x, keyAt.y);
    Pump();
    RWindow* keys = typed->GetKeyboardWindow();
    ASSERT_NE(keys, nullptr) << name;
    EXPECT_TRUE(keys->IsWindowVisible()) << name;
    ASSERT_NE(typed->GetKeyboardEdit(), nullptr) << name;
    ExpectAccentSelection(RWindowSystemMSWindows::GetDescriptor(keys)->hwnd, typed->GetKeyboardEdit(), looks, name);
    SaveWindowPicture(RWindowSystemMSWindows::GetDescriptor(keys)->hwnd,
                      (std::string("controls-edit-keyboard-") + name + ".png").c_str());
    Driver::UseRealClock();
    window.reset();
  }
}

}  // namespace
