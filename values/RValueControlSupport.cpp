/*
 * Maps a value, with an optional maximum value beside it, onto what a control draws, saves and
 * cycles. The order check and the bar work from positions between 0 and 1, so they need not know
 * the kind of value. The functions that take pointers return early without a value, and a maximum
 * value turns cycling off.
 */
#include "values/RValueControlSupport.h"

#include <cmath>

#include "io/RXmlItem.h"

void UpdateValueControlContent(RSharedContentData& content, RValue* value, RValue* maximum)
{
  if (!value)
  {
    content = RSharedContentData(RString(), RValue::ContentTextStyle);
    return;
  }
  if (maximum)
  {
    const double p = value->Get01();
    const double q = maximum->Get01();
    // Both positions are read before either is written, or the second Set01 would get the new one.
    // With 0.7 and 0.2 the value goes to 0.2 and the maximum to 0.7.
    if (q < p)
    {
      value->Set01(q);
      maximum->Set01(p);
    }
    content.SetText(value->GetDisplayContent().GetText() + RString(" .. ") +
                   maximum->GetDisplayContent().GetText());
  }
  else
    content = value->GetDisplayContent();
  content.SetTextFlags(ValueControlTextStyle);
}

int32_t ValueBarEnd(const RValue& value, int32_t left, int32_t right)
{
  return ValueBarEnd(value.Get01(), left, right);
}

int32_t ValueBarEnd(double position, int32_t left, int32_t right)
{
  const double w = static_cast<double>(right) - static_cast<double>(left);
  const double e = static_cast<double>(left) + RRoundHalfUp(position * w);
  // Written as a negation so that a NaN position also ends at left. For 10..110 and position 0.25
  // the end is 35.
  if (!(e > left))
    return left;
  if (e > right)
    return right;
  return static_cast<int32_t>(e);
}

uint8_t ValueBarAlpha(uint8_t colourAlpha, uint8_t barAlpha)
{
  // The + 1 makes full colour alpha neutral: 255 gives 256 * barAlpha >> 8, which is barAlpha.
  return static_cast<uint8_t>(((colourAlpha + 1) * barAlpha) >> 8);
}

bool StoreValueState(RValue* value, RValue* maximum, RXmlItem& item)
{
  if (!value)
    return false;
  bool stored = value->Store(item);
  if (maximum)
    stored = maximum->Store(*item.GetOrAddSubItem(RString("MaxValue"))) || stored;
  return stored;
}

void LoadValueState(RValue* value, RValue* maximum, RXmlItem& item)
{
  if (!value)
    return;
  value->Load(item);
  if (!maximum)
    return;
  if (RXmlItem* stored = item.FindSubItem(RString("MaxValue")))
  {
    maximum->Load(*stored);
    return;
  }
  // Without "MaxValue" the maximum loads as from an empty item; the input stays as it is.
  RXmlItem empty;
  maximum->Load(empty);
}

bool CycleValueStep(RValue* value, RValue* maximum, int32_t delta)
{
  if (!value || maximum)
    return false;
  const int32_t n = value->GetStepCount();
  if (n <= 0)
    return false;
  // A true modulo, so that any delta wraps.
  int64_t index = (static_cast<int64_t>(value->GetStepIndex()) + delta) % n;
  // A C++ remainder keeps the sign of the dividend: index 0 of 5 with delta -1 gives -1, then 4.
  if (index < 0)
    index += n;
  value->SetStepIndex(static_cast<int32_t>(index));
  return true;
}
