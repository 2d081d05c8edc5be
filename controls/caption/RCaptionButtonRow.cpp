/*
 * Keeps a panel of buttons in a control's caption strip in step with the control's caption flags
 * and its list of caption buttons. The style calls Update, which creates an instance on first
 * need, hangs it on the control as an owned tag and lays the row out anew, reusing the buttons
 * already made. Each listed caption button owns its on-screen button through a tag, and that
 * button refers back to it, so a click finds its way to the caption button's event. Release takes
 * all this apart in a fixed order.
 */
#include "controls/caption/RCaptionButtonRow.h"

#include "controls/button/RButton.h"
#include "foundation/RFormatter.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RPanel.h"
#include "windowing/layout/RLayout.h"

namespace
{
using Instance = RTexturedStyle::ControlCaptionInstance;
using ButtonTag = RTexturedStyle::SpecialCaptionButtonTag;

constexpr uint8_t CaptionClose = 1, CaptionMaximize = 2, CaptionMinimize = 4, CaptionHelp = 8;
constexpr uint8_t DeveloperKeys = RSystemEvent::Ctrl | RSystemEvent::Alt | RSystemEvent::Shift;

RSharedContentData IconContent(int32_t icon)
{
  RSharedContentData content;
  content.Edit().SetStdIcon(icon);
  return content;
}

// A window that lives inside a native parent, or is owned by one that does, is not minimised.
bool IsMinimizable(const RControl* control)
{
  // Climbs from the window to its owner's window and on: a dialog owned by a dialog of an embedded
  // window is refused too.
  for (const RControl* w = control->GetWindow(); w; w = w->owner ? w->owner->GetWindow() : nullptr)
    if (w->embedded)
      return false;
  return true;
}

// Null for a button without the tag. The cast relies on Update storing an RCaptionButton under it.
RCaptionButton* BackPointer(const RControl* button)
{
  return static_cast<RCaptionButton*>(button->tags.GetObject(RCaptionButtonRow::BackTag));
}

void ToggleMaximized(RControl* control)
{
  if (control->IsMaximized())
    control->Restore();
  else
    control->Maximize();
}

// Made on first use and not deleted, so no static destructor takes it from a style that still
// holds the pointer.
RCaptionButtonRow& Row()
{
  static RCaptionButtonRow* const row = new RCaptionButtonRow;
  return *row;
}
}  // namespace

// Freeing the tag deletes the on-screen button with it.
RTexturedStyle::SpecialCaptionButtonTag::~SpecialCaptionButtonTag()
{
  delete button;
}

Instance::ControlCaptionInstance(RControl* control, RTexturedStyle*)
{
  captionPanel = new RPanel(control, "CaptionPanel", false);
  // It lies in the caption strip, outside the control's client area.
  captionPanel->overlay = true;
  captionPanel->keepOnClear = true;
  captionPanel->enableSaveState = false;
  captionPanel->captionControl = true;
  captionPanel->OnDoubleClick.AddHandler(this, &Instance::OnCaptionDoubleClick);
}

// The panel was created as the control's child, so its parent is the captioned control and no
// second pointer is kept.
RControl* Instance::Captioned() const
{
  return captionPanel->GetParent();
}

