#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/TempFolder.h"

class RAudioSample;
class RStream;
class RString;

// Byte builders for audio files written by the tests themselves.
using Bytes = std::vector<uint8_t>;

// One of RAudioSample's stream loaders.
using StreamLoader = void (RAudioSample::*)(RStream&);
// Runs the loader over a memory stream holding the bytes.
void LoadBytes(RAudioSample& sample, const Bytes& bytes, StreamLoader loader);

void AppendLE16(Bytes& bytes, uint32_t value);
void AppendLE32(Bytes& bytes, uint32_t value);
void AppendBE16(Bytes& bytes, uint32_t value);
void AppendBE32(Bytes& bytes, uint32_t value);
void AppendText(Bytes& bytes, const char* text);
void PutLE32(Bytes& bytes, size_t at, uint32_t value);
// The 80-bit big-endian extended form of a positive integer value.
void AppendExtended(Bytes& bytes, double value);

// Interleaved integer samples as little-endian PCM of 8 (offset 127), 16, 24 or 32 bits.
Bytes PcmBytes(const std::vector<int32_t>& samples, int32_t bits);
// A RIFF/WAVE file; extra chunks are placed between "fmt " and "data".
Bytes WavFile(int32_t formatTag, int32_t channels, int32_t rate, int32_t bits, const Bytes& data,
              const Bytes& extraChunks = Bytes());
// An AIFF file of big-endian PCM; ssndOffset bytes of padding precede the samples.
Bytes AiffFile(int32_t channels, double rate, int32_t bits, const Bytes& bigEndianData,
               uint32_t ssndOffset = 0, const char* formType = "AIFF");
// A "RAF1" file: samples channel after channel.
Bytes RafFile(int32_t rate, int32_t channels, int32_t frames, float scale,
              const std::vector<int32_t>& samples);
// A FLAC file encoded in memory from interleaved samples.
Bytes FlacFile(const std::vector<int32_t>& samples, int32_t channels, int32_t bits, int32_t rate);

// MPEG audio as the "data" chunk of a RIFF file, after a short "fmt " chunk.
Bytes RiffWrapped(const Bytes& mpeg);
// MPEG audio cut into packets of stream 0xC0 of an MPEG-1 (or MPEG-2) program stream, with
// pack headers and packets of another stream between them.
Bytes ProgramStream(const Bytes& mpeg, bool mpeg2 = false);

// Deterministic test signal: a sine sweep with some noise, full scale of the bits.
std::vector<int32_t> TestSignal(int32_t frames, int32_t channels, int32_t bits, uint32_t seed = 1);

// True when the program can be found on the PATH.
bool HasTool(const char* program);
// Runs a shell command quietly; true on exit code 0.
bool RunQuiet(const std::string& command);

// The text's code units below 128 as a std::string (others as '?').
std::string Ascii(const RString& text);
// The message of the RException the action throws; "(no exception)" when it returns.
std::string MessageOf(const std::function<void()>& action);
