/*
 * Implements two rotary controls over the shared value logic: a bare rotator, and a knob that adds
 * a caption and a value text to the right of its dial. Both hand their events to
 * ProcessRotaryEvent and differ mainly in whether a point can lie on text, which the knob decides
 * in IsOnText. The same answer feeds the cursor, so the pointer shape matches what a click would
 * do. The caption is guarded by the content lock, taken after the tree lock where both are needed.
 */
#include "controls/value/RKnob.h"

#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RSynchronizerGuard.h"
#include "graphics/drawer/RDrawer.h"
#include "io/RXmlItem.h"
#include "values/RValueControlSupport.h"
#include "windowing/control/RControlRenderer.h"

namespace
{
// The cursor of both rotary kinds: "link" where a click types the value.
RStdCursor RotaryCursor(const RControlValue& control, bool shift, bool onText)
{
  // The same condition as in ProcessRotaryEvent; the two must stay in step, or the link cursor
  // would promise an entry that the release does not open. It also takes precedence over the drag
  // cursor.
  if ((control.valueFlags & RControlValue::TextEntryAllowed) && (shift || onText))
    return StdCursorLink;
  return (control.valueFlags & RControlValue::Dragging) ? StdCursorHollow : StdCursorArrowud;
}

void StoreRotaryHelp(RXmlItem& item, uint8_t valueFlags)
{
  RControlValue::SetHelpTitle(item, "Knob", "Knob is an alternative to trackers, which simulates physical knobs.");
  RControlValue::AddHelpLine(item, RControlValue::HelpClickDrag);
  RControlValue::AddHelpLine(item, RControlValue::HelpRightDefault);
  RControlValue::AddHelpLine(item, RControlValue::HelpFine);
  RControlValue::AddHelpLine(item, RControlValue::HelpHomeEnd);
  RControlValue::AddHelpLine(item, RControlValue::HelpRestore);
  if (valueFlags & RControlValue::TextEntryAllowed)
    RControlValue::AddHelpLine(item, RControlValue::HelpShiftText);
}

// A normal control font is drawn bold in the caption.
class CaptionFont
{
public:
  // Swaps the control's own font field for the lifetime of this object, so measuring and drawing
  // in that scope both see bold. A font other than the normal one was chosen specially and is
  // kept.
  explicit CaptionFont(RControl& control) : control(control), saved(control.font)
  {
    if (saved == StdFontNormal)
      control.font = StdFontBold;
  }
  ~CaptionFont() { control.font = saved; }
  // A copy would write the saved font back a second time, possibly after the scope that needed it.
  CaptionFont(const CaptionFont&) = delete;
  CaptionFont& operator=(const CaptionFont&) = delete;

private:
  RControl& control;
  int32_t saved;
};
}  // namespace

RRotator::RRotator(RControl* parent, const RString& name, RValue* value, bool ownsValue)
    : RControlValue(parent, name, value, ownsValue)
{
  valueFlags &= uint8_t(~Dragging);
  // No horizontal layout share, whereas the knob below sets 100 to make room for its texts.
  layoutRatioX = 0;
  InitKind(ControlTypeRotator);
}

void RRotator::StoreHelpInfo(RXmlItem& item)
{
  RControl::StoreHelpInfo(item);
  StoreRotaryHelp(item, valueFlags);
}

int32_t RRotator::ProcessEvent(RSystemEvent* event)
{
  // A rotator has no text area, so only Shift leads to the text entry.
  return ProcessRotaryEvent(event, false);
}

RStdCursor RRotator::GetCursorAt(int32_t, int32_t, RCursor*&)
{
  return RotaryCursor(*this, IsShiftDown(), false);
}

RKnob::RKnob(RControl* parent, const RString& name, RValue* value, bool ownsValue)
    : RControlValue(parent, name, value, ownsValue), caption(RString(), ValueControlTextStyle)
{
  valueFlags &= uint8_t(~Dragging);
  layoutRatioX = 100;
  InitKind(ControlTypeKnob);
}

