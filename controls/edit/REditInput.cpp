// The edit's keyboard and mouse handling, clipboard, context menu, XML and keyboard window.

#include <algorithm>
#include <string>

#include "controls/button/RButton.h"
#include "controls/edit/REdit.h"
#include "controls/edit/RKeyboardControl.h"
#include "controls/menu/RMenu.h"
#include "controls/scroll/RScrollBar.h"
#include "foundation/RChar.h"
#include "foundation/RException.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "graphics/font/RFont.h"
#include "io/RXmlItem.h"
#include "platform/win32/RWin32.h"
#include "windowing/layout/RLayout.h"
#include "windowing/win32/RClipboard.h"
#include "windowing/win32/RWindows.h"

namespace
{
constexpr int32_t KeyBackspace = 8, KeyTab = 9, KeyEnter = 13, KeySpace = 32, KeyPageUp = 33, KeyPageDown = 34;
constexpr int32_t KeyEnd = 35, KeyHome = 36, KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40, KeyDelete = 46;

bool IsWordChar(char16_t c)
{
  c = RChar::WithoutAccent(c);
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool IsLetterOrDigitKey(int32_t code)
{
  return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
}

int32_t ReadInteger(RXmlItem& item, const char* name, int32_t current)
{
  return int32_t(std::clamp<int64_t>(RString::ToInteger(item.GetAttribute(RString(name), RString::FromInteger(current))),
                                     INT32_MIN, INT32_MAX));
}
}  // namespace

void REdit::MoveCaretTo(int32_t index, bool extend)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  SetCaretPosition(index);
  if (extend)
    ExtendSelection();
  else
    ClearSelection();
}

void REdit::SelectWordAt(int32_t index)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  SetCaretPosition(index);
  int32_t anchor = caret, end = caret;
  while (anchor > 0 && IsWordChar(text.At(anchor - 1)))
    --anchor;
  while (end < text.GetLength() && IsWordChar(text.At(end)))
    ++end;
  SetSelection(anchor, end);
  Invalidate();
}

void REdit::AfterTextChange()
{
  ClearSelection();
  UpdateLines();
  EnsureCaretVisible();
  Invalidate();
  PostNotify();
}

void REdit::RemoveText(int32_t index, int32_t count)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (selectionEnd >= 0)
    DeleteSelection();
  else if (index >= 0 && index + count <= text.GetLength() && count > 0)
  {
    text.Remove(index, count);
    caret = index;
  }
  AfterTextChange();
}

int32_t REdit::CaretAfterLineStep(int32_t step)
{
  const int32_t line = GetCaretLine();
  RFont* measure = GetFont();
  if (line < 0 || !measure)
    return caret;
  const int32_t target = std::clamp(line + step, 0, lines.GetCount() - 1);
  if (target == line)
    return caret;
  const RString shown = GetDisplayText();
  const int32_t x = measure->GetTextWidth(shown, lines[line].start, ClampedCaret() - lines[line].start);
  const Line& to = lines[target];
  int32_t used = 0;
  return to.start + measure->GetFitLength(shown.Mid(to.start, to.length), 0, x, used);
}

