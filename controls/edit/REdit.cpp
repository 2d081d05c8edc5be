/*
 * Keeps a text with a caret and a selection, breaks it into lines, and scrolls, measures and
 * paints it. Changes to the text go through methods that bring caret and selection back into
 * range, rebuild the line table and ask for a repaint. The line table serves the multi-line form
 * alone; a single-line edit leaves it untouched and finds its scroll position while painting. The
 * horizontal offset therefore has two units: pixels in a multi-line edit, a character index in a
 * single-line one. Methods call one another with the tree lock held, so the lock is taken nested.
 */
#include "controls/edit/REdit.h"

#include <algorithm>

#include "controls/button/RButton.h"
#include "controls/menu/RMenu.h"
#include "controls/scroll/RScrollBar.h"
#include "controls/value/RControlValue.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "graphics/drawer/RDrawer.h"
#include "graphics/font/RFont.h"
#include "io/RXmlItem.h"
#include "windowing/layout/RLayout.h"
#include "windowing/win32/RWindows.h"

namespace
{
// Text style bits of the drawer: centred lines, vertically centred block, one line.
constexpr uint32_t TextCenterLines = 1;
constexpr uint32_t TextCenterBlock = 8;
constexpr uint32_t TextSingleLine = 16;

// A keyboard of three key rows and a space bar, 16 x 16.
void DrawKeyIcon(RAlphaMask& mask)
{
  mask.Create(16, 16);
  for (int32_t y = 2; y <= 13; ++y)
    for (int32_t x = 0; x <= 15; ++x)
    {
      const bool frame = y == 2 || y == 13 || x == 0 || x == 15;
      // Odd columns from 3 to 11 give five separate dots in each key row.
      const bool key = (y == 5 || y == 8) && x >= 3 && x <= 12 && (x % 2) == 1;
      const bool space = y == 11 && x >= 4 && x <= 11;
      if (frame || key || space)
        mask.SetValue(x, y, 255);
    }
  // The runs are built from the finished pixels, so this comes after the last SetValue.
  mask.BuildRuns();
}
}  // namespace

REdit::ErrorPresenter REdit::errorPresenter = nullptr;

REdit::REdit(RControl* parent, const RString& name, const RString& initialText, bool withKeyButton)
    : RControl(parent, name), text(initialText)
{
  controlType = ControlTypeEdit;
  layoutRatioY = 0;
  // Presses and releases redraw it: the mouse capture shows in its draw state.
  hotTracking = true;
  // Without a style the size set by the base stays. The minimal size is then zeroed, so a layout
  // may shrink the edit below the default.
  if (RStyle* effective = GetStyle())
    effective->GetDefaultSize(this, width, height);
  minWidth = minHeight = 0;
  auto* right = new RLayoutRight(this);
  verticalBar = new RScrollBar(this, "VScrollBar", 2, 0, 100, 0, 10, 1);
  right->AddControl(verticalBar);
  auto* bottom = new RLayoutBottom(this);
  horizontalBar = new RScrollBar(this, "HScrollBar", 1, 0, 100, 0, 10, 1);
  bottom->AddControl(horizontalBar);
  verticalBar->OnNotify.AddHandler(this, &REdit::OnScrollBarMoved);
  horizontalBar->OnNotify.AddHandler(this, &REdit::OnScrollBarMoved);
  // Both bars exist in a single-line edit too, only hidden, so the other methods can use them
  // without a null test.
  verticalBar->visible = horizontalBar->visible = false;
  if (withKeyButton)
  {
    DrawKeyIcon(keyIcon);
    auto* keys = new RLayoutRight(this);
    keyButton = new RButton(this, "Key", RSharedContentData(&keyIcon, 0, 0));
    keyButton->controlType = ControlTypeNobackground;
    keyButton->tabStop = false;
    keyButton->useParentHelp = true;
    keyButton->OnButtonClick.AddHandler(this, &REdit::OnKeyButtonClick);
    keys->AddControl(keyButton);
  }
}

