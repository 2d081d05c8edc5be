#pragma once

#include "controls/scroll/RScroller.h"
#include "dialogs/window/RDialogButtons.h"
#include "values/RSharedContentData.h"

class RStaticMultiLine;

// A long content (text or markup) wrapped in a vertically scrolling area that picks a pleasant first size:
// at most half the screen each way, shaped like half the screen. [GUI thread]
class RViewer : public RScroller
{
public:
  RViewer(RControl* parent, const RString& name, const RSharedContentData& content, bool autoSize);

  RStaticMultiLine* text = nullptr;
};

// The window around a viewer with one OK button. [GUI thread]
class RViewerWindow : public RWindow
{
public:
  // An empty caption gives "Information".
  RViewerWindow(RControl* owner, const RString& name, const RSharedContentData& content, const RString& caption,
                bool taskbar = true);

  RViewer* viewer = nullptr;
  RDialogButtons buttons;
};