void Instance::Update(RTexturedStyle*, RControl* control, const Caption* caption)
{
  RSynchronizationObjectGuard guard(control->TreeLock(), 1);
  // A kind without caption record keeps its buttons hidden, as caption kind 0 does.
  if (control->captionType == CaptionNone || !caption)
  {
    // The buttons are only hidden with their panel and serve again when a caption returns.
    captionPanel->SetVisible(false);
    return;
  }
  captionPanel->x = caption->contentLeftBorder;
  captionPanel->y = caption->contentTopBorder;
  // A display width of 200 with borders of 6 left and 10 right leaves 184.
  captionPanel->width = control->GetDisplayWidth() - caption->contentRightBorder - caption->contentLeftBorder;
  captionPanel->height = caption->captionImageHeight - caption->contentBottomBorder - caption->contentTopBorder;
  // SetButton makes a new layout for each button shown, so the old ones have to go first, and the
  // count starts again with them.
  captionPanel->ClearLayouts();
  count = 0;

  const uint8_t f = control->captionFlags;
  const bool top = control->IsTopLevel();
  SetButton(close, (f & CaptionClose) && top, "Close", IconContent(StdIconClose), &Instance::OnClose,
            &Instance::OnClose, false, 0, 0);
  SetButton(maximize,
            (f & CaptionMaximize) && top && !control->collapsed && control->resizableX && control->resizableY,
            "Maximize", IconContent(StdIconMaximize), &Instance::OnMaximize, &Instance::OnMaximize, false, 0, 0);
  // Null only until the button is first shown; once made, it is kept while hidden, and its
  // switched state is still brought up to date.
  if (maximize)
  {
    maximize->SetSwitchable(true);
    maximize->SetSwitched(control->IsMaximized());
  }
  SetButton(minimize, (f & CaptionMinimize) && top && IsMinimizable(control), "Minimize",
            IconContent(StdIconMinimize), &Instance::OnMinimize, &Instance::OnMinimize, false, 0, 0);
  // Collapse and help are offered on inner controls too, while the three buttons above need a
  // top-level one.
  SetButton(collapse, control->collapsable, "Collapse", IconContent(StdIconCollapse), &Instance::OnCollapse,
            &Instance::OnCollapse, false, 0, 0);
  SetButton(help, (f & CaptionHelp) && !control->useParentHelp, "Help", IconContent(StdIconHelp), &Instance::OnHelp,
            &Instance::OnHelpRightRelease, false, 0, 0);

  // Runs from the last to the first: three caption buttons are laid out as Button2, Button1,
  // Button0.
  for (int32_t i = control->captionButtons.GetCount() - 1; i >= 0; --i)
  {
    RCaptionButton* captionButton = control->captionButtons[i];
    auto* tag = static_cast<ButtonTag*>(captionButton->tags.GetObject(ButtonTag::Tag));
    if (!tag)
    {
      tag = new ButtonTag;
      captionButton->tags.Add(ButtonTag::Tag, ROwnedPointer(tag, ROwnedPointer::Owned));
    }
    // The first button laid out gets no gap, even when it asks for one.
    const bool gap = count != 0 && captionButton->HasFlags(RCaptionButton::FlagGap);
    // The tag's pointer goes in by reference, so a newly made button is remembered for the next
    // update. Visibility is passed as true to have the button exist in any case; the real flag is
    // applied below and must come after, since SetButton shows a reused button.
    SetButton(tag->button, true, RFormatter(RString("Button{0}")).ArgInteger(i).GetResult(), captionButton->GetContent(),
              &Instance::OnUserButtonClick, &Instance::OnUserButtonClick, gap, captionButton->minimalWidth,
              captionButton->minimalHeight);
    RButton* button = tag->button;
    // Added once per button, and only as a reference: the caption button owns the on-screen one,
    // not the other way round.
    if (button->tags.Find(RCaptionButtonRow::BackTag) < 0)
      button->tags.Add(RCaptionButtonRow::BackTag, ROwnedPointer(captionButton, ROwnedPointer::Referenced));
    button->SetHelp(captionButton->GetHelp());
    button->SetVisible(captionButton->HasFlags(RCaptionButton::FlagVisible));
    button->SetEnabled(captionButton->HasFlags(RCaptionButton::FlagEnabled));
    const bool toggle = captionButton->HasFlags(RCaptionButton::FlagToggle);
    button->SetSwitchable(toggle);
    if (toggle)
    {
      button->SetUnswitchable(captionButton->HasFlags(RCaptionButton::FlagSwitchOff));
      if (captionButton->HasFlags(RCaptionButton::FlagHasSwitchedContent))
        button->SetSwitchedContent(captionButton->GetSwitchedContent());
      else
        button->ClearSwitchedContent();
      // The on-screen button switches the caption button's own byte, so both share one state.
      button->SetSwitchedStorage(RBinding<uint8_t>::Bind(captionButton->GetStateByte()));
    }
  }
  captionPanel->SetVisible(true);
}

// Name, minimal sizes and handlers take effect only when the button is made; handlers added at
// each update would answer one click several times. Later calls renew the content, the visibility
// and the place in the row.
void Instance::SetButton(RButton*& member, bool visible, const RString& name, const RSharedContentData& content,
                         Handler click, Handler rightRelease, bool gap, int32_t minimalWidth, int32_t minimalHeight)
{
  if (!visible)
  {
    if (member)
      member->SetVisible(false);
    return;
  }
  if (gap)
    new RLayoutOccupyBorder(captionPanel, 0, 0, 8, 0);
  if (!member)
  {
    member = new RButton(captionPanel, name, content);
    member->SetControlType(ControlTypeCaptionbutton);
    member->minClientWidth = minimalWidth;
    member->minClientHeight = minimalHeight;
    member->ComputeMinimalSize();
    member->layoutRatioX = 0;
    member->tabStop = false;
    if (click)
      member->OnButtonClick.AddHandler(this, click);
    if (rightRelease)
      member->OnRightClick.AddHandler(this, rightRelease);
  }
  else
  {
    member->SetContent(content);
    member->SetVisible(true);
  }
  auto* layout = new RLayoutRight(captionPanel);
  layout->AddControl(member);
  ++count;
}

