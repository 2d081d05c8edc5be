// kelvane-align: aligns audio files the way a user does it in a host. One plug-in instance per
// file is created in this process through the VST 2 entry; each editor is opened in the window
// server, the group is set there and "Analyse" pressed by mouse input at the button; the files
// are played block by block on one thread per instance (looped while the capture needs more)
// until the analysis has finished, then rendered again from the start with the delays and
// polarities found. The aligned files are written and every instance's log is printed.

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/button/RButton.h"
#include "controls/value/RValueButton.h"
#include "editor/kelvane/RKelvaneAlignmentPanel.h"
#include "editor/parameters/RPluginParameters.h"
#include "foundation/REventProcessor.h"
#include "foundation/RException.h"
#include "graphics/bitmap/RImageFiles.h"
#include "platform/vst2/Vst2Interface.h"
#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32TestDriver.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/host/RPluginHost.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "windowing/win32/RWindowPicture.h"
#include "windowing/win32/RWindowSystemMSWindows.h"
#include "windowing/win32/RWindows.h"

extern "C" AEffect* VSTPluginMain(audioMasterCallback host);

namespace
{
struct Options
{
  std::string outputDirectory = ".";
  int32_t group = 0;      // "A"
  int32_t mainTrack = 0;  // index of the file whose editor presses "Main track" and "Analyse"
  int32_t blockSize = 512;
  double maxSeconds = 60.0;  // played audio before giving up on the analysis
  bool quiet = false;
  std::string screenshot;  // PNG of the main track's editor after the analysis
  std::vector<std::string> inputs;
};

// One file and the plug-in instance that plays it.
struct Instance
{
  std::string input;
  std::string name;
  int32_t channels = 1;
  int32_t rate = 48000;
  std::vector<std::vector<float>> audio;  // per channel
  int64_t frames = 0;
  AEffect* effect = nullptr;
  RKelvaneAudioEffectPlugin* product = nullptr;
  // The host's transport. [this instance's audio thread, or the main thread between passes]
  double samplePosition = 0.0;
  bool playing = false;
  VstTimeInfo time{};
};

VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f)
{
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// [the instance's audio thread, or the main thread]
VstIntPtr HostCallback(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
  auto* instance = effect != nullptr ? static_cast<Instance*>(effect->user) : nullptr;
  switch (opcode)
  {
    case audioMasterVersion:
      return kVstVersion;
    case audioMasterGetTime:
    {
      if (instance == nullptr)
        return 0;
      VstTimeInfo& t = instance->time;
      t = VstTimeInfo{};
      t.samplePos = instance->samplePosition;
      t.sampleRate = instance->rate;
      t.tempo = 120.0;
      t.ppqPos = instance->samplePosition / instance->rate * 2.0;
      t.barStartPos = std::floor(t.ppqPos / 4.0) * 4.0;
      t.timeSigNumerator = 4;
      t.timeSigDenominator = 4;
      t.flags = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
      if (instance->playing)
        t.flags |= kVstTransportPlaying;
      return reinterpret_cast<VstIntPtr>(&t);
    }
    case audioMasterGetSampleRate:
      return instance != nullptr ? instance->rate : 0;
    case audioMasterGetCurrentProcessLevel:
      return instance != nullptr && instance->playing ? kVstProcessLevelRealtime : kVstProcessLevelUser;
    case audioMasterIOChanged:
      return 1;
    default:
      return 0;
  }
}

bool ReadFile(Instance& instance, std::string& error)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(instance.input.c_str(), SFM_READ, &info);
  if (file == nullptr)
  {
    error = "cannot read " + instance.input + ": " + sf_strerror(nullptr);
    return false;
  }
  instance.channels = std::min(info.channels, 2);
  instance.rate = info.samplerate;
  std::vector<float> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  instance.frames = sf_readf_float(file, interleaved.data(), info.frames);
  sf_close(file);
  if (instance.frames <= 0)
  {
    error = instance.input + " holds no audio";
    return false;
  }
  instance.audio.assign(size_t(instance.channels), std::vector<float>(size_t(instance.frames)));
  for (int64_t i = 0; i < instance.frames; ++i)
    for (int32_t c = 0; c < instance.channels; ++c)
      instance.audio[size_t(c)][size_t(i)] = interleaved[size_t(i) * size_t(info.channels) + size_t(c)];
  const size_t slash = instance.input.find_last_of('/');
  instance.name = slash == std::string::npos ? instance.input : instance.input.substr(slash + 1);
  return true;
}

