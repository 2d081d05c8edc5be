#pragma once

#include <cstdint>

#include "foundation/RString.h"

class RAudioSample;
class RControl;

// The process-wide list of loadable audio file extensions.
extern const char* const LoadableAudioExtensions;

// Asks for an audio file to open in the dialog "AudioFileAnalysis" that the sample windows
// share, owned by the owner; false when cancelled. [GUI thread]
bool AskAudioFile(RControl* owner, const RString& caption, RString& path);

// Loads an untrusted file into the sample with at most limit bytes of decoded samples; the
// sample is replaced only when the whole load succeeds. Throws RException. [GUI thread or a
// worker; nothing shared]
void LoadBoundedAudioFile(RAudioSample& sample, const RString& path, int64_t limit);
