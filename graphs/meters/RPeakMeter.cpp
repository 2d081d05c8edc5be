/*
 * Builds meter columns, each a level bar with a value box, and the dB scale beside them, and runs
 * them as one set. The set and its items point at each other, and whichever goes first clears the
 * other's pointer. On Refresh each item in the set turns its levels into bar positions, then
 * repaints its text or bar only if that changed. Clicks travel the other way: an item hands them
 * to its set, which resets its items or picks the first channel shown. The scale takes its end
 * rows from the first usable bar among its siblings.
 */
#include "graphs/meters/RPeakMeter.h"

#include <algorithm>
#include <cmath>

#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/menu/RMenu.h"
#include "foundation/RUnitTexts.h"
#include "windowing/control/RControlInvalidator.h"
#include "windowing/layout/RLayout.h"

RPeakMeter::Item::Item(RControl* parent, const RString& name, RMeterLevels* outside, RMeterLevels::Kind kind)
    : RContainer(parent, name)
{
  // Levels passed in are only borrowed and have to outlive their use here; without them the item
  // makes and owns its own.
  if (!outside)
  {
    ownLevels = std::make_unique<RMeterLevels>(kind);
    outside = ownLevels.get();
  }
  levels = outside;
}

RPeakMeter::Item::~Item()
{
  // Empties the item's slot in the set, so that later refreshes and resets do not reach a
  // destroyed item.
  if (set)
    set->Detach(this);
  if (ownsMenu)
    delete menu;
}

// Derived constructors call this before they add their ranges, because barMeter does not exist
// until it has run.
void RPeakMeter::Item::BuildBody(const RString& title)
{
  if (!title.IsEmpty())
    (new RLayoutTop(this))->AddControl(new RStatic(this, "name", RSharedContentData(title, 16)));
  valueBox = new RButton(this, "Content", RSharedContentData(RString(" "), 16));
  valueBox->SetFont(StdFontNormal);
  valueBox->minClientWidth = 32;
  valueBox->minClientHeight = 16;
  (new RLayoutBottom(this))->AddControl(valueBox);
  valueBox->OnClick.AddHandler(this, &Item::OnValueClick);
  valueBox->OnRightClick.AddHandler(this, &Item::OnContextClick);
  barMeter = new RBarMeter(this, "Channel0");
  barMeter->OnRightClick.AddHandler(this, &Item::OnContextClick);
  (new RLayoutHorizontal(this))->AddControl(barMeter);
}

int32_t RPeakMeter::Item::OnValueClick(ROnClickParams*)
{
  const bool ctrl = (GetMouseKeyState() & RSystemEvent::Ctrl) != 0;
  // A plain click resets the whole set; with Ctrl held, or without a set, only this item's peak is
  // reset.
  if (set && !ctrl)
    set->ResetAll();
  else
    ResetPeak();
  return 0;
}

int32_t RPeakMeter::Item::OnContextClick(ROnClickParams*)
{
  ShowContextMenu();
  return 0;
}

void RPeakMeter::Item::ShowContextMenu()
{
  if (!set)
    return;
  // The menu is not deleted when it closes, since OnMenuClosed still reads the choice from it. It
  // goes here at the next opening, or in the destructor.
  if (ownsMenu)
    delete menu;
  menu = new RMenu(this, RString());
  ownsMenu = true;
  for (const ChannelMenuEntry& entry : set->FillChannelMenu())
    menu->AddItem(entry.title, entry.identifier, entry.icon);
  // No entries means that all channels already fit. The unshown menu stays owned and goes like any
  // other.
  if (menu->GetItemCount() == 0)
    return;
  menu->OnClose.AddHandler(this, &Item::OnMenuClosed);
  menu->ShowModeless(this);
}

int32_t RPeakMeter::Item::OnMenuClosed(ROnNotifyParams*)
{
  // The set ignores identifiers outside its channels, so such a result leaves the choice
  // unchanged.
  if (set && menu)
    set->OnChannelSelected(menu->GetChosenId());
  return 0;
}

void RPeakMeter::Item::UpdateChannels()
{
  if (barMeter)
    barMeter->SetVisible(channelCount > 0);
  UpdateMinimalSizes();
}

