/*
 * Shows a row or column of equally long choices, one of which is selected. The choices come from
 * the steps of an RValue or from AddChoice. With a value present the index travels both ways: the
 * Invalidate override reads the step from the value, and SetSelected writes a changed index back.
 * Painting and hit testing both use GetChoiceRectangle, so a click lands on the choice drawn
 * there.
 */
#include "controls/panel/RSelector.h"

#include <algorithm>

#include "foundation/RSynchronizationObjectGuard.h"
#include "graphics/drawer/RDrawer.h"
#include "io/RXmlItem.h"
#include "windowing/control/RControlRenderer.h"

RSelector::RSelector(RControl* parent, const RString& name, RValue* initial, bool owns) : RControl(parent, name)
{
  controlType = ControlTypeNobackground;
  hotTracking = true;
  SetValue(initial);
  ownsValue = owns;
}

RSelector::~RSelector()
{
  if (ownsValue)
    delete value;
}

void RSelector::SetValue(RValue* newValue)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  choices.clear();
  // The ownership flag is not touched here, so it covers the new value as well: an owning selector
  // deletes the old value now and the new one later. Passing the same pointer keeps the value and
  // rebuilds the choices from its steps.
  if (ownsValue && value != newValue)
    delete value;
  value = newValue;
  if (value)
  {
    const int32_t n = value->GetStepCount();
    for (int32_t i = 0; i < n; ++i)
      AddChoice(value->GetStepContent(i));
    const int32_t step = value->GetStepIndex();
    if (Selected() != step)
      StoreSelected(step);
    notifyOnChange = 1;
  }
  Redraw();
}

void RSelector::AddChoice(const RSharedContentData& content)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  choices.push_back(content);
  choices.back().Edit().alignment = AlignCenterCenter;
}

// An index equal to the current one returns early, without notifying or writing to the value. Any
// other is stored and then clamped to the choices: with three choices, 7 ends as 2, and with none
// the result is 0. The value receives the clamped index.
void RSelector::SetSelected(RBinding<int32_t> selection, bool notify)
{
  // A new index goes whole into the variable in use; a new variable or the own one is bound.
  if (selection.IsOwn() && selection.defined)
  {
    if (Selected() == selection.value)
      return;
    StoreSelected(selection.value);
  }
  else if (!selected.Select(selection))
    return;
  const int32_t last = std::max(int32_t(choices.size()) - 1, 0);
  StoreSelected(std::clamp(Selected(), 0, last));
  if (value)
    value->SetStepIndex(Selected());
  // The base version is called by name because the override would read the value and call this
  // method again.
  RControl::Invalidate();
  if (notify)
    PostNotify();
}

int32_t RSelector::GetSelected()
{
  // A bound index is an outside variable: read under the tree lock like every write.
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return Selected();
}

RRectangle RSelector::GetChoiceRectangle(int32_t index)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const int32_t n = int32_t(choices.size());
  if (index < 0 || index >= n)
    return REmptyRectangle();
  RRectangle r = GetInnerRect();
  const int64_t start = vertical ? r.y1 : r.x1;
  int64_t remaining = vertical ? RRectangleHeight(r) : RRectangleWidth(r);
  int64_t at = start;
  int64_t length = 0;
  for (int32_t i = 0; i <= index; ++i)
  {
    // Each choice takes an equal share of what is left, so rounding leaves no gap at the end. A
    // width of 100 for three choices gives 33, 67 / 2 = 33 and 34. With fewer pixels than choices
    // some lengths are 0, and those rectangles end one before they start.
    length = remaining / (n - i);
    if (i < index)
    {
      at += length;
      remaining -= length;
    }
  }
  if (vertical)
  {
    r.y1 = RClampToInt32(at);
    r.y2 = RClampToInt32(at + length - 1);
  }
  else
  {
    r.x1 = RClampToInt32(at);
    r.x2 = RClampToInt32(at + length - 1);
  }
  return r;
}

int32_t RSelector::GetChoiceAt(int32_t x, int32_t y)
{
  for (int32_t i = 0; i < int32_t(choices.size()); ++i)
    if (RRectangleContains(GetChoiceRectangle(i), x, y))
      return i;
  return -1;
}

void RSelector::GetContentSize(int32_t& w, int32_t& h)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  int32_t wide = 0;
  int32_t high = 0;
  RStyle* style = GetStyle();
  RRenderer_RBitmap* renderer = style ? style->GetDrawerProvider(this) : nullptr;
  // Without a style or drawer the measured sizes stay 0, and each choice still counts its 2 extra
  // pixels. The drawer goes back to the renderer that created it.
  if (RDrawer* drawer = renderer ? renderer->CreateDrawer(this) : nullptr)
  {
    for (const RSharedContentData& choice : choices)
    {
      int32_t cw = 0;
      int32_t ch = 0;
      choice.GetSize(*drawer, cw, ch);
      wide = std::max(wide, cw);
      high = std::max(high, ch);
    }
    renderer->DeleteDrawer(drawer);
  }
  const int32_t n = int32_t(choices.size());
  if (n == 0)
  {
    w = vertical ? 2 : 0;
    h = vertical ? 0 : 2;
    return;
  }
  // Every choice gets room for the largest one, since the space is later shared equally. Three
  // choices, at most 40 wide and 16 high, need 126 by 18 in a row or 42 by 54 in a column.
  w = vertical ? wide + 2 : (wide + 2) * n;
  h = vertical ? (high + 2) * n : high + 2;
}

