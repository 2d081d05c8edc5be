#pragma once

#include "dialogs/window/RDialogButtons.h"
#include "editor/web/RSubmissionForm.h"
#include "values/RSharedContentData.h"
#include "windowing/win32/RWindows.h"

class RAudioEffectPluginToAudioPluginAdapter;
class REdit;
class RMultiLineEdit;
class RXmlItem;

// The note to the maker: an optional information text, the e-mail field and the note that
// fills the window, with OK and Cancel. [GUI thread]
class RNoteWindow : public RWindow
{
public:
  // An empty title gives "Enter your note".
  RNoteWindow(RControl* owner, const RString& name, const RString& title,
              const RSharedContentData& info = RSharedContentData());

  RString GetEmail();
  RString GetText();
  // Posts the note in the background, finished then told the failure (empty on success) on
  // the GUI thread; an empty note throws "You did not specify any note." and sends nothing.
  void Send(const RString& address, const RString& subject, const RString& checkValue, const RWebRequestLimits& limits,
            std::function<void(const RString& failure)> finished);

  REdit* email = nullptr;
  RMultiLineEdit* text = nullptr;
  RDialogButtons buttons;
};

// The preset submission: an explanation, then name, e-mail, web site and notes of the
// preset's author, with OK and Cancel. Built without an owner; ShowModal gives it one.
// [GUI thread]
class RNoteWindowWithAttachement : public RWindow
{
public:
  // An empty title gives "Submit preset".
  RNoteWindowWithAttachement(const RString& controlName, const RString& title);

  // "Name", "Email" and "WWW" of the fields that are not empty, the notes as its text.
  void StoreAuthor(RXmlItem& author);
  // Posts the document as an attachment in hexadecimal, with the report of the fields, in
  // the background; finished as for the note window.
  void Send(const RXmlItem& document, const RString& address, const RString& subject, const RString& checkValue,
            const RString& attachmentName, const RWebRequestLimits& limits,
            std::function<void(const RString& failure)> finished);
  void SendReport(RStream& document, const RString& address, const RString& subject, const RString& checkValue,
                  const RString& attachmentName, const RWebRequestLimits& limits,
                  std::function<void(const RString& failure)> finished);
  // "TESTING PRESET" and a line for each field that is not empty.
  RString MakeReport();

  REdit* name = nullptr;
  REdit* email = nullptr;
  REdit* www = nullptr;
  REdit* note = nullptr;
  RDialogButtons buttons;
};

// "Contact support": the note window owned by sender; OK posts the note in the background
// and tells the outcome when it comes (owned by editorControl while that exists, the
// server's text as plain text). [GUI thread]
void ContactSupport(RControl* sender, RControl* editorControl, const RWebRequestLimits& limits = RWebRequestLimits());
// Submits the plug-in's current settings as a test preset with the author data typed in the
// submission window, which sender owns; posted in the background, the outcome shown owned
// by sender while that exists. [GUI thread]
void SubmitPreset(RAudioEffectPluginToAudioPluginAdapter& plugin, RControl* sender,
                  const RWebRequestLimits& limits = RWebRequestLimits());
