#pragma once

#include "foundation/RString.h"

class RControl;
class RKelvaneAudioEffectPlugin;

// What the alignment plug-in asks of its editor panel, which lies in a higher layer that
// registers the factory. [GUI thread]
class RKelvaneEditorView
{
public:
  virtual ~RKelvaneEditorView() = default;
  // The log line as markup, and the switched states of "Bypass all" and "Main track"; the INV
  // button repaints from the plug-in's polarity flag. An unchanged log is left as it is.
  virtual void ShowLog(const RString& markup, bool groupBypass, bool mainTrack) = 0;
  // The periodic refresh: the cancellation graph and the meters.
  virtual void Refresh() = 0;
  // The plug-in forgets the panel: it stops its timer and closes what it opened, and touches
  // the plug-in no more.
  virtual void Detach() = 0;
};

// Builds the panel into the parent; null without a window system.
using RKelvaneEditorFactory = RKelvaneEditorView* (*)(RKelvaneAudioEffectPlugin& plugin, RControl* parent);
