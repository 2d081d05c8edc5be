#pragma once

#include "controls/button/RStatic.h"
#include "graphics/RColor.h"

// A static content over optional edge lines and a vertical gradient that reports presses
// through its notify event. Colours are standard colour indexes with brightness factors, or
// own colours where their alpha is not 0. [GUI thread]
class RPanelGradient : public RStatic
{
public:
  RPanelGradient(RControl* parent, const RString& name, const RSharedContentData& content);

  void Paint(RDrawer& drawer) override;
  // A left press calls OnPanelClick and is left to the rest of the routing.
  int32_t ProcessEvent(RSystemEvent* event) override;
  RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;
  // Posts the notify event.
  virtual void OnPanelClick();

  // Each of blue, green and red times the factor, 255 from 255 up, else truncated.
  static RColor ScaleColor(RColor colour, float factor);

  int32_t gradientColor1 = 3;
  int32_t gradientColor2 = 4;
  RColor ownGradientColor1 = RColor(0, 0, 0, 0);
  RColor ownGradientColor2 = RColor(0, 0, 0, 0);
  // -1: no line on that edge.
  int32_t leftColor = -1;
  int32_t rightColor = -1;
  int32_t topColor = -1;
  int32_t bottomColor = -1;
  float gradientFactor1 = 1.0f;
  float gradientFactor2 = 1.0f;
  float leftFactor = 1.0f;
  float rightFactor = 1.0f;
  float topFactor = 1.0f;
  float bottomFactor = 1.0f;

protected:
  // The fixed gradient and the content's own white text with borders (none when 0).
  void SetFixedLook(RColor top, RColor bottom, int32_t borders);
};

// Dark red, with white text on 5-pixel borders.
class RPanelGradientRed : public RPanelGradient
{
public:
  RPanelGradientRed(RControl* parent, const RString& name, const RSharedContentData& content);
};

// Dark grey to black, with white text, on 8-pixel borders when bordered.
class RPanelGradientBlack : public RPanelGradient
{
public:
  RPanelGradientBlack(RControl* parent, const RString& name, const RSharedContentData& content, bool bordered);
};
