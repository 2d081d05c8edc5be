#pragma once

// What the VST 2 and VST 3 back-ends of kelvane-host share: the options, text helpers and the
// loop that runs one file through an instance.

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/common/ToolFiles.h"

struct HostOptions
{
  std::string plugin;
  std::string outputDirectory = ".";
  std::string loadState;
  std::string saveState;
  std::vector<std::pair<std::string, double>> parameters;  // name, value from 0 to 1
  std::vector<std::string> inputs;
  int32_t blockSize = 512;
  double tempo = 120.0;
  bool quiet = false;
  bool listOnly = false;
  int32_t editorRounds = -1;  // --editor: idle rounds with each instance's editor open; -1 none
  std::string editorPicture;  // --editor-picture: where the editor window's pixels go (PPM)
  double progressSeconds = 10.0;  // files at least this long show progress
  bool help = false;              // --help or -h: the usage, and nothing else
};

// The X11 window id handed to the editor of instance n as its parent when there is no display:
// the tool makes one up, as the plug-in cannot tell.
inline uintptr_t EditorParentWindow(size_t n)
{
  return 0x3a00001 + 0x100000 * static_cast<uintptr_t>(n);
}

// Pause between two idle rounds, so that the editor's timers come due.
constexpr int32_t EditorRoundMilliseconds = 20;

// Serialises the instance threads' progress lines.
inline std::mutex hostPrintLock;

inline std::string Lower(std::string text)
{
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

inline std::string Trim(const std::string& text)
{
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
    return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

inline std::string BaseName(const std::string& path)
{
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

inline bool ReadFile(const std::string& path, std::vector<char>& bytes)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

// The sample rate of an input file; on failure leaves the message in error.
inline bool ReadSampleRate(const std::string& path, double& rate, std::string& error)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr)
  {
    error = "cannot read " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  rate = info.samplerate;
  sf_close(file);
  return true;
}

// A parameter title answers to a --set name whatever the case and the name's outer blanks.
inline bool SameParameterName(const std::string& title, const std::string& name)
{
  return Lower(title) == Lower(Trim(name));
}

// A --set value: a number from 0 to 1 and nothing else.
inline bool ParseUnitValue(const std::string& value, double& number)
{
  char* end = nullptr;
  number = std::strtod(value.c_str(), &end);
  return !(end == value.c_str() || *end != 0 || number < 0.0 || number > 1.0);
}

// Where instance index of count saves its state or picture: the path itself for one, PATH.1, PATH.2 ... for several.
inline std::string StatePath(const std::string& path, size_t index, size_t count)
{
  return count == 1 ? path : path + "." + std::to_string(index + 1);
}

// Where the processed copy of an input goes.
inline std::string OutputPath(const HostOptions& options, const std::string& input)
{
  return options.outputDirectory + "/" + BaseName(input);
}

// The instances a run makes: one per input, one for --list.
inline size_t InstanceCount(const HostOptions& options)
{
  return options.listOnly ? 1 : options.inputs.size();
}

// Reads the state to load (if any) and the inputs' sample rates, and checks every file the run
// writes before anything is written: no processed copy, state or picture lands on an input or
// on another, and no copy goes through a link in the output folder. On failure leaves the
// message in error.
inline bool PrepareJob(const HostOptions& options, std::vector<char>& state, std::vector<double>& rates,
                       std::string& error)
{
  if (!options.loadState.empty() && !ReadFile(options.loadState, state))
  {
    error = "cannot read state " + options.loadState;
    return false;
  }
  std::vector<PlannedOutput> outputs;
  if (!options.listOnly)
    for (const std::string& input : options.inputs)
    {
      double rate = 0.0;
      if (!CheckInputFile(input, error) || !ReadSampleRate(input, rate, error))
        return false;
      rates.push_back(rate);
      outputs.push_back({OutputPath(options, input), "the processed copy", false,
                         "choose an --output folder that holds none of the inputs"});
    }
  const size_t count = InstanceCount(options);
  for (size_t n = 0; n < count; ++n)
  {
    if (!options.saveState.empty())
      outputs.push_back({StatePath(options.saveState, n, count), "the state", true, std::string()});
    if (!options.editorPicture.empty())
      outputs.push_back({StatePath(options.editorPicture, n, count), "the editor picture", true, std::string()});
  }
  return CheckOutputs(outputs, options.inputs, error, options.listOnly ? std::string() : options.outputDirectory);
}

// Makes the output folder, unless the run only lists; on failure leaves the message in error.
inline bool MakeOutputFolder(const HostOptions& options, OutputFolder& folder, std::string& error)
{
  return options.listOnly || folder.Make(options.outputDirectory, error);
}

// Runs run(instance, options) for every instance, each on its own thread, and waits for all.
template <class Instance, class Run>
void RunOnThreads(std::vector<std::unique_ptr<Instance>>& instances, const HostOptions& options, Run run)
{
  std::vector<std::thread> threads;
  for (auto& instance : instances)
    threads.emplace_back([&options, &instance, &run] { run(*instance, options); });
  for (std::thread& thread : threads)
    thread.join();
}

// Reads input block by block, hands each block (interleaved, info.channels wide) to
// process(interleaved, channels, frames, stereo), which fills the interleaved stereo block
// written to output. start and stop run once both files are open and after the last block.
// On failure leaves a message in error. [instance thread]
template <class Start, class Process, class Stop>
void ProcessFile(const std::string& input, const std::string& output, const std::string& label, int32_t block,
                 const HostOptions& options, std::string& error, Start start, Process process, Stop stop)
{
  SF_INFO info{};
  SNDFILE* in = sf_open(input.c_str(), SFM_READ, &info);
  if (in == nullptr)
  {
    error = std::string("cannot read: ") + sf_strerror(nullptr);
    return;
  }
  SF_INFO outInfo = info;
  outInfo.channels = 2;
  SNDFILE* out = sf_open(output.c_str(), SFM_WRITE, &outInfo);
  if (out == nullptr)
  {
    error = std::string("cannot write ") + output + ": " + sf_strerror(nullptr);
    sf_close(in);
    return;
  }
  sf_command(out, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  std::vector<float> interleaved(static_cast<size_t>(block) * std::max(info.channels, 2));
  std::vector<float> stereo(static_cast<size_t>(block) * 2);
  const bool progress =
      !options.quiet && info.frames >= static_cast<sf_count_t>(options.progressSeconds * info.samplerate);
  int32_t shownTenth = 0;
  start();
  sf_count_t done = 0;
  for (;;)
  {
    const sf_count_t frames = sf_readf_float(in, interleaved.data(), block);
    if (frames <= 0)
      break;
    process(interleaved.data(), info.channels, static_cast<int32_t>(frames), stereo.data());
    sf_writef_float(out, stereo.data(), frames);
    done += frames;
    if (progress && info.frames > 0)
    {
      const auto tenth = static_cast<int32_t>(done * 10 / info.frames);
      if (tenth > shownTenth)
      {
        shownTenth = tenth;
        std::lock_guard<std::mutex> guard(hostPrintLock);
        std::fprintf(stderr, "%s: %d%%\n", label.c_str(), tenth * 10);
      }
    }
  }
  stop();
  sf_close(out);
  sf_close(in);
}