REdit::~REdit()
{
  // The keyboard window and the context menu are held by plain pointers and belong to the edit, so
  // they are deleted here; deleting a null pointer does nothing.
  delete keyboardWindow;
  delete contextMenu;
  // Enter is announced by a posted event, and one still waiting would refer to an edit that no
  // longer exists.
  OnEnter.CancelPending();
}

RMultiLineEdit::RMultiLineEdit(RControl* parent, const RString& name, const RString& initialText, bool withKeyButton)
    : REdit(parent, name, initialText, withKeyButton)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The base constructor ran as a single-line edit, so the lines and the bars are brought up to
  // date by hand once the flag is set.
  options |= OptionMultiLine;
  layoutRatioX = 100;
  layoutRatioY = 100;
  UpdateLines();
  UpdateScrollBars();
}

// Reading.

RString REdit::GetText()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return text;
}

RString REdit::GetDisplayText()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  // The mask has as many characters as the text, so caret and selection indices fit either string.
  // A multi-line edit shows its real text even when a mask character is set.
  if (showChar == 0 || (options & OptionMultiLine))
    return text;
  RString masked;
  masked.AppendRepeated(showChar, text.GetLength());
  return masked;
}

void REdit::GetSelectionRange(int32_t& first, int32_t& last)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  // Turns anchor and end, which are caret positions in either order, into inclusive character
  // indices. Anchor 5 and end 2 give first 2 and last 4. With no selection the end is -1 and so is
  // first, hence the callers test for a selection beforehand.
  const int32_t limit = text.GetLength() - 1;
  first = std::min(std::min(selectionAnchor, selectionEnd), limit);
  last = std::min(std::max(selectionAnchor, selectionEnd) - 1, limit);
}

int32_t REdit::GetCaretLine()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const int32_t count = lines.GetCount();
  for (int32_t i = 0; i < count; ++i)
  {
    const int32_t offset = caret - lines[i].start;
    if (offset >= 0 && (i == count - 1 || offset <= lines[i].length))
      return i;
  }
  return count - 1;
}

RFont* REdit::GetFont()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RStyle* effective = GetStyle();
  return effective ? effective->GetStdFont(font, this, GetDrawState()) : nullptr;
}

int32_t REdit::GetCaret()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return caret;
}

int32_t REdit::GetSelectionAnchor()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return selectionAnchor;
}

int32_t REdit::GetSelectionEnd()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return selectionEnd;
}

bool REdit::HasSelection()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return selectionEnd >= 0;
}

int32_t REdit::GetFirstVisibleLine()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return firstVisibleLine;
}

int32_t REdit::GetHorizontalOffset()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return horizontalOffset;
}

int32_t REdit::GetMaxLength()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return maxLength;
}

const RCharFilter::Interface* REdit::GetFilter()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return filter;
}

char16_t REdit::GetShowChar()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return showChar;
}

bool REdit::HasOption(Option option)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return (options & option) != 0;
}

RRectangle REdit::GetTextRectangle(const RRectangle& client)
{
  return client;
}

int32_t REdit::ClampedCaret() const
{
  return std::clamp(caret, 0, text.GetLength());
}

void REdit::ClampCaretAndSelection()
{
  const int32_t length = text.GetLength();
  caret = std::clamp(caret, 0, length);
  selectionAnchor = std::clamp(selectionAnchor, 0, length);
  // The end is only limited from above, because -1 stands for no selection and must survive.
  if (selectionEnd >= 0)
    selectionEnd = std::min(selectionEnd, length);
}

// Changing.

void REdit::SetText(const RString& value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // A change of case alone is a change too.
  if (RString::Compare(value, text) == 0)
    return;
  text = value;
  // Passing the caret to itself clamps it to the new length. It has to precede ClearSelection,
  // which copies the caret into the anchor.
  SetCaretPosition(caret);
  UpdateLines();
  ClearSelection();
  Invalidate();
}

void REdit::SetCaretPosition(int32_t index)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const int32_t clamped = std::clamp(index, 0, text.GetLength());
  if (clamped == caret)
    return;
  caret = clamped;
  Invalidate();
}

