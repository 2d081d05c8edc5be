// Dialog button rows and the window menu, driven through the window server.

#include "DialogTestSupport.h"
#include "controls/button/RButton.h"
#include "dialogs/window/RDialogButtons.h"

namespace {

class RDialogRows : public RDialogTest
{
};

// Each case builds a fresh dialog, checks its row of buttons, then runs it modally while a
// scripted step performs the action that should end it.
TEST_F(RDialogRows, ButtonRowsCloseTheDialogWithTheirResults)
{
  enum Row
  {
    OkOnly,
    OkCancel,
    Close,
  };
  enum Action
  {
    ClickOk,
    ClickCancel,
    ClickClose,
    Enter,
    CloseRequest,
  };
  struct Case
  {
    Row row;
    Action action;
    int32_t result;
    std::vector<const char*> buttons;
  };
  // Enter gives the result of the default button. The row with only a Close button reports
  // ModalCancel, whether its button or a close request ends the dialog.
  const Case cases[] = {
      {OkOnly, Enter, ModalOk, {"okbutton"}},
      {OkOnly, ClickOk, ModalOk, {"okbutton"}},
      {OkCancel, ClickCancel, ModalCancel, {"okbutton", "cancelbutton"}},
      {OkCancel, Enter, ModalOk, {"okbutton", "cancelbutton"}},
      {Close, ClickClose, ModalCancel, {"closebutton"}},
      {Close, CloseRequest, ModalCancel, {"closebutton"}},
  };
  for (const Case& c : cases)
  {
    RTestWindow dialog(150, 150, 240, 120);
    RDialogButtons buttons;
    if (c.row == Close)
      buttons.CreateClose(&dialog);
    else
      buttons.CreateOkCancel(&dialog, c.row == OkCancel);
    // Names are gathered in child order and children that are not buttons are skipped, so the
    // comparison fails on a missing, extra or reordered button.
    std::vector<std::string> names;
    for (int32_t i = 0; i < dialog.GetChildCount(); ++i)
      if (dynamic_cast<RButton*>(dialog.GetChild(i)))
        names.push_back(Utf8(dialog.GetChild(i)->GetName()));
    EXPECT_EQ(names, std::vector<std::string>(c.buttons.begin(), c.buttons.end()));
    EXPECT_TRUE(buttons.first->HasFlag(RButton::FlagDefault));
    // Only the two-button row sets cancel; the single button of the Close row is in first.
    EXPECT_EQ(buttons.cancel == nullptr, c.row != OkCancel);
    if (buttons.cancel)
    {
      EXPECT_FALSE(buttons.cancel->HasFlag(RButton::FlagDefault));
    }
    EXPECT_EQ(buttons.first->minClientHeight, c.row == Close ? 0 : 20);
    // The step has to be queued before ShowModal, which returns only once the dialog has closed.
    // It captures by reference, which holds because c outlives that call.
    script.Start(window.get(), {[&](RControl* d) {
                   switch (c.action)
                   {
                     case ClickOk: RDialogScript::ClickNamed(d, "okbutton"); break;
                     case ClickCancel: RDialogScript::ClickNamed(d, "cancelbutton"); break;
                     case ClickClose: RDialogScript::ClickNamed(d, "closebutton"); break;
                     case Enter: RDialogScript::PressKey(d, VK_RETURN); break;
                     case CloseRequest: d->CloseByUser(); break;
                   }
                 }});
    EXPECT_EQ(dialog.ShowModal(window.get()), c.result) << int(c.row) << " " << int(c.action);
    EXPECT_TRUE(script.Done());
    // The row lies at the very bottom of the window.
    EXPECT_EQ(buttons.first->windowY + buttons.first->height, dialog.height);
  }
}

// The first pass has the menu alone and expects the click on the main window to close it with
// ModalCancel. The second opens a window owned by the menu and expects the same click to leave the
// menu visible.
TEST_F(RDialogRows, AWindowMenuClosesWhenAnotherWindowIsClickedUnlessItsOwnWindowIsOpen)
{
  for (bool withOwned : {false, true})
  {
    RWindowMenu menu("menu");
    EXPECT_EQ(menu.controlType, ControlTypeMenu);
    EXPECT_EQ(menu.captionType, CaptionNone);
    EXPECT_TRUE(menu.menuWindow);
    menu.SetPosition(420, 120);
    menu.SetSize(120, 80);
    menu.ShowModeless(window.get());
    Pump();
    std::unique_ptr<RTestWindow> inner;
    if (withOwned)
    {
      inner = std::make_unique<RTestWindow>(600, 300, 100, 60);
      inner->ShowModeless(&menu);
      Pump();
    }
    RWin32TestDriver::AdvanceClock(600);
    ClickAt(window.get(), 40, 60);
    Pump();
    EXPECT_EQ(menu.IsWindowVisible(), withOwned) << withOwned;
    if (!withOwned)
    {
      EXPECT_EQ(menu.modalResult, ModalCancel);
    }
    // The inner window was shown with the menu as its owner, so it is destroyed before the menu
    // closes. In the first pass it is null and the reset does nothing.
    inner.reset();
    menu.CloseWindow();
    Pump();
  }
}

}  // namespace
