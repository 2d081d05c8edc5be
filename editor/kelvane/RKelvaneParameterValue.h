#pragma once

#include "values/RValue.h"

struct RParameterDescription;

// A value control's view of one plug-in parameter: the position is the description's
// normalised value, texts and parsing are the description's own. Enumerations and integers
// are discrete with one step per value. [GUI thread]
class RKelvaneParameterValue : public RValue
{
public:
  explicit RKelvaneParameterValue(RParameterDescription& description);

  RString GetText() const override { return GetValueText(); }
  const RCharFilter::Interface* GetCharFilter() const override;
  RString GetValueText() const override;
  RSharedContentData GetDisplayContentAt(double x) const override;
  bool ParseText(const RString& text) override;
  void Clamp() override;
  bool Step(int32_t count, int32_t exponent) override;
  bool AddSmallSteps(int32_t count) override;
  double Get01() const override;
  bool Set01(double x) override;
  int32_t GetStepCount() const override;
  RSharedContentData GetStepContent(int32_t index) const override;
  bool SetStepIndex(int32_t index) override;
  bool SetDefault() override;

  RParameterDescription& description;
};
