/*
 * Draws a row of tabs, keeps one of them selected and shows that tab's page while hiding the
 * others. GetTabRectangle is the base of the geometry: hit testing, scrolling and painting go
 * through it, in a mode that fits the tabs into the area or one that scrolls them by scrollOffset.
 * A click, an arrow key, a menu choice or a loaded state ends in SetSelected, which clamps the
 * index and calls Actualise to switch pages, scroll the tab into view and update the scroll
 * buttons. Painting also records the indicator rectangles that later clicks are tested against.
 */
#include "controls/tab/RTabSet.h"

#include <algorithm>

#include "controls/button/RRepeaterButton.h"
#include "controls/RHelpText.h"
#include "controls/button/RXmlNumbers.h"
#include "controls/menu/RMenu.h"
#include "foundation/RException.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawer.h"
#include "io/RXmlItem.h"
#include "windowing/control/RMeasuringDrawer.h"
#include "windowing/layout/RLayout.h"

namespace {

// Bit of the draw state that marks the tab under the pointer. Paint clears it from the control's
// own state and sets it for that one tab.
constexpr int32_t HighlightBit = 4;
// Bounds that keep the tab geometry exact in 32 bits whatever widths and counts come in.
constexpr int32_t MaxTabWidth = 65535;
constexpr int64_t MaxCoordinate = int64_t(1) << 30;

// Tab positions are summed in 64 bits and cut here. For example, 40000 tabs of the maximal width
// reach 2621400000, which no longer fits a signed 32-bit integer.
int32_t ClampCoordinate(int64_t x)
{
  return int32_t(std::clamp(x, -MaxCoordinate, MaxCoordinate));
}

}  // namespace

RTabSet::RTabSet(RControl* parent, const RString& name, bool fitAllButtons) : RControl(parent, name)
{
  controlType = ControlTypeTabset;
  fitAll = fitAllButtons;
  layoutRatioY = 0;
  if (RStyle* effective = GetStyle())
    effective->GetDefaultSize(this, width, height);
  minWidth = minHeight = 0;
  backButton = new RRepeaterButton(this, "Down", RSharedContentData(StdIconLeft, 0));
  forwardButton = new RRepeaterButton(this, "Up", RSharedContentData(StdIconRight, 0));
  for (RRepeaterButton* button : {backButton, forwardButton})
  {
    button->tabStop = false;
    button->useParentHelp = true;
  }
  backButton->OnButtonClick.AddHandler(this, &RTabSet::OnScrollBack);
  forwardButton->OnButtonClick.AddHandler(this, &RTabSet::OnScrollForward);
  (new RLayoutSide(this, RLayoutSide::Left))->AddControl(backButton);
  (new RLayoutSide(this, RLayoutSide::Right))->AddControl(forwardButton);
}

RTabSet::~RTabSet()
{
  // The pointer is not cleared when the menu goes away by itself, so IsAlive has to be asked
  // before the delete.
  if (contextMenu && RControl::IsAlive(contextMenu))
    delete contextMenu;
}

int32_t RTabSet::Left() const
{
  RStyle* effective = GetStyle();
  return effective ? effective->GetStdValue(StdValueTabsetleftsize) : 0;
}

int32_t RTabSet::Right() const
{
  RStyle* effective = GetStyle();
  return effective ? effective->GetStdValue(StdValueTabsetrightsize) : 0;
}

int32_t RTabSet::Overlap() const
{
  RStyle* effective = GetStyle();
  return effective ? effective->GetStdValue(StdValueTabsetoverlapsize) : 0;
}

// A width of 0 asks for the content to be measured; if there is no drawer to measure with, the
// width stays 0. The width matters in scrolling mode, since fitted tabs share the area evenly.
RTabSet::Tab* RTabSet::AddTab(const RSharedContentData& content, RControl* page, int32_t tabWidth)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  auto* tab = new Tab;
  tab->page = page;
  tab->content = content;
  if (tabWidth == 0)
  {
    RMeasuringDrawer measuring(this);
    int32_t h = 0;
    if (measuring.Get())
      content.GetSize(*measuring.Get(), tabWidth, h);
  }
  tab->width = std::clamp(tabWidth, 0, MaxTabWidth);
  tabs.Add(tab);
  // The first tab shows its page at once, even in a window that is not shown yet. Later tabs wait
  // for the next layout in that case, as UpdateLayout calls Actualise too.
  if (tabs.GetCount() == 1 || window->shown)
    Actualise();
  return tab;
}