namespace
{
// The records' floor: levels carry a term of 1e-15 (-300 dB), and the block routine guards
// silent input with 1e-15 in single precision (a little above it as a double), so that the
// meter cannot tell anything at or below either from digital silence.
constexpr double SilenceFloor = static_cast<double>(1e-15f);

RString ShownLevelText(double level)
{
  return level <= SilenceFloor ? MeterLevelText(0.0) : MeterLevelText(level);
}
}  // namespace

RString RPeakMeter::Item::GetLevelText(const double* level)
{
  return ShownLevelText(*level);
}

void RPeakMeter::Item::UpdateDisplay()
{
  const double shown = GetShownLevel();
  // Only what moved repaints: the value box when its text changed, the bar when it fills other
  // segments.
  const RString text = GetLevelText(&shown);
  // Compares the text and not the level, so a change too small to alter the printed value costs no
  // repaint.
  if (valueBox && !(text == shownText))
  {
    shownText = text;
    valueBox->SetContent(RSharedContentData(text, 16));
  }
  // SegmentsMoved reads the ranges through their pointers, so an override has to write its range
  // values before it calls this base version.
  if (barMeter && barMeter->SegmentsMoved())
    barMeter->Invalidate();
}

RPeakMeter::IOPeakMeter::IOPeakMeter(RControl* parent, const RString& name, RMeterLevels* outside)
    : Item(parent, name, outside, RMeterLevels::InputOutput)
{
  range.secondColorIndex = 7;
  range.colorIndex = 1;
  BuildBody(name);
  // The list holds the address of a member, so the range lives exactly as long as the item.
  barMeter->ranges.Add(&range);
}

void RPeakMeter::IOPeakMeter::UpdateDisplay()
{
  // The levels are squared amplitudes: the inner root gives the amplitude, the outer one the bar
  // position. A level of 0.0625 becomes 0.25 and then 0.5, half the bar.
  range.ownEnd = std::sqrt(std::sqrt(levels->Level1(0)));
  // The bar has the first colour up to this level and the second from there to the end. With the
  // end at 0.5 and Level2 at 0.0001, the colours meet at 0.1.
  range.threshold = std::sqrt(std::sqrt(levels->Level2(0)));
  Item::UpdateDisplay();
}

RPeakMeter::GainReductionDoubleMeter::GainReductionDoubleMeter(RControl* parent, const RString& name, int32_t color1,
                                                               int32_t color2, RMeterLevels* outside)
    : Item(parent, name, outside, RMeterLevels::GainReduction)
{
  range.colorIndex = color1;
  range.secondColorIndex = color2;
  // Position 1.0 means no reduction; the bar grows from there down toward 0.
  range.ownStart = range.ownEnd = 1.0;
  range.threshold = 1.0;
  hold.colorIndex = color1;
  BuildBody(name);
  barMeter->ranges.Add(&range);
  // Added last, so the hold indicator paints over the reduction bar.
  barMeter->ranges.Add(&hold);
}

RString RPeakMeter::GainReductionDoubleMeter::GetLevelText(const double* level)
{
  // The level is a reduction and the text shows the gain that remains: 0.25 is written as the
  // level 0.75.
  return ShownLevelText(1.0 - *level);
}

void RPeakMeter::GainReductionDoubleMeter::UpdateDisplay()
{
  // Remaining gain after the first reduction: a level of 0.0625 is a reduction of 0.25 and leaves
  // 0.75, drawn at about 0.866. The limit at 0 keeps a reduction above 1 from giving the next root
  // a negative number.
  const double first = std::max(0.0, 1.0 - std::sqrt(levels->Level1(0)));
  const double second = std::max(0.0, 1.0 - std::sqrt(levels->Level2(0)));
  // Bar positions are square roots of amplitudes, as on the dB scale beside it: the first
  // reduction ends where its hold indicator and its value box say it is.
  range.ownStart = std::sqrt(first);
  // Between the two positions the first colour shows, and from here to 1.0 the second. Without a
  // second reduction this is 1.0, equal to the end, and the second colour fills nothing.
  range.threshold = std::sqrt(second);
  range.ownEnd = 1.0;
  // Held is already an amplitude, so it needs one root less than the levels. Start and end are
  // equal, which lights a single segment.
  hold.ownStart = hold.ownEnd = std::sqrt(std::max(0.0, 1.0 - levels->Held(0)));
  Item::UpdateDisplay();
}

