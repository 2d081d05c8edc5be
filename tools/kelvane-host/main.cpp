// kelvane-host: a command-line VST 2 host. Loads a plug-in through its entry point, runs
// one instance per input file on its own thread (like a host's track threads) with the
// transport playing, and writes the processed files.

#include <dlfcn.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/vst2/Vst2Interface.h"
#include "tools/common/ToolArguments.h"
#include "tools/kelvane-host/HostWindow.h"
#include "tools/kelvane-host/Vst3Host.h"

namespace
{
// One plug-in instance and the transport it sees.
struct Instance
{
  // Points back here through effect->user, so an Instance must keep its address for as long as the
  // effect lives.
  AEffect* effect = nullptr;
  std::string input;
  std::string output;
  std::string label;
  double sampleRate = 44100.0;
  int32_t blockSize = 512;
  double tempo = 120.0;
  double samplePosition = 0.0;  // [instance thread]
  // True only between the start and stop steps in Run; the transport flags and the process level
  // given to the plug-in follow it.
  bool started = false;
  // Storage behind the pointer FillTime hands to the plug-in: the next request overwrites it, and
  // it lives as long as the instance.
  VstTimeInfo time{};
  // Set by a failing step; text left here after processing makes main print it and exit with 1.
  std::string error;
  std::string report;
  HostWindow* editorWindow = nullptr;  // while the editor shows in a window on the display
};

VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f)
{
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// Cuts the text to capacity - 1 characters and always terminates it. The "%s" keeps a percent sign
// in the text from being read as a format.
void CopyText(char* target, const char* text, size_t capacity)
{
  std::snprintf(target, capacity, "%s", text);
}

// [instance thread, or the main thread during set-up]
VstTimeInfo* FillTime(Instance& instance)
{
  VstTimeInfo& t = instance.time;
  // Cleared first, so no flag or field of an earlier answer survives into this one.
  t = VstTimeInfo{};
  t.samplePos = instance.samplePosition;
  t.sampleRate = instance.sampleRate;
  t.tempo = instance.tempo;
  // Seconds times beats per second gives quarter notes: 88200 samples at 44100 Hz and 120 BPM are
  // 2 s, so 4.0.
  t.ppqPos = instance.samplePosition / instance.sampleRate * instance.tempo / 60.0;
  t.timeSigNumerator = 4;
  t.timeSigDenominator = 4;
  // Rounds down to the last multiple of four quarter notes, which holds only for the fixed 4/4
  // above: a position of 5.5 gives floor(1.375) * 4 = 4.0.
  t.barStartPos = std::floor(t.ppqPos / 4.0) * 4.0;
  // Derived from the sample position, not from a clock, so it moves with the audio processed
  // however fast the run goes.
  t.nanoSeconds = instance.samplePosition / instance.sampleRate * 1e9;
  t.flags = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid | kVstNanosValid;
  // Set-up and the editor rounds come before processing starts, so the plug-in sees a stopped
  // transport there.
  if (instance.started)
    t.flags |= kVstTransportPlaying;
  // Holds for every request until the first block is finished, because the position moves on only
  // after a block.
  if (instance.samplePosition == 0.0)
    t.flags |= kVstTransportChanged;
  return &t;
}

// The host side of every call a plug-in makes. [any thread]
VstIntPtr HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float)
{
  // A plug-in may call while its entry point still runs, before main has stored the instance in
  // user. Without an instance, the cases that need one answer 0, or the user process level.
  Instance* instance = effect != nullptr ? static_cast<Instance*>(effect->user) : nullptr;
  switch (opcode)
  {
  case audioMasterVersion:
    return kVstVersion;
  case audioMasterGetTime:
    // The pointer is returned as an integer and leads into the instance itself, so instances on
    // different threads do not overwrite each other's time.
    return instance != nullptr ? reinterpret_cast<VstIntPtr>(FillTime(*instance)) : 0;
  case audioMasterGetSampleRate:
    // The answer is an integer, so a fractional rate loses its fraction here; effSetSampleRate and
    // the time info carry it as a floating-point number.
    return instance != nullptr ? static_cast<VstIntPtr>(instance->sampleRate) : 0;
  case audioMasterGetBlockSize:
    return instance != nullptr ? instance->blockSize : 0;
  case audioMasterGetCurrentProcessLevel:
    return instance != nullptr && instance->started ? kVstProcessLevelRealtime : kVstProcessLevelUser;
  case audioMasterGetAutomationState:
    return kVstAutomationOff;
  case audioMasterSizeWindow:
    // Answering 0 tells the plug-in that nothing was resized: there is a window only while
    // RunEditor has one open on a display.
    if (instance == nullptr || instance->editorWindow == nullptr)
      return 0;
    // For this opcode index carries the width and value the height.
    instance->editorWindow->Resize(index, static_cast<int32_t>(value));
    return 1;
  case audioMasterIOChanged:
  case audioMasterWantMidi:
  case audioMasterProcessEvents:
    // Only an acknowledgement: events a plug-in sends are not passed on or stored.
    return 1;
  case audioMasterGetVendorString:
    if (ptr != nullptr)
      CopyText(static_cast<char*>(ptr), "Kelvane", kVstMaxVendorStrLen);
    return 1;
  case audioMasterGetProductString:
    if (ptr != nullptr)
      CopyText(static_cast<char*>(ptr), "kelvane-host", kVstMaxProductStrLen);
    return 1;
  case audioMasterGetVendorVersion:
    return 1;
  case audioMasterGetLanguage:
    return 1;
  case audioMasterCanDo:
  {
    if (ptr == nullptr)
      return 0;
    // Compared exactly, case included; a capability that is not listed is answered with 0.
    static const char* const yes[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo", "receiveVstEvents",
                                      "receiveVstMidiEvent"};
    for (const char* text : yes)
      if (std::strcmp(static_cast<const char*>(ptr), text) == 0)
        return 1;
    return 0;
  }
  default:
    return 0;
  }
}

