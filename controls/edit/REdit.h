#pragma once

#include <functional>

#include <cstdint>
#include <vector>

#include "foundation/RCharFilter.h"
#include "foundation/RList.h"
#include "foundation/RString.h"
#include "graphics/font/RAlphaMask.h"
#include "windowing/control/RControl.h"

class RButton;
class RMenu;
class RFont;
class RScrollBar;
class RWindow;

// The text field: one line, or several in the multi-line form, with a caret, a selection,
// a mask character for passwords, a character filter, a maximum length, word wrap, scroll
// bars, a hint and an optional "Key" button that opens the on-screen keyboard. Every public
// operation takes the tree lock: exclusive for changes, shared for queries. [GUI thread]
class REdit : public RControl
{
public:
  enum Option : uint8_t
  {
    OptionWrapLines = 1,
    OptionReadOnly = 2,
    OptionMultiLine = 4,
    OptionCenterText = 8,
    OptionClipboard = 16,
  };
  // Identifiers of the context menu's items.
  enum ContextCommand : int32_t
  {
    CommandCopy = 0,
    CommandPaste = 1,
    CommandCut = 2,
    CommandClear = 3,
  };
  struct Line
  {
    int32_t start;
    int32_t length;
  };
  struct ContextMenuItem
  {
    RString title;
    RStdIcon icon;
    int32_t id;
    bool enabled;
  };
  // Shows a clipboard failure with the edit as owner; without it a plain message box.
  using ErrorPresenter = void (*)(REdit* edit, const RString& message);
  static ErrorPresenter errorPresenter;

  REdit(RControl* parent, const RString& name, const RString& text, bool withKeyButton);
  ~REdit() override;

  void LoadFromXml(RXmlItem& item) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  int32_t GetStretchAxes() override;
  void UpdateLayout() override;
  void Paint(RDrawer& drawer) override;
  // Fills the selection with the highlight colour and lets the text draw itself over it, clipped
  // to it, in the ink given.
  void PaintSelection(RDrawer& drawer, const RRectangle& selection, const std::function<void(RColor)>& text);
  void StoreHelpInfo(RXmlItem& item) override;
  bool HasHelpInfo() override { return true; }
  int32_t ProcessEvent(RSystemEvent* event) override;
  RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;
  void OnTimer() override;
  bool StoreState(RXmlItem& item) override;
  void LoadState(RXmlItem& item) override;
  // The area the text is laid out in, given the client rectangle.
  virtual RRectangle GetTextRectangle(const RRectangle& client);

  RString GetText();
  // The text as shown and measured: masked in a single-line edit with a show character.
  RString GetDisplayText();
  // First and last selected character, both inclusive; only while a selection exists.
  void GetSelectionRange(int32_t& first, int32_t& last);
  int32_t GetCaretLine();
  RFont* GetFont();
  int32_t GetCaret();
  int32_t GetSelectionAnchor();
  int32_t GetSelectionEnd();
  bool HasSelection();
  int32_t GetFirstVisibleLine();
  int32_t GetHorizontalOffset();
  const RList<Line>& GetLines() const { return lines; }

  // Replaces the text when it differs in any character; keeps the caret within it.
  void SetText(const RString& value);
  void SetCaretPosition(int32_t index);
  void SetSelection(int32_t anchor, int32_t end);
  void ClearSelection();
  void ExtendSelection();
  void DeleteSelection();
  void SelectAll();
  void InsertChar(char16_t character);
  // Cuts a longer text; caret and selection stay within what is left.
  void SetMaxLength(int32_t length);
  int32_t GetMaxLength();
  void SetFilter(const RCharFilter::Interface* filter);
  const RCharFilter::Interface* GetFilter();
  void SetShowChar(char16_t character);
  char16_t GetShowChar();
  void SetHint(const RString& text);
  void SetRows(int32_t count);
  void SetOption(Option option, bool on);
  bool HasOption(Option option);
  bool IsMultiLine() { return HasOption(OptionMultiLine); }

  void SetHorizontalOffset(int32_t offset);
  void EnsureCaretVisible();
  void UpdateLines();
  void UpdateScrollBars();
  int32_t OnScrollBarMoved(ROnNotifyParams* params);
  int32_t PointToCharIndex(int32_t x, int32_t y);

  void StartCaretBlink();
  void StopCaretBlink();
  bool IsCaretShown() const { return caretShown != 0; }

  // Clipboard. A masked edit never gives its real text away.
  void Copy();
  void Paste();
  // The items of the context menu as they may be used now.
  std::vector<ContextMenuItem> GetContextMenuItems();
  // A new popup menu of the items replaces the previous one; its choice runs at its close.
  void ShowContextMenu();
  RMenu* GetContextMenu() const { return contextMenu; }
  int32_t OnContextMenuClose(ROnNotifyParams* params);
  // Runs the command of the identifier (-1: none) when it may be used now.
  void OnContextMenuClosed(int32_t id);
  // Text, font, caret, selection, limits, mask, hint, flags and minimal client size.
  static void CopySettings(REdit* source, REdit* destination);

  // Opens the on-screen keyboard over the edit, replacing an earlier one.
  void ShowKeyboard();
  int32_t OnKeyButtonClick(ROnClickParams* params);
  int32_t OnKeyboardClosed(ROnNotifyParams* params);
  RWindow* GetKeyboardWindow() const { return keyboardWindow; }
  REdit* GetKeyboardEdit() const { return keyboardEdit; }
  RButton* GetKeyButton() const { return keyButton; }
  RScrollBar* GetVerticalBar() const { return verticalBar; }
  RScrollBar* GetHorizontalBar() const { return horizontalBar; }

  // Posted when Enter is pressed in a single-line edit.
  ROnNotify OnEnter;

protected:
  // The caret after Up, Down, Page Up or Page Down by the line count (multi-line).
  int32_t CaretAfterLineStep(int32_t step);
  int32_t ProcessKeyDown(RSystemEvent* event);
  int32_t ProcessKeyUp(RSystemEvent* event);
  // Moves the caret; Shift extends the selection, else a selection ends.
  void MoveCaretTo(int32_t index, bool extend);
  void SelectWordAt(int32_t index);
  // Removes count characters at index after the edit's own rules, then announces it.
  void RemoveText(int32_t index, int32_t count);
  void AfterTextChange();
  void ReportError(const RString& message);
  int32_t ClampedCaret() const;
  void ClampCaretAndSelection();

  RList<Line> lines;
  int32_t caret = 0;
  int32_t horizontalOffset = 0;
  int32_t firstVisibleLine = 0;
  int32_t visibleLines = 1;
  int32_t widestLine = 0;
  int32_t caretShown = 0;
  RString text;
  int32_t selectionAnchor = 0;
  int32_t selectionEnd = -1;
  RScrollBar* verticalBar = nullptr;
  RScrollBar* horizontalBar = nullptr;
  int32_t maxLength = 2147483647;
  const RCharFilter::Interface* filter = &RCharFilter::AllFilter;
  char16_t showChar = 0;
  RString hint;
  int32_t rows = 1;
  RAlphaMask keyIcon;
  RButton* keyButton = nullptr;
  uint8_t options = OptionWrapLines | OptionClipboard;
  bool selecting = false;
  RMenu* contextMenu = nullptr;
  RWindow* keyboardWindow = nullptr;
  REdit* keyboardEdit = nullptr;
};

// An edit of several lines that stretches both ways.
class RMultiLineEdit : public REdit
{
public:
  RMultiLineEdit(RControl* parent, const RString& name, const RString& text, bool withKeyButton = false);
};
