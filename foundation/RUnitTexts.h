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
