#pragma once

// An audio file of one track as the align tool reads it and writes its aligned copy: every
// channel as floats for the plug-in to play, and the file's format, which the copy keeps.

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

// Reads every channel of an audio file, a regular one that holds audio; false with the reason
// in error ("cannot read NAME: why", "NAME holds no audio"). A file shorter than its header says
// is read as far as it goes, and warning then says so; it is empty otherwise.
bool ReadTrackFile(const std::string& path, TrackFile& track, std::string& error, std::string& warning);

// Whether the aligned copy of the track's file, up to growth frames longer, can be written in
// its format; false with the reason in error.
bool CanWriteAlignedCopy(const std::string& input, const TrackFile& track, int64_t growth, std::string& error);

// Writes the aligned copy of the input: its own samples after delay frames of silence, each
// negated where inverted (the most negative integer, which has no opposite, becomes the most
// positive; a zero of either sign is digital silence). A WAV file of integer, float or companded samples is copied
// as it is stored, bit for bit, with its header and every other chunk ("bext", "LIST" ...) as
// they were: only the lengths, the "fact" sample count and the "PEAK" positions follow the
// delay, and where the samples would take an odd number of bytes a frame of silence more is
// added. Other files go through libsndfile in their own format with their text tags, integer
// and float samples read and written as they are; lossy encodings (Ogg, MP3, ADPCM) are
// encoded again. The copy replaces an older file of its name only once it is whole. False
// with the reason in error.
bool WriteAlignedCopy(const std::string& input, const std::string& output, const TrackFile& track, int64_t delay,
                      bool inverted, std::string& error);
