/*
 * Shows modal information, error and question boxes and returns the user's answer. The three
 * public functions go through ShowMessage, which pauses a forced cursor, builds the window with
 * one or two buttons, and then gives those buttons their captions and result codes. The window's
 * constructor does the layout and sizing.
 */
#include "dialogs/message/RMessageDialogWindow.h"

#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "windowing/layout/RLayout.h"

namespace {

void UpdateCursorUnderMouse()
{
  RWindows* windows = RWindows::Get();
  if (!windows)
    return;
  // The first window in the list that is under the mouse or active is refreshed, and the search
  // stops there.
  for (int32_t i = 0; i < windows->windowList.GetCount(); ++i)
    if (windows->windowList[i]->mouseOver || windows->windowList[i]->active)
    {
      windows->windowList[i]->UpdateMouseCursor();
      return;
    }
}

// The values index the title and picture tables in ShowMessage, so their order must match.
enum class MessageKind
{
  Information,
  Error,
  Question,
};

int32_t ShowMessage(MessageKind kind, const RSharedContentData& message, RControl* owner, const RString& title,
                    bool defaultYes)
{
  // Declared before the box, so it is destroyed after it: the forced cursor returns once the
  // window is gone.
  RForcedCursorPause cursor;
  static const char* const titles[] = {"Information", "Error", "Question"};
  static const RStdBitmap pictures[] = {StdBitmapNotice, StdBitmapExclamation, StdBitmapQuestion};
  const int32_t index = int32_t(kind);
  const RString shownTitle = title.IsEmpty() ? Translate(RString::FromText(titles[index]), RString()) : title;
  const bool question = kind == MessageKind::Question;
  // The last argument is the index of the default button: 1, the No button, for a question with
  // defaultYes false, otherwise 0.
  RMessageDialogWindow box(owner, shownTitle, message, RSharedContentData(pictures[index], 0), question ? 2 : 1,
                           question && !defaultYes ? 1 : 0);
  switch (kind)
  {
    case MessageKind::Information:
      box.buttons[0]->SetContent(RSharedContentData(StdIconOk, 0));
      break;
    case MessageKind::Error:
      box.buttons[0]->SetContent(
          RSharedContentData(Translate(RString("Close"), RString()), StdIconClose, 1));
      break;
    case MessageKind::Question:
      box.buttons[0]->SetContent(RSharedContentData(Translate(RString("Yes"), RString()), StdIconOk, 1));
      // Replaces the ModalOk that the constructor gives to each button; AskQuestion depends on
      // this code.
      box.buttons[0]->SetResultCode(ModalYes);
      box.buttons[1]->SetContent(RSharedContentData(Translate(RString("No"), RString()), StdIconClose, 1));
      box.buttons[1]->SetResultCode(ModalNo);
      break;
  }
  return box.ShowModal(RControl::KeepOwner());
}

}  // namespace

RForcedCursorPause::RForcedCursorPause()
{
  if (RWindows* windows = RWindows::Get())
  {
    saved = windows->GetForcedCursor();
    windows->SetForcedCursor(-1);
  }
  // Changing the forced cursor is followed by a refresh, so that the pointer shown matches the new
  // state at once.
  UpdateCursorUnderMouse();
}

RForcedCursorPause::~RForcedCursorPause()
{
  if (RWindows* windows = RWindows::Get())
    windows->SetForcedCursor(saved);
  UpdateCursorUnderMouse();
}

RMessageDialogWindow::RMessageDialogWindow(RControl* owner, const RString& title, const RSharedContentData& message,
                                           const RSharedContentData& picture, int32_t count, int32_t defaultButton)
    : RWindow(RString())
{
  const RRectangle area = GetScreenWorkArea(this);
  // Starts at a quarter of the work area's width, 480 for 1920, and a height of 1;
  // GrowToMinimalSize at the end makes room for the content.
  InitWindow(owner, title, true, RPoint2D{0, 0}, RPoint2D{(area.x2 - area.x1 + 1) / 4, 1});
  resizableX = false;
  resizableY = false;
  // Neither Escape nor a loss of activation closes the box.
  closeOnEscape = false;
  autoSaveState = false;
  autoMinimalSize = false;
  closeOnDeactivate = false;
  SetCaptionFlags(0);

  image = new RStatic(this, "Image", picture);

  RSharedContentData shown = message;
  RContentData& edited = shown.Edit();
  edited.alignment = RAlignment(0);
  // Just the exact value 24 is replaced; a message with other flags keeps them.
  if (edited.textFlags == 24)
    edited.textFlags = 8;
  info = new RStatic(this, "Info", shown);
  info->plasticAdaptSize = true;
  info->layoutRatioX = 100;
  info->layoutRatioY = 100;
  info->layoutBorderX = 10;
  info->layoutBorderY = 10;
  SetClientControl(info);

  auto* row = new RLayoutBottom(this);
  // The count is clamped to 0..MaxButtons, so the loop stays within the buttons array.
  buttonCount = count < 0 ? 0 : count > MaxButtons ? MaxButtons : count;
  for (int32_t i = 0; i < buttonCount; ++i)
  {
    RString name("Button");
    // The names run "Button", "Button2", "Button3".
    if (i > 0)
      name = name + RString::FromInteger(i + 1);
    buttons[i] = new RButton(this, name, RSharedContentData(RString(), 24));
    buttons[i]->SetResultCode(ModalOk);
    row->AddControl(buttons[i]);
  }
  // An index outside the created buttons leaves the box without a default button or an explicit
  // focus.
  if (defaultButton >= 0 && defaultButton < buttonCount)
  {
    buttons[defaultButton]->MakeDefault();
    buttons[defaultButton]->SetFocus();
  }
  secondRow = new RLayoutBottom(this);
  auto* left = new RLayoutLeft(this);
  left->AddControl(image);
  GrowToMinimalSize(this);
}

void GrowToMinimalSize(RControl* window)
{
  // The tree lock is held across both steps, the default sizes being applied before the minimal
  // sizes are updated.
  RSynchronizationObjectGuard guard(window->TreeLock(), 1);
  window->ApplyDefaultSizes();
  window->UpdateMinimalSizes();
}

void ShowInformationMessage(const RSharedContentData& message, RControl* owner, const RString& title)
{
  ShowMessage(MessageKind::Information, message, owner, title, false);
}

void ShowErrorMessage(const RSharedContentData& message, RControl* owner, const RString& title)
{
  ShowMessage(MessageKind::Error, message, owner, title, false);
}

bool AskQuestion(const RSharedContentData& message, RControl* owner, bool defaultYes, const RString& title)
{
  // Any result other than ModalYes counts as a no.
  return ShowMessage(MessageKind::Question, message, owner, title, defaultYes) == ModalYes;
}
