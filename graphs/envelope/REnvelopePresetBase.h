#pragma once

#include <cstdint>

#include "foundation/REnumerations.h"
#include "graphics/RColor.h"

class RControl;
class RDrawer;
class REnvelope;
class RSharedContentData;
class RSynchronizer;
class RXmlItem;

// What the envelope preset manager needs of any owner of an envelope: the envelope, its lock
// and a call after a preset was loaded. The hooks reach the envelope only through these.
// [GUI thread]
class REnvelopePresetBase
{
public:
  virtual ~REnvelopePresetBase() = default;

  virtual REnvelope* GetEnvelope() = 0;
  // None: the envelope is not shared.
  virtual RSynchronizer* GetLock() { return nullptr; }
  virtual void OnPresetLoaded() {}

  // "minx", "maxx", "miny", "maxy" and the envelope's own form; always true.
  bool StorePreset(RXmlItem& item, int32_t count, RControl* parent, bool keepName);
  // The envelope's form; the ranges are not read back. Always true.
  bool LoadPreset(RXmlItem& item, RControl* control);
  // A 48 x 48 picture of the stored curve; false (content untouched) for a preset of other
  // ranges.
  bool CreatePresetIcon(RXmlItem& item, RSharedContentData& content, RControl* presetWindow);

  // The curve over the drawer's columns 1 .. w - 2 in its standard colour 1.
  static void DrawEnvelope(const REnvelope& envelope, RDrawer& drawer, RColorOp op);
};