bool WriteFile(const Instance& instance, const std::string& path, const std::vector<std::vector<float>>& audio)
{
  SF_INFO info{};
  info.samplerate = instance.rate;
  info.channels = instance.channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr)
    return false;
  std::vector<float> interleaved(size_t(instance.frames) * size_t(instance.channels));
  for (int64_t i = 0; i < instance.frames; ++i)
    for (int32_t c = 0; c < instance.channels; ++c)
      interleaved[size_t(i) * size_t(instance.channels) + size_t(c)] = audio[size_t(c)][size_t(i)];
  const bool written = sf_writef_float(file, interleaved.data(), instance.frames) == instance.frames;
  sf_close(file);
  return written;
}

// The GUI thread's turn: the hosts' idle call, the window server's messages and the events
// they posted.
void RunGui(AEffect* open)
{
  for (int32_t round = 0; round < 2; ++round)
  {
    if (RWindows* windows = RWindows::Get())
      for (int32_t i = 0; i < 50 && windows->GetWindowSystem()->ProcessMessages(nullptr) > 0; ++i)
      {
      }
    if (open != nullptr)
      Dispatch(open, effEditIdle);
    REventProcessor::Global().DispatchEvents();
  }
}

// Where the middle of a control lies on the screen. [main thread, the GUI thread here]
bool ScreenPoint(RControl* control, int32_t& x, int32_t& y)
{
  const RMSWindowsWindowDescriptor* descriptor = RWindowSystemMSWindows::GetDescriptor(control->GetWindow());
  if (descriptor == nullptr || control->width <= 0 || control->height <= 0)
    return false;
  RECT r{};
  GetWindowRect(descriptor->hwnd, &r);
  x = r.left + control->windowX + control->width / 2;
  y = r.top + control->windowY + control->height / 2;
  return true;
}

// The editor's Group control: the parameter panel's when the editor has one, else the
// alignment panel's own.
RControl* GroupControl(Instance& instance, RKelvaneAlignmentPanel& panel)
{
  auto* host = reinterpret_cast<RPluginHost*>(instance.product->hostContext);
  auto* model = host != nullptr ? dynamic_cast<RAudioEffectPluginToAudioPluginAdapter*>(host->tags.GetObject(0)) : nullptr;
  if (model != nullptr && model->parameterPanel != nullptr)
    if (RControl* control = model->parameterPanel->FindControl(RKelvaneAudioEffectPlugin::GroupParameter))
      return control;
  return panel.settings[RKelvaneAudioEffectPlugin::GroupParameter];
}

// Opens the instance's editor as a host does; the alignment panel in it, or null.
RKelvaneAlignmentPanel* OpenEditor(Instance& instance, uintptr_t hostWindow)
{
  ERect* rect = nullptr;
  Dispatch(instance.effect, effEditGetRect, 0, 0, &rect);
  if (Dispatch(instance.effect, effEditOpen, 0, 0, reinterpret_cast<void*>(hostWindow)) == 0)
    return nullptr;
  RunGui(instance.effect);
  return dynamic_cast<RKelvaneAlignmentPanel*>(instance.product->editorView.load());
}

void CloseEditor(Instance& instance)
{
  Dispatch(instance.effect, effEditClose);
  RunGui(nullptr);
}

bool ClickAt(Instance& instance, RControl* control)
{
  int32_t x = 0, y = 0;
  if (!ScreenPoint(control, x, y))
    return false;
  // Apart from the click before by more than the double-click time, as a user's clicks are.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  RWin32TestDriver::Click(RWin32TestDriver::Left, x, y);
  RunGui(instance.effect);
  return true;
}