void REdit::SetSelection(int32_t anchor, int32_t end)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const int32_t length = text.GetLength();
  anchor = std::clamp(anchor, 0, length);
  // Any negative end is stored as -1, the one value for no selection; the caret is not moved.
  end = end < 0 ? -1 : std::min(end, length);
  if (anchor == selectionAnchor && end == selectionEnd)
    return;
  selectionAnchor = anchor;
  selectionEnd = end;
  Invalidate();
}

void REdit::ClearSelection()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const bool had = selectionEnd >= 0;
  selectionEnd = -1;
  // The anchor follows the caret even when nothing was selected, so a later ExtendSelection starts
  // from the right place.
  selectionAnchor = caret;
  if (had)
    Invalidate();
}

void REdit::ExtendSelection()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (selectionEnd == caret)
    return;
  // Only the end moves; the anchor stays where the selection began. The caret must already be at
  // its new position.
  selectionEnd = caret;
  Invalidate();
}

void REdit::DeleteSelection()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (selectionEnd < 0)
    return;
  int32_t first = 0, last = 0;
  GetSelectionRange(first, last);
  first = std::max(first, 0);
  // In "abcdefg" with anchor 5 and end 2, three characters from index 2 are removed, leaving
  // "abfg" with the caret at 2.
  if (last >= first)
    text.Remove(first, last - first + 1);
  // Set before ClearSelection, which would otherwise put the anchor at the old caret, possibly
  // beyond the shortened text.
  caret = first;
  ClearSelection();
  UpdateLines();
}

void REdit::SelectAll()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  caret = text.GetLength();
  SetSelection(0, caret);
  Invalidate();
}

void REdit::InsertChar(char16_t character)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // A selection is replaced by the character. Neither the filter nor the maximum length is
  // consulted here, so a caller that needs them applies them first.
  DeleteSelection();
  caret = ClampedCaret();
  text.InsertChar(caret, character);
  ++caret;
  selectionAnchor = caret;
  // The lines must be rebuilt before the scroll, since EnsureCaretVisible looks the caret up in
  // them.
  UpdateLines();
  EnsureCaretVisible();
  Invalidate();
  PostNotify();
}

void REdit::SetMaxLength(int32_t length)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // A negative limit counts as 0 and empties the text. With limit 3, a text of five characters
  // loses the two from index 3 on.
  maxLength = std::max(length, 0);
  if (text.GetLength() > maxLength)
  {
    text.Remove(maxLength, text.GetLength() - maxLength);
    ClampCaretAndSelection();
    UpdateLines();
    Invalidate();
  }
}

void REdit::SetFilter(const RCharFilter::Interface* value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Null selects the filter that accepts everything, so no null pointer is stored here. The
  // existing text is not filtered again.
  if (!value)
    value = &RCharFilter::AllFilter;
  if (value == filter)
    return;
  filter = value;
  Redraw();
}

void REdit::SetShowChar(char16_t character)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  showChar = character;
  Invalidate();
}

void REdit::SetHint(const RString& value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  hint = value;
  Invalidate();
}

void REdit::SetRows(int32_t count)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  rows = std::max(count, 1);
  InvalidateMinimalSize();
}

void REdit::SetOption(Option option, bool on)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Sets or clears one bit and keeps the others: 17 with OptionMultiLine (4) added is 21, and
  // clearing it gives 17 again.
  const uint8_t next = on ? uint8_t(options | option) : uint8_t(options & ~option);
  if (next == options)
    return;
  options = next;
  if (option == OptionReadOnly && keyButton)
    keyButton->SetVisible(!on);
  // These two flags decide how the text is broken and which bars show; the others change only the
  // look or the behaviour, so a repaint is enough.
  if (option == OptionMultiLine || option == OptionWrapLines)
  {
    UpdateLines();
    UpdateScrollBars();
    Redraw();
  }
  else
    Invalidate();
}

// Scrolling and layout.

void REdit::SetHorizontalOffset(int32_t offset)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Only the lower end is limited here. In a multi-line edit without wrapping, UpdateScrollBars
  // then takes over the position the bar settles on.
  offset = std::max(offset, 0);
  if (offset == horizontalOffset)
    return;
  horizontalOffset = offset;
  UpdateScrollBars();
}

