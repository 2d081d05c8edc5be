/*
 * Shows a content in a scrolling area and chooses a first size for it from the measured text and
 * the work area of the screen. RViewerWindow creates the viewer with automatic sizing and adds the
 * button row; the viewer passes its size on as minimal client sizes.
 */
#include "dialogs/help/RViewerWindow.h"

#include <algorithm>
#include <cmath>

#include "controls/button/RStatic.h"
#include "controls/scroll/RContainer.h"
#include "foundation/RTranslate.h"
#include "windowing/control/RMeasuringDrawer.h"
#include "windowing/layout/RLayout.h"

RViewer::RViewer(RControl* parent, const RString& name, const RSharedContentData& content, bool autoSize)
    : RScroller(parent, name, 2, ControlTypePanel)
{
  new RLayoutOccupyBorder(this, 10, 10, 10, 10);
  text = new RStaticMultiLine(GetContainer(), "static", content);
  text->layoutRatioX = 100;
  text->layoutRatioY = 100;
  text->minClientWidth = 200;
  text->plastic = true;
  GetContainer()->SetClientControl(text);
  if (!autoSize)
    return;
  RMeasuringDrawer measuring(this);
  RDrawer* drawer = measuring.Get();
  if (!drawer)
    return;
  const RRectangle area = GetScreenWorkArea(GetWindow());
  const int32_t screenW = area.x2 - area.x1 + 1, screenH = area.y2 - area.y1 + 1;
  const int32_t maxW = screenW / 2, maxH = screenH / 2;
  const RSharedContentData shown = text->GetContent();
  int32_t w = 0, h = 0;
  shown.GetSize(*drawer, w, h);
  // Text wider than half the screen is wrapped at that width, and its height is capped at half the
  // screen; the rest is reached by scrolling.
  if (w > maxW)
  {
    w = maxW;
    h = shown->GetHeightForWidth(shown, *drawer, w, nullptr);
    if (h > maxH)
      h = maxH;
  }
  else if (maxH > 0)
  {
    // Keeps the text's area but gives it the screen's proportions. On 1920 x 1080, text of 400 x
    // 900 gives x = 640000 and a width of 800, so about 450 high. Short texts get at least an
    // eighth of the screen width.
    const double x = double(h) * w * maxW / maxH;
    w = std::max(int32_t(std::sqrt(x)), screenW / 8);
    h = shown->GetHeightForWidth(shown, *drawer, w, nullptr);
  }
  text->minClientWidth = w;
  text->minClientHeight = h;
  // The viewer's own room also holds the margins around the text.
  minClientWidth = w + 20;
  minClientHeight = h + 20;
}

RViewerWindow::RViewerWindow(RControl* owner, const RString& name, const RSharedContentData& content,
                             const RString& caption, bool taskbar)
    : RWindow(name)
{
  InitWindow(owner, caption.IsEmpty() ? Translate(RString("Information"), RString()) : caption, taskbar,
             RPoint2D{0, 0}, RPoint2D{1, 1});
  viewer = new RViewer(this, "viewer", content, true);
  viewer->SetControlType(ControlTypeNobackground);
  SetClientControl(viewer);
  buttons.CreateOkCancel(this, false);
}
