#pragma once

#include <cstdint>

#include "foundation/RString.h"

// The system's texts for units, shown on knobs, meters, graph axes and parameter displays.
// Each builds a fresh text. [any thread]

RString PercentText(double fraction);           // 0.5 -> "50.0%", 0.005 -> "0.50%"
RString VolumeText(double gain);                // decibels, "silence" for no gain
RString MeterLevelText(double level);           // as VolumeText without the unit
RString FrequencyText(double hertz);            // "Hz" up to 10 kHz, then "kHz"
RString FrequencyLogText(double logHertz);      // FrequencyText of 10^logHertz
RString PanText(double pan);                    // "center", "25% left", "99% right"
RString DegreesText(double turns);              // "90° (25.0%)"
RString TimeMSText(double seconds);             // milliseconds
RString SignalGeneratorShapeText(double shape);  // a shape name or a mix of two neighbours
RString MIDINoteText(int32_t note);              // 60 -> "C5"

// The 16 signal-generator shape names in shape order; the generator may refill them at
// start-up. [written before any reader runs]
extern const char* RSignalGeneratorShapeNames[16];
// Shape index of a shape name (ASCII case ignored); empty or unknown text gives 0.
int32_t ParseSignalGeneratorShape(const RString& text);

// The bodies of the parameter text functions over a description's current value: an empty
// text puts the display text into result; a typed text is stored into current (result is
// then emptied). Typed text without a number reads as 0. [GUI thread]
void ParameterPercentTextOf(RString& result, double& current, const RString& text);     // typed percent
void ParameterTimeMSTextOf(RString& result, double& current, const RString& text);      // typed ms
void ParameterRootVolumeTextOf(RString& result, double& current, const RString& text);  // typed dB, root of gain
