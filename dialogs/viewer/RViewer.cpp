#include "dialogs/viewer/RViewer.h"

#include <algorithm>
#include <cmath>

#include "controls/button/RStatic.h"
#include "controls/scroll/RContainer.h"
#include "controls/scroll/RScrollBar.h"
#include "foundation/RTranslate.h"
#include "windowing/control/RMeasuringDrawer.h"
#include "windowing/layout/RLayout.h"

RViewer::RViewer(RControl* parent, const RString& name, const RSharedContentData& content, bool autoSize)
    : RScroller(parent, name, 3, ControlTypePanel)
{
  new RLayoutOccupyBorder(this, 10, 10, 10, 10);
  text = new RStaticMultiLine(GetContainer(), "static", content);
  text->layoutRatioX = 100;
  text->layoutRatioY = 100;
  text->minClientWidth = 200;
  text->plastic = true;
  GetContainer()->SetClientControl(text);
  if (autoSize)
    ChooseSize();
}

void RViewer::ChooseSize()
{
  RMeasuringDrawer measuring(this);
  RDrawer* drawer = measuring.Get();
  if (!drawer)
    return;
  const RRectangle area = GetScreenWorkArea(GetWindow());
  const int32_t screenWidth = area.x2 - area.x1 + 1;
  const int32_t screenHeight = area.y2 - area.y1 + 1;
  const int32_t maxWidth = screenWidth / 2;
  const int32_t maxHeight = std::max(screenHeight / 2, 1);
  const RSharedContentData content = text->GetContent();
  int32_t w = 0;
  int32_t h = 0;
  content.GetSize(*drawer, w, h);
  if (w > maxWidth)
  {
    w = maxWidth;
    h = content.GetHeightForWidth(*drawer, w, nullptr);
    if (h > maxHeight)
    {
      // Too long for half the screen: the text keeps the width and scrolls.
      text->minClientWidth = maxWidth;
      minClientWidth = maxWidth;
      minClientHeight = maxHeight;
      return;
    }
  }
  // The block takes the proportions of half the screen.
  const double area2 = double(h) * double(w) * double(maxWidth) / double(maxHeight);
  w = std::max(int32_t(std::sqrt(area2)), screenWidth / 8);
  h = content.GetHeightForWidth(*drawer, w, nullptr);
  text->minClientWidth = w;
  text->minClientHeight = h;
  // The viewer's client holds the margins and the bars besides the text, which then shows
  // without scrolling.
  minClientWidth = RClampToInt32(int64_t(w) + 20 + GetVerticalBar()->GetDisplayWidth());
  minClientHeight = RClampToInt32(int64_t(h) + 20 + GetHorizontalBar()->GetDisplayHeight());
}

RViewerWindow::RViewerWindow(RControl* owner, const RString& name, const RSharedContentData& content,
                             const RString& caption, bool taskbar)
    : RWindow(owner, name, caption.IsEmpty() ? Translate(RString("Information"), RString()) : caption, taskbar)
{
  viewer = new RViewer(this, "viewer", content, true);
  viewer->SetControlType(ControlTypeNobackground);
  SetClientControl(viewer);
  buttons.CreateOkCancel(this, false);
}
