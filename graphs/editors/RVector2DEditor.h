#pragma once

#include "foundation/RVector2D.h"
#include "values/RValue.h"
#include "windowing/control/RControl.h"

using RVector2D = RVector2DT<double>;

// A round control that edits a direction: clicking or dragging points the vector from the
// centre to the pointer. The vector is the editor's own or a bound outside one, and has
// length 1 unless it is (0, 0). [GUI thread]
class RVector2DEditor : public RControl
{
public:
  RVector2DEditor(RControl* parent, const RString& name, const RBinding<RVector2D>& vector = RBinding<RVector2D>());

  void LoadFromXml(RXmlItem& item) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  void Paint(RDrawer& drawer) override;
  void StoreHelpInfo(RXmlItem& item) override;
  bool HasHelpInfo() override { return true; }
  int32_t ProcessEvent(RSystemEvent* event) override;
  bool StoreState(RXmlItem& item) override;
  void LoadState(RXmlItem& item) override;

  // Binds an outside vector, writes a given one, or goes back to the own vector; then
  // normalises the vector in use. Posts nothing.
  void SetVector(const RBinding<RVector2D>& vector);
  RVector2D GetVector();
  // Points the vector from the centre to a point in window coordinates and notifies.
  void SetFromPoint(int32_t x, int32_t y);
  // Set: y grows upward; clear: screen orientation.
  void SetYUp(bool value);

private:
  RVector2D ownVector;
  RVector2D* vectorPointer = &ownVector;
  uint8_t valueGiven = 0;
  bool yUp = false;
};
