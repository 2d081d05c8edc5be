/*
 * Converts between stored numbers and the unit texts people read and type, such as percent,
 * degrees, hertz, decibels, milliseconds and note names. Display goes through the shared text
 * functions, either for the current number or for a travel position that is not yet set. Typed
 * text is split into a number and the words after it, converted to the stored unit and passed to
 * Take, which assigns, clamps and reports a change. The classes differ mainly in that conversion;
 * the frequency with logarithmic travel also replaces the position mapping and caches the
 * logarithms of its bounds.
 */
#include "values/RValueUnits.h"

#include <cmath>

#include "foundation/RUnitTexts.h"
#include "io/RXmlItem.h"

namespace
{
RSharedContentData Content(const RString& text)
{
  return RSharedContentData(text, RValue::ContentTextStyle);
}

// The position's number with the plain linear mapping.
double Linear(const RValueNumber<double, double, 0, 0>& value, double x)
{
  // There is no clamp, so a position outside 0..1 gives a number outside the range.
  return value.minimum + (value.maximum - value.minimum) * x;
}

// Common end of the unit parses: defined, clamp, changed.
template <class V, class N>
bool Take(V& value, N& target, N number)
{
  // The target must be the number that value itself holds. It is passed separately because Value()
  // is protected, and as a reference so that the comparison at the end sees what Clamp did to it.
  // With range 0..1 and a current value of 1.0, a typed 1.5 is clamped back to 1.0 and counts as
  // no change.
  const N old = target;
  target = number;
  value.binding.defined = 1;
  value.Clamp();
  return !(old == target);
}

// What follows the number at the start of a text, trimmed and in lower case: the unit or
// word a display text puts after its number.
RString WordsAfterNumber(const RString& text)
{
  const int32_t length = text.GetLength();
  // Tests the length before it reads, so the scans below may run up to the end of the text.
  const auto isDigit = [&](int32_t i) { return i < length && text.At(i) >= u'0' && text.At(i) <= u'9'; };
  int32_t i = 0;
  while (i < length && (text.At(i) == u' ' || text.At(i) == u'\t'))
    ++i;
  if (i < length && (text.At(i) == u'+' || text.At(i) == u'-'))
    ++i;
  while (isDigit(i))
    ++i;
  if (i < length && text.At(i) == u'.')
    ++i;
  while (isDigit(i))
    ++i;
  // An "e" belongs to the number only when digits follow, with or without a sign. "2e3 Hz" leaves
  // "hz", while "5em" keeps "em" as its word.
  if (i < length && (text.At(i) == u'e' || text.At(i) == u'E'))
  {
    int32_t j = i + 1;
    if (j < length && (text.At(j) == u'+' || text.At(j) == u'-'))
      ++j;
    if (isDigit(j))
    {
      i = j;
      while (isDigit(i))
        ++i;
    }
  }
  return text.Mid(i, length - i).TrimCopy().ToLower();
}

bool StartsWith(const RString& text, const char* start)
{
  const RString prefix(start);
  return RString::Compare(text, 0, prefix, 0, prefix.GetLength()) == 0;
}

// Hertz of a typed frequency: a number, in kilohertz when "kHz" or "k" follows it.
double TypedHertz(const RString& text)
{
  const double number = RReadNumber(text);
  // The unit arrives in lower case, so "2.5 kHz" and "2.5 KHZ" both give 2500, while "440 Hz" or a
  // bare "440" stays 440.
  const RString unit = WordsAfterNumber(text);
  return StartsWith(unit, "k") ? number * 1000.0 : number;
}

// Index of a signal-generator shape name (any case), or -1.
int32_t ShapeIndex(const RString& name)
{
  const RString trimmed = name.TrimCopy();
  for (int32_t k = 0; k < 16; ++k)
    if (RString::CompareNoCase(trimmed, RString(RSignalGeneratorShapeNames[k])) == 0)
      return k;
  return -1;
}

// A shape position from its text: a name, or "a% first, b% second" of two neighbours.
bool TypedShape(const RString& text, double& shape)
{
  // A plain name is tried first and gives a whole position; only then is the text split as a mix.
  const int32_t alone = ShapeIndex(text);
  if (alone >= 0)
  {
    shape = alone;
    return true;
  }
  const int32_t comma = text.Find(u',');
  if (comma < 0)
    return false;
  const RString first = text.Mid(0, comma);
  const RString second = text.Mid(comma + 1, text.GetLength() - comma - 1);
  const int32_t firstPercent = first.Find(u'%');
  const int32_t secondPercent = second.Find(u'%');
  if (firstPercent < 0 || secondPercent < 0)
    return false;
  const int32_t lower = ShapeIndex(first.Mid(firstPercent + 1, first.GetLength() - firstPercent - 1));
  const int32_t upper = ShapeIndex(second.Mid(secondPercent + 1, second.GetLength() - secondPercent - 1));
  // A mix lies between two adjacent shapes, so the second name must directly follow the first in
  // the name table.
  if (lower < 0 || upper != lower + 1)
    return false;
  // Only the second percentage counts, as the distance from the lower shape: a 70% and 30% mix of
  // shapes 2 and 3 gives 2.3. The first percentage has to be present, but its number is not read.
  shape = lower + RReadNumber(second) * 0.01;
  return true;
}

// A MIDI note from its name: a letter, an optional "#" and the octave ("C#5" is 61).
bool TypedNote(const RString& text, int& note)
{
  // Semitones above C, indexed by letter from A, because octave numbers change at C and not at A.
  static const int semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A .. G
  const RString name = text.TrimCopy().ToUpper();
  if (name.IsEmpty() || name.At(0) < u'A' || name.At(0) > u'G')
    return false;
  int32_t i = 1;
  // The letter check above keeps this index within 0..6.
  int semitone = semitones[name.At(0) - u'A'];
  if (i < name.GetLength() && name.At(i) == u'#')
  {
    // The sharp is plain addition and may run into the next octave: "B#5" is 5 * 12 + 12 = 72, the
    // same note as "C6".
    ++semitone;
    ++i;
  }
  const RString octave = name.Mid(i, name.GetLength() - i);
  // Signs are refused because only digits pass, and three digits at most keep the product below
  // far inside the int range.
  if (octave.IsEmpty() || !octave.IsAllDigits() || octave.GetLength() > 3)
    return false;
  note = static_cast<int>(RString::ToInteger(octave)) * 12 + semitone;
  return true;
}

// Smaller steps on short ranges: a hundredth of the range, and ten of them.
template <class V>
void FitSteps(V& value, double small, double large)
{
  value.smallStep = small;
  value.largeStep = large;
  // For a range of 0..0.5 and a small step of 0.01, the hundredth is 0.005, so the steps become
  // 0.005 and 0.05. A range of -1..1 gives 0.02 and keeps the steps passed in.
  const double hundredth = (value.maximum - value.minimum) * 0.01;
  if (hundredth < small)
  {
    value.smallStep = hundredth;
    value.largeStep = 10.0 * hundredth;
  }
}
}  // namespace

