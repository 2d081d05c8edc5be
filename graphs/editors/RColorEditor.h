#pragma once

#include <memory>

#include "controls/button/RCheckBox.h"
#include "foundation/RList.h"
#include "graphics/RColor.h"
#include "values/RSharedContentData.h"
#include "values/RValue.h"
#include "values/RValueNumber.h"
#include "windowing/control/RPanel.h"
#include "windowing/events/REventParams.h"

class RCaptionButton;
class RColorButton;
class RColorEditorField;
class REdit;
class RTracker;

// A panel that edits one colour: a palette, the hue/saturation/value field, a tracker per
// component, the hexadecimal text and copy and paste. Every edit by the user posts the
// notify event; the owner reads the result with GetColor. [GUI thread]
class RColorEditor : public RPanel
{
public:
  static constexpr int32_t PaletteSize = 16;

  RColorEditor(RControl* parent, const RString& name);
  ~RColorEditor() override;

  void LoadFromXml(RXmlItem& item) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  void Paint(RDrawer& drawer) override;
  bool StoreState(RXmlItem& item) override;
  void LoadState(RXmlItem& item) override;

  RColor GetColor();
  // Binds an outside colour, writes a given one, or goes back to the own colour; the
  // components, trackers, hex text and (with updateField) the field follow. Posts nothing.
  void SetColor(const RBinding<RColor>& colour, bool updateField);

  // The preset manager's hooks: a preset item keeps the colour as "value".
  bool LoadPreset(RXmlItem& item);
  void StorePreset(RXmlItem& item);
  // A 48 x 24 swatch of the preset's colour becomes the content's icon, owned by it.
  bool CreatePresetIcon(RXmlItem& item, RSharedContentData& content);

  // The clipboard commands of the caption buttons; a failed paste leaves the colour.
  void CopyToClipboard();
  void PasteFromClipboard();

  static const RColor* GetPalette();

  // Run at the end of every construction; the preset layer adds the editor's presets there.
  static inline void (*constructed)(RColorEditor& editor) = nullptr;

  RColorEditorField* GetField() const { return field; }
  REdit* GetHexEdit() const { return hex; }
  RTracker* GetTracker(int32_t index) const { return trackers[index]; }
  RCheckBox* GetModeBox(int32_t mode) const { return modeBoxes[mode]; }
  int GetComponent(int32_t index) const { return components[index]; }

  enum Component
  {
    Red,
    Green,
    Blue,
    Alpha,
    Hue,
    Saturation,
    Value,
    ComponentCount
  };

private:
  int32_t OnComponentChanged(ROnNotifyParams* params);
  int32_t OnFieldChanged(ROnNotifyParams* params);
  int32_t OnPaletteClick(ROnClickParams* params);
  int32_t OnHexChanged(ROnNotifyParams* params);
  int32_t OnModeChanged(ROnNotifyParams* params);
  int32_t OnCopy(ROnItemParams<RCaptionButton*>* params);
  int32_t OnPaste(ROnItemParams<RCaptionButton*>* params);
  void ApplyColor(RColor colour, bool updateField, bool updateHex);
  RColor ComponentsColor() const;

  int components[ComponentCount] = {255, 255, 255, 255, 255, 255, 255};
  std::unique_ptr<RValueInt> values[ComponentCount];
  RTracker* trackers[ComponentCount] = {};
  RCheckBox* modeBoxes[3] = {};
  RCheckBoxGroup modeGroup;
  RColor ownColor{0, 0, 0, 255};
  RColor* colorPointer = &ownColor;
  uint8_t colorGiven = 0;
  RColorEditorField* field = nullptr;
  REdit* hex = nullptr;
};

// Adds a bottom row with "buttonok" (result 1) and "buttoncancel" (result 2) in front of the
// control's layouts; unless noDefault both become default buttons of the window.
void AddOkCancelButtons(RControl* control, bool noDefault);

// The modal colour editor of the colour-select buttons; installs itself as their editor.
void InstallColorSelectEditor();
