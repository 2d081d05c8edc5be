#include "dialogs/window/RDialogButtons.h"

#include "controls/button/RButton.h"
#include "windowing/layout/RLayout.h"

void RDialogButtons::CreateOkCancel(RControl* window, bool withCancel)
{
  row = new RLayoutBottom(window);
  first = new RButton(window, "okbutton", StandardButtonOk);
  first->minClientHeight = 20;
  first->MakeDefault();
  row->AddControl(first);
  cancel = nullptr;
  if (withCancel)
  {
    cancel = new RButton(window, "cancelbutton", StandardButtonCancel);
    row->AddControl(cancel);
  }
}

void RDialogButtons::CreateClose(RControl* window)
{
  row = new RLayoutBottom(window);
  first = new RButton(window, "closebutton", StandardButtonClose);
  first->MakeDefault();
  row->AddControl(first);
  cancel = nullptr;
}

RWindowMenu::RWindowMenu(const RString& name) : RWindow(name)
{
  InitWindow(nullptr, RString(), true, RPoint2D{0, 0}, RPoint2D{1, 1});
  moveToScreenCenter = false;
  autoSaveState = false;
  menuWindow = true;
  closeOnDeactivate = true;
  SetCaptionFlags(1);
  SetControlType(ControlTypeMenu);
  SetCaptionType(CaptionNone);
}
