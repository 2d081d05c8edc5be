#pragma once

#include "controls/button/RButton.h"
#include "graphics/RColor.h"

// A button that shows a colour swatch. The colour is the button's own or a bound outside
// colour, and is kept in the window state as "color". [GUI thread]
class RColorButton : public RButton
{
public:
  RColorButton(RControl* parent, const RString& name, const RBinding<RColor>& colour);

  void LoadFromXml(RXmlItem& item) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  // The swatch framed in the shape colour; the text content is not drawn.
  void Paint(RDrawer& drawer) override;
  bool StoreState(RXmlItem& item) override;
  void LoadState(RXmlItem& item) override;

  // Binds an outside colour, writes a given colour, or goes back to the own colour.
  void SetColor(const RBinding<RColor>& colour);
  RColor GetColorInUse();

protected:
  RColor ownColor;
  RColor* colorPointer = &ownColor;
  uint8_t valueGiven = 1;
};

// A colour button whose click opens a modal colour editor. The button follows the editor's
// colour while it is open, keeps it on OK and goes back to the colour before otherwise.
class RColorSelectButton : public RColorButton
{
public:
  // Shows the modal colour editor for the button, starting from the colour, with the
  // window name and caption given; the editor reports each change through
  // EditorColorChanged. True when it was closed with OK.
  using EditorFunction = bool (*)(RColorSelectButton& button, const RString& windowName, const RString& caption,
                                  RColor start);
  // Set by the layer that has the colour editor; without it a click only clicks. [GUI thread]
  static EditorFunction openEditor;

  RColorSelectButton(RControl* parent, const RString& name, const RBinding<RColor>& colour);

  void Click(int32_t x, int32_t y) override;
  // The editor's colour becomes the button's; the notify event is posted.
  void EditorColorChanged(RColor colour);
};
