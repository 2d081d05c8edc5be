#pragma once

#include <cstdint>

#include "values/RSharedContentData.h"
#include "windowing/win32/RWindows.h"

class RButton;
class RLayoutBottom;
class RStatic;

// The modal message box: a picture at the left, the message (text or markup, wrapped) and a
// row of up to eight buttons. [GUI thread]
class RMessageDialogWindow : public RWindow
{
public:
  static constexpr int32_t MaxButtons = 8;

  // The buttons start empty with result code 1; the caller gives them contents and codes. A
  // default index outside the buttons makes none the default.
  RMessageDialogWindow(RControl* owner, const RString& title, const RSharedContentData& message,
                       const RSharedContentData& picture, int32_t buttonCount, int32_t defaultButton);

  RStatic* info = nullptr;
  RStatic* image = nullptr;
  RButton* buttons[MaxButtons] = {};
  int32_t buttonCount = 0;
  RLayoutBottom* secondRow = nullptr;
};

// Each saves the forced cursor, clears it while the box is shown and restores it after.
// An empty title gives the kind's translated title. [GUI thread]
void ShowInformationMessage(const RSharedContentData& message, RControl* owner, const RString& title = RString());
void ShowErrorMessage(const RSharedContentData& message, RControl* owner, const RString& title = RString());
// True when the box was closed with "Yes"; Enter answers the default.
bool AskQuestion(const RSharedContentData& message, RControl* owner, bool defaultYes, const RString& title = RString());

// Grows a dialog from its first size to what its layouts need, once its controls exist.
void GrowToMinimalSize(RControl* window);

// Clears the forced cursor for the life of a dialog and puts it back after. [GUI thread]
class RForcedCursorPause
{
public:
  RForcedCursorPause();
  ~RForcedCursorPause();
  RForcedCursorPause(const RForcedCursorPause&) = delete;
  RForcedCursorPause& operator=(const RForcedCursorPause&) = delete;

private:
  int32_t saved = -1;
};
