#include "dialogs/text/REditTextDialog.h"

#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/edit/REdit.h"
#include "controls/edit/RKeyboardControl.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "windowing/layout/RLayout.h"

namespace {

constexpr char16_t PasswordDot = u'\u25CF';

REditTextDialog::Settings SingleLine(const RSharedContentData& info, const RString& text, bool showCancel,
                                     RControl* owner, const RString& caption, const RCharFilter::Interface* filter,
                                     bool password)
{
  REditTextDialog::Settings settings;
  settings.owner = owner;
  settings.info = info;
  settings.text = text;
  settings.showCancel = showCancel;
  settings.caption = caption;
  settings.filter = filter;
  settings.password = password;
  return settings;
}

}  // namespace

REditTextDialog::REditTextDialog(const Settings& settings)
    : RWindow(RString(settings.multiLine ? "EditDialogMultiLine" : "EditDialog"))
{
  const RRectangle area = GetScreenWorkArea(this);
  InitWindow(settings.owner, settings.caption, true, RPoint2D{0, 0}, RPoint2D{(area.x2 - area.x1 + 1) / 4, 1});
  saveSubControlState = false;
  resizableY = false;
  autoMinimalSize = false;
  if (settings.caption.IsEmpty())
    SetCaptionType(CaptionNone);
  auto* buttonRow = new RLayoutBottom(this);
  const bool withInfo = !settings.info.IsEmpty();
  if (!settings.multiLine)
  {
    if (withInfo)
    {
      info = new RStatic(this, "Info", settings.info);
      info->layoutBorderX = 5;
      info->layoutBorderY = 10;
      SetClientControl(info);
    }
    editor = new REdit(this, "Editor", settings.text, false);
    editor->SetFilter(settings.filter);
    editor->layoutBorderX = 5;
    editor->layoutBorderY = 5;
    editor->SetSelection(0, 2147483647);
    if (settings.password)
      editor->SetShowChar(PasswordDot);
    auto* keyboardRow = new RLayoutBottom(this);
    keyboard = RKeyboardControl::CreateForEdit(editor, this);
    // The keys keep the edit field's margin from the window's edges.
    keyboard->layoutBorderX = 5;
    keyboardRow->AddControl(keyboard);
    (new RLayoutBottom(this))->AddControl(editor);
  }
  else
  {
    auto* column = new RLayoutVertical(this);
    if (withInfo)
    {
      info = new RStatic(this, "Info", settings.info);
      info->layoutBorderX = 5;
      info->layoutBorderY = 10;
      info->layoutRatioY = 0;
      column->AddControl(info);
    }
    editor = new RMultiLineEdit(this, "Editor", settings.text);
    editor->SetFilter(settings.filter);
    editor->layoutBorderX = 5;
    editor->layoutBorderY = 5;
    editor->minClientWidth = 200;
    editor->minClientHeight = 200;
    if (settings.password)
      editor->SetShowChar(PasswordDot);
    column->AddControl(editor);
    keyboard = RKeyboardControl::CreateForEdit(editor, this);
    keyboard->layoutBorderX = 5;
    keyboard->layoutRatioY = 0;
    column->AddControl(keyboard);
  }
  ok = new RButton(this, "Ok", RSharedContentData(StdIconOk, 0));
  ok->SetResultCode(ModalOk);
  ok->MakeDefault();
  buttonRow->AddControl(ok);
  if (settings.showCancel)
  {
    cancel = new RButton(this, "Cancel", RSharedContentData(StdIconCancel, 0));
    cancel->SetResultCode(ModalCancel);
    buttonRow->AddControl(cancel);
  }
  editor->SetFocus();
  GrowToMinimalSize(this);
}

REditTextDialog::~REditTextDialog() = default;

void REditTextDialog::NotifyClosed()
{
  RControl::NotifyClosed();
  if (modalResult == ModalOk && editor)
    OnText.Send(ROnStringParams{nullptr, this, editor->GetText()});
}

bool AskText(const RSharedContentData& info, RString& text, bool showCancel, RControl* owner, const RString& caption,
             const RCharFilter::Interface* filter, bool password)
{
  RForcedCursorPause cursor;
  REditTextDialog dialog(SingleLine(info, text, showCancel, owner, caption, filter, password));
  const bool entered = dialog.ShowModal(owner) == ModalOk;
  if (entered)
    text = dialog.editor->GetText();
  return entered;
}

REditTextDialog* ShowTextDialog(const RSharedContentData& info, const RString& text, const RHandlerNoAdditionals& handler,
                                bool showCancel, RControl* owner, const RString& caption,
                                const RCharFilter::Interface* filter, bool password)
{
  RForcedCursorPause cursor;
  auto* dialog = new REditTextDialog(SingleLine(info, text, showCancel, owner, caption, filter, password));
  dialog->OnText.AddHandlerEntry(handler);
  dialog->ShowModeless(owner);
  return dialog;
}