// Writes the result back through the binding's target. With 3 tabs an index of 7 becomes 2, and an
// empty set gives 0.
void RTabSet::ClampSelected()
{
  *selected.target = tabs.GetCount() == 0 ? 0 : std::clamp(*selected.target, 0, tabs.GetCount() - 1);
}

void RTabSet::SetSelected(RBinding<int32_t> selection, bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // When Select returns false nothing else happens: no page switch, no redraw and no notify.
  if (!selected.Select(selection))
    return;
  ClampSelected();
  const bool wasShown = window->shown;
  // The window counts as not shown while the pages are switched, and one Redraw afterwards covers
  // the whole change. The old flag must be put back before that Redraw.
  window->shown = false;
  Actualise();
  window->shown = wasShown;
  window->Redraw();
  if (notify)
    PostNotify();
}

void RTabSet::SetFitAllButtons(bool value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (value == fitAll)
    return;
  fitAll = value;
  // Fitted tabs do not use the offset, and a later return to scrolling then starts from the first
  // tab.
  if (fitAll)
    scrollOffset = 0;
  if (window->shown)
  {
    Actualise();
    RControl::Invalidate();
  }
}

RRectangle RTabSet::GetTabArea()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return GetInnerRect();
}

// Returns the tab's columns with the rows of the tab area, in the coordinates of the control. An
// index outside the list gives the whole area, so callers that need a real tab must check the
// index first.
RRectangle RTabSet::GetTabRectangle(int32_t index)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const RRectangle area = GetTabArea();
  const int32_t count = tabs.GetCount();
  if (count == 0 || index < 0 || index >= count)
    return area;
  // The part of the step from one tab to the next that does not depend on the tab's width: both
  // style margins less the overlap with the neighbour.
  const int32_t l = Left(), r = Right(), d = l + r - Overlap();
  RRectangle rect = area;
  if (fitAll)
  {
    // Fill is what the tabs share after margins and overlaps. For an area 0 to 299, margins of 10,
    // overlap 5 and 3 tabs it is 249, and the tabs take 0 to 103, 98 to 201 and 196 to 299.
    // Multiplying before dividing spreads the remainder, so the last tab ends exactly at the
    // area's edge.
    const int64_t fill = int64_t(area.x2) - area.x1 - int64_t(d) * (count - 1) - l - r;
    rect.x1 = ClampCoordinate(area.x1 + int64_t(index) * d + (int64_t(index) * fill) / count);
    rect.x2 = ClampCoordinate(area.x1 + int64_t(index) * d + ((int64_t(index) + 1) * fill) / count + l + r);
    return rect;
  }
  // With the same margins and overlap, widths 50 and 60 and offset 0, the first tab takes 0 to 69
  // and the second 65 to 144.
  int64_t x = int64_t(area.x1) - scrollOffset;
  for (int32_t k = 0; k < index; ++k)
    x += d + tabs[k]->width;
  rect.x1 = ClampCoordinate(x);
  rect.x2 = ClampCoordinate(x + l + tabs[index]->width + r - 1);
  return rect;
}

// Where two tabs overlap, the lower index wins. Tabs scrolled out of the area are still found at
// their coordinates, so a caller that means visible tabs must test the area itself.
int32_t RTabSet::GetTabAt(int32_t px, int32_t py)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  for (int32_t i = 0; i < tabs.GetCount(); ++i)
    if (RRectangleContains(GetTabRectangle(i), px, py))
      return i;
  return -1;
}

RRectangle RTabSet::GetTabContentRectangle(const RRectangle& tab)
{
  return RClampedRectangle(int64_t(tab.x1) + Left(), tab.y1, int64_t(tab.x2) - Right(), tab.y2);
}