namespace {

// The dB scale of a meter column: it runs between the rows its column gives, and every label,
// the end ones too, is centred on its tick, the end ones reaching into the room beyond.
class RMeterScale : public RStaticAxis
{
public:
  RMeterScale(RPeakMeter::AxisdB* column, RAxisRendererList* renderer)
      : RStaticAxis(column, RString("dB"), renderer), column(column)
  {
  }
  void Paint(RDrawer& drawer) override
  {
    if (!renderer)
      return;
    const RRectangle r = clientRect;
    int32_t top = r.y1, bottom = r.y2;
    column->GetScaleRows(top, bottom);
    // Keeps both rows inside the client and the bottom no higher than the top, whatever the column
    // reports.
    top = std::clamp(top, r.y1, r.y2);
    bottom = std::clamp(bottom, top, r.y2);
    // Works on a copy, so the axis's own options stay as the caller set them.
    RAxisOptions placing = options;
    placing.centredEnds = true;
    // The vertical axis starts at the bottom, so the room before it lies below the minimum's row.
    // In a client of rows 0 to 120 with the scale on 10 to 110, both rooms are 10.
    placing.roomBefore = r.y2 - bottom;
    placing.roomAfter = top - r.y1;
    renderer->Draw(drawer, {r.x1, top, r.x2, bottom}, RAxisRendererList::Vertical, placing);
  }

private:
  RPeakMeter::AxisdB* column;
};

}  // namespace

RPeakMeter::AxisdB::AxisdB(RControl* parent, bool oppositeSide, bool ticks) : RContainer(parent, RString())
{
  auto* name = new RStatic(this, "name", RSharedContentData(RString(), 16));
  name->minClientWidth = 32;
  (new RLayoutTop(this))->AddControl(name);
  auto* content = new RStatic(this, "Content", RSharedContentData(RString(" "), 16));
  content->SetFont(StdFontSmall);
  content->minClientHeight = 16;
  (new RLayoutBottom(this))->AddControl(content);
  axis = new RMeterScale(this, &renderer);
  axis->options.ticks = ticks;
  axis->options.oppositeSide = oppositeSide;
  SetClientControl(axis);
}

void RPeakMeter::AxisdB::UpdateLayout()
{
  RContainer::UpdateLayout();
  const RRectangle whole = styleClientRect;
  // Recorded after the base has laid out the axis but before PlaceInCell gives it the taller area.
  // Taken later, these rows would include the room meant for the end labels.
  cellTop = axis->y;
  cellBottom = axis->y + axis->height - 1;
  axis->PlaceInCell({clientRect.x1, whole.y1, clientRect.x2, whole.y2});
}

void RPeakMeter::AxisdB::GetScaleRows(int32_t& top, int32_t& bottom) const
{
  // Fallback when no bar is usable: the recorded cell, converted to the axis's own rows. A cell
  // from 20 to 119 with axis->y at 4 gives 16 to 115.
  top = cellTop - axis->y;
  bottom = cellBottom - axis->y;
  RControl* row = GetParent();
  for (int32_t i = 0; row && i < row->GetChildCount(); ++i)
  {
    const auto* item = dynamic_cast<const Item*>(row->GetChild(i));
    const RBarMeter* bar = item && item->visible ? item->barMeter : nullptr;
    // A bar without height has not been laid out and would put both ends on one row.
    if (!bar || !bar->visible || bar->clientRect.y2 <= bar->clientRect.y1)
      continue;
    // Goes through window coordinates, as bar and axis have different origins: pixel 2 of a bar at
    // 130 is row 22 of an axis at 110.
    top = bar->windowY + bar->PixelOf(bar->maximum) - axis->windowY;
    bottom = bar->windowY + bar->PixelOf(bar->minimum) - axis->windowY;
    return;
  }
}

namespace {

// Prefers the parent, so that one invalidator covers the items side by side in it.
RControl* RepaintTarget(RControl* item)
{
  return item->GetParent() ? item->GetParent() : item;
}

}  // namespace

RPeakMeter::RPeakMeter() = default;

RPeakMeter::~RPeakMeter()
{
  // The set does not own its items. Those that outlive it must lose their pointer, or their
  // destructors would call Detach on a set that is gone.
  for (Item* item : items)
    if (item)
      item->set = nullptr;
}

