#pragma once

#include "values/RValue.h"

// Wraps another value and bends its travel: position p stands for the inner position p².
// Texts, storage and definition go to the inner value. Not thread-safe (see RValue).
class RValueScaleSqr : public RValue
{
public:
  RValueScaleSqr(RValue* inner, bool owns);
  ~RValueScaleSqr() override;

  RString GetText() const override;
  void SetText(const RString& text) override;
  bool SetDefault() override;
  bool Store(RXmlItem& item) override;
  void Load(RXmlItem& item) override;
  void LoadDefinition(RXmlItem& item) override;
  const RCharFilter::Interface* GetCharFilter() const override;
  RString GetDisplayText() const override;
  RString GetValueText() const override;
  RSharedContentData GetDisplayContentAt(double x) const override;
  bool SetValueText(const RString& text) override;
  bool ParseText(const RString& text) override;
  void Clamp() override;
  bool Step(int32_t count, int32_t exponent) override;
  bool AddSmallSteps(int32_t count) override;
  double Get01() const override;
  bool Set01(double x) override;
  int32_t GetStepCount() const override;
  RSharedContentData GetStepContent(int32_t index) const override;
  bool SetStepIndex(int32_t index) override;

  RValue* GetInner() const { return inner; }

protected:
  // The inner position that travel position x stands for, and back.
  virtual double ToInner(double x) const;
  virtual double FromInner(double p) const;

private:
  RValue* inner;
  bool owns;
};

template <int Power>
class RValueScalePower;

// The same with the fourth power.
template <>
class RValueScalePower<4> : public RValueScaleSqr
{
public:
  RValueScalePower(RValue* inner, bool owns) : RValueScaleSqr(inner, owns) {}

protected:
  double ToInner(double x) const override;
  double FromInner(double p) const override;
};