int32_t REdit::ProcessKeyDown(RSystemEvent* event)
{
  const bool readOnly = (options & OptionReadOnly) != 0;
  const bool multi = (options & OptionMultiLine) != 0;
  const bool shift = (event->state & RSystemEvent::Shift) != 0;
  const bool ctrl = (event->state & RSystemEvent::Ctrl) != 0;
  const bool clipboard = (options & OptionClipboard) != 0;
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  switch (event->keyCode)
  {
    case KeyBackspace:
      if (readOnly)
        break;
      RemoveText(caret - 1, caret > 0 ? 1 : 0);
      return 1;
    case KeyDelete:
      if (readOnly)
        break;
      RemoveText(caret, 1);
      return 1;
    case KeyTab:
      if (readOnly || !ctrl)
        break;
      if (text.GetLength() < maxLength)
        InsertChar(u'\t');
      return 1;
    case KeyEnter:
      if (readOnly)
        break;
      if (multi)
      {
        if (text.GetLength() < maxLength)
          InsertChar(u'\n');
        return 1;
      }
      if (!OnEnter.HasHandlers())
        break;
      OnEnter.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this});
      return 1;
    case KeySpace:
      if (readOnly)
        break;
      return 1;
    case KeyLeft:
      if (!shift && selectionEnd >= 0)
        MoveCaretTo(std::min(selectionAnchor, selectionEnd), false);
      else
        MoveCaretTo(caret - 1, shift);
      EnsureCaretVisible();
      return 1;
    case KeyRight:
      if (!shift && selectionEnd >= 0)
        MoveCaretTo(std::max(selectionAnchor, selectionEnd), false);
      else
        MoveCaretTo(caret + 1, shift);
      EnsureCaretVisible();
      return 1;
    case KeyUp:
    case KeyDown:
    case KeyPageUp:
    case KeyPageDown:
    {
      if (!multi)
        break;
      const int32_t page = std::max(visibleLines, 1);
      const int32_t step = event->keyCode == KeyUp ? -1 : event->keyCode == KeyDown ? 1
                           : event->keyCode == KeyPageUp ? -page : page;
      MoveCaretTo(CaretAfterLineStep(step), shift);
      EnsureCaretVisible();
      return 1;
    }
    case KeyHome:
    case KeyEnd:
    {
      const bool home = event->keyCode == KeyHome;
      int32_t to = home ? 0 : text.GetLength();
      const int32_t line = multi ? GetCaretLine() : -1;
      if (line >= 0)
        to = home ? lines[line].start : lines[line].start + lines[line].length;
      MoveCaretTo(to, shift);
      EnsureCaretVisible();
      return 1;
    }
    case 'A':
      if (!ctrl)
        break;
      SelectAll();
      EnsureCaretVisible();
      return 1;
    case 'C':
      if (!ctrl || !clipboard)
        break;
      Copy();
      return 1;
    case 'V':
      if (!ctrl || !clipboard || readOnly)
        break;
      Paste();
      return 1;
    default:
      break;
  }
  if (!readOnly && IsLetterOrDigitKey(event->keyCode))
    return 1;
  return RControl::ProcessEvent(event);
}

int32_t REdit::ProcessKeyUp(RSystemEvent* event)
{
  const bool multi = (options & OptionMultiLine) != 0;
  const bool ctrl = (event->state & RSystemEvent::Ctrl) != 0;
  if (!(options & OptionReadOnly))
    switch (event->keyCode)
    {
      case KeyBackspace:
      case KeySpace:
      case KeyEnd:
      case KeyHome:
      case KeyLeft:
      case KeyRight:
      case KeyDelete:
        return 1;
      case KeyEnter:
        if (multi || OnEnter.HasHandlers())
          return 1;
        break;
      case KeyUp:
      case KeyDown:
        if (multi)
          return 1;
        break;
      default:
        if (IsLetterOrDigitKey(event->keyCode))
          return 1;
        break;
    }
  (void)ctrl;
  return RControl::ProcessEvent(event);
}

int32_t REdit::ProcessEvent(RSystemEvent* event)
{
  const int32_t px = event->x - windowX, py = event->y - windowY;
  switch (event->type)
  {
    case RSystemEvent::LeftButtonDown:
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      selecting = true;
      MoveCaretTo(PointToCharIndex(px, py), (event->state & RSystemEvent::Shift) != 0);
      EnsureCaretVisible();
      return 1;
    }
    case RSystemEvent::MouseMove:
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      if (!selecting || !(event->state & RSystemEvent::LeftButton))
        return RControl::ProcessEvent(event);
      MoveCaretTo(PointToCharIndex(px, py), true);
      EnsureCaretVisible();
      return 1;
    }
    case RSystemEvent::LeftButtonUp:
      selecting = false;
      return RControl::ProcessEvent(event);
    case RSystemEvent::LeftDoubleClick:
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      SelectWordAt(PointToCharIndex(px, py));
      EnsureCaretVisible();
      return 1;
    }
    case RSystemEvent::RightButtonDown:
      return 1;
    case RSystemEvent::RightButtonUp:
      ShowContextMenu();
      return 1;
    case RSystemEvent::MouseWheel:
      if (options & OptionMultiLine)
        return verticalBar->ProcessEvent(event);
      return RControl::ProcessEvent(event);
    case RSystemEvent::FocusGot:
      StartCaretBlink();
      return RControl::ProcessEvent(event);
    case RSystemEvent::FocusLost:
      StopCaretBlink();
      return RControl::ProcessEvent(event);
    case RSystemEvent::KeyDown:
      return ProcessKeyDown(event);
    case RSystemEvent::KeyUp:
      return ProcessKeyUp(event);
    case RSystemEvent::Character:
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      const char16_t c = char16_t(event->character);
      if (!(options & OptionReadOnly) && text.GetLength() < maxLength && c >= 32 && filter->Accepts(c))
        InsertChar(c);
      return 1;
    }
    default:
      return RControl::ProcessEvent(event);
  }
}

// Clipboard.

void REdit::ReportError(const RString& message)
{
  if (errorPresenter)
  {
    errorPresenter(this, message);
    return;
  }
  std::u16string wide;
  for (int32_t i = 0; i < message.GetLength(); ++i)
    wide.push_back(message.At(i));
  MessageBoxW(nullptr, wide.c_str(), u"Error", 0x10);
}