bool WheelAt(Instance& instance, RControl* control, int32_t notches)
{
  int32_t x = 0, y = 0;
  if (!ScreenPoint(control, x, y))
    return false;
  RWin32TestDriver::MoveMouse(x, y);
  RWin32TestDriver::Wheel(120 * notches, x, y);
  RunGui(instance.effect);
  return true;
}

// One block of the instance's file from a frame on, looping at its end. [the instance's audio
// thread while the analysis runs, the main thread while rendering]
void PlayBlock(Instance& instance, int64_t start, int32_t block, std::vector<std::vector<float>>& buffers,
               bool looping, std::vector<std::vector<float>>* output)
{
  float* channels[2] = {buffers[0].data(), buffers[1].data()};
  for (int32_t i = 0; i < block; ++i)
  {
    int64_t frame = start + i;
    if (looping)
      frame %= instance.frames;
    for (int32_t c = 0; c < 2; ++c)
    {
      const int32_t from = std::min(c, instance.channels - 1);
      buffers[size_t(c)][size_t(i)] = frame >= 0 && frame < instance.frames ? instance.audio[size_t(from)][size_t(frame)] : 0.0f;
    }
  }
  instance.effect->processReplacing(instance.effect, channels, channels, block);
  instance.samplePosition += block;
  if (output != nullptr)
    for (int32_t c = 0; c < instance.channels; ++c)
      for (int32_t i = 0; i < block && start + i < instance.frames; ++i)
        (*output)[size_t(c)][size_t(start + i)] = buffers[size_t(c)][size_t(i)];
}

// The editor's window as the window server shows it, as a PNG file.
bool SaveScreenshot(RControl& control, const std::string& path)
{
  RunGui(nullptr);
  const RMSWindowsWindowDescriptor* descriptor = RWindowSystemMSWindows::GetDescriptor(control.GetWindow());
  if (descriptor == nullptr)
    return false;
  const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(descriptor->hwnd);
  if (image.width <= 0 || image.height <= 0)
    return false;
  try
  {
    RImageFiles::SavePNGFile(RWindowPictureBitmap(image), RString::FromText(path.c_str()));
  }
  catch (const RException&)
  {
    return false;
  }
  return true;
}

// One block of silence. [main thread, between the passes]
void PlaySilence(Instance& instance, int32_t block, std::vector<std::vector<float>>& buffers)
{
  for (std::vector<float>& buffer : buffers)
    std::fill(buffer.begin(), buffer.end(), 0.0f);
  float* channels[2] = {buffers[0].data(), buffers[1].data()};
  instance.effect->processReplacing(instance.effect, channels, channels, block);
}

// The log line as text: the markup's values and units.
std::string LogText(const RString& markup)
{
  const RSharedBuffer bytes = markup.ToUTF8(false);
  const std::string text(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
  std::string plain;
  bool inTag = false;
  std::string tag;
  for (char c : text)
  {
    if (c == '<')
    {
      inTag = true;
      tag.clear();
    }
    else if (c == '>')
    {
      inTag = false;
      // Cells apart by a comma, the other tags by a space.
      plain += tag == "/td" ? ", " : " ";
    }
    else if (inTag)
      tag += c;
    else
      plain += c;
  }
  std::string squeezed;
  for (char c : plain)
    if (!(c == ' ' && (squeezed.empty() || squeezed.back() == ' ')))
      squeezed += c;
  while (!squeezed.empty() && (squeezed.back() == ' ' || squeezed.back() == ','))
    squeezed.pop_back();
  for (size_t at = squeezed.find(" ,"); at != std::string::npos; at = squeezed.find(" ,"))
    squeezed.erase(at, 1);
  return squeezed;
}

void Usage()
{
  std::fprintf(stderr,
               "usage: kelvane-align [options] INPUT...\n"
               "  --output DIR     where the aligned files go (default: .)\n"
               "  --group LETTER   the group the instances join (default A)\n"
               "  --main N         the file (1 = first) set as main track, whose editor presses Analyse\n"
               "  --block N        block size in frames (default 512)\n"
               "  --screenshot F   writes the main track's editor after the analysis as a PNG file\n"
               "  --quiet          only the log\n");
}

bool ParseOptions(int argc, char** argv, Options& options)
{
  for (int i = 1; i < argc; ++i)
  {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if ((argument == "--output" || argument == "-o") && hasValue)
      options.outputDirectory = argv[++i];
    else if (argument == "--group" && hasValue)
    {
      const std::string letter = argv[++i];
      if (letter.size() != 1 || std::toupper(letter[0]) < 'A' || std::toupper(letter[0]) > 'Z')
        return false;
      options.group = std::toupper(letter[0]) - 'A';
    }
    else if (argument == "--main" && hasValue)
      options.mainTrack = std::atoi(argv[++i]) - 1;
    else if (argument == "--block" && hasValue)
    {
      options.blockSize = std::atoi(argv[++i]);
      if (options.blockSize < 16 || options.blockSize > 8192)
        return false;
    }
    else if (argument == "--quiet")
      options.quiet = true;
    else if (argument == "--screenshot" && hasValue)
      options.screenshot = argv[++i];
    else if (!argument.empty() && argument[0] == '-')
      return false;
    else
      options.inputs.push_back(argument);
  }
  return options.inputs.size() >= 2 && options.mainTrack >= 0 && options.mainTrack < int32_t(options.inputs.size());
}

int Fail(const std::string& message)
{
  std::fprintf(stderr, "kelvane-align: %s\n", message.c_str());
  return 1;
}
}  // namespace

