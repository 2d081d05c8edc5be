#pragma once

#include <cstdint>
#include <functional>

#include "presets/RPresetFile.h"
#include "windowing/control/RCaptionButton.h"

class RControl;
class RXmlItem;

// A caption button that remembers the control whose caption bar holds it, so that its click
// reaches the operations with that control. The control owns it. [GUI thread]
class RAnchoredCaptionButton : public RCaptionButton
{
public:
  RAnchoredCaptionButton(const RString& identifier, const RSharedContentData& content, RControl* anchor);

  // The anchor of a button made here, else null.
  static RControl* AnchorOf(RCaptionButton* button);

  RControl* const anchor;
};

// Adds a push button to the anchor's caption buttons with its help text (translated here).
RAnchoredCaptionButton* AddAnchoredCaptionButton(RControl* anchor, const char* identifier,
                                                 const RSharedContentData& content, const char* help);

// Whether Ctrl is held now, as the window system of the control tells.
bool IsCtrlHeld(RControl* control);
// Runs a user command; an RException it throws is shown as plain text in an error box
// owned by the control.
void RunReported(RControl* owner, const std::function<void()>& command);

// Identifiers of the preset menu: presets have their position among the root's presets.
constexpr int32_t PresetMenuEdit = 100000;
constexpr int32_t PresetMenuAdd = 100001;
constexpr int32_t PresetMenuClose = -1;

// Shows the popup menu of the tree's top-level presets, then "Add", "Edit" and "Close",
// modal for the anchor at the pointer; content fills each preset's entry. Answers the chosen
// identifier (-1 without a choice); listed holds the presets by identifier. Only the first
// PresetMenuEdit presets are listed. [GUI thread]
int32_t RunPresetMenu(RXmlItem& tree, RControl* anchor,
                      const std::function<void(RXmlItem&, RSharedContentData&)>& content,
                      const RString& editDescription, const RString& closeDescription, RPresetList& listed);