void RSelector::UpdateLayout()
{
  Invalidate();
  RControl::UpdateLayout();
}

void RSelector::Invalidate()
{
  RControl::Invalidate();
  // Picks up a step that was changed in the value itself, without notifying. If the index is
  // unchanged, SetSelected returns at once.
  if (value)
    SetSelected(RBinding<int32_t>(value->GetStepIndex()), false);
}

void RSelector::Paint(RDrawer& drawer)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const RColor shape = GetColor(1);
  const int32_t a = shape.alpha;
  auto withAlpha = [&](int32_t alpha) {
    RColor c = shape;
    c.alpha = uint8_t(std::clamp(alpha, 0, 255));
    return c;
  };
  // The fills scale with the shape colour's alpha: at 255 the background gets 15, the selected
  // choice 90 and the highlighted one 30; at 128 they get 7, 45 and 15.
  if (IsFocused() || backgroundAlways)
    drawer.FillRectangle(GetInnerRect(), withAlpha((a * 15 + 15) / 256), ColorOpAlphablend);
  const int32_t current = Selected();
  for (int32_t i = 0; i < int32_t(choices.size()); ++i)
  {
    const RRectangle r = GetChoiceRectangle(i);
    if (gradientSelection)
    {
      if (i == current)
      {
        // The middle colour moves 40 away from the brightest channel.
        const int32_t m = std::max({int32_t(shape.red), int32_t(shape.green), int32_t(shape.blue)});
        // Scaling all channels by o / m keeps their proportions: with a brightest channel of 200,
        // o is 160 and a channel of 100 becomes 80. Black has no proportions and would divide by
        // zero, so it turns into grey 40.
        const int32_t o = m >= 128 ? m - 40 : m + 40;
        RColor middle = shape;
        if (m == 0)
          middle.red = middle.green = middle.blue = uint8_t(o);
        else
        {
          middle.red = uint8_t(shape.red * o / m);
          middle.green = uint8_t(shape.green * o / m);
          middle.blue = uint8_t(shape.blue * o / m);
        }
        invertedBackground = true;
        drawer.FillRectangleMirroredGradient(r, shape, middle, 2, ColorOpAlphablend);
        choices[size_t(i)].Draw(drawer, r);
        invertedBackground = false;
        continue;
      }
    }
    else if (i == current)
      drawer.FillRectangle(r, withAlpha(90 * (a + 1) / 256), ColorOpAlphablend);
    else if (i == highlighted)
      drawer.FillRectangle(r, withAlpha(30 * (a + 1) / 256), ColorOpAlphablend);
    choices[size_t(i)].Draw(drawer, r);
  }
}

int32_t RSelector::ProcessEvent(RSystemEvent* event)
{
  const int32_t x = event->x - windowX;
  const int32_t y = event->y - windowY;
  switch (event->type)
  {
  case RSystemEvent::LeftButtonDown:
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    const int32_t i = GetChoiceAt(x, y);
    if (i >= 0 && RRectangleContains(GetInnerRect(), x, y))
      SetSelected(RBinding<int32_t>(i), true);
  }
    // A press also updates the highlight, as a move does. The guard above is released before the
    // next one is taken.
    [[fallthrough]];
  case RSystemEvent::MouseMove:
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    const int32_t under = GetChoiceAt(x, y);
    if (under != highlighted)
    {
      highlighted = under;
      RControl::Invalidate();
    }
    return 1;
  }
  case RSystemEvent::MouseLeave:
    if (highlighted >= 0)
    {
      highlighted = -1;
      RControl::Invalidate();
    }
    return 1;
  case RSystemEvent::KeyDown:
    if (event->keyCode == 37)
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      // At either end the key changes nothing but still counts as handled, and so does its release
      // below.
      if (Selected() > 0)
        SetSelected(RBinding<int32_t>(Selected() - 1), true);
      return 1;
    }
    if (event->keyCode == 39)
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      if (Selected() < int32_t(choices.size()) - 1)
        SetSelected(RBinding<int32_t>(Selected() + 1), true);
      return 1;
    }
    break;
  case RSystemEvent::KeyUp:
    if (event->keyCode == 37 || event->keyCode == 39)
      return 1;
    break;
  default:
    break;
  }
  return RControl::ProcessEvent(event);
}

RStdCursor RSelector::GetCursorAt(int32_t, int32_t, RCursor*&)
{
  return StdCursorLink;
}

bool RSelector::StoreState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RControl::StoreState(item);
  item.SetAttributeInt(RString("selected"), Selected());
  return true;
}

void RSelector::LoadState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::LoadState(item);
  const RString text = item.GetAttribute(RString("selected"), RString());
  // A missing attribute keeps the current index. Clamping happens in 64 bits, before the narrowing
  // cast, and against the choices present now: they must be filled in first, or a stored 5 becomes
  // 0.
  int64_t index = text.IsEmpty() ? Selected() : RString::ToInteger(text, 10);
  const int64_t last = std::max<int64_t>(int64_t(choices.size()) - 1, 0);
  index = std::clamp<int64_t>(index, 0, last);
  SetSelected(RBinding<int32_t>(int32_t(index)), false);
}