RKnob::~RKnob()
{
  // The caption is emptied under the lock because its own destructor runs after this body, when
  // the guard is already gone.
  RSynchronizerGuard own(contentLock);
  caption = RSharedContentData();
}

void RKnob::SetCaption(const RSharedContentData& value)
{
  RSynchronizationObjectGuard tree(TreeLock(), 1);
  {
    RSynchronizerGuard own(contentLock);
    // The parameter hides the value member; what is assigned here is the caption text.
    caption = value;
    OnContentChanged(&caption);
    // The text style is the knob's own: setting it makes the caption private.
    caption.SetTextFlags(ValueControlTextStyle);
  }
  // The content lock is released by now; Invalidate takes it again itself.
  Invalidate();
}

RSharedContentData RKnob::GetCaption()
{
  RSynchronizationObjectGuard tree(TreeLock(), 0);
  RSynchronizerGuard own(contentLock);
  // The returned copy is made before the guards are released, so the caller gets a consistent
  // caption and needs no lock to use it.
  return caption;
}

bool RKnob::IsOnText(int32_t x, int32_t y)
{
  // The dial takes a square at the left, as wide as the display height. With a height of 40, x =
  // 40 still belongs to the dial and x = 41 to the text.
  return RRectangleContains(clientRect, x, y) && x > GetDisplayHeight();
}

void RKnob::GetContentSize(int32_t& w, int32_t& h)
{
  RSynchronizationObjectGuard tree(TreeLock(), 0);
  RSynchronizerGuard own(contentLock);
  // Both sizes are set first, so a knob without a style, renderer or drawer reports 0 x 0.
  w = h = 0;
  RStyle* style = GetStyle();
  RRenderer_RBitmap* renderer = style ? style->GetDrawerProvider(this) : nullptr;
  RDrawer* drawer = renderer ? renderer->CreateDrawer(this) : nullptr;
  if (!drawer)
    return;
  Invalidate();
  RControlContent::GetContentSize(w, h);
  int32_t cw = 0;
  int32_t ch = 0;
  {
    // Measured in the font that Paint uses; a caption measured in the normal font could come out
    // too narrow for its bold drawing.
    CaptionFont bold(*this);
    caption.GetSize(*drawer, cw, ch);
  }
  renderer->DeleteDrawer(drawer);
  // The caption stands above the value text.
  w = std::max(w, cw);
  // Widths overlap and heights add up: a value text of 60 x 14 under a caption of 80 x 16 needs 80
  // x 30.
  h += ch;
}

void RKnob::Paint(RDrawer& drawer)
{
  RSynchronizationObjectGuard tree(TreeLock(), 0);
  RSynchronizerGuard own(contentLock);
  // The base Paint is not called, so a knob draws no value bar whatever barAlpha is.
  const RRectangle r = GetInnerRect();
  const int32_t middle = RRectangleMiddleY(r);
  const RSharedContentData shown = GetContent();
  // Each line in its half, in the small font where the half is too low for it.
  {
    CaptionFont bold(*this);
    caption.DrawFitting(drawer, RRectangle{r.x1, r.y1, r.x2, middle});
  }
  // Drawn after the block above has restored the font, so the value keeps the control's own. The
  // sum is made in 64 bits and clamped, since adding 1 to the largest int32_t would overflow.
  shown.DrawFitting(drawer, RRectangle{r.x1, RClampToInt32(int64_t(middle) + 1), r.x2, r.y2});
}

void RKnob::StoreHelpInfo(RXmlItem& item)
{
  RControl::StoreHelpInfo(item);
  StoreRotaryHelp(item, valueFlags);
}

int32_t RKnob::ProcessEvent(RSystemEvent* event)
{
  // Events carry window coordinates and are converted first, whereas GetCursorAt passes its point
  // on unchanged.
  return ProcessRotaryEvent(event, IsOnText(LocalX(*event), LocalY(*event)));
}

RStdCursor RKnob::GetCursorAt(int32_t x, int32_t y, RCursor*&)
{
  return RotaryCursor(*this, IsShiftDown(), IsOnText(x, y));
}
