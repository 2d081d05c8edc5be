#pragma once

#include "windowing/control/RControl.h"

class REnvelope;

// The curve of a transformation envelope over its 0..1 square, drawn faint while the
// transformation is off; stands in where no envelope control is installed. [GUI thread]
class RSignalTransformView : public RControl
{
public:
  RSignalTransformView(RControl* parent, const RString& name, REnvelope* envelope);

  void GetContentSize(int32_t& width, int32_t& height) override;
  int32_t GetStretchAxes() override { return 3; }
  void Paint(RDrawer& drawer) override;

  void SetActive(bool value) { active = value; }
  bool IsActive() const { return active; }

private:
  REnvelope* envelope;
  bool active = false;
};
