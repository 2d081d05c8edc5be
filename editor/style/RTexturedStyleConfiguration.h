#pragma once

#include "controls/list/RListBox.h"
#include "editor/style/RBaseStyleConfiguration.h"
#include "values/RValueUnits.h"

class RTexturedStyle;

// The textured style's configuration window: the choice among the definition files of the
// style's folder, the horizontal and vertical size factors (80 % to 200 % in steps of 10 %)
// and the colours and presets of the base window, without loading and saving definitions.
// [GUI thread, inside the window's modal loop]
class RTexturedStyleConfiguration : public RBaseStyleConfiguration
{
public:
  RTexturedStyleConfiguration(RControl* owner, RTexturedStyle* style);
  ~RTexturedStyleConfiguration() override;

  static bool Run(RTexturedStyle& style, RControl* owner);

  // The list's selection or a size tracker changed: the style takes the chosen definition
  // (without one in the list, only the factors) and every window using it follows.
  int32_t OnSettingsChanged(ROnNotifyParams* parameters);

  RStringListBox* GetStyleList() const { return styleList; }

private:
  RTexturedStyle* texturedStyle;
  RStringListBox* styleList = nullptr;
  RString stylesFolder;
  double horizontalFactor = 1.0;
  double verticalFactor = 1.0;
  RValueStepPercents horizontalSize;
  RValueStepPercents verticalSize;
};