int main(int argc, char** argv)
{
  Options options;
  if (!ParseOptions(argc, argv, options))
  {
    Usage();
    return 2;
  }
  std::vector<std::unique_ptr<Instance>> instances;
  for (const std::string& input : options.inputs)
  {
    auto instance = std::make_unique<Instance>();
    instance->input = input;
    std::string error;
    if (!ReadFile(*instance, error))
      return Fail(error);
    if (!instances.empty() && instance->rate != instances.front()->rate)
      return Fail(input + " has another sample rate than " + instances.front()->input);
    instances.push_back(std::move(instance));
  }

  // The host loads one instance per track.
  for (auto& instance : instances)
  {
    AEffect* effect = VSTPluginMain(&HostCallback);
    if (effect == nullptr)
      return Fail("the plug-in made no instance");
    effect->user = instance.get();
    instance->effect = effect;
    Dispatch(effect, effOpen);
    Dispatch(effect, effSetSampleRate, 0, 0, nullptr, float(instance->rate));
    Dispatch(effect, effSetBlockSize, 0, options.blockSize);
    Dispatch(effect, effMainsChanged, 0, 1);
    Dispatch(effect, effStartProcess);
  }
  {
    // The products in the order the instances were made: this process holds only these.
    RList<RKelvaneAudioEffectPlugin*>& all = RKelvaneAudioEffectPlugin::sInstances;
    if (all.GetCount() != int32_t(instances.size()))
      return Fail("the plug-in's instances could not be found");
    for (size_t i = 0; i < instances.size(); ++i)
      instances[i]->product = all[int32_t(i)];
  }

  // Each editor in turn sets the group; the main track's editor comes last, presses "Main
  // track" and "Analyse" and stays open while the host plays.
  RKelvaneAlignmentPanel* panel = nullptr;
  for (size_t k = 0; k < instances.size(); ++k)
  {
    const size_t i = (k + size_t(options.mainTrack) + 1) % instances.size();
    Instance& instance = *instances[i];
    panel = OpenEditor(instance, 0x1000 + i);
    if (panel == nullptr)
      return Fail("the editor of " + instance.name + " shows no alignment panel");
    RControl* group = GroupControl(instance, *panel);
    // A click on its label first brings the editor's window to the front for the wheel.
    if (group != nullptr && group->label != nullptr && instance.product->GetGroup() != options.group)
      ClickAt(instance, group->label);
    // One notch at a time toward the group, as a user turns the wheel over the control.
    for (int32_t turns = 0; group != nullptr && turns < 2 * RKelvaneAudioEffectPlugin::GroupCount &&
                            instance.product->GetGroup() != options.group;
         ++turns)
      if (!WheelAt(instance, group, options.group > instance.product->GetGroup() ? 1 : -1))
        break;
    if (instance.product->GetGroup() != options.group)
      return Fail("the group of " + instance.name + " could not be set in its editor");
    if (int32_t(i) != options.mainTrack)
      CloseEditor(instance);
  }
  Instance& analysing = *instances[size_t(options.mainTrack)];
  if (!analysing.product->mainTrack.load() && !ClickAt(analysing, panel->mainTrackButton))
    return Fail("\"Main track\" could not be pressed");
  if (!ClickAt(analysing, panel->analyseButton) || !panel->IsAnalysing())
    return Fail("\"Analyse\" could not be pressed");
  if (!options.quiet)
    std::printf("Analysing %zu tracks in group %c...\n", instances.size(), char('A' + options.group));
  std::atomic<bool> stop{false};
  const int32_t block = options.blockSize;
  const int64_t maxBlocks = int64_t(options.maxSeconds * analysing.rate / block);
  std::barrier sync(int32_t(instances.size()));
  std::vector<std::thread> threads;
  for (auto& instance : instances)
  {
    instance->samplePosition = 0.0;
    instance->playing = true;
    threads.emplace_back([&, which = instance.get()] {
      std::vector<std::vector<float>> buffers(2, std::vector<float>(size_t(block)));
      for (int64_t b = 0; b < maxBlocks; ++b)
      {
        // Every track's block b is played before any track's next one, as a host's period.
        sync.arrive_and_wait();
        if (stop.load(std::memory_order_acquire))
          break;
        PlayBlock(*which, b * block, block, buffers, true, nullptr);
      }
      sync.arrive_and_drop();
    });
  }
  const auto started = std::chrono::steady_clock::now();
  while (panel->IsAnalysing() && std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
  {
    RunGui(analysing.effect);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  stop.store(true, std::memory_order_release);
  for (std::thread& thread : threads)
    thread.join();
  const bool analysed = !panel->IsAnalysing() && analysing.product->IsAnalysisDone();
  if (!options.screenshot.empty() && !SaveScreenshot(*panel, options.screenshot))
    return Fail("cannot write " + options.screenshot);
  CloseEditor(analysing);
  if (!analysed)
    return Fail("the analysis did not finish");

  // Rendered again from the start: the delay lines first hear silence, with the transport
  // stopped, then every file plays once.
  int32_t flush = 0;
  for (auto& instance : instances)
    flush = std::max(flush, instance->product->GetTail());
  std::vector<std::vector<std::vector<float>>> rendered(instances.size());
  for (size_t i = 0; i < instances.size(); ++i)
  {
    Instance& instance = *instances[i];
    instance.playing = false;
    std::vector<std::vector<float>> buffers(2, std::vector<float>(size_t(block)));
    for (int32_t done = 0; done <= flush; done += block)
      PlaySilence(instance, block, buffers);
    instance.samplePosition = 0.0;
    instance.playing = true;
    rendered[i].assign(size_t(instance.channels), std::vector<float>(size_t(instance.frames)));
    for (int64_t start = 0; start < instance.frames; start += block)
      PlayBlock(instance, start, block, buffers, false, &rendered[i]);
    const std::string path = options.outputDirectory + "/" + instance.name;
    if (!WriteFile(instance, path, rendered[i]))
      return Fail("cannot write " + path);
  }

  // The log of every editor.
  for (auto& instance : instances)
  {
    auto* shown = dynamic_cast<RKelvaneAlignmentPanel*>(instance->product->editorView.load());
    const std::string line = shown != nullptr ? LogText(shown->logMarkup) : std::string("(no editor)");
    const bool inverted = shown != nullptr && shown->invButton->IsSwitched();
    std::printf("%s: %s%s\n", instance->name.c_str(), line.c_str(), inverted ? ", INV" : "");
  }
  if (!options.quiet)
    std::printf("Aligned tracks: %s/\n", options.outputDirectory.c_str());

  for (auto& instance : instances)
  {
    Dispatch(instance->effect, effStopProcess);
    Dispatch(instance->effect, effMainsChanged, 0, 0);
    Dispatch(instance->effect, effClose);
  }
  return 0;
}