// Changes the offset as little as needed to bring a tab into view; the selection is not touched.
// It first removes empty space behind the last tab, then moves the wanted tab if it sticks out.
void RTabSet::ScrollToTab(int32_t index)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const int32_t count = tabs.GetCount();
  if (count <= 1)
  {
    scrollOffset = 0;
    return;
  }
  if (fitAll || index < 0 || index >= count)
    return;
  const int32_t before = scrollOffset;
  const RRectangle area = GetTabArea();
  const RRectangle last = GetTabRectangle(count - 1);
  int64_t offset = scrollOffset;
  // If the last tab ends at 250 in an area that ends at 299, an offset of 100 drops by 49 to 51.
  if (last.x2 < area.x2)
    offset -= int64_t(area.x2) - last.x2;
  scrollOffset = int32_t(std::clamp<int64_t>(offset, 0, MaxCoordinate));
  // Measured after the offset was stored, because GetTabRectangle reads scrollOffset.
  const RRectangle r = GetTabRectangle(index);
  if (r.x1 < area.x1 || r.x2 > area.x2)
  {
    // A tab that fits and sticks out on the right is aligned with the right edge: 280 to 350 in an
    // area 0 to 299 adds 51 to the offset. A tab that starts too far left, or is as wide as the
    // area, is aligned with the left edge so that its beginning shows.
    if (int64_t(r.x2) - r.x1 < int64_t(area.x2) - area.x1 && r.x1 >= area.x1)
      offset = int64_t(scrollOffset) + r.x2 - area.x2;
    else
      offset = int64_t(scrollOffset) + r.x1 - area.x1;
    scrollOffset = int32_t(std::clamp<int64_t>(offset, 0, MaxCoordinate));
  }
  if (scrollOffset != before)
  {
    RControl::Invalidate();
    UpdateScrollButtons();
  }
}

void RTabSet::UpdateScrollButtons()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (fitAll || tabs.GetCount() == 0)
  {
    backButton->SetVisible(false);
    forwardButton->SetVisible(false);
    return;
  }
  backButton->SetVisible(true);
  forwardButton->SetVisible(true);
  const RRectangle area = GetTabArea();
  // The probe stands Right() pixels inside the edge, so a first tab of which no more than that is
  // left does not count as the one at the start. No tab at the probe gives -1 and disables the
  // button.
  backButton->SetEnabled(GetTabAt(RClampToInt32(int64_t(area.x1) + Right()), area.y1) > 0);
  const int32_t atEnd = GetTabAt(RClampToInt32(int64_t(area.x2) - Left()), area.y2);
  forwardButton->SetEnabled(atEnd >= 0 && atEnd != tabs.GetCount() - 1);
}

void RTabSet::Actualise()
{
  // Showing a page or scrolling can lead to a layout, and UpdateLayout calls this method again;
  // the nested call returns at once.
  if (actualiseDepth > 0)
    return;
  ++actualiseDepth;
  try
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (tabs.GetCount() > 0)
    {
      const int32_t index = *selected.target;
      const bool inside = index >= 0 && index < tabs.GetCount();
      // Pages are hidden before the chosen one is shown, so a page shared by several tabs ends up
      // visible. If the target holds an index outside the list, every page is hidden.
      for (int32_t i = 0; i < tabs.GetCount(); ++i)
        if (tabs[i]->page && (!inside || i != index))
          tabs[i]->page->SetVisible(false);
      if (inside)
      {
        if (tabs[index]->page)
          tabs[index]->page->SetVisible(true);
        ScrollToTab(index);
        UpdateScrollButtons();
      }
    }
  }
  catch (const RException&)
  {
  }
  --actualiseDepth;
}

void RTabSet::OnContextMenuChoice(int32_t index)
{
  if (index < 0)
    return;
  // The selection is made silently and the notify posted separately, so choosing the tab that is
  // already selected notifies as well.
  SetSelected(RBinding<int32_t>(index), false);
  PostNotify();
}

void RTabSet::ShowContextMenu()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  if (contextMenu && RControl::IsAlive(contextMenu))
    delete contextMenu;
  contextMenu = new RMenu(this, RString("RTabSetContextMenu"));
  // Each item's id is the tab's index, which OnContextMenuClosed reads back as the chosen id. The
  // menu is modeless, so the choice arrives there after this method has returned.
  for (int32_t i = 0; i < tabs.GetCount(); ++i)
    contextMenu->RListBoxT::AddItem(new RMenuItem(tabs[i]->content, i));
  contextMenu->OnClose.AddHandler(this, &RTabSet::OnContextMenuClosed);
  contextMenu->ShowModeless(this);
}

