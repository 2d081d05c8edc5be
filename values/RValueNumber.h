#pragma once

#include <cstdint>

#include "values/RValue.h"

// A number of type T with range, default, small and large step and a "{0}" format for its
// text. S is the type of sums; Integer = 1 makes a discrete integer kind; PositionSteps = 1
// moves the fine steps along the 0..1 travel instead of the value.
// Instances: <double,double,0,0>, <double,double,0,1>, <float,double,0,0>, <int,int,1,0>,
// <short,int,1,0>, <int64_t,int64_t,1,0>. Not thread-safe (see RValue).
template <class T, class S, int Integer, int PositionSteps>
class RValueNumber : public RValue
{
public:
  RValueNumber(const RBinding<T>& holder, T minimum, T maximum);
  RValueNumber();  // own value 0 in 0..100
  ~RValueNumber() override;

  RString GetText() const override;
  void SetText(const RString& text) override;
  bool SetDefault() override;
  bool Store(RXmlItem& item) override;
  void Load(RXmlItem& item) override;
  void LoadDefinition(RXmlItem& item) override;
  const RCharFilter::Interface* GetCharFilter() const override;
  RString GetValueText() const override;
  // The text that value controls show: a plain real number with the decimals of its small
  // step (at most four), any other as its display text.
  RSharedContentData GetDisplayContent() const override;
  RSharedContentData GetDisplayContentAt(double x) const override;
  bool ParseText(const RString& text) override;
  void Clamp() override;
  bool Step(int32_t count, int32_t exponent) override;
  bool AddSmallSteps(int32_t count) override;
  double Get01() const override;
  bool Set01(double x) override;
  int32_t GetStepCount() const override;

  T GetValue() const { return *binding.target; }
  bool IsDefined() const { return binding.defined != 0; }
  const RBinding<T>& GetBinding() const { return binding; }

  // The number that position x denotes, as Set01 computes it (no clamp).
  T ValueAt(double x) const;
  // The number through the format string.
  RString FormatValue(T number) const;
  // Decimals that show the small step exactly, 0 to 4.
  int32_t GetStepDecimals() const;

  // Fields that owners set directly after construction.
  RBinding<T> binding;
  T minimum;
  T maximum;
  T smallStep;
  T largeStep;
  T defaultValue;
  RString format;

protected:
  T& Value() { return *binding.target; }
  // defined = 1; clamp; whether the value now differs from old.
  bool Settle(T old);
  // Set01's assignment: compares before the clamp.
  bool AssignAndClamp(T number);
};

using RValueDouble = RValueNumber<double, double, 0, 0>;
using RValueDoublePositionSteps = RValueNumber<double, double, 0, 1>;
using RValueFloat = RValueNumber<float, double, 0, 0>;
using RValueInt = RValueNumber<int, int, 1, 0>;
using RValueShort = RValueNumber<short, int, 1, 0>;
using RValueInt64 = RValueNumber<int64_t, int64_t, 1, 0>;

extern template class RValueNumber<double, double, 0, 0>;
extern template class RValueNumber<double, double, 0, 1>;
extern template class RValueNumber<float, double, 0, 0>;
extern template class RValueNumber<int, int, 1, 0>;
extern template class RValueNumber<short, int, 1, 0>;
extern template class RValueNumber<int64_t, int64_t, 1, 0>;

// A real read from a text, with a text that is not a number (NaN) read as 0.
double RReadNumber(const RString& text);
