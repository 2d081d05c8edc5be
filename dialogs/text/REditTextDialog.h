#pragma once

#include "foundation/RCharFilter.h"
#include "foundation/REvent.h"
#include "values/RSharedContentData.h"
#include "windowing/events/REventParams.h"
#include "windowing/win32/RWindows.h"

class RButton;
class REdit;
class RKeyboardControl;
class RStatic;

// Asks the user for one text: an optional explanation, an edit field (one line or several)
// with an on-screen keyboard below it, and OK with an optional Cancel. Closing with OK fires
// the text event with the entered text. [GUI thread]
class REditTextDialog : public RWindow
{
public:
  struct Settings
  {
    RControl* owner = nullptr;
    RSharedContentData info;  // empty: no explanation
    RString text;
    bool showCancel = true;
    RString caption;  // empty: no title bar
    const RCharFilter::Interface* filter = &RCharFilter::AllFilter;
    bool password = false;
    bool multiLine = false;
  };

  explicit REditTextDialog(const Settings& settings);
  ~REditTextDialog() override;

  void NotifyClosed() override;

  RStatic* info = nullptr;
  RButton* ok = nullptr;
  RButton* cancel = nullptr;
  REdit* editor = nullptr;
  RKeyboardControl* keyboard = nullptr;
  REvent<ROnStringParams, RHandlerNoAdditionals> OnText;
};

// Shows the single-line dialog modally; true when closed with OK, the text then holding
// what was typed (else unchanged). [GUI thread]
bool AskText(const RSharedContentData& info, RString& text, bool showCancel, RControl* owner, const RString& caption,
             const RCharFilter::Interface* filter = &RCharFilter::AllFilter, bool password = false);
// Shows the single-line dialog without a modal loop, owned by the owner; the handler gets the
// text when the user presses OK. Returns the dialog, which closes like any modeless window.
REditTextDialog* ShowTextDialog(const RSharedContentData& info, const RString& text, const RHandlerNoAdditionals& handler,
                                bool showCancel, RControl* owner, const RString& caption,
                                const RCharFilter::Interface* filter = &RCharFilter::AllFilter, bool password = false);
