#pragma once

// An audio file of one track as the align tool reads it and writes its aligned copy: every
// channel as floats, and the file's format, which the copy keeps.

#include <cstdint>
#include <string>
#include <vector>

struct TrackFile
{
  int32_t channels = 0;
  int32_t rate = 0;
  int64_t frames = 0;
  // The file's libsndfile format (major type and sample encoding).
  int32_t format = 0;
  std::vector<std::vector<float>> audio;  // per channel
};

// Reads every channel of an audio file, a regular one; false with the reason in error ("cannot
// read NAME: why").
bool ReadTrackFile(const std::string& path, TrackFile& track, std::string& error);

// Whether a copy in the track's format, up to growth frames longer than the track, can be
// written; false with the reason in error.
bool CanWriteTrackFormat(const TrackFile& track, const std::string& path, int64_t growth, std::string& error);

// Writes audio (per channel, as many frames each) in the track's format: WAV files with a header
// that readers take without a warning (WAVE_FORMAT_EXTENSIBLE past two channels or 16 integer
// bits, the extension size and a "fact" chunk in every format but plain PCM), 8-, 16-, 24- and
// 32-bit integer and
// 32- and 64-bit float samples as they came, one frame of silence more where the samples would
// take an odd number of bytes; WAV encodings of fewer bits per value (companded,
// ADPCM) as 32-bit float; other file types through libsndfile in their own format. False with
// the reason in error.
bool WriteTrackFile(const std::string& path, const TrackFile& track, const std::vector<std::vector<float>>& audio,
                    std::string& error);
