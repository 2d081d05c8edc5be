#pragma once

#include <cstdint>
#include <memory>

#include "foundation/REvent.h"
#include "windowing/control/RControl.h"
#include "windowing/events/REventParams.h"

class RSignalGenerator;

// Whom an editor or viewer given a generator works on: the generator's source, or, when the
// source is the generator itself, a private generator (a copy of it when its copy flag is set).
// [GUI thread]
RSignalGenerator* ResolveEditedGenerator(RSignalGenerator* given, std::unique_ptr<RSignalGenerator>& own);

// One period of a generator's waveform, with its phase dragged horizontally. [GUI thread]
class RSignalGeneratorViewer : public RControl
{
public:
  RSignalGeneratorViewer(RControl* parent, const RString& name, RSignalGenerator* generator);
  ~RSignalGeneratorViewer() override;

  void GetContentSize(int32_t& width, int32_t& height) override;
  void Paint(RDrawer& drawer) override;
  int32_t ProcessEvent(RSystemEvent* event) override;
  RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;

  // The value that drags edit (-1 .. 1); null switches editing off.
  void SetEditedValue(double* value) { editedValue = value; }
  double* GetEditedValue() const { return editedValue; }
  // Shows another generator than the one resolved at construction.
  void SetShownGenerator(RSignalGenerator* generator) { shown = generator; }
  RSignalGenerator* GetShownGenerator() const { return shown; }
  bool IsDragging() const { return dragging; }

  // Posted after every change of the edited value, the viewer as sender.
  REvent<ROnNotifyParams, RHandlerNoAdditionals> OnValueChange;

private:
  // The control's style, else the default one.
  RStyle* GetScalingStyle() const;
  void ChangeValue(double value);

  std::unique_ptr<RSignalGenerator> own;
  RSignalGenerator* shown = nullptr;
  int32_t anchorX = 0;
  int32_t anchorY = 0;
  double* editedValue = nullptr;
  bool dragging = false;
};