void REdit::Copy()
{
  RString selected;
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    // A masked edit keeps its real text to itself.
    if (selectionEnd < 0 || (showChar != 0 && !(options & OptionMultiLine)))
      return;
    int32_t first = 0, last = 0;
    GetSelectionRange(first, last);
    if (first < 0 || last < first)
      return;
    selected = text.Mid(first, last - first + 1);
  }
  try
  {
    SetClipboardText(selected);
  }
  catch (const RException& e)
  {
    ReportError(e.GetMessage());
  }
}

void REdit::Paste()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RString pasted;
  try
  {
    pasted = GetClipboardText();
  }
  catch (const RException& e)
  {
    ReportError(e.GetMessage());
    return;
  }
  DeleteSelection();
  if (text.GetLength() < maxLength)
  {
    if (!(options & OptionMultiLine))
    {
      std::u16string flat;
      for (int32_t i = 0; i < pasted.GetLength(); ++i)
        flat.push_back(pasted.At(i) <= 32 ? u' ' : pasted.At(i));
      pasted = RString(flat.c_str());
    }
    pasted.FilterChars(*filter);
    const int32_t room = maxLength - text.GetLength();
    if (pasted.GetLength() > room)
      pasted.Remove(room, pasted.GetLength() - room);
    caret = ClampedCaret();
    text.Insert(caret, pasted);
    caret += pasted.GetLength();
    selectionAnchor = caret;
  }
  AfterTextChange();
}

// Context menu.

std::vector<REdit::ContextMenuItem> REdit::GetContextMenuItems()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const bool readOnly = (options & OptionReadOnly) != 0;
  const bool clipboard = (options & OptionClipboard) != 0;
  const bool selected = selectionEnd >= 0;
  const bool masked = showChar != 0 && !(options & OptionMultiLine);
  return {
      {Translate(RString("Copy")), StdIconClipboardcopy, CommandCopy, selected && clipboard && !masked},
      {Translate(RString("Paste")), StdIconClipboardpaste, CommandPaste, !readOnly && clipboard},
      {Translate(RString("Cut")), StdIconDelete, CommandCut, !readOnly && selected},
      {Translate(RString("Clear")), StdIconCancel, CommandClear, !readOnly && !text.IsEmpty()},
  };
}

void REdit::ShowContextMenu()
{
  const std::vector<ContextMenuItem> items = GetContextMenuItems();
  delete contextMenu;
  contextMenu = new RMenu(nullptr, "EditContextMenu");
  for (const ContextMenuItem& item : items)
  {
    auto* entry = new RMenuItem(RSharedContentData(item.title, item.icon, 1), item.id);
    if (!item.enabled)
      entry->state &= uint8_t(~RListBoxItemBase::Enabled);
    contextMenu->RListBoxT::AddItem(entry);
  }
  contextMenu->OnClose.AddHandler(this, &REdit::OnContextMenuClose);
  contextMenu->ShowModeless(this);
}

int32_t REdit::OnContextMenuClose(ROnNotifyParams*)
{
  if (contextMenu)
    OnContextMenuClosed(contextMenu->GetChosenId());
  return 0;
}

void REdit::OnContextMenuClosed(int32_t id)
{
  if (id < 0 || id > CommandClear)
    return;
  // The menu may close long after it opened: act only on what is allowed now.
  if (!GetContextMenuItems()[size_t(id)].enabled)
    return;
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  switch (id)
  {
    case CommandCopy:
      Copy();
      break;
    case CommandPaste:
      Paste();
      break;
    case CommandCut:
      DeleteSelection();
      AfterTextChange();
      break;
    case CommandClear:
      SetText(RString());
      Invalidate();
      PostNotify();
      break;
    default:
      break;
  }
}

// XML and settings.

