// make-demo-multitrack: writes a demo multi-track, one source (drum-like noise bursts and
// decaying tones) picked up by several microphones at different distances, one of them
// wired in reverse polarity. Each track is a mono 24-bit WAV file, in the output folder, which is
// made when missing; a link or other entry that is not a regular file where a track would go
// is not written through.

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/common/ToolArguments.h"
#include "tools/common/ToolFiles.h"

namespace
{
struct Microphone
{
  const char* name;
  double distance;  // metres from the source
  bool reversed;
};

// The close microphone first; the others further away, one reversed.
constexpr Microphone microphones[] = {
    {"mic-1-close", 0.10, false},
    {"mic-2-near", 0.45, false},
    {"mic-3-overhead", 1.20, true},
    {"mic-4-room", 2.90, false},
};

constexpr double speedOfSound = 343.0;

// Small deterministic generator, so every run writes the same files.
struct Noise
{
  uint32_t state;
  double Next()
  {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

std::vector<double> MakeSource(int32_t rate, double seconds)
{
  const auto frames = static_cast<int64_t>(rate * seconds);
  std::vector<double> source(static_cast<size_t>(frames), 0.0);
  Noise noise{12345u};
  const double beat = 0.25;  // seconds between hits
  for (int64_t hit = 0; hit * beat * rate < frames; ++hit)
  {
    const auto start = static_cast<int64_t>(hit * beat * rate);
    const bool accent = hit % 4 == 0;
    const double tone = accent ? 62.0 : 196.0 + 37.0 * static_cast<double>(hit % 3);
    const double decay = accent ? 9.0 : 22.0;
    for (int64_t i = start; i < frames && i < start + rate; ++i)
    {
      const double t = static_cast<double>(i - start) / rate;
      const double envelope = std::exp(-decay * t);
      const double burst = std::exp(-60.0 * t) * noise.Next();
      source[static_cast<size_t>(i)] +=
          envelope * (0.5 * std::sin(2.0 * M_PI * tone * t) + 0.15 * std::sin(2.0 * M_PI * 2.7 * tone * t)) +
          0.4 * burst;
    }
  }
  return source;
}

void Usage(FILE* to)
{
  std::fprintf(to,
               "usage: make-demo-multitrack [--output DIR] [--rate HZ] [--seconds S]\n"
               "  --output DIR   where the tracks go, made when missing (default: .)\n"
               "  --rate HZ      sample rate, 8000 to 384000 (default 48000)\n"
               "  --seconds S    length, above 0 up to 600 (default 4)\n"
               "  --help, -h     this text\n"
               "Writes mic-1-close.wav, mic-2-near.wav, mic-3-overhead.wav and mic-4-room.wav (mono,\n"
               "24 bits) and prints each track's delay and polarity.\n");
}

int Refuse(const std::string& message)
{
  std::fprintf(stderr, "make-demo-multitrack: %s\n", message.c_str());
  Usage(stderr);
  return 2;
}
}  // namespace

int main(int argc, char** argv)
{
  std::string directory = ".";
  int32_t rate = 48000;
  double seconds = 4.0;
  std::string secondsText = "4";
  for (int i = 1; i < argc; ++i)
  {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h")
    {
      Usage(stdout);
      return 0;
    }
    const bool takesValue = argument == "--output" || argument == "-o" || argument == "--rate" || argument == "--seconds";
    if (!takesValue)
      return Refuse(argument.empty() || argument[0] != '-' ? "unexpected argument \"" + argument + "\""
                                                           : "unknown option " + argument);
    if (i + 1 >= argc)
      return Refuse(argument + " needs a value");
    const std::string value = argv[++i];
    if (argument == "--output" || argument == "-o")
    {
      directory = value;
      if (directory.empty())
        return Refuse(argument + " needs a folder");
    }
    else if (argument == "--rate")
    {
      if (!ReadWholeNumber(value, 8000, 384000, rate))
        return Refuse("--rate takes 8000 to 384000 Hz, not \"" + value + "\"");
    }
    else if (!ReadDecimalNumber(value, seconds) || !(seconds > 0.0) || seconds > 600.0)
      return Refuse("--seconds takes a length above 0 up to 600 seconds, not \"" + value + "\"");
    else
      secondsText = value;
  }

  if (static_cast<int64_t>(rate * seconds) < 1)
    return Refuse("--seconds " + secondsText + " is shorter than one sample at " + std::to_string(rate) + " Hz");

  std::error_code made;
  std::filesystem::create_directories(directory, made);
  if (made)
  {
    std::fprintf(stderr, "make-demo-multitrack: cannot make the folder %s: %s\n", directory.c_str(), made.message().c_str());
    return 1;
  }
  // A link, folder or FIFO where a track would go is not written through.
  std::vector<PlannedOutput> outputs;
  for (const Microphone& microphone : microphones)
    outputs.push_back({directory + "/" + microphone.name + ".wav", "the track", false, std::string()});
  std::string error;
  if (!CheckOutputs(outputs, {}, error))
  {
    std::fprintf(stderr, "make-demo-multitrack: %s\n", error.c_str());
    return 1;
  }

  const std::vector<double> source = MakeSource(rate, seconds);
  const double closest = microphones[0].distance;
  uint32_t seed = 777u;
  for (const Microphone& microphone : microphones)
  {
    // Delay by the extra path in whole samples; level falls with distance.
    const auto delay = static_cast<int64_t>(std::lround((microphone.distance - closest) / speedOfSound * rate));
    const double gain = 0.8 * std::pow(closest / microphone.distance, 0.5) * (microphone.reversed ? -1.0 : 1.0);
    Noise noise{seed += 101u};
    std::vector<float> track(source.size());
    for (size_t i = 0; i < track.size(); ++i)
    {
      const int64_t from = static_cast<int64_t>(i) - delay;
      const double value = from >= 0 ? source[static_cast<size_t>(from)] : 0.0;
      track[i] = static_cast<float>(gain * value + 0.002 * noise.Next());
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    const std::string path = directory + "/" + microphone.name + ".wav";
    // Written beside and put in place whole: a failed write leaves an older track as it was.
    WholeFileWriter whole(path);
    SNDFILE* file = whole.Open(error) ? sf_open_fd(whole.Descriptor(), SFM_WRITE, &info, SF_FALSE) : nullptr;
    if (file == nullptr)
    {
      std::fprintf(stderr, "make-demo-multitrack: %s\n",
                   error.empty() ? ("cannot write " + path + ": " + sf_strerror(nullptr)).c_str() : error.c_str());
      return 1;
    }
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const bool written = sf_writef_float(file, track.data(), static_cast<sf_count_t>(track.size())) ==
                         static_cast<sf_count_t>(track.size());
    if (!written)
      error = "cannot write " + path + ": " + sf_strerror(file);
    if (sf_close(file) != 0 || !written || !whole.Commit(error))
    {
      std::fprintf(stderr, "make-demo-multitrack: %s\n", error.empty() ? ("cannot write " + path).c_str() : error.c_str());
      return 1;
    }
    std::printf("%s: delay %lld samples%s\n", path.c_str(), static_cast<long long>(delay),
                microphone.reversed ? ", reversed polarity" : "");
  }
  return 0;
}