// Percent

RString RValuePercents::GetValueText() const { return PercentText(GetValue()); }
RSharedContentData RValuePercents::GetDisplayContentAt(double x) const { return Content(PercentText(Linear(*this, x))); }
// Typed "35" is stored as 0.35.
bool RValuePercents::ParseText(const RString& text) { return Take(*this, Value(), RReadNumber(text) * 0.01); }

RString RValueStepPercents::GetValueText() const { return PercentText(GetValue()); }
RSharedContentData RValueStepPercents::GetDisplayContentAt(double x) const
{
  return Content(PercentText(Linear(*this, x)));
}
// Take calls the stepped Clamp, so the typed percentage lands on the grid: with a step of 0.05,
// "37" becomes 0.37 and then 0.35.
bool RValueStepPercents::ParseText(const RString& text) { return Take(*this, Value(), RReadNumber(text) * 0.01); }

// Degrees

RString RValueDegreesFrom01::GetValueText() const { return DegreesText(GetValue()); }
RSharedContentData RValueDegreesFrom01::GetDisplayContentAt(double x) const
{
  return Content(DegreesText(Linear(*this, x)));
}
// One full turn is 1.0, so typed "90" is stored as 0.25.
bool RValueDegreesFrom01::ParseText(const RString& text) { return Take(*this, Value(), RReadNumber(text) / 360.0); }