void REdit::LoadFromXml(RXmlItem& item)
{
  RControl::LoadFromXml(item);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  auto flag = [&](const char* name, Option option) {
    if (item.HasAttribute(RString(name)))
      SetOption(option, ReadInteger(item, name, 0) != 0);
  };
  flag("wraplines", OptionWrapLines);
  flag("readonly", OptionReadOnly);
  flag("multiline", OptionMultiLine);
  if (item.HasAttribute(RString("multiline")))
    UpdateScrollBars();
  flag("centertext", OptionCenterText);
  if (item.HasAttribute(RString("maxlength")))
    SetMaxLength(ReadInteger(item, "maxlength", maxLength));
  if (item.HasAttribute(RString("text")))
  {
    RString value = item.GetAttribute(RString("text"), text);
    if (value.GetLength() > maxLength)
      value.Remove(maxLength, value.GetLength() - maxLength);
    SetText(value);
  }
  if (item.HasAttribute(RString("cursorpos")))
    SetCaretPosition(ReadInteger(item, "cursorpos", caret));
  const RString shown = item.GetAttribute(RString("showchar"), RString());
  if (!shown.IsEmpty())
    SetShowChar(shown.At(0));
  if (item.HasAttribute(RString("selectionstart")) || item.HasAttribute(RString("selectionend")))
    SetSelection(ReadInteger(item, "selectionstart", selectionAnchor), ReadInteger(item, "selectionend", selectionEnd));
  if (item.HasAttribute(RString("filter")))
  {
    const RString kind = item.GetAttribute(RString("filter"), RString());
    if (RString::CompareNoCase(kind, RString("int")) == 0)
      SetFilter(&RCharFilter::IntegerFilter);
    else if (RString::CompareNoCase(kind, RString("float")) == 0)
      SetFilter(&RCharFilter::FloatFilter);
    else
      SetFilter(&RCharFilter::AllFilter);
  }
}

void REdit::CopySettings(REdit* source, REdit* destination)
{
  if (!source || !destination || source == destination)
    return;
  RSynchronizationObjectGuard sourceGuard(source->TreeLock(), 0);
  RSynchronizationObjectGuard guard(destination->TreeLock(), 1);
  destination->SetText(source->text);
  destination->font = source->font;
  destination->maxLength = source->maxLength;
  destination->filter = source->filter;
  destination->showChar = source->showChar;
  destination->hint = source->hint;
  const uint8_t shared = OptionMultiLine | OptionWrapLines | OptionCenterText | OptionClipboard;
  const uint8_t next = uint8_t((destination->options & ~shared) | (source->options & shared));
  const bool relayout = next != destination->options;
  destination->options = next;
  destination->caret = source->caret;
  destination->selectionAnchor = source->selectionAnchor;
  destination->selectionEnd = source->selectionEnd;
  destination->ClampCaretAndSelection();
  destination->minClientWidth = source->minClientWidth;
  destination->minClientHeight = source->minClientHeight;
  if (relayout)
  {
    destination->UpdateLines();
    destination->Redraw();
  }
  destination->Invalidate();
}

// The on-screen keyboard.

int32_t REdit::OnKeyButtonClick(ROnClickParams*)
{
  ShowKeyboard();
  return 0;
}

void REdit::ShowKeyboard()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  delete keyboardWindow;
  keyboardWindow = nullptr;
  keyboardEdit = nullptr;
  auto* shell = new RWindow(this, "Keyboard", "Keyboard", false);
  shell->closeOnDeactivate = true;
  shell->moveToScreenCenter = false;
  shell->SetCaptionType(CaptionNone);
  auto* keyboard = new RKeyboardControl(shell, "Keyboard", filter, (options & OptionMultiLine) != 0);
  shell->SetClientControl(keyboard);
  auto* edit = new REdit(keyboard, "Edit", text, false);
  CopySettings(this, edit);
  keyboard->topLayout->AddControl(edit);
  keyboard->SetEdit(edit);
  auto* close = new RButton(keyboard, "Close", StandardButtonClose);
  close->tabStop = false;
  keyboard->bottomLayout->AddControl(close);
  shell->UpdateMinimalSizes();
  shell->ApplyDefaultSize();
  const int32_t w = std::max(shell->width, shell->minWidth), h = std::max(shell->height, shell->minHeight);
  shell->SetSize(w, h);
  const RRectangle area = GetScreenWorkArea(this);
  RPoint2D origin = window->GetPositionInParent();
  // Wide: positions in the window and the client rectangle may lie far out.
  const int64_t x = int64_t(origin.x) + windowX + (int64_t(GetDisplayWidth()) - w) / 2;
  const int64_t y = int64_t(origin.y) + windowY + clientRect.y1;
  const int64_t sx = std::max(std::min(x, int64_t(area.x2) + 1 - w), int64_t(area.x1));
  const int64_t sy = std::max(std::min(y, int64_t(area.y2) + 1 - h), int64_t(area.y1));
  shell->SetScreenPosition(RPoint2D{RClampToInt32(sx), RClampToInt32(sy)});
  keyboardWindow = shell;
  keyboardEdit = edit;
  shell->OnClose.AddHandler(this, &REdit::OnKeyboardClosed);
  shell->ShowModeless(this);
  edit->SetFocus();
}

int32_t REdit::OnKeyboardClosed(ROnNotifyParams*)
{
  if (!keyboardEdit)
    return 0;
  CopySettings(keyboardEdit, this);
  PostNotify();
  return 0;
}