// Collapsing goes before maximizing: a collapsable control is not maximized by a double click,
// whatever its flags.
int32_t Instance::OnCaptionDoubleClick(ROnClickParams*)
{
  RControl* c = Captioned();
  if (c->collapsable)
    c->SetCollapsed(!c->collapsed);
  else if (c->IsTopLevel() && (c->captionFlags & CaptionMaximize))
    ToggleMaximized(c);
  return 0;
}

int32_t Instance::OnUserButtonClick(ROnClickParams* params)
{
  auto* button = static_cast<RButton*>(params->sender);
  RCaptionButton* captionButton = BackPointer(button);
  if (!captionButton)
    return 0;
  {
    // The bound byte is written under the tree lock, as every other access to it.
    RSynchronizationObjectGuard guard(button->TreeLock(), 1);
    captionButton->SetOn(button->IsSwitched());
  }
  // Sent after the guard's block has ended, so the handlers run without the lock taken here.
  captionButton->OnItem.Send(ROnItemParams<RCaptionButton*>{nullptr, button, captionButton});
  return 0;
}

int32_t Instance::OnClose(ROnClickParams*)
{
  Captioned()->CloseByUser();
  return 0;
}

int32_t Instance::OnMaximize(ROnClickParams*)
{
  ToggleMaximized(Captioned());
  return 0;
}

int32_t Instance::OnMinimize(ROnClickParams*)
{
  Captioned()->Minimize();
  return 0;
}

int32_t Instance::OnCollapse(ROnClickParams*)
{
  RControl* c = Captioned();
  c->SetCollapsed(!c->collapsed);
  return 0;
}

int32_t Instance::OnHelp(ROnClickParams*)
{
  RControl* c = Captioned();
  // All three keys have to be down; Ctrl and Alt alone still show the help. With all three the
  // click is used up even if no export function is set.
  if ((c->GetMouseKeyState() & DeveloperKeys) == DeveloperKeys)
  {
    if (RCaptionButtonRow::exportDocumentation)
      RCaptionButtonRow::exportDocumentation(c);
    return 0;
  }
  c->ShowHelp(1, c);
  return 0;
}

// Without the three keys a right click does nothing.
int32_t Instance::OnHelpRightRelease(ROnClickParams*)
{
  RControl* c = Captioned();
  if ((c->GetMouseKeyState() & DeveloperKeys) == DeveloperKeys && RCaptionButtonRow::saveWindowScreenshot)
    RCaptionButtonRow::saveWindowScreenshot(c);
  return 0;
}

void RCaptionButtonRow::Install()
{
  RTexturedStyle::SetCaptionRow(&Row());
}

Instance* RCaptionButtonRow::GetInstance(RControl& control)
{
  return static_cast<Instance*>(control.tags.GetObject(Instance::Tag));
}

// A control without a caption record gets no instance, but an existing instance is still updated,
// which hides its panel.
void RCaptionButtonRow::Update(RTexturedStyle& style, RControl& control, const RTexturedStyle::Caption* caption)
{
  Instance* instance = GetInstance(control);
  if (!instance)
  {
    if (!caption)
      return;
    instance = new Instance(&control, &style);
    control.tags.Add(Instance::Tag, ROwnedPointer(instance, ROwnedPointer::Owned));
  }
  instance->Update(&style, &control, caption);
}

// The listed buttons go first, through their tags, while the panel they were created in still
// stands. Then the panel is deleted, and the instance last, because the panel's pointer is read
// from it.
void RCaptionButtonRow::Release(RControl& control)
{
  Instance* instance = GetInstance(control);
  if (!instance)
    return;
  RSynchronizationObjectGuard guard(control.TreeLock(), 1);
  for (int32_t i = control.captionButtons.GetCount() - 1; i >= 0; --i)
    control.captionButtons[i]->tags.Free(ButtonTag::Tag);
  delete instance->captionPanel;
  control.tags.Free(Instance::Tag);
}

// Null until an update has made the tag for this caption button.
RButton* RCaptionButtonRow::GetButton(RCaptionButton& captionButton)
{
  auto* tag = static_cast<ButtonTag*>(captionButton.tags.GetObject(ButtonTag::Tag));
  return tag ? tag->button : nullptr;
}
