#pragma once

// What the VST 2 and VST 3 back-ends of kelvane-host share: the options, text helpers and the
// loop that runs one file through an instance.

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "tools/common/ToolArguments.h"
#include "tools/common/ToolAudio.h"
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

// Reads a state file to load, a regular file (never a folder or FIFO) that holds something;
// false with the reason in error.
inline bool ReadStateFile(const std::string& path, std::vector<char>& bytes, std::string& error)
{
  if (!CheckInputFile(path, error, "a state file"))
  {
    error = "cannot read the state " + error.substr(std::string("cannot read ").size());
    return false;
  }
  // A plug-in's state is small: a file far larger is not one, and is not read into memory.
  constexpr std::uintmax_t LargestState = 64u << 20;
  std::error_code code;
  const std::uintmax_t size = std::filesystem::file_size(path, code);
  if (!code && size > LargestState)
  {
    error = "the state " + path + " is too large for a saved state (" + std::to_string(size) + " bytes; at most " +
            std::to_string(LargestState) + ")";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad() || bytes.size() > LargestState)
  {
    error = "cannot read the state " + path;
    return false;
  }
  if (bytes.empty())
  {
    error = "the state " + path + " is empty: it holds no saved state";
    return false;
  }
  return true;
}

// Whether the plug-in took a loaded state: its state afterwards is another than before, or
// the one loaded. A plug-in that kept its state as it was over other bytes refused them.
inline bool StateTaken(const std::vector<char>& before, const std::vector<char>& loaded, const std::vector<char>& after)
{
  return after != before || after == loaded;
}

// Writes a state whole in place of any older file of that name; false with the reason in error.
inline bool SaveStateFile(const std::string& path, const std::vector<char>& bytes, std::string& error)
{
  WholeFileWriter file(path);
  if (!file.Open(error))
    return false;
  FILE* stream = file.Stream();
  if (stream == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size())
  {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return file.Commit(error);
}

// The sample rate of an input file, an audio file that holds audio; on failure leaves the
// message in error. A file cut short is said on stderr and read as far as it goes.
inline bool ReadSampleRate(const std::string& path, double& rate, std::string& error)
{
  SF_INFO info{};
  std::string warning;
  SNDFILE* file = OpenAudioInput(path, info, error, warning);
  if (file == nullptr)
    return false;
  if (!warning.empty())
    std::fprintf(stderr, "kelvane-host: warning: %s\n", warning.c_str());
  rate = info.samplerate;
  sf_close(file);
  return true;
}

// A parameter title answers to a --set name whatever the case and the name's outer blanks.
inline bool SameParameterName(const std::string& title, const std::string& name)
{
  return Lower(title) == Lower(Trim(name));
}

// A --set value: a decimal number from 0 to 1 and nothing else (not "nan" or "inf").
inline bool ParseUnitValue(const std::string& value, double& number)
{
  return ReadDecimalNumber(value, number) && number >= 0.0 && number <= 1.0;
}

// The path dlopen is given for a plug-in's library file: the file named, a regular one (a
// name without a folder is the file in the current folder, not one looked up on the library
// path); false with "cannot load FILE: why" in error.
inline bool LibraryPath(const std::string& file, std::string& path, std::string& error)
{
  if (!CheckInputFile(file, error, "a plug-in library"))
  {
    error = "cannot load " + error.substr(std::string("cannot read ").size());
    return false;
  }
  path = file.find('/') == std::string::npos ? "./" + file : file;
  return true;
}

// Writes a picture whole in place of an older file of that name: save(path) writes it to the
// path it is given and answers whether it did. False when it did not, with the reason in
// error; an older picture then stays as it was.
template <class Save>
bool SavePictureWhole(const std::string& path, Save save, std::string& error)
{
  WholeFileWriter file(path);
  if (!file.Open(error))
    return false;
  if (!save(file.TemporaryPath()))
  {
    error = "no picture of the editor's window saved to " + path;
    return false;
  }
  return file.Commit(error);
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
  if (!options.loadState.empty() && !ReadStateFile(options.loadState, state, error))
    return false;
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
  // Written beside and put in place whole: a failed write leaves an older copy as it was.
  WholeFileWriter whole(output);
  SNDFILE* out = whole.Open(error) ? sf_open_fd(whole.Descriptor(), SFM_WRITE, &outInfo, SF_FALSE) : nullptr;
  if (out == nullptr)
  {
    if (error.empty())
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
  bool written = true;
  while (written)
  {
    const sf_count_t frames = sf_readf_float(in, interleaved.data(), block);
    if (frames <= 0)
      break;
    process(interleaved.data(), info.channels, static_cast<int32_t>(frames), stereo.data());
    written = sf_writef_float(out, stereo.data(), frames) == frames;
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
  if (!written)
    error = "cannot write " + output + ": " + sf_strerror(out);
  written = sf_close(out) == 0 && written;
  sf_close(in);
  if (written)
    whole.Commit(error);
  else if (error.empty())
    error = "cannot write " + output;
}
