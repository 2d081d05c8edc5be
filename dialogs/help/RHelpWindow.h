#pragma once

#include "foundation/RString.h"
#include "values/RSharedContentData.h"

class RControl;

// The help of a control (and of a window's parts) composed into one markup document with the
// help tagsets and shown in the modal help viewer; its "View in web browser" button writes
// the same help as an HTML page into the user's data folder and opens it. Mode 1 (the help
// caption button) tells when there is no help. [GUI thread]
void ShowControlHelp(int32_t mode, RControl* control);
// The help texts of the control's shown parts, each after a small spacer.
RString ComposeDocumentationText(RControl* control);
// The composed help markup of the control, empty without help; documented is the control
// whose help it is (the nearest ancestor without "useparenthelp").
RString ComposeHelpText(RControl* control, RControl*& documented);
// The modal help windows; the viewer returns true for "View in web browser".
void ShowHelpText(const RSharedContentData& content, RControl* owner, const RString& title);
bool ShowHelpViewer(const RSharedContentData& content, RControl* owner, const RString& title);
// The page of "View in web browser" for the control: <user data>/Documentations/<name>/
// <name>_documentation.htm. Throws when the folder cannot be made.
RString DocumentationPagePath(RControl* documented);
// Opens a page with the desktop's opener, without a shell; tests replace it.
extern void (*OpenDocumentationPage)(const RString& path);
void OpenWithDesktopOpener(const RString& path);