void REdit::UpdateLines()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!(options & OptionMultiLine))
  {
    UpdateScrollBars();
    return;
  }
  lines.Clear();
  const RRectangle r = GetTextRectangle(clientRect);
  const int32_t w = RClampToInt32(RRectangleWidth(r) - 1);
  RFont* measure = GetFont();
  // With no width or no font the table stays empty, so its readers must cope with zero lines.
  if (w < 0 || !measure)
    return;
  const int32_t length = text.GetLength();
  widestLine = 0;
  if (length == 0)
    lines.Add(Line{0, 0});
  else if (options & OptionWrapLines)
  {
    int32_t p = 0;
    while (p < length)
    {
      int32_t used = 0;
      // At least one character per line, or an edit narrower than a single character would loop
      // here forever.
      const int32_t n = std::max(measure->GetWrapLength(text, p, w, used), 1);
      // A space, tab or line feed that ends a line is left out of its length but still skipped by
      // p. "ab cd" broken after 3 characters gives {0,2}, and the next line starts at 3.
      const bool lastIsControl = text.At(p + n - 1) <= 32;
      if (p + n >= length)
      {
        // A text that ends in a line feed gets an empty line after it, where the caret can stand:
        // "ab\n" taken as one piece gives {0,2} and {3,0}.
        if (text.At(p + n - 1) == 10)
        {
          lines.Add(Line{p, n - 1});
          lines.Add(Line{p + n, 0});
        }
        else
          lines.Add(Line{p, n});
        break;
      }
      lines.Add(Line{p, lastIsControl ? n - 1 : n});
      p += n;
    }
  }
  else
  {
    int32_t start = 0;
    for (;;)
    {
      // Without wrapping only line feeds break: "a\nbc" gives {0,1} and {2,2}. The widest line is
      // gathered on the way as the range of the horizontal bar.
      const int32_t feed = text.Find(u'\n', start);
      const int32_t end = feed < 0 ? length : feed;
      lines.Add(Line{start, end - start});
      widestLine = std::max(widestLine, measure->GetTextWidth(text, start, end - start));
      if (feed < 0)
        break;
      start = feed + 1;
      // The line feed was the last character, so the empty line behind it is added by hand and the
      // loop ends.
      if (start == length)
      {
        lines.Add(Line{length, 0});
        break;
      }
    }
  }
  // Each path above has added at least one line, which keeps the upper bound of the clamp from
  // falling below 0.
  firstVisibleLine = std::clamp(firstVisibleLine, 0, lines.GetCount() - 1);
  const int32_t lineHeight = std::max(measure->GetLineHeight(), 1);
  // Only whole lines count: a height of 100 with lines of 16 gives 6.
  visibleLines = RClampToInt32(std::max<int64_t>(RRectangleHeight(r) / lineHeight, 0));
  UpdateScrollBars();
}

void REdit::UpdateScrollBars()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!(options & OptionMultiLine))
  {
    verticalBar->SetVisible(false);
    horizontalBar->SetVisible(false);
    return;
  }
  const bool wrap = (options & OptionWrapLines) != 0;
  verticalBar->SetVisible(true);
  horizontalBar->SetVisible(!wrap);
  const RRectangle r = GetTextRectangle(clientRect);
  if (!wrap)
  {
    horizontalBar->SetRange(0, widestLine, horizontalOffset, RClampToInt32(std::max<int64_t>(RRectangleWidth(r) - 1, 0)),
                            false);
    // The position is read back after SetRange, so that edit and bar agree; the vertical bar is
    // treated alike below.
    horizontalOffset = horizontalBar->position;
  }
  verticalBar->SetRange(0, std::max(lines.GetCount() - 1, 0), firstVisibleLine, visibleLines, false);
  firstVisibleLine = verticalBar->position;
}

void REdit::UpdateLayout()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::UpdateLayout();
  // Lines are broken to the width of the client rectangle, so they are rebuilt after the base has
  // done its layout.
  UpdateLines();
}

