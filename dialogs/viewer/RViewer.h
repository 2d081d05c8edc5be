#pragma once

#include "controls/scroll/RScroller.h"
#include "dialogs/window/RDialogButtons.h"
#include "values/RSharedContentData.h"

class RStaticMultiLine;

// A long text or markup document in a scrolling area, with a margin of 10 around it. With
// auto-size it starts at a pleasant size: the text's own size when it fits in half the
// screen, reshaped to the screen's proportions, else half the screen with scroll bars.
// [GUI thread]
class RViewer : public RScroller
{
public:
  RViewer(RControl* parent, const RString& name, const RSharedContentData& content, bool autoSize);

  RStaticMultiLine* GetText() const { return text; }

private:
  void ChooseSize();

  RStaticMultiLine* text = nullptr;
};

// The window around a viewer with one OK button. An empty caption gives "Information".
// [GUI thread]
class RViewerWindow : public RWindow
{
public:
  RViewerWindow(RControl* owner, const RString& name, const RSharedContentData& content, const RString& caption,
                bool taskbar);

  RViewer* GetViewer() const { return viewer; }

  RDialogButtons buttons;

private:
  RViewer* viewer = nullptr;
};