// A parameter text through a generous buffer, whatever the plug-in writes.
std::string ParameterText(AEffect* effect, VstInt32 opcode, VstInt32 index)
{
  // Zeroed, so a plug-in that writes nothing yields an empty text instead of stray bytes.
  char buffer[256] = {};
  Dispatch(effect, opcode, index, 0, buffer);
  // Ends the text even when the plug-in filled all 256 bytes without a terminator.
  buffer[sizeof(buffer) - 1] = 0;
  return Trim(buffer);
}

// Applies the --set values in command-line order, so a name given twice ends at its last value. An
// unknown name stops the walk with error set; the values before it have already been applied.
bool SetParameters(Instance& instance, const HostOptions& options)
{
  AEffect* effect = instance.effect;
  for (const auto& [name, value] : options.parameters)
  {
    VstInt32 found = -1;
    // The search ends at the first match, so of several parameters with the same name the lowest
    // index is set.
    for (VstInt32 i = 0; i < effect->numParams && found < 0; ++i)
      if (SameParameterName(ParameterText(effect, effGetParamName, i), name))
        found = i;
    if (found < 0)
    {
      instance.error = "no parameter named \"" + name + "\"";
      return false;
    }
    // The value was already held to 0 to 1 when the command line was read.
    effect->setParameter(effect, found, static_cast<float>(value));
  }
  return true;
}

// The plug-in's state chunk; empty when it keeps none.
std::vector<char> ChunkOf(AEffect* effect)
{
  void* data = nullptr;
  // The opcode is sent only when the plug-in declares chunks. Index 0 asks for the whole bank, the
  // same kind that main hands back with effSetChunk.
  const VstIntPtr size = (effect->flags & effFlagsProgramChunks) != 0 ? Dispatch(effect, effGetChunk, 0, 0, &data) : 0;
  if (size <= 0 || data == nullptr)
    return {};
  // The bytes belong to the plug-in, which may reuse them at its next call, so they are copied
  // right away. main relies on this when it compares a chunk from before with one from after.
  return std::vector<char>(static_cast<const char*>(data), static_cast<const char*>(data) + size);
}