int32_t REdit::OnScrollBarMoved(ROnNotifyParams*)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  firstVisibleLine = verticalBar->position;
  // A hidden bar has no say: wrapped text keeps the offset it had.
  if (horizontalBar->visible)
    horizontalOffset = horizontalBar->position;
  Invalidate();
  return 0;
}

void REdit::EnsureCaretVisible()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!(options & OptionMultiLine) || lines.IsEmpty())
    return;
  const int32_t line = GetCaretLine();
  int32_t first = firstVisibleLine;
  if (line < first)
    first = line;
  else if (line >= first + visibleLines)
    first = std::max(line - visibleLines + 1, 0);
  if (first != firstVisibleLine)
  {
    firstVisibleLine = first;
    UpdateScrollBars();
    Invalidate();
  }
  if (options & OptionWrapLines)
    return;
  RFont* measure = GetFont();
  if (!measure)
    return;
  const RRectangle r = GetTextRectangle(clientRect);
  const int32_t start = lines[line].start;
  const int32_t x = measure->GetTextWidth(text, start, ClampedCaret() - start);
  const int64_t w = RRectangleWidth(r);
  if (x < horizontalOffset)
    SetHorizontalOffset(x);
  else if (x >= horizontalOffset + w)
    SetHorizontalOffset(RClampToInt32(x - w + 1));
  else
    return;
  Invalidate();
}

int32_t REdit::PointToCharIndex(int32_t px, int32_t py)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  // Centred text is not hit-tested; the answer is the present caret, so a click leaves it in
  // place.
  if (options & OptionCenterText)
    return caret;
  RFont* measure = GetFont();
  if (!measure)
    return caret;
  const RRectangle r = GetTextRectangle(clientRect);
  const RString shown = GetDisplayText();
  int32_t used = 0;
  if (options & OptionMultiLine)
  {
    if (lines.IsEmpty())
      return 0;
    const int32_t lineHeight = std::max(measure->GetLineHeight(), 1);
    const int64_t at = (int64_t(lineHeight) * firstVisibleLine + py - r.y1) / lineHeight;
    const int32_t index = int32_t(std::clamp<int64_t>(at, 0, lines.GetCount() - 1));
    const Line& line = lines[index];
    const RString piece = shown.Mid(line.start, line.length);
    return line.start + measure->GetFitLength(piece, 0, RClampToInt32(int64_t(horizontalOffset) + px - r.x1), used);
  }
  // The text rectangle may reach the int32 limits, so the distances from it are wide.
  if (px >= r.x1)
    return horizontalOffset + measure->GetFitLength(shown, horizontalOffset, RClampToInt32(int64_t(px) - r.x1), used);
  // Left of the text, walks back over characters scrolled out of view. With offset 10, widths of 8
  // and a point 12 pixels to the left, character 9 brings the distance to -4 and character 8 to 4,
  // so the result is 8.
  int32_t i = horizontalOffset - 1;
  int64_t d = int64_t(px) - r.x1;
  while (i > 0)
  {
    d += measure->GetCharWidth(shown.At(std::min(i, shown.GetLength() - 1)));
    if (d >= 0)
      break;
    --i;
  }
  return std::max(i, 0);
}

// Caret blinking.

void REdit::StartCaretBlink()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The caret appears at once instead of waiting for the first tick, after which OnTimer toggles
  // it.
  caretShown = 1;
  Invalidate();
  StartTimer(200);
}

void REdit::StopCaretBlink()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  caretShown = 0;
  Invalidate();
  StopTimer();
}

void REdit::OnTimer()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  caretShown = caretShown ? 0 : 1;
  InvalidateRect(clientRect);
  UpdateWindow();
}

// Overrides of the control.

void REdit::GetContentSize(int32_t&, int32_t& h)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RFont* measure = GetFont();
  // The width is left as the caller passed it; only the height depends on the rows. Three rows
  // with lines of 16 need 48, and without a font the height is 0.
  h = rows * (measure ? measure->GetLineHeight() : 0);
}

int32_t REdit::GetStretchAxes()
{
  return (options & OptionMultiLine) ? 3 : 1;
}

RStdCursor REdit::GetCursorAt(int32_t, int32_t, RCursor*&)
{
  return StdCursorIbeam;
}

