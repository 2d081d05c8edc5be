#pragma once

#include <cstdint>

#include "foundation/REventTarget.h"
#include "styles/textured/RTexturedStyle.h"
#include "values/RSharedContentData.h"
#include "windowing/events/REventParams.h"

class RButton;
class RCaptionButton;
class RPanel;

// One per captioned control, in its tag table: the child panel "CaptionPanel" that lies in
// the caption bar and holds, from the right, Close, Maximize, Minimize, Collapse, Help and one
// button per caption button of the control, the first of them leftmost. The panel and the
// five buttons are made once and then hidden, shown and laid out again at every layout.
// [GUI thread]
class RTexturedStyle::ControlCaptionInstance : public REventTarget
{
public:
  static constexpr uint32_t Tag = 0x45444343;  // 'CCDE'

  ControlCaptionInstance(RControl* control, RTexturedStyle* style);
  // The buttons follow the control's flags and caption buttons; none is shown without a
  // caption record.
  void Update(RTexturedStyle* style, RControl* control, const Caption* caption);
  using Handler = int32_t (ControlCaptionInstance::*)(ROnClickParams*);
  // Shows (making it once) or hides the button in its own right layout of the panel, an
  // 8-pixel space right of it when the gap is asked for.
  void SetButton(RButton*& member, bool visible, const RString& name, const RSharedContentData& content,
                 Handler click, Handler rightRelease, bool gap, int32_t minimalWidth, int32_t minimalHeight);
  // Collapses a collapsable control, else maximises or restores a window with a Maximize flag.
  int32_t OnCaptionDoubleClick(ROnClickParams* params);
  // The caption button takes the button's switched state, then its item event fires.
  int32_t OnUserButtonClick(ROnClickParams* params);

  RPanel* captionPanel = nullptr;
  RButton* close = nullptr;
  RButton* minimize = nullptr;
  RButton* maximize = nullptr;
  RButton* help = nullptr;
  RButton* collapse = nullptr;
  int32_t count = 0;

private:
  int32_t OnClose(ROnClickParams* params);
  int32_t OnMaximize(ROnClickParams* params);
  int32_t OnMinimize(ROnClickParams* params);
  int32_t OnCollapse(ROnClickParams* params);
  int32_t OnHelp(ROnClickParams* params);
  int32_t OnHelpRightRelease(ROnClickParams* params);
  RControl* Captioned() const;
};

// On a caption button that has a button in a caption bar: the button, which it owns.
class RTexturedStyle::SpecialCaptionButtonTag : public RObject
{
public:
  static constexpr uint32_t Tag = 0x43425343;  // 'CSBC'
  ~SpecialCaptionButtonTag() override;
  RButton* button = nullptr;
};

// The caption row of the textured style over buttons of this layer. The developer shortcuts
// of the Help button (Ctrl, Alt and Shift held) go to hooks that a layer with file dialogs
// sets; each must write only where the user chooses. [GUI thread]
class RCaptionButtonRow : public RTexturedStyle::CaptionRow
{
public:
  // On the button made for a caption button: the caption button, not owned.
  static constexpr uint32_t BackTag = 0x49424343;  // 'CCBI'

  // Makes the textured style build caption rows with this layer's buttons. [GUI thread]
  static void Install();

  void Update(RTexturedStyle& style, RControl& control, const RTexturedStyle::Caption* caption) override;
  void Release(RControl& control) override;
  RButton* GetButton(RCaptionButton& captionButton) override;

  static RTexturedStyle::ControlCaptionInstance* GetInstance(RControl& control);

  // The Help button's click with Ctrl, Alt and Shift: the documentation of the control.
  static inline void (*exportDocumentation)(RControl* control) = nullptr;
  // Its right-button release with Ctrl, Alt and Shift: a picture of the control's window.
  static inline void (*saveWindowScreenshot)(RControl* control) = nullptr;
};