// Frequency, logarithmic travel

RValueFrequency::RValueFrequency(const RBinding<double>& holder, double minimum, double maximum)
  : RValueNumber(holder, minimum, maximum)
{
  // The base constructor has set the bounds by now, which the logarithms are taken from.
  UpdateLogRange();
  smallStep = 1.0;
  largeStep = 100.0;
  if ((maximum - minimum) * 0.01 < 1.0)
  {
    smallStep = (maximum - minimum) * 0.01;
    largeStep = 10.0 * smallStep;
  }
}

void RValueFrequency::UpdateLogRange()
{
  logMinimum = std::log10(minimum);
  logMaximum = std::log10(maximum);
}

void RValueFrequency::LoadDefinition(RXmlItem& item)
{
  RValueNumber::LoadDefinition(item);
  // The definition may have brought new bounds, so the cached logarithms are taken again after the
  // base class has read it.
  UpdateLogRange();
}

RString RValueFrequency::GetValueText() const { return FrequencyText(GetValue()); }

RSharedContentData RValueFrequency::GetDisplayContentAt(double x) const
{
  // Uses the same formula as Set01. For 20..20000 Hz, the middle of the travel is about 632 Hz,
  // the geometric mean of the bounds.
  return Content(FrequencyText(std::pow(10.0, logMinimum + (logMaximum - logMinimum) * x)));
}

bool RValueFrequency::ParseText(const RString& text) { return Take(*this, Value(), TypedHertz(text)); }

double RValueFrequency::Get01() const
{
  // An empty range would divide zero by zero below, so it counts as the end of the travel.
  if (minimum == maximum)
    return 1.0;
  return (std::log10(GetValue()) - logMinimum) / (logMaximum - logMinimum);
}

bool RValueFrequency::Set01(double x)
{
  return AssignAndClamp(std::pow(10.0, logMinimum + (logMaximum - logMinimum) * x));
}

// Frequency as its logarithm

RString RValueFrequencyLog::GetValueText() const { return FrequencyLogText(GetValue()); }

RSharedContentData RValueFrequencyLog::GetDisplayContentAt(double x) const
{
  // The linear travel gives a logarithm, which is raised to hertz before it is formatted: 3.0
  // shows as the text for 1000 Hz.
  return Content(FrequencyText(std::pow(10.0, Linear(*this, x))));
}

bool RValueFrequencyLog::ParseText(const RString& text)
{
  const double f = TypedHertz(text);
  // Zero, negative numbers and NaN have no usable logarithm. Text without a number reads as 0, so
  // it is refused here too and the value stays as it was.
  if (!(f > 0.0))
    return false;
  return Take(*this, Value(), std::log10(f));
}

RString RValueFrequencyLinear::GetValueText() const { return FrequencyText(GetValue()); }
bool RValueFrequencyLinear::ParseText(const RString& text) { return Take(*this, Value(), TypedHertz(text)); }

// Volume

RValueVolume::RValueVolume(const RBinding<double>& holder, double minimum, double maximum)
  : RValueNumber(holder, minimum, maximum)
{
  // The float constants are widened to double, so the steps keep their single-precision rounding.
  FitSteps(*this, double(0.0004f), double(0.1f));
}

RString RValueVolume::GetValueText() const { return VolumeText(GetValue()); }
RSharedContentData RValueVolume::GetDisplayContentAt(double x) const { return Content(VolumeText(Linear(*this, x))); }

