#pragma once

#include "graphics/RColor.h"
#include "graphics/bitmap/RBitmap.h"
#include "windowing/control/RControl.h"

// The hue/saturation/value picker of the colour editor: a 256 x 256 field of two components
// and a strip of the third, chosen by the mode (0 the strip shows hue, 1 saturation,
// 2 value), both drawn at the style's scale. Pressing or dragging picks and posts the notify
// event. [GUI thread]
class RColorEditorField : public RControl
{
public:
  static constexpr int32_t FieldSize = 256;
  static constexpr int32_t StripWidth = 24;
  static constexpr int32_t StripOffset = FieldSize + 16;
  // From here on a press or drag acts on the strip.
  static constexpr int32_t StripHitX = FieldSize + 8;

  RColorEditorField(RControl* parent, const RString& name);

  void GetContentSize(int32_t& width, int32_t& height) override;
  void Paint(RDrawer& drawer) override;
  int32_t ProcessEvent(RSystemEvent* event) override;

  // Red, green and blue of the colour from the field's components; alpha is kept.
  void GetColor(RColor& colour);
  // Takes the colour's components; a black colour keeps hue and saturation, a grey the hue.
  void SetColor(RColor colour);
  void SetComponents(uint8_t hue, uint8_t saturation, uint8_t value);
  void SetMode(int32_t mode);
  int32_t GetMode() const { return mode; }
  // The bottom row of the field's square and strip, in the control's coordinates.
  int32_t GetFieldBottom() { return clientRect.y1 + ScaledY(FieldSize) - 1; }

  uint8_t hue = 0;
  uint8_t saturation = 128;
  uint8_t value = 128;

private:
  // Lengths of the unscaled field to the style's scale and back.
  int32_t ScaledX(int32_t x);
  int32_t ScaledY(int32_t y);
  int32_t UnscaledX(int32_t x);
  int32_t UnscaledY(int32_t y);
  void RebuildField();
  void RebuildStrip();
  // The component the strip shows.
  uint8_t& StripComponent();

  int32_t mode = 0;
  RBitmap field;
  RBitmap strip;
};