void RPeakMeter::Attach(Item* item, int32_t index)
{
  if (index >= 0 && index < ItemCount)
    items[index] = item;
  item->set = this;
  if (!invalidator)
    invalidator = std::make_unique<RControlInvalidator>(RepaintTarget(item));
  item->SetChannelCount(channelsPerItem);
  item->SetSampleRate(&sampleRate);
  item->UpdateChannels();
  // The value box shows the item at rest until the first refresh, never nothing.
  item->UpdateDisplay();
}

RPeakMeter::IOPeakMeter* RPeakMeter::AddIOPeakMeter(RControl* parent, int32_t index, const RString& name,
                                                     RMeterLevels* levels)
{
  auto* item = new IOPeakMeter(parent, name, levels);
  Attach(item, index);
  return item;
}

RPeakMeter::GainReductionDoubleMeter* RPeakMeter::AddGainReductionDoubleMeter(RControl* parent, int32_t index,
                                                                              const RString& name, int32_t color1,
                                                                              int32_t color2, RMeterLevels* levels)
{
  auto* item = new GainReductionDoubleMeter(parent, name, color1, color2, levels);
  Attach(item, index);
  return item;
}

RPeakMeter::AxisdB* RPeakMeter::CreateAxisdB(RControl* container, bool oppositeSide, bool ticks)
{
  return new AxisdB(container, oppositeSide, ticks);
}

void RPeakMeter::ResetAll()
{
  for (Item* item : items)
    if (item)
      item->ResetPeak();
  if (invalidator)
    invalidator->InvalidateAll();
}

void RPeakMeter::Detach(Item* item)
{
  // Cleared first, so the search below cannot choose the item that is leaving.
  for (Item*& slot : items)
    if (slot == item)
      slot = nullptr;
  // The invalidator may name a container going away with the item: it moves to a remaining
  // item's container (a container being destroyed drops it again with its last item).
  if (invalidator && (invalidator->control == item || invalidator->control == item->GetParent()))
  {
    // If no item remains it stays null, and the next Attach makes a new one.
    invalidator.reset();
    for (Item* other : items)
      if (other)
      {
        invalidator = std::make_unique<RControlInvalidator>(RepaintTarget(other));
        break;
      }
  }
}

void RPeakMeter::SetSampleRate(double rate, bool force)
{
  // An unchanged rate is skipped unless forced; SetChannelCount forces it to pass the same rate on
  // again.
  if (!force && std::fabs(rate - sampleRate) < 1e-50)
    return;
  sampleRate = rate;
  for (Item* item : items)
    if (item)
      item->SetSampleRate(&sampleRate);
}

void RPeakMeter::SetChannelCount(int32_t n)
{
  totalChannels = n;
  // Keeps the first shown channel within the new count: with 5 shown and n = 2 it becomes 1, and
  // with n = 0 it becomes 0.
  firstShownChannel = std::max(0, std::min(firstShownChannel, n - 1));
  for (Item* item : items)
    if (item)
      item->SetChannelCount(channelsPerItem);
  if (invalidator)
    invalidator->InvalidateAll();
  SetSampleRate(sampleRate, true);
}

void RPeakMeter::Refresh()
{
  // Each item repaints what of it moved.
  for (Item* item : items)
    if (item)
      item->UpdateDisplay();
}

std::vector<RPeakMeter::ChannelMenuEntry> RPeakMeter::FillChannelMenu() const
{
  std::vector<ChannelMenuEntry> entries;
  if (channelsPerItem >= totalChannels)
    return entries;
  // One entry per possible first channel. Four channels, two per item, give "1 & 2", "2 & 3" and
  // "3 & 4"; titles count from 1, identifiers from 0.
  for (int32_t i = 0; i <= totalChannels - channelsPerItem; ++i)
  {
    RString title("Show channels ");
    for (int32_t k = 0; k < channelsPerItem; ++k)
    {
      if (k > 0)
        title = title + RString(" & ");
      title = title + RString::FromInteger(i + k + 1);
    }
    entries.push_back({title, i == firstShownChannel ? 48 : 47, i});
  }
  return entries;
}

void RPeakMeter::OnChannelSelected(int32_t identifier)
{
  if (identifier >= 0 && identifier < totalChannels)
    firstShownChannel = identifier;
}
