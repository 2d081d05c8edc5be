/*
 * Saves an envelope with its four range limits to a preset item, loads the curve back, and draws
 * it as a small picture. Storing and loading share one Exchange call, told apart by the flag in
 * its context. Each of the three works on the owner's envelope under the owner's lock, and the
 * picture is drawn from a temporary copy, so the owner's curve stays as it is.
 */
#include "graphs/envelope/REnvelopePresetBase.h"

#include <cmath>
#include <vector>

#include "dsp/envelope/REnvelope.h"
#include "dsp/envelope/REnvelopeComputer.h"
#include "foundation/RSynchronizerGuard.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawerUsingStyle.h"
#include "graphs/RGraph.h"
#include "io/RXmlItem.h"
#include "values/RSharedContentData.h"
#include "values/RStoreContext.h"
#include "windowing/control/RControl.h"
#include "windowing/control/RStyle.h"

namespace
{
// Same order as the fields in RangeField: one index must name the same limit in both.
const char* const RangeKeys[4] = {"minx", "maxx", "miny", "maxy"};

double* RangeField(REnvelope& envelope, int32_t index)
{
  double* fields[4] = {&envelope.MinX, &envelope.MaxX, &envelope.MinY, &envelope.MaxY};
  return fields[index];
}
}  // namespace

bool REnvelopePresetBase::StorePreset(RXmlItem& item, int32_t, RControl*, bool)
{
  RSynchronizerGuard guard(GetLock());
  REnvelope& envelope = *GetEnvelope();
  for (int32_t i = 0; i < 4; ++i)
    item.SetAttributeDouble(RString(RangeKeys[i]), *RangeField(envelope, i));
  envelope.Exchange(RStoreContext{true, &item});
  return true;
}

bool REnvelopePresetBase::LoadPreset(RXmlItem& item, RControl*)
{
  {
    RSynchronizerGuard guard(GetLock());
    GetEnvelope()->Exchange(RStoreContext{false, &item});
  }
  // Runs after the inner block has released the lock, so an override is not called with it held.
  OnPresetLoaded();
  return true;
}

bool REnvelopePresetBase::CreatePresetIcon(RXmlItem& item, RSharedContentData& content, RControl* presetWindow)
{
  RSynchronizerGuard guard(GetLock());
  REnvelope& envelope = *GetEnvelope();
  for (int32_t i = 0; i < 4; ++i)
  {
    const double own = *RangeField(envelope, i);
    const double stored = RString::ToReal(item.GetAttribute(RString(RangeKeys[i]), RString::FromReal(own, 6)));
    // Practically an exact match; the negated form also turns down NaN. A stored maxx of 2 against
    // an own 1 returns here, before content is edited.
    if (!(std::fabs(stored - own) < 1e-50))
      return false;
  }
  REnvelope shown;
  shown.MinX = envelope.MinX;
  shown.MaxX = envelope.MaxX;
  shown.MinY = envelope.MinY;
  shown.MaxY = envelope.MaxY;
  shown.Exchange(RStoreContext{false, &item});

  RStyle* style = presetWindow ? presetWindow->GetStyle() : nullptr;
  auto* icon = new RBitmap(style ? style->ScaleX(48) : 48, style ? style->ScaleY(48) : 48, true);
  const RColor frame = presetWindow ? presetWindow->GetColor(7) : RColor(255, 255, 255);
  icon->Fill(WithAlpha(frame, 0));
  RDrawerUsingStyle<RDrawerToRBitmap> drawer(presetWindow, style);
  drawer.SetTarget(icon);
  drawer.Rectangle({0, 0, icon->GetWidth() - 1, icon->GetHeight() - 1}, WithAlpha(frame, TranslucentAlpha(frame.alpha, 32)),
                   ColorOpAlphablend);
  DrawEnvelope(shown, drawer, ColorOpOverlay);
  RContentData& data = content.Edit();
  data.SetImage(icon);
  // Deletes the picture made before.
  data.SetAttachment(icon, true);
  return true;
}

void REnvelopePresetBase::DrawEnvelope(const REnvelope& envelope, RDrawer& drawer, RColorOp op)
{
  const int32_t w = drawer.GetWidth(), h = drawer.GetHeight();
  // Leaves at least one column and one row, so samples[0] exists below.
  if (w <= 2 || h < 3)
    return;
  const int32_t n = w - 2, r = h - 2;
  const RColor colour = drawer.GetStdColor(1);
  REnvelopeComputer computer;
  computer.EnvelopeBuildItems(envelope);
  std::vector<double> samples(static_cast<size_t>(n));
  // One sample per column. At w = 48, n is 46 and the last sample lies one step short of MaxX.
  computer.Render(samples.data(), envelope.MinX, (envelope.MaxX - envelope.MinX) / n, n);
  const double span = envelope.MaxY - envelope.MinY;
  // Rows grow downward, so the value is flipped: at h = 48, MinY lands on row 46 and MaxY on row
  // 0.
  auto row = [&](double v) { return float(r - (v - envelope.MinY) * r / span); };
  drawer.MoveToF(RPointF{1.0f, row(samples[0])});
  for (int32_t k = 0; k < n; ++k)
    drawer.LineToF(RPointF{float(k + 1), row(samples[size_t(k)])}, colour, op);
}
