#include <atomic>

#include "styles/textured/RTexturedStyle.h"
#include "windowing/control/RControl.h"

namespace
{
std::atomic<RTexturedStyle::CaptionRow*> installedRow{nullptr};
}  // namespace

void RTexturedStyle::SetCaptionRow(CaptionRow* row)
{
  installedRow.store(row);
}

RTexturedStyle::CaptionRow* RTexturedStyle::GetCaptionRow()
{
  return installedRow.load();
}

void RTexturedStyle::InitControl(RControl* control)
{
  RBaseStyle::InitControl(control);
  if (CaptionRow* row = GetCaptionRow())
    row->Update(*this, *control, GetKindCaption(control->controlType, control->captionType));
}

void RTexturedStyle::ReleaseControl(RControl* control)
{
  RBaseStyle::ReleaseControl(control);
  if (CaptionRow* row = GetCaptionRow())
    row->Release(*control);
}

RButton* RTexturedStyle::GetSpecialCaptionButton(RControl*, RCaptionButton* captionButton)
{
  CaptionRow* row = GetCaptionRow();
  return row && captionButton ? row->GetButton(*captionButton) : nullptr;
}