int32_t RTabSet::OnContextMenuClosed(ROnNotifyParams* params)
{
  auto* menu = dynamic_cast<RMenu*>(params->sender);
  // A close event from a menu that has since been replaced by a newer one is ignored.
  if (menu && menu == contextMenu && RControl::IsAlive(menu))
    OnContextMenuChoice(menu->GetChosenId());
  return 0;
}

int32_t RTabSet::OnScrollBack(ROnClickParams*)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (scrollOffset > 0)
  {
    const RRectangle area = GetTabArea();
    // Scrolls to the tab before the one at the left edge: with tab 3 there, tab 2 comes into view.
    // At the first tab, or with none found, the index stops at 0.
    ScrollToTab(std::max(GetTabAt(area.x1, area.y1) - 1, 0));
  }
  return 0;
}

int32_t RTabSet::OnScrollForward(ROnClickParams*)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const RRectangle area = GetTabArea();
  const int32_t at = GetTabAt(area.x2, area.y2);
  // The outer max turns the -1 that an empty set produces into 0, and ScrollToTab then resets the
  // offset.
  ScrollToTab(std::max(std::min(at + 1, tabs.GetCount() - 1), 0));
  return 0;
}

void RTabSet::LoadFromXml(RXmlItem& item)
{
  RControl::LoadFromXml(item);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  int32_t number = 0;
  if (ReadXmlInteger(item, "fitallbuttons", number))
    SetFitAllButtons(number != 0);
  if (RXmlItem* items = item.FindSubItem(RString("items")))
    for (RXmlItem* sub : items->GetSubItems())
    {
      if (sub->GetName() != RString("item"))
        continue;
      RSharedContentData content;
      content.LoadFromXml(*sub);
      int32_t size = 0;
      ReadXmlInteger(*sub, "size", size);
      // Tabs from XML have no page, so selecting one moves the highlight of the row but shows no
      // control. A negative size is treated as 0 and measured.
      AddTab(content, nullptr, std::max(size, 0));
    }
}

void RTabSet::GetContentSize(int32_t& w, int32_t& h)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const int32_t count = tabs.GetCount();
  if (count == 0)
  {
    w = h = 0;
    return;
  }
  RMeasuringDrawer measuring(this);
  int32_t widest = 0, tallest = 0;
  for (Tab* tab : tabs)
  {
    int32_t cw = tab->width, ch = 0;
    if (RDrawer* drawer = measuring.Get())
    {
      tab->content.GetSize(*drawer, cw, ch);
      // On entry h holds a height to fill. Content lower than that may give up width for height:
      // if it can be narrower at h, that narrower size counts. Text with flag 16 keeps its
      // measured size.
      if (ch < h && !(tab->content.GetTextFlags() & 16))
        if (const int32_t fitting = tab->content.GetWidthForHeight(*drawer, h); fitting > 0 && fitting < cw)
        {
          cw = fitting;
          ch = h;
        }
    }
    widest = std::max(widest, cw);
    tallest = std::max(tallest, ch);
  }
  const int64_t one = int64_t(widest) + Left() + Right();
  // Fitted tabs all get the room of the widest: 3 tabs with content 80, margins of 10 and overlap
  // 5 need 3 * 100 - 10 = 290. Scrolling tabs ask for one tab, since the others can be scrolled
  // to.
  const int64_t total = fitAll ? count * one - int64_t(Overlap()) * (count - 1) : one;
  w = int32_t(std::clamp<int64_t>(total, 0, INT32_MAX));
  h = std::max(h, tallest);
}

void RTabSet::UpdateLayout()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The scroll buttons are small, with room for their arrows, at the ends of the row.
  const int32_t side = RClampToInt32(std::max<int64_t>(int64_t(GetDisplayHeight()) * 3 / 2, 8));
  for (RRepeaterButton* button : {backButton, forwardButton})
  {
    // Automatic sizing is switched off so that the width set here holds; a row 24 pixels high
    // gives buttons 36 wide. This precedes the base layout, which places them.
    button->autoSize = false;
    button->width = side;
  }
  RControl::UpdateLayout();
  Actualise();
  // Needed besides Actualise, which skips the buttons for an empty set, an index outside the list
  // or a nested call.
  UpdateScrollButtons();
}