bool RValueVolume::ParseText(const RString& text)
{
  // A gain of 0 has no finite decibel number, so it is typed as a word. This test must come before
  // the number is read, since a text without one reads as 0 dB, a gain of 1.
  if (RString::CompareNoCase(text.TrimCopy(), RString("silence")) == 0)
    return Take(*this, Value(), 0.0);
  // Decibels of amplitude: "-20" gives 0.1 and "0" gives 1.
  return Take(*this, Value(), std::pow(10.0, RReadNumber(text) * 0.05));
}

// Pan

RValuePan::RValuePan(const RBinding<double>& holder, double minimum, double maximum)
  : RValueNumber(holder, minimum, maximum)
{
  FitSteps(*this, double(0.01f), double(0.1f));
}

RString RValuePan::GetValueText() const { return PanText(GetValue()); }

RSharedContentData RValuePan::GetDisplayContentAt(double x) const
{
  return Content(PanText(static_cast<float>(Linear(*this, x))));
}

// "left" and "right" after the number give its side; without them the sign does.
bool RValuePan::ParseText(const RString& text)
{
  const double pan = RReadNumber(text) * 0.01;
  const RString words = WordsAfterNumber(text);
  // The word decides the side and the sign is dropped, so "30% left" and "-30% left" both give
  // -0.3.
  if (words.FindNoCase(RString("left")) >= 0)
    return Take(*this, Value(), -std::fabs(pan));
  if (words.FindNoCase(RString("right")) >= 0)
    return Take(*this, Value(), std::fabs(pan));
  return Take(*this, Value(), pan);
}

// Pitch

RValuePitch::RValuePitch(const RBinding<double>& holder, double minimum, double maximum)
  : RValueNumber(holder, minimum, maximum)
{
  // Replaces the format from the base class, whose text functions this class does not override.
  format = RString("{0;+.02}");
  FitSteps(*this, double(0.1f), 1.0);
}

// Time

RString RValueTimeMS::GetValueText() const { return TimeMSText(GetValue()); }
RSharedContentData RValueTimeMS::GetDisplayContentAt(double x) const { return Content(TimeMSText(Linear(*this, x))); }
// Typed "250" is stored as 0.25 seconds.
bool RValueTimeMS::ParseText(const RString& text) { return Take(*this, Value(), RReadNumber(text) * 0.001); }

// Signal-generator shape

RString RValueSignalGeneratorShape::GetValueText() const { return SignalGeneratorShapeText(GetValue()); }

RSharedContentData RValueSignalGeneratorShape::GetDisplayContentAt(double x) const
{
  // 15 is the index of the last of the 16 shapes, so the middle of the travel shows position 7.5,
  // an even mix of shapes 7 and 8.
  return Content(SignalGeneratorShapeText(x * 15.0));
}

bool RValueSignalGeneratorShape::ParseText(const RString& text)
{
  double shape = 0.0;
  if (TypedShape(text, shape))
    return Take(*this, Value(), shape);
  // Without this test the base class could take the leading percentage of a failed mix as a shape
  // position.
  if (text.Find(u',') >= 0)
    return false;  // a mix whose names are not two neighbours
  return RValueNumber::ParseText(text);
}

// MIDI note

RString RValueMIDINote::GetValueText() const { return MIDINoteText(GetValue()); }

bool RValueMIDINote::ParseText(const RString& text)
{
  int note = 0;
  // Names are tried first; a plain number such as "60" falls through to the base class.
  if (TypedNote(text, note))
    return Take(*this, Value(), note);
  return RValueNumber::ParseText(text);
}

RSharedContentData RValueMIDINote::GetStepContent(int32_t index) const
{
  // MIDI notes run from 0 to 127, and an index outside them gives empty content.
  if (index < 0 || index > 127)
    return Content(RString());
  return Content(MIDINoteText(index));
}
