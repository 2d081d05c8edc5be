#pragma once

#include "values/RValueNumber.h"
#include "values/RValueStepDouble.h"

// Numbers shown and typed in a unit. Typed text reads what the display text shows: the
// number at its start (no number reads as 0) and the unit word after it where the display
// has one ("kHz", "left", "silence", shape and note names). Not thread-safe (see RValue).

// A fraction shown as a percentage; typed percent.
class RValuePercents : public RValueNumber<double, double, 0, 0>
{
public:
  using RValueNumber::RValueNumber;
  RString GetValueText() const override;
  RSharedContentData GetDisplayContentAt(double x) const override;
  bool ParseText(const RString& text) override;
};

// The stepped value shown and typed as a percentage.
class RValueStepPercents : public RValueStepDouble
{
public:
  using RValueStepDouble::RValueStepDouble;
  RString GetValueText() const override;
  RSharedContentData GetDisplayContentAt(double x) const override;
  bool ParseText(const RString& text) override;
};

// A fraction of a turn shown in degrees; typed degrees.
class RValueDegreesFrom01 : public RValueNumber<double, double, 0, 0>
{
public:
  using RValueNumber::RValueNumber;
  RString GetValueText() const override;
  RSharedContentData GetDisplayContentAt(double x) const override;
  bool ParseText(const RString& text) override;
};

// A frequency in hertz on a logarithmic travel, typed in hertz or kilohertz; minimum and
// maximum must be positive.
class RValueFrequency : public RValueNumber<double, double, 0, 1>
{
public:
  RValueFrequency(const RBinding<double>& holder, double minimum, double maximum);
  void LoadDefinition(RXmlItem& item) override;
  RString GetValueText() const override;
  RSharedContentData GetDisplayContentAt(double x) const override;
  bool ParseText(const RString& text) override;
  double Get01() const override;
  bool Set01(double x) override;

private:
  void UpdateLogRange();
  double logMinimum;
  double logMaximum;
};

// The logarithm of a frequency as the value, on a linear travel; typed hertz or kilohertz.
class RValueFrequencyLog : public RValueNumber<double, double, 0, 0>
{
public:
  using RValueNumber::RValueNumber;
  RString GetValueText() const override;
  RSharedContentData GetDisplayContentAt(double x) const override;
  bool ParseText(const RString& text) override;
};

// A frequency on a linear travel; typed hertz or kilohertz.
class RValueFrequencyLinear : public RValueNumber<double, double, 0, 0>
{
public:
  using RValueNumber::RValueNumber;
  RString GetValueText() const override;
  bool ParseText(const RString& text) override;
};

// A linear gain shown in decibels; typed decibels.
class RValueVolume : public RValueNumber<double, double, 0, 0>
{
public:
  RValueVolume(const RBinding<double>& holder, double minimum, double maximum);
  RString GetValueText() const override;
  RSharedContentData GetDisplayContentAt(double x) const override;
  bool ParseText(const RString& text) override;
};

// A pan position in -1..1; typed percent, negative or followed by "left" to the left.
class RValuePan : public RValueNumber<double, double, 0, 0>
{
public:
  RValuePan(const RBinding<double>& holder, double minimum, double maximum);
  RString GetValueText() const override;
  RSharedContentData GetDisplayContentAt(double x) const override;
  bool ParseText(const RString& text) override;
};

// A pitch factor shown with its sign and two decimals.
class RValuePitch : public RValueNumber<double, double, 0, 0>
{
public:
  RValuePitch(const RBinding<double>& holder, double minimum, double maximum);
};

// A time in seconds shown and typed in milliseconds.
class RValueTimeMS : public RValueNumber<double, double, 0, 0>
{
public:
  using RValueNumber::RValueNumber;
  RString GetValueText() const override;
  RSharedContentData GetDisplayContentAt(double x) const override;
  bool ParseText(const RString& text) override;
};

// A signal-generator shape position (0..15) shown and typed as its shape names.
class RValueSignalGeneratorShape : public RValueNumber<double, double, 0, 0>
{
public:
  using RValueNumber::RValueNumber;
  RString GetValueText() const override;
  RSharedContentData GetDisplayContentAt(double x) const override;
  bool ParseText(const RString& text) override;
};

// A MIDI note number shown and typed as its note name ("C5" is 60).
class RValueMIDINote : public RValueNumber<int, int, 1, 0>
{
public:
  using RValueNumber::RValueNumber;
  RString GetValueText() const override;
  bool ParseText(const RString& text) override;
  RSharedContentData GetStepContent(int32_t index) const override;
};
