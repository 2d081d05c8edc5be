#pragma once

#include "windowing/win32/RWindows.h"

class RButton;
class RLayoutBottom;

// The bottom button row of a dialog: OK with an optional Cancel, or Close. The window owns
// the row and the buttons; the record only points at them. Made before the window's other
// layouts, the row lies at the very bottom. [GUI thread]
struct RDialogButtons
{
  void CreateOkCancel(RControl* window, bool withCancel);
  void CreateClose(RControl* window);

  RLayoutBottom* row = nullptr;
  RButton* first = nullptr;  // "okbutton" or "closebutton"
  RButton* cancel = nullptr;
};

// A top-level window that behaves like a pop-up menu but holds ordinary controls: shown
// without a modal loop, losing the focus closes it with 2 unless a window it owns is shown.
// [GUI thread]
class RWindowMenu : public RWindow
{
public:
  explicit RWindowMenu(const RString& name);
};