void REdit::Paint(RDrawer& drawer)
{
  // Painting takes the lock exclusively because it may drop the selection and store a new
  // horizontal offset.
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const RString shown = GetDisplayText();
  if (shown.IsEmpty())
    ClearSelection();
  RFont* measure = drawer.GetStdFont(font);
  if (!measure)
    return;
  const RColor colour = GetColor(0);
  const uint32_t centre = (options & OptionCenterText) ? TextCenterLines : 0;
  int32_t first = 0, last = -1;
  const bool selected = selectionEnd >= 0;
  if (selected)
    GetSelectionRange(first, last);
  RRectangle r = GetTextRectangle(clientRect);
  RClipGuard clip(drawer, r, true);
  // The hint stands in only while the edit is empty and has no focus; once focused, the caret is
  // drawn instead.
  if (shown.IsEmpty() && !IsFocused())
  {
    if (!hint.IsEmpty())
      drawer.AlignedTextOut(drawer.GetStdFont(2), r, hint, TextSingleLine | TextCenterBlock | centre, colour,
                            ColorOpAlphablend);
    return;
  }
  const int32_t shownCaret = std::min(caret, shown.GetLength());
  if (options & OptionMultiLine)
  {
    // Lines and selections in 64 bits: the text rectangle may reach the int32 limits.
    const int64_t left = int64_t(r.x1) - horizontalOffset;
    r.x1 = RClampToInt32(left);
    const int32_t lineHeight = measure->GetLineHeight();
    int64_t rowTop = r.y1;
    const int32_t count = lines.GetCount();
    // Stops at the first line that starts below the rectangle; a line cut by its lower edge is
    // still drawn.
    for (int32_t i = std::max(firstVisibleLine, 0); i < count && rowTop <= r.y2; ++i, rowTop += lineHeight)
    {
      const Line& line = lines[i];
      const int32_t top = int32_t(rowTop);
      const int32_t bottom = RClampToInt32(rowTop + lineHeight - 1);
      drawer.AlignedTextOut(measure, RRectangle{r.x1, top, r.x2, r.y2}, shown.Mid(line.start, line.length),
                            TextSingleLine | centre, colour, ColorOpAlphablend);
      if (selected)
      {
        // Cuts the selection down to this line. For line {10,5} and characters 12 to 20, a is 2
        // and b is 4; a line outside the selection ends up with a above b and is skipped.
        const int32_t a = std::max(first - line.start, 0);
        const int32_t b = std::min(last - line.start, line.length - 1);
        if (a <= b)
        {
          const int64_t x1 = left + measure->GetTextWidth(shown, line.start, a);
          const int64_t x2 = x1 + measure->GetTextWidth(shown, line.start + a, b - a + 1) - 1;
          PaintSelection(drawer, RClampedRectangle(x1, top, x2, bottom), [&](RColor ink) {
            drawer.AlignedTextOut(measure, RRectangle{r.x1, top, r.x2, r.y2}, shown.Mid(line.start, line.length),
                                  TextSingleLine | centre, ink, ColorOpAlphablend);
          });
        }
      }
      const int32_t offset = shownCaret - line.start;
      if (caretShown && offset >= 0 && (i == count - 1 || offset <= line.length))
      {
        const int32_t x = RClampToInt32(left + measure->GetTextWidth(shown, line.start, offset));
        drawer.FillRectangle(RRectangle{x, top, x, bottom}, colour, ColorOpInvert);
      }
    }
    return;
  }
  int32_t f = horizontalOffset;
  // A caret left of the first shown character pulls the view back to itself.
  if (shownCaret < f)
    f = shownCaret;
  // Drops characters from the left until the text before the caret fits.
  int32_t before = measure->GetTextWidth(shown, f, shownCaret - f);
  // With 120 pixels before the caret, a width of 100 and characters of 10, the limit is 99, so
  // three are dropped and 90 remain.
  while (before > RRectangleWidth(r) - 1 && f < shown.GetLength())
    before -= measure->GetCharWidth(shown.At(f++));
  // Stores the first shown character for PointToCharIndex, which must count from the same place as
  // the picture.
  SetHorizontalOffset(f);
  drawer.AlignedTextOut(measure, r, shown.Mid(f, shown.GetLength() - f), TextSingleLine | TextCenterBlock | centre,
                        colour, ColorOpAlphablend);
  if (selected)
  {
    const int32_t a = std::max(first - f, 0), b = std::max(last - f, 0);
    // Since b is clamped to 0, a selection wholly left of the view would look like its first
    // character; the test against f rules that out.
    if (last >= f && a <= b)
    {
      const int64_t x1 = int64_t(r.x1) + measure->GetTextWidth(shown, f, a);
      const int64_t x2 = x1 + measure->GetTextWidth(shown, f + a, b - a + 1) - 1;
      PaintSelection(drawer, RClampedRectangle(x1, r.y1, x2, r.y2), [&](RColor ink) {
        drawer.AlignedTextOut(measure, r, shown.Mid(f, shown.GetLength() - f), TextSingleLine | TextCenterBlock | centre,
                              ink, ColorOpAlphablend);
      });
    }
  }
  if (caretShown)
  {
    const int32_t x = RClampToInt32(int64_t(r.x1) + measure->GetTextWidth(shown, f, shownCaret - f));
    // Rectangles include both edges, so x to x is a bar one pixel wide.
    drawer.FillRectangle(RRectangle{x, r.y1, x, r.y2}, colour, ColorOpInvert);
  }
}

