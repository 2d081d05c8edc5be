#include "foundation/RUnitTexts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/REnumNameTable.h"
#include "foundation/RFormatter.h"

const char* RSignalGeneratorShapeNames[16] = {
  "Exponencial", "Triangle",   "Sine power 8",     "Sine power 4", "Sine square",      "Sine",
  "Harmonics",   "More harmonics", "Disharmonics", "Sine square root", "Sine 4-root", "Rectangle",
  "Saw",         "Full saw",   "Noise",            "Mess"};

namespace
{
double RoundHalfUp(double v)
{
  const double f = std::floor(v);
  return v - f >= 0.5 ? f + 1.0 : f;
}

RString Format(const char* format, double value)
{
  return RFormatter(RString(format)).ArgReal(value).GetResult();
}

// A whole number as text, without a decimal point.
RString Whole(const char* format, double value)
{
  return RFormatter(RString(format)).ArgRealPrecision(value, 0).GetResult();
}

RString DecibelText(double gain, const char* twoDecimals, const char* oneDecimal)
{
  if (std::fabs(gain) < 1e-50)
    return RString("silence");
  const double d = 20.0 * std::log10(gain);
  return Format(std::fabs(d) < 10.0 ? twoDecimals : oneDecimal, d);
}

RString ShapeName(int32_t index)
{
  return RString(RSignalGeneratorShapeNames[index]);
}
}  // namespace

RString PercentText(double fraction)
{
  const double percent = fraction * 100.0;
  return Format(std::fabs(fraction) < 0.01 ? "{0.2}%" : "{0.1}%", percent);
}

RString VolumeText(double gain)
{
  return DecibelText(gain, "{0;.2} dB", "{0;.1} dB");
}

RString MeterLevelText(double level)
{
  // A level is a magnitude: anything not above the silence threshold, NaN included, is silence.
  if (!(level >= 1e-50))
    return RString("silence");
  return DecibelText(std::min(level, std::numeric_limits<double>::max()), "{0;.2}", "{0;.1}");
}

RString FrequencyText(double hertz)
{
  const double a = std::fabs(hertz);
  if (a < 0.00001)
    return RString("0 Hz");
  if (a < 1.0)
    return Format("{0;.4} Hz", hertz);
  if (a < 10.0)
    return Format("{0;.2} Hz", hertz);
  if (a < 100.0)
    return Format("{0;.1} Hz", hertz);
  if (a < 10000.0)
    return Whole("{0} Hz", RoundHalfUp(hertz));
  return Format("{0;.1} kHz", hertz * 0.001);
}

RString FrequencyLogText(double logHertz)
{
  return FrequencyText(std::pow(10.0, logHertz));
}

RString PanText(double pan)
{
  if (std::fabs(pan) < 1e-50)
    return RString("center");
  if (pan < 0.0)
    return Whole("{0}% left", std::trunc(-pan * 100.0));
  return Whole("{0}% right", std::trunc(pan * 100.0));
}

RString DegreesText(double turns)
{
  const char16_t degreeSign[] = {char16_t(176), 0};
  if (std::fabs(turns) < 1e-50)
    return RFormatter(RString("0{0} (0%)")).ArgString(RString(degreeSign)).GetResult();
  return RFormatter(RString("{0}{1} ({2.1}%)"))
    .ArgRealPrecision(RoundHalfUp(turns * 360.0), 0)
    .ArgString(RString(degreeSign))
    .ArgReal(turns * 100.0)
    .GetResult();
}

RString TimeMSText(double seconds)
{
  const double a = std::fabs(seconds);
  if (a < 1e-50)
    return RString("0 ms");
  const double m = seconds * 1000.0;
  if (a < 0.0001)
    return Format("{0;.3} ms", m);
  if (a < 0.001)
    return Format("{0;.2} ms", m);
  if (a < 0.01)
    return Format("{0;.1} ms", m);
  return Whole("{0} ms", RoundHalfUp(m));
}

RString SignalGeneratorShapeText(double shape)
{
  int32_t i;
  double f;
  if (shape > 15.0 || shape >= 15.0)
  {
    i = 14;
    f = 1.0;
  }
  else
  {
    if (!(shape >= 0.0))  // below zero, or not a number
      shape = 0.0;
    i = static_cast<int32_t>(shape);
    f = shape - i;
  }
  const double b = RoundHalfUp(f * 100.0);
  if (b == 0.0)
    return ShapeName(i);
  if (b == 100.0)
    return ShapeName(i + 1);
  return RFormatter(RString("{0}% {1}, {2}% {3}"))
    .ArgRealPrecision(100.0 - b, 0)
    .ArgString(ShapeName(i))
    .ArgRealPrecision(b, 0)
    .ArgString(ShapeName(i + 1))
    .GetResult();
}

RString MIDINoteText(int32_t note)
{
  static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  RString text(names[((note % 12) + 12) % 12]);
  text.Append(RString::FromInteger(note / 12));
  return text;
}

namespace
{
// A typed number; text that is no number (NaN included) reads as 0.
double TypedNumber(const RString& text)
{
  const double v = RString::ToReal(text);
  return std::isnan(v) ? 0.0 : v;
}
}  // namespace

void ParameterPercentTextOf(RString& result, double& current, const RString& text)
{
  if (text.IsEmpty())
  {
    result = PercentText(current);
    return;
  }
  current = TypedNumber(text) * 0.01;
  result = RString();
}

void ParameterTimeMSTextOf(RString& result, double& current, const RString& text)
{
  if (text.IsEmpty())
  {
    result = TimeMSText(current);
    return;
  }
  current = TypedNumber(text) * 0.001;
  result = RString();
}

void ParameterRootVolumeTextOf(RString& result, double& current, const RString& text)
{
  if (text.IsEmpty())
  {
    result = VolumeText(current * current);
    return;
  }
  current = std::sqrt(std::pow(10.0, TypedNumber(text) * 0.05));
  result = RString();
}

int32_t ParseSignalGeneratorShape(const RString& text)
{
  static REnumNameTableOf<16> table(RSignalGeneratorShapeNames);
  return table.Parse(text, 0);
}