void RTabSet::Paint(RDrawer& drawer)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RStyle* effective = GetStyle();
  const int32_t count = tabs.GetCount();
  if (!effective || count == 0)
    return;
  const int32_t h = GetDisplayHeight();
  const RRectangle clip = drawer.GetClipRectangle();
  const RRectangle area = GetTabArea();
  const uint8_t state = uint8_t(GetDrawState() & ~HighlightBit);
  const int32_t chosen = *selected.target;
  // With another control type the row is drawn flat: a faint strip behind it, and a filled
  // rectangle with inverted content for the selected tab.
  const bool tabLook = controlType == ControlTypeTabset;
  if (!tabLook)
  {
    RColor shape = effective->GetStdColor(StdColorShape, this, state);
    // Reduces the strip to about an eighth of the colour's opacity: alpha 255 becomes 30.
    shape.alpha = uint8_t((shape.alpha * 30 + 30) / 256);
    drawer.FillRectangle(clip, shape, ColorOpAlphablend);
  }
  auto paintTab = [&](int32_t i) {
    const RRectangle r = GetTabRectangle(i);
    // The columns are limited to the tab area as well as the clip, so a half scrolled tab does not
    // paint beyond the row's ends.
    const RRectangle part{std::max({area.x1, r.x1, clip.x1}), std::max(clip.y1, 0), std::min({area.x2, r.x2, clip.x2}),
                          std::min(clip.y2, h - 1)};
    if (RIsEmptyRectangle(part))
      return;
    drawer.SetClipRectangle(part);
    const bool isSelected = i == chosen;
    if (tabLook)
      effective->DrawTab(this, drawer, RRectangle{r.x1, 0, r.x2, h - 1}, isSelected ? 1 : 0);
    else if (isSelected)
      drawer.FillRectangle(RRectangle{r.x1, 0, r.x2, h - 1}, effective->GetStdColor(StdColorShape, this, state),
                           ColorOpAlphablend);
    // The flag belongs to the control and is switched on just for this tab's content; it is put
    // back so that the next tab is drawn normally.
    const bool inverted = contentInverted;
    if (!tabLook && isSelected)
      contentInverted = true;
    DrawTabContent(drawer, i, GetTabContentRectangle(r), uint8_t(state | (i == highlighted ? HighlightBit : 0)));
    contentInverted = inverted;
  };
  for (int32_t i = 0; i < count; ++i)
    if (i != chosen)
      paintTab(i);
  // The selected tab is painted last so that it covers the overlapping edges of its neighbours.
  if (chosen >= 0 && chosen < count)
    paintTab(chosen);
  drawer.SetClipRectangle(clip);
}

void RTabSet::DrawTabContent(RDrawer& drawer, int32_t index, const RRectangle& rectangle, uint8_t state)
{
  Tab* tab = tabs[index];
  const uint8_t saved = drawer.GetState();
  drawer.SetState(state);
  tab->content.Draw(drawer, rectangle);
  drawer.SetState(saved);
  if (!tab->indicator)
    return;
  RStyle* effective = GetStyle();
  RBitmap* icon = effective ? effective->GetStdIcon(StdIconEnable, this, state) : nullptr;
  const int64_t iconWidth = icon ? icon->GetWidth() : RRectangleHeight(rectangle);
  // The indicator sits at the right end but takes at most the right half: in a content rectangle
  // 100 to 199 an icon of width 24 starts at 175, while one of width 80 starts at the middle.
  // Without an icon the height serves as the width.
  const int64_t left = std::max<int64_t>(rectangle.x2 - iconWidth, RRectangleMiddleX(rectangle));
  // ProcessEvent tests clicks against this rectangle, so it reflects the last painting of the tab.
  tab->indicatorRect = RRectangle{RClampToInt32(left), rectangle.y1, rectangle.x2, rectangle.y2};
  if (icon)
    drawer.DrawBitmapFitted(tab->indicatorRect, *icon, RRectangle{0, 0, icon->GetWidth() - 1, icon->GetHeight() - 1},
                            0, *tab->indicator ? 255 : 60, ColorOpAlphablend);
}

void RTabSet::UpdateHighlight(int32_t px, int32_t py)
{
  const int32_t at = GetTabAt(px, py);
  // Mouse moves arrive often; a repaint is requested only when the pointer enters another tab or
  // leaves the tabs, which gives -1.
  if (at != highlighted)
  {
    highlighted = at;
    RControl::Invalidate();
  }
}

