/*
 * Puts a curved travel in front of another value: positions pass through ToInner on the way in and
 * FromInner on the way out, while texts, storage and clamping go straight to the inner value. No
 * number is kept here, so the inner value remains the single source for the position. The
 * fourth-power variant replaces just the two mapping functions.
 */
#include "values/RValueScaleSqr.h"

#include <cmath>

RValueScaleSqr::RValueScaleSqr(RValue* inner, bool owns) : inner(inner), owns(owns)
{
}

RValueScaleSqr::~RValueScaleSqr()
{
  // An inner value that is not owned must outlive the wrapper's use, since the forwarding methods
  // use the pointer without a null test.
  if (owns)
    delete inner;
  inner = nullptr;
}

RString RValueScaleSqr::GetText() const { return inner->GetText(); }
void RValueScaleSqr::SetText(const RString& text) { inner->SetText(text); }
bool RValueScaleSqr::SetDefault() { return inner->SetDefault(); }
bool RValueScaleSqr::Store(RXmlItem& item) { return inner->Store(item); }
void RValueScaleSqr::Load(RXmlItem& item) { inner->Load(item); }
void RValueScaleSqr::LoadDefinition(RXmlItem& item) { inner->LoadDefinition(item); }
const RCharFilter::Interface* RValueScaleSqr::GetCharFilter() const { return inner->GetCharFilter(); }
RString RValueScaleSqr::GetDisplayText() const { return inner->GetDisplayText(); }
RString RValueScaleSqr::GetValueText() const { return inner->GetDisplayText(); }
bool RValueScaleSqr::SetValueText(const RString& text) { return inner->SetValueText(text); }
bool RValueScaleSqr::ParseText(const RString& text) { return inner->SetValueText(text); }
void RValueScaleSqr::Clamp() { inner->Clamp(); }
bool RValueScaleSqr::Step(int32_t count, int32_t exponent) { return inner->Step(count, exponent); }
int32_t RValueScaleSqr::GetStepCount() const { return inner->GetStepCount(); }
RSharedContentData RValueScaleSqr::GetStepContent(int32_t index) const { return inner->GetStepContent(index); }
bool RValueScaleSqr::SetStepIndex(int32_t index) { return inner->SetStepIndex(index); }

RSharedContentData RValueScaleSqr::GetDisplayContentAt(double x) const
{
  return inner->GetDisplayContentAt(ToInner(x));
}

bool RValueScaleSqr::AddSmallSteps(int32_t count)
{
  // A small step is a thousandth of the bent travel, not the inner value's own small step: ten
  // steps from 0.5 give 0.51, handed on as 0.2601.
  double p = Get01() + count * 0.001;
  p = p < 0.0 ? 0.0 : (p > 1.0 ? 1.0 : p);
  return Set01(p);
}

double RValueScaleSqr::Get01() const
{
  return FromInner(inner->Get01());
}

bool RValueScaleSqr::Set01(double x)
{
  return inner->Set01(ToInner(x));
}

double RValueScaleSqr::ToInner(double x) const
{
  return x * x;
}

double RValueScaleSqr::FromInner(double p) const
{
  return std::sqrt(p);
}

double RValueScalePower<4>::ToInner(double x) const
{
  return std::pow(x, 4.0);
}

// Must stay the inverse of ToInner, or a position would not read back as set: 0.5 goes in as
// 0.0625 and returns as 0.5.
double RValueScalePower<4>::FromInner(double p) const
{
  return std::pow(p, 0.25);
}