// Builds one line per parameter under a heading with the label and the effect's name, such as "  0
// Gain = -6.0 dB (0.501000)": index, name, the plug-in's own display and unit, then the raw value.
std::string ParameterReport(Instance& instance)
{
  AEffect* effect = instance.effect;
  std::string text = instance.label + ": " + ParameterText(effect, effGetEffectName, 0) + "\n";
  for (VstInt32 i = 0; i < effect->numParams; ++i)
  {
    const std::string unit = ParameterText(effect, effGetParamLabel, i);
    char value[32];
    std::snprintf(value, sizeof(value), "%.6f", static_cast<double>(effect->getParameter(effect, i)));
    // The unit brings its own leading space, so a parameter without one leaves no gap before the
    // bracket.
    text += "  " + std::to_string(i) + " " + ParameterText(effect, effGetParamName, i) + " = " +
            ParameterText(effect, effGetParamDisplay, i) + (unit.empty() ? "" : " " + unit) + " (" + value + ")\n";
  }
  return text;
}

// Reads, processes and writes one file. [instance thread]
void Run(Instance& instance, const HostOptions& options)
{
  AEffect* effect = instance.effect;
  const int32_t block = instance.blockSize;
  // At least two, because the code below touches input 0 and output 0 whatever the plug-in has: an
  // effect with 0 inputs and 1 output gets 2 channels of each, one with 2 and 6 gets 6.
  const int32_t channels = std::max({effect->numInputs, effect->numOutputs, 2});
  // Sized once for a full block and never resized: the pointer lists below point into these
  // vectors, and a call must not bring more frames than the block.
  std::vector<std::vector<float>> inputBuffers(channels, std::vector<float>(block));
  std::vector<std::vector<float>> outputBuffers(channels, std::vector<float>(block));
  std::vector<float*> inputs(channels), outputs(channels);
  for (int32_t c = 0; c < channels; ++c)
  {
    inputs[c] = inputBuffers[c].data();
    outputs[c] = outputBuffers[c].data();
  }
  auto start = [&] {
    // Set before the call, so a plug-in that asks for the time or process level inside
    // effStartProcess already sees a running transport.
    instance.started = true;
    Dispatch(effect, effStartProcess);
  };
  // Turns interleaved file frames into channel buffers, runs the plug-in on them and interleaves
  // its result; stereo must have room for 2 * frames samples.
  auto process = [&](const float* interleaved, int32_t fileChannels, int32_t frames, float* stereo) {
    // Clears whole buffers, so inputs beyond the second stay silent and a short last block leaves
    // no samples of the previous one behind its frames.
    for (int32_t c = 0; c < channels; ++c)
      std::fill(inputBuffers[c].begin(), inputBuffers[c].end(), 0.0f);
    for (int32_t i = 0; i < frames; ++i)
    {
      const float left = interleaved[i * fileChannels];
      // A mono file feeds both sides; of a file with more than two channels only the first two are
      // used.
      const float right = fileChannels > 1 ? interleaved[i * fileChannels + 1] : left;
      inputs[0][i] = left;
      // A plug-in with one input gets the left channel alone, not a mix of both.
      if (effect->numInputs > 1)
        inputs[1][i] = right;
    }
    if ((effect->flags & effFlagsCanReplacing) != 0)
      effect->processReplacing(effect, inputs.data(), outputs.data(), frames);
    else
    {
      // The older process call adds to its outputs instead of overwriting them, so without this
      // clearing each block would pile up on the last.
      for (int32_t c = 0; c < channels; ++c)
        std::fill(outputBuffers[c].begin(), outputBuffers[c].end(), 0.0f);
      effect->process(effect, inputs.data(), outputs.data(), frames);
    }
    for (int32_t i = 0; i < frames; ++i)
    {
      stereo[2 * i] = outputs[0][i];
      // A mono output is copied to both sides, so the result is stereo in either case.
      stereo[2 * i + 1] = effect->numOutputs > 1 ? outputs[1][i] : outputs[0][i];
    }
    // Moved on after the call, so during a block the plug-in reads the position of the block's
    // first frame.
    instance.samplePosition += static_cast<double>(frames);
  };
  auto stop = [&] {
    // The reverse of start: the transport still counts as playing while the plug-in handles
    // effStopProcess.
    Dispatch(effect, effStopProcess);
    instance.started = false;
  };
  ProcessFile(instance.input, instance.output, instance.label, block, options, instance.error, start, process, stop);
}

