#pragma once

#include <optional>

#include "foundation/RRectangle.h"
#include "graphics/gdi/RGDIObject.h"

class RSysBitmap;

// The memory DCs a drawer blits through, kept between blits: one with the target selected and
// one with the last source. A bitmap selected here is let go when it is selected elsewhere or
// its handle ends, and everything at Clear and at the end. Copies start empty. [GUI thread]
class RBlitDCs : public RSelectionHolder
{
public:
  RBlitDCs() = default;
  RBlitDCs(const RBlitDCs&) {}
  RBlitDCs& operator=(const RBlitDCs&);
  virtual ~RBlitDCs();

  // A DC with the bitmap selected, clipped to the bitmap's clip rectangle when that is not
  // the whole bitmap. Target and source are never the same bitmap.
  RWin32DC& Target(RSysBitmap& bitmap);
  RWin32DC& Source(RSysBitmap& bitmap);
  // Deselects both bitmaps and deletes the DCs.
  void Clear();

  void LetGo(RGDIHandleRecord& record) override;

private:
  struct Slot
  {
    std::optional<RWin32DC> dc;  // made on first use
    RGDIHandleRecord* selected = nullptr;  // the selected bitmap's record, with holder this
    bool clipped = false;
    RRectangle clip{0, 0, -1, -1};  // the clip rectangle selected, when clipped
  };

  RWin32DC& Select(Slot& slot, RSysBitmap& bitmap);
  static void Deselect(Slot& slot);

  Slot target;
  Slot source;
};