int32_t RTabSet::PreprocessEvent(RControl* child, RSystemEvent* event)
{
  const int32_t index = *selected.target;
  if (index >= 0 && index < tabs.GetCount() && tabs[index]->page)
  {
    RControl* page = tabs[index]->page;
    // The selected page's shortcuts are tried before the child sees the key. The press posts the
    // shortcut; the release merely asks whether one exists, so that both halves of the key get the
    // same answer.
    if (event->type == RSystemEvent::KeyDown)
      return page->OnKeyboardShortcut.PostShortcut(&REventProcessor::Global(), this, false, *event) ? 1 : 0;
    if (event->type == RSystemEvent::KeyUp)
      return page->OnKeyboardShortcut.HasShortcut(event->keyCode, event->state) ? 1 : 0;
  }
  return RControl::PreprocessEvent(child, event);
}

int32_t RTabSet::ProcessEvent(RSystemEvent* event)
{
  const int32_t px = event->x - windowX, py = event->y - windowY;
  switch (event->type)
  {
  case RSystemEvent::LeftButtonDown:
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    // The inner rectangle is tested first because GetTabAt also finds tabs that are scrolled out
    // of view.
    const int32_t at = RRectangleContains(GetInnerRect(), px, py) ? GetTabAt(px, py) : -1;
    if (at >= 0)
    {
      Tab* tab = tabs[at];
      // A click on the indicator flips its integer between 0 and 1 and posts OnItem with the tab's
      // index; the selection stays as it is.
      if (tab->indicator && RRectangleContains(tab->indicatorRect, px, py))
      {
        *tab->indicator = *tab->indicator ? 0 : 1;
        RControl::Invalidate();
        OnItem.Post(&REventProcessor::Global(), ROnItemParams<int32_t>{nullptr, this, at});
      }
      else
        SetSelected(RBinding<int32_t>(at), true);
    }
    UpdateHighlight(px, py);
    return 1;
  }
  case RSystemEvent::MouseMove:
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    UpdateHighlight(px, py);
    return 1;
  }
  case RSystemEvent::RightButtonDown:
    return 1;
  case RSystemEvent::RightButtonUp:
    // The menu lists every tab, which helps when some are scrolled away; fitted tabs are all in
    // view and get no menu.
    if (!fitAll)
      ShowContextMenu();
    return 1;
  case RSystemEvent::KeyDown:
    // Code 37 selects the previous tab and 39 the next, without wrapping round. Both are consumed
    // even at the ends of the row, as are their releases below.
    if (event->keyCode == 37 || event->keyCode == 39)
    {
      const int32_t index = *selected.target;
      if (event->keyCode == 37 && index > 0)
        SetSelected(RBinding<int32_t>(index - 1), true);
      else if (event->keyCode == 39 && index < tabs.GetCount() - 1)
        SetSelected(RBinding<int32_t>(index + 1), true);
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

RStdCursor RTabSet::GetCursorAt(int32_t px, int32_t py, RCursor*& cursor)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return GetTabAt(px, py) >= 0 ? StdCursorLink : RControl::GetCursorAt(px, py, cursor);
}

bool RTabSet::StoreState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RControl::StoreState(item);
  item.SetAttributeInt(RString("selected"), *selected.target);
  return true;
}

void RTabSet::LoadState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::LoadState(item);
  int32_t index = *selected.target;
  ReadXmlInteger(item, "selected", index);
  // A state saved with more tabs than there are now must still give a valid index: 5 with 3 tabs
  // becomes 2. Restoring does not notify.
  index = tabs.GetCount() == 0 ? 0 : std::clamp(index, 0, tabs.GetCount() - 1);
  SetSelected(RBinding<int32_t>(index), false);
}

void RTabSet::StoreHelpInfo(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RControl::StoreHelpInfo(item);
  RSetHelpTitle(item, "Tab-set",
                "Tab-set is typically used whereever there is too much to edit, but not enough space to fit. It can "
                "be also used to switch between possible alternatives.");
  for (const char* line :
       {"<control>Left mouse button</control> selects a tab.",
        "<control>Right mouse button</control> shows a menu containing all of the tabs. This can be useful when there "
        "are too many of them and cannot fit in the control.",
        "<control>Left and right arrows</control> select neighboring tab.",
        "Click on one of the buttons on the border to scroll in the control and show currently invisible tabs."})
    RAddHelpLine(item, line);
}