// Opens the editor as a host does on its user-interface thread: asks its rectangle, embeds it
// into a window (one of its own on the display when there is one, else the made-up parent),
// idles it for the rounds and closes it. Answers what it saw, or an error.
bool RunEditor(Instance& instance, int32_t rounds, uintptr_t parent, const std::string& picture, std::string& report)
{
  AEffect* effect = instance.effect;
  if ((effect->flags & effFlagsHasEditor) == 0)
  {
    instance.error = "the plug-in has no editor";
    return false;
  }
  // The plug-in fills in a pointer to a rectangle of its own; nothing here frees it.
  ERect* rect = nullptr;
  if (Dispatch(effect, effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
  {
    instance.error = "the editor reported no rectangle";
    return false;
  }
  // The size at opening: the report below gives this one even if the plug-in has the window
  // resized later.
  const int32_t width = rect->right - rect->left;
  const int32_t height = rect->bottom - rect->top;
  HostWindow window;
  if (window.Open("kelvane-host: " + instance.label, width, height))
  {
    // When the window does not open, parent keeps the value passed in and editorWindow stays null,
    // so resize requests are refused.
    parent = window.Id();
    // Set before effEditOpen, because a plug-in may ask for another size while it opens.
    instance.editorWindow = &window;
  }
  if (Dispatch(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(parent)) == 0)
  {
    // The window is local to this function, so the instance must not keep its address on any way
    // out.
    instance.editorWindow = nullptr;
    instance.error = "the editor did not open";
    return false;
  }
  // With 0 rounds the editor is opened, pictured if asked for, and closed at once.
  for (int32_t round = 0; round < rounds; ++round)
  {
    window.Service();
    Dispatch(effect, effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(EditorRoundMilliseconds));
  }
  // Taken before effEditClose, as is the picture below, while the editor still has something to
  // show.
  const std::string shown = window.IsOpen() ? EditorWindowReport(instance.label, window) : std::string();
  // Without a display the plug-in drew its editor in memory: it writes that picture itself.
  const bool pictured = picture.empty() || SavePictureWhole(
                                               picture,
                                               [&](const std::string& path) {
                                                 // The comparison with 1 belongs to the plug-in's
                                                 // answer alone; the window's own result is used as
                                                 // it is. The cast is needed because the dispatcher
                                                 // takes a plain void pointer.
                                                 return window.IsOpen() ? window.SavePicture(path)
                                                                        : Dispatch(effect, effVendorSpecific,
                                                                                   kOstrevoEditorPicture, 0,
                                                                                   const_cast<char*>(path.c_str())) == 1;
                                               },
                                               instance.error);
  // Runs even when the picture failed: the failure is returned only after the editor is closed and
  // the window's address is dropped.
  Dispatch(effect, effEditClose);
  instance.editorWindow = nullptr;
  if (!pictured)
    return false;
  report = instance.label + ": editor " + std::to_string(width) + " x " + std::to_string(height) + ", " +
           std::to_string(rounds) + " idle rounds, closed\n" + shown;
  return true;
}

void Usage(FILE* to)
{
  std::fprintf(to,
               "usage: kelvane-host --plugin PLUGIN.so|BUNDLE.vst3 [options] INPUT...\n"
               "  --output DIR        where the processed files go, made when missing (default: .);\n"
               "                      each keeps its input's name; never a folder that holds an input\n"
               "  --block N           block size in frames, 1 to 65536 (default 512)\n"
               "  --tempo BPM         transport tempo (default 120)\n"
               "  --set NAME=VALUE    sets a parameter by name to a value from 0 to 1\n"
               "  --load-state FILE   loads a saved state (chunk) into every instance\n"
               "  --save-state FILE   saves each instance's state after processing\n"
               "                      (FILE.1, FILE.2 ... for several instances)\n"
               "  --list              prints the parameters and stops\n"
               "  --editor N          opens each instance's editor for N idle rounds (0 to 100000),\n"
               "                      then closes it\n"
               "  --editor-picture FILE  with --editor: saves the editor's window as PPM, as the\n"
               "                      display shows it, else as the plug-in drew it in memory\n"
               "                      (FILE.1, FILE.2 ... for several instances)\n"
               "  --quiet             no progress or parameter texts\n"
               "  --help, -h          this text\n"
               "  --                  ends the options: every argument after it is an input\n");
}

// Reads the command line; false with what is wrong in error.
bool ParseOptions(int argc, char** argv, HostOptions& options, std::string& error)
{
  for (int i = 1; i < argc; ++i)
  {
    const std::string argument = argv[i];
    if (argument == "--")
    {
      // Moves the outer index too, so nothing after "--" is read as an option, even with a leading
      // dash.
      for (++i; i < argc; ++i)
        options.inputs.push_back(argv[i]);
      break;
    }
    if (argument == "--help" || argument == "-h")
    {
      options.help = true;
      // Returns before the checks at the end, so --help works without a plug-in or inputs; a
      // mistake earlier on the line is still reported first.
      return true;
    }
    const bool takesValue = argument == "--plugin" || argument == "--output" || argument == "-o" ||
                            argument == "--block" || argument == "--tempo" || argument == "--set" ||
                            argument == "--load-state" || argument == "--save-state" || argument == "--editor" ||
                            argument == "--editor-picture";
    // Checked in one place for the options that take a value, so reading the next argument below
    // cannot run past the end.
    if (takesValue && i + 1 >= argc)
    {
      error = argument + " needs a value";
      return false;
    }
    // The next argument is taken as it stands, even when it looks like an option: "--output
    // --list" names a folder "--list".
    const std::string value = takesValue ? argv[++i] : std::string();
    if (argument == "--plugin")
      options.plugin = value;
    else if (argument == "--output" || argument == "-o")
      options.outputDirectory = value;
    else if (argument == "--block")
    {
      if (!ReadWholeNumber(value, 1, 65536, options.blockSize))
      {
        error = "--block takes 1 to 65536 frames, not \"" + value + "\"";
        return false;
      }
    }
    else if (argument == "--tempo")
    {
      // Written as a negated comparison so that a NaN is refused too.
      if (!ReadDecimalNumber(value, options.tempo) || !(options.tempo > 0.0))
      {
        error = "--tempo takes beats per minute above 0, not \"" + value + "\"";
        return false;
      }
    }
    else if (argument == "--set")
    {
      // Splits at the first equals sign: "Gain=0.5" gives the name "Gain" and the value 0.5. A
      // name containing one therefore cannot be set.
      const size_t equals = value.find('=');
      double number = 0.0;
      if (equals == std::string::npos)
      {
        error = "--set takes NAME=VALUE, not \"" + value + "\"";
        return false;
      }
      const std::string name = value.substr(0, equals);
      if (!ParseUnitValue(Trim(value.substr(equals + 1)), number))
      {
        error = "the value of \"" + name + "\" must be a number from 0 to 1";
        return false;
      }
      // Order and repeats are kept; SetParameters depends on the order.
      options.parameters.emplace_back(name, number);
    }
    else if (argument == "--load-state")
      options.loadState = value;
    else if (argument == "--save-state")
      options.saveState = value;
    else if (argument == "--editor")
    {
      if (!ReadWholeNumber(value, 0, 100000, options.editorRounds))
      {
        error = "--editor takes 0 to 100000 idle rounds, not \"" + value + "\"";
        return false;
      }
    }
    else if (argument == "--editor-picture")
    {
      options.editorPicture = value;
      // Refused here because an empty path later means that no picture was asked for.
      if (value.empty())
      {
        error = "--editor-picture needs a file";
        return false;
      }
    }
    else if (argument == "--list")
      options.listOnly = true;
    else if (argument == "--quiet")
      options.quiet = true;
    else if (!argument.empty() && argument[0] == '-')
    {
      // A lone "-" ends up here as well, while an empty argument counts as an input.
      error = "unknown option " + argument;
      return false;
    }
    else
      options.inputs.push_back(argument);
  }
  // These checks wait until the whole line is read, so the options may come in any order.
  if (options.plugin.empty())
  {
    error = "no plug-in named: --plugin PLUGIN.so or BUNDLE.vst3 says which to load";
    return false;
  }
  if (options.outputDirectory.empty())
  {
    error = "--output needs a folder";
    return false;
  }
  // A negative count means that --editor was not given; main uses the same test to skip the
  // editors.
  if (!options.editorPicture.empty() && options.editorRounds < 0)
  {
    error = "--editor-picture needs --editor N: the picture is of the editor while it is open";
    return false;
  }
  if (!options.listOnly && options.inputs.empty())
  {
    error = "no input files: name the audio files to process, or --list";
    return false;
  }
  return true;
}
}  // namespace

// Exit codes: 2 for a wrong command line, 1 when loading, set-up, processing or saving fails, 0
// otherwise; the VST 3 branch returns its own.
int main(int argc, char** argv)
{
  HostOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error))
  {
    std::fprintf(stderr, "kelvane-host: %s\n", error.c_str());
    Usage(stderr);
    return 2;
  }
  if (options.help)
  {
    Usage(stdout);
    return 0;
  }
  if (IsVst3Plugin(options.plugin))
    return RunVst3Host(options);

  std::string libraryPath;
  if (!LibraryPath(options.plugin, libraryPath, error))
  {
    std::fprintf(stderr, "kelvane-host: %s\n", error.c_str());
    return 1;
  }
  // RTLD_NOW makes an unresolved function fail here with a message instead of in the middle of
  // processing; RTLD_LOCAL keeps the plug-in's symbols from serving libraries loaded later.
  void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr)
  {
    std::fprintf(stderr, "kelvane-host: cannot load %s: %s\n", options.plugin.c_str(), dlerror());
    return 1;
  }
  // VST 2 plug-ins export their entry as VSTPluginMain; older ones call it "main", which is tried
  // second.
  auto entry = reinterpret_cast<VstPluginMainProc>(dlsym(library, "VSTPluginMain"));
  if (entry == nullptr)
    entry = reinterpret_cast<VstPluginMainProc>(dlsym(library, "main"));
  if (entry == nullptr)
  {
    std::fprintf(stderr, "kelvane-host: %s has no VST 2 entry point\n", options.plugin.c_str());
    return 1;
  }

  std::vector<char> state;
  std::vector<double> rates;
  if (!PrepareJob(options, state, rates, error))
  {
    std::fprintf(stderr, "kelvane-host: %s\n", error.c_str());
    return 1;
  }

  // Taken back on a failure while nothing has been written into it.
  OutputFolder folder;
  const size_t count = InstanceCount(options);
  // Held by pointer because effect->user stores each address: when the vector grows, the pointers
  // move but the instances stay put.
  std::vector<std::unique_ptr<Instance>> instances;
  int result = 0;
  for (size_t n = 0; n < count; ++n)
  {
    auto instance = std::make_unique<Instance>();
    instance->blockSize = options.blockSize;
    instance->tempo = options.tempo;
    if (!options.listOnly)
    {
      instance->input = options.inputs[n];
      instance->label = BaseName(instance->input);
      instance->output = OutputPath(options, instance->input);
      // rates runs parallel to the inputs; with --list there may be none, so the default rate
      // stays.
      instance->sampleRate = rates[n];
    }
    else
      instance->label = BaseName(options.plugin);

    // One call per instance gives each its own effect. The plug-in may already use HostCallback
    // during this call.
    AEffect* effect = entry(&HostCallback);
    if (effect == nullptr || effect->magic != kEffectMagic)
    {
      std::fprintf(stderr, "kelvane-host: %s created no effect\n", options.plugin.c_str());
      return 1;
    }
    // Must come before effOpen, so that calls the plug-in makes from there on find their instance.
    effect->user = instance.get();
    instance->effect = effect;
    Dispatch(effect, effOpen);
    // Rate and block size are set while the effect is still switched off, before effMainsChanged
    // below; the rate travels in the float argument.
    Dispatch(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(instance->sampleRate));
    Dispatch(effect, effSetBlockSize, 0, options.blockSize);
    if (!state.empty())
    {
      if ((effect->flags & effFlagsProgramChunks) == 0)
      {
        std::fprintf(stderr, "kelvane-host: the plug-in keeps no state chunks\n");
        return 1;
      }
      // Kept for comparison: the answer of effSetChunk is not used, and StateTaken judges by this
      // chunk, the bytes sent and the chunk read back.
      const std::vector<char> before = ChunkOf(effect);
      Dispatch(effect, effSetChunk, 0, static_cast<VstIntPtr>(state.size()), state.data());
      if (!StateTaken(before, state, ChunkOf(effect)))
      {
        std::fprintf(stderr, "kelvane-host: the plug-in did not take the state %s\n", options.loadState.c_str());
        return 1;
      }
    }
    // Comes after the state, so a --set value wins over the one in the loaded chunk.
    if (!SetParameters(*instance, options))
    {
      std::fprintf(stderr, "kelvane-host: %s\n", instance->error.c_str());
      return 1;
    }
    // Switches the effect on as the last step of set-up, with rate, block size, state and
    // parameters in place.
    Dispatch(effect, effMainsChanged, 0, 1);
    instances.push_back(std::move(instance));
  }
  // Only once the inputs, the parameters' names and their values have been taken.
  if (!MakeOutputFolder(options, folder, error))
  {
    std::fprintf(stderr, "kelvane-host: %s\n", error.c_str());
    return 1;
  }

  if (options.editorRounds >= 0)
  {
    // The editors run one after another on the main thread before any processing, so what an
    // editor changes in its effect applies to the audio.
    for (size_t n = 0; n < instances.size(); ++n)
    {
      std::string report;
      const std::string picture =
          options.editorPicture.empty() ? std::string() : StatePath(options.editorPicture, n, instances.size());
      if (!RunEditor(*instances[n], options.editorRounds, EditorParentWindow(n), picture, report))
      {
        std::fprintf(stderr, "kelvane-host: %s: %s\n", instances[n]->label.c_str(), instances[n]->error.c_str());
        return 1;
      }
      std::printf("%s", report.c_str());
    }
  }

  if (!options.listOnly)
  {
    // The loop below uses the same instances from the main thread without locks, so it depends on
    // the threads having finished when this returns.
    RunOnThreads(instances, options, Run);
  }

  // A failure here only sets result, so the remaining instances are still switched off, reported,
  // saved and closed.
  for (size_t n = 0; n < instances.size(); ++n)
  {
    Instance& instance = *instances[n];
    AEffect* effect = instance.effect;
    Dispatch(effect, effMainsChanged, 0, 0);
    if (!instance.error.empty())
    {
      std::fprintf(stderr, "kelvane-host: %s: %s\n", instance.label.c_str(), instance.error.c_str());
      result = 1;
    }
    // --list prints the parameters even together with --quiet.
    if (!options.quiet || options.listOnly)
      std::printf("%s", ParameterReport(instance).c_str());
    if (!options.saveState.empty())
    {
      const std::vector<char> chunk = ChunkOf(effect);
      const std::string path = StatePath(options.saveState, n, instances.size());
      // An empty chunk is not written at all; the message then carries no reason, since error
      // would not belong to it.
      if (chunk.empty() || !SaveStateFile(path, chunk, error))
      {
        std::fprintf(stderr, "kelvane-host: %s: no state saved to %s%s\n", instance.label.c_str(), path.c_str(),
                     chunk.empty() ? "" : (": " + error).c_str());
        result = 1;
      }
    }
    // The plug-in frees its effect on this call, so nothing may use the pointer afterwards.
    Dispatch(effect, effClose);
  }
  std::fflush(stdout);
  // Only after the last effClose, because the dispatchers' code lives in the library. The
  // instances are destroyed later, but that does not touch their effects.
  dlclose(library);
  return result;
}