void REdit::PaintSelection(RDrawer& drawer, const RRectangle& selection, const std::function<void(RColor)>& text)
{
  // The style's highlight behind the selected characters, which are written again over it in
  // black or white, whichever stands off it more.
  RColor back = GetColor(StdColorHighlight);
  // Opaque, so the text already drawn underneath does not show through the highlight.
  back.alpha = 255;
  drawer.FillRectangle(selection, back, ColorOpAlphablend);
  const RColor black(0, 0, 0, 255), white(255, 255, 255, 255);
  // The callback writes the whole line again, and the clip confines the new ink to the selected
  // part.
  RClipGuard clip(drawer, selection, true);
  text(ContrastRatio(back, black) > ContrastRatio(back, white) ? black : white);
}

void REdit::StoreHelpInfo(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RControl::StoreHelpInfo(item);
  RControlValue::SetHelpTitle(item, "Edit",
                              "Edit control provides standard way to specify any kind of text string. It can have "
                              "limited length or limited set of allowed characters. ");
  RControlValue::AddHelpLine(item, "<control>Shift+arrows/home/end</control> modifies selection.");
  RControlValue::AddHelpLine(item, "<control>Ctrl+C</control> copies selected text to clipboard.");
  RControlValue::AddHelpLine(item, "<control>Ctrl+V</control> pastes text from clipboard replacing selected text or "
                                   "inserting it into current cursor position.");
  RControlValue::AddHelpLine(item, "<control>Ctrl+A</control> selects the whole text.");
  RControlValue::AddHelpLine(item, "<control>Ctrl+Tab</control> inserts a tabulator character. This combination is "
                                   "provided because tab key alone moves keyboard focus to the next control.");
}

// Saved state: the text, never that of a masked edit.

bool REdit::StoreState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::StoreState(item);
  if (showChar == 0)
    item.SetAttribute(RString("text"), text);
  return true;
}

void REdit::LoadState(RXmlItem& item)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    RControl::LoadState(item);
    // A masked edit ignores a saved text as well, and without the attribute the present text
    // stays.
    if (showChar == 0 && item.HasAttribute(RString("text")))
    {
      RString restored = item.GetAttribute(RString("text"), text);
      // The saved text may be longer than the limit now in force, so it is cut before it is taken
      // over.
      if (restored.GetLength() > maxLength)
        restored.Remove(maxLength, restored.GetLength() - maxLength);
      text = restored;
      ClampCaretAndSelection();
      Invalidate();
    }
  }
  // Sent after the inner block has released its lock, so handlers do not run under that guard. It
  // is sent even when no text was restored.
  OnChange.Send(ROnNotifyParams{nullptr, this});
}
