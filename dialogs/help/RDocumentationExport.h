#pragma once

#include <string>
#include <vector>

#include "foundation/RString.h"

class RBitmap;
class RCaptionButton;
class RControl;

// Where the documentation export and the screenshot shortcut read and write; every path is
// empty by default, and an empty path does nothing.
struct RDocumentationSettings
{
  RString introFile;
  RString outroFile;
  RString extraFiles[9];
  RString defaultFolder;     // offered first when asking for the page's file
  RString screenshotFolder;  // none: no screenshots
};
extern RDocumentationSettings DocumentationSettings;
// Further files whose contents follow the control sections; the product adds them.
extern std::vector<RString> DocumentationExtraFiles;

// Asks the user for the page's file (true with the path); set by the layer with file
// dialogs. While unset, the Help button's shortcut writes nothing. [GUI thread]
extern bool (*ChooseDocumentationFile)(RControl* window, RString& path);

// The help markup's tags as HTML spans and headings; text between tags is written
// literally (entities decoded, then escaped for HTML). Other tags are kept.
RString HelpMarkupToHtml(const RString& text);
// '&', '<', '>' and '"' as entities.
RString EscapeHtml(const RString& text);
// A file name as a relative URL: UTF-8 with everything outside the unreserved characters
// percent-encoded.
RString EncodeUrlPath(const RString& name);

// Writes the page for the control and its shown descendants with pictures of the controls
// in an images folder beside it. Errors are shown to the user; the file keeps what was
// written. [GUI thread]
void ExportDocumentation(RControl* control, const RString& file);
// The same, throwing the error. [GUI thread]
void WriteDocumentation(RControl* control, const RString& file);

// The control's part of the window picture as a PNG in the folder; returns the file name
// (empty without a picture). [GUI thread]
RString SaveControlPicture(RControl* control, const RBitmap& windowPicture, const RString& folder);
RString SaveCaptionButtonPicture(RControl* control, RCaptionButton* button, const RBitmap& windowPicture,
                                 const RString& folder);
// The first free name in the folder: stem + ".png", then stem + counter + ".png", the
// stem cut so that the name fits the file system.
RString FreePictureName(const RString& folder, const RString& stem);

// Appends the file's contents when it exists.
void AppendFileToStream(const RString& path, std::string& stream);

// A picture of the control's window in the screenshot folder, named after the window with
// a two-digit counter; nothing without the folder setting. [GUI thread]
void SaveWindowScreenshot(RControl* control);
// The Help caption button's shortcut: asks for a file, then writes the page there.
void ExportDocumentationAsked(RControl* control);
