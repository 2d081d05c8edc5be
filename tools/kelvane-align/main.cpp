// kelvane-align: aligns audio files the way a user does it in a host. One plug-in instance per
// file is created in this process through the VST 2 entry; each editor is opened in the window
// server, the group is set there and "Analyse" pressed by mouse input at the button; the files
// are played block by block on one thread per instance (looped while the capture needs more)
// until the analysis has finished, then rendered again from the start with the delays and
// polarities found. The aligned files are written from the inputs' own samples, moved and
// negated as the render shows the plug-in does, and every instance's log is printed.
// Every argument is checked before any of that: the inputs are read, and no aligned copy may
// land on one of them or go through a link. An output folder that the run made and left empty
// is taken back when it fails.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/value/RValueButton.h"
#include "editor/kelvane/RKelvaneAlignmentPanel.h"
#include "editor/parameters/RPluginParameters.h"
#include "foundation/REventProcessor.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/text/REditTextDialog.h"
#include "foundation/RException.h"
#include "graphics/bitmap/RImageFiles.h"
#include "platform/vst2/Vst2Interface.h"
#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32TestDriver.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/host/RPluginHost.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "tools/common/ToolArguments.h"
#include "tools/common/ToolFiles.h"
#include "tools/kelvane-align/TrackFile.h"
#include "windowing/win32/RWindowPicture.h"
#include "windowing/win32/RWindowSystemMSWindows.h"
#include "windowing/win32/RWindows.h"

extern "C" AEffect* VSTPluginMain(audioMasterCallback host);

namespace
{
namespace fs = std::filesystem;

struct Options
{
  // A folder of its own, so that the copies never land on the recordings by default.
  std::string outputDirectory = "aligned";
  int32_t group = 0;      // "A"
  int32_t mainTrack = 0;  // index of the file whose editor presses "Main track" and "Analyse"
  int32_t blockSize = 512;
  double maxDelayMs = -1.0;  // --max-delay: typed into the main track's editor; below 0 left as it is
  double maxSeconds = 60.0;  // played audio before giving up on the analysis
  bool quiet = false;
  std::string screenshot;  // PNG of the main track's editor after the analysis
  std::vector<std::string> inputs;
  bool help = false;  // --help or -h: the usage, and nothing else
};

// The start of a host's period: every track's thread arrives before any goes on. The threads
// sleep in the kernel until the last one arrives; std::barrier yields the processor between its
// polls first, which on a loaded machine hands each waiting thread's slice to another process.
class PeriodBarrier
{
public:
  explicit PeriodBarrier(int32_t count) : expected(count) {}

  // [each track's thread]
  void ArriveAndWait()
  {
    std::unique_lock<std::mutex> lock(mutex);
    const uint64_t period = periods;
    if (++arrived == expected)
      EndPeriod();
    else
      next.wait(lock, [&] { return periods != period; });
  }

  // Arrives for the last time: later periods wait for one thread fewer. [each track's thread]
  void ArriveAndDrop()
  {
    std::lock_guard<std::mutex> guard(mutex);
    if (--expected == arrived && arrived > 0)
      EndPeriod();
  }

private:
  // Under mutex.
  void EndPeriod()
  {
    arrived = 0;
    ++periods;
    next.notify_all();
  }

  std::mutex mutex;
  std::condition_variable next;
  int32_t expected;      // guarded by mutex
  int32_t arrived = 0;   // guarded by mutex
  uint64_t periods = 0;  // guarded by mutex
};

// One file and the plug-in instance that plays it, two channels at a time.
struct Instance
{
  std::string input;
  std::string name;
  std::string output;  // the aligned copy's path
  TrackFile track;
  int32_t rate = 48000;
  int64_t frames = 0;
  AEffect* effect = nullptr;
  RKelvaneAudioEffectPlugin* product = nullptr;
  // The host's transport. [this instance's audio thread, or the main thread between passes]
  double samplePosition = 0.0;
  bool playing = false;
  VstTimeInfo time{};
};

// A framework text as UTF-8.
std::string Utf8(const RString& text)
{
  const RSharedBuffer bytes = text.ToUTF8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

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

// The editor's control of a setting: the parameter panel's when the editor has one, else the
// alignment panel's own.
RControl* SettingControl(Instance& instance, RKelvaneAlignmentPanel& panel, int32_t index)
{
  auto* host = reinterpret_cast<RPluginHost*>(instance.product->hostContext);
  auto* model = host != nullptr ? dynamic_cast<RAudioEffectPluginToAudioPluginAdapter*>(host->tags.GetObject(0)) : nullptr;
  if (model != nullptr && model->parameterPanel != nullptr)
    if (RControl* control = model->parameterPanel->FindControl(index))
      return control;
  return panel.settings[index];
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

// The newest shown top-level window of a kind, or null. [main thread, the GUI thread here]
template <class Window>
Window* NewestShown()
{
  RWindows* windows = RWindows::Get();
  for (int32_t i = windows != nullptr ? windows->windowList.GetCount() - 1 : -1; i >= 0; --i)
    if (auto* window = dynamic_cast<Window*>(windows->windowList[i]))
      if (const RMSWindowsWindowDescriptor* descriptor = RWindowSystemMSWindows::GetDescriptor(window))
        if (IsWindowVisible(descriptor->hwnd))
          return window;
  return nullptr;
}

// Types the maximum delay into the editor's Maximum delay field as a user does: a double click
// opens its text entry, the milliseconds are typed over the text it shows and OK is pressed.
// False when the setting does not hold the value after it.
bool TypeMaxDelay(Instance& instance, RKelvaneAlignmentPanel& panel, double ms)
{
  RControl* field = SettingControl(instance, panel, RKelvaneAudioEffectPlugin::MaxDelayParameter);
  int32_t x = 0, y = 0;
  if (field == nullptr || !ScreenPoint(field, x, y))
    return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  RWin32TestDriver::Click(RWin32TestDriver::Left, x, y);
  RWin32TestDriver::Click(RWin32TestDriver::Left, x, y);
  RunGui(instance.effect);
  REditTextDialog* entry = NewestShown<REditTextDialog>();
  if (entry == nullptr || entry->ok == nullptr)
    return false;
  char text[40];
  std::snprintf(text, sizeof(text), "%.15g", ms);
  for (const char* c = text; *c != 0; ++c)
    RWin32TestDriver::TypeCharacter(char16_t(*c));
  RunGui(instance.effect);
  if (!ClickAt(instance, entry->ok))
    return false;
  const double seconds = instance.product->GetRealParameter(RKelvaneAudioEffectPlugin::MaxDelayParameter);
  return std::fabs(seconds - ms * 0.001) <= 1e-9;
}

// The texts of the message boxes shown while the tool waits for the analysis; each is answered
// as a user answers it, with a click on its first button. [main thread, the GUI thread here]
struct MessageAnswers
{
  std::vector<std::string> texts;
  HWND clicked = nullptr;  // the box clicked last, and when
  std::chrono::steady_clock::time_point clickedAt;
};
MessageAnswers answers;

// A thread timer's call, so that it also runs inside the modal loop of a message box. A box
// still shown a second after its click is clicked again.
void AnswerMessageBoxes(HWND, UINT, UINT_PTR, DWORD)
{
  RMessageDialogWindow* box = NewestShown<RMessageDialogWindow>();
  if (box == nullptr || box->buttonCount < 1 || box->buttons[0] == nullptr)
    return;
  const HWND hwnd = RWindowSystemMSWindows::GetDescriptor(box)->hwnd;
  const auto now = std::chrono::steady_clock::now();
  if (hwnd == answers.clicked && now - answers.clickedAt < std::chrono::seconds(1))
    return;
  if (hwnd != answers.clicked)
    answers.texts.push_back(box->info != nullptr ? Utf8(box->info->GetContent()->text) : std::string());
  int32_t x = 0, y = 0;
  if (!ScreenPoint(box->buttons[0], x, y))
    return;
  answers.clicked = hwnd;
  answers.clickedAt = now;
  RWin32TestDriver::Click(RWin32TestDriver::Left, x, y);
}

// One block of a pair of the instance's channels (2 * pair and the next; a last single channel
// feeds both) from a frame on, looping at its end. [the instance's audio thread while the
// analysis runs, the main thread while rendering]
void PlayBlock(Instance& instance, int32_t pair, int64_t start, int32_t block, std::vector<std::vector<float>>& buffers,
               bool looping, std::vector<std::vector<float>>* output)
{
  float* channels[2] = {buffers[0].data(), buffers[1].data()};
  const int32_t first = 2 * pair;
  const int32_t count = std::min(2, instance.track.channels - first);
  for (int32_t i = 0; i < block; ++i)
  {
    int64_t frame = start + i;
    if (looping)
      frame %= instance.frames;
    for (int32_t c = 0; c < 2; ++c)
    {
      const int32_t from = first + std::min(c, count - 1);
      buffers[size_t(c)][size_t(i)] =
          frame >= 0 && frame < instance.frames ? instance.track.audio[size_t(from)][size_t(frame)] : 0.0f;
    }
  }
  instance.effect->processReplacing(instance.effect, channels, channels, block);
  instance.samplePosition += block;
  if (output != nullptr)
    for (int32_t c = 0; c < count; ++c)
      for (int32_t i = 0; i < block && start + i < int64_t((*output)[0].size()); ++i)
        (*output)[size_t(first + c)][size_t(start + i)] = buffers[size_t(c)][size_t(i)];
}

// The range of --max-delay in milliseconds: the plug-in's own for its Maximum delay.
constexpr double MaxDelayLowestMs = RKelvaneAudioEffectPlugin::MaxDelayMinimum * 1000.0;
constexpr double MaxDelayHighestMs = RKelvaneAudioEffectPlugin::MaxDelayMaximum * 1000.0;
constexpr double MaxDelayDefaultMs = RKelvaneAudioEffectPlugin::MaxDelayDefault * 1000.0;

// The editor's window as the window server shows it, as a PNG file; false with the reason.
bool SaveScreenshot(RControl& control, const std::string& path, std::string& error)
{
  RunGui(nullptr);
  error = "cannot write the screenshot " + path + ": ";
  const RMSWindowsWindowDescriptor* descriptor = RWindowSystemMSWindows::GetDescriptor(control.GetWindow());
  const RWin32TestDriver::Image image =
      descriptor != nullptr ? RWin32TestDriver::ReadWindow(descriptor->hwnd) : RWin32TestDriver::Image();
  if (image.width <= 0 || image.height <= 0)
  {
    error += "the editor's window shows nothing";
    return false;
  }
  // Written beside and put in place whole: a failed write leaves an older picture as it was.
  WholeFileWriter whole(path);
  std::string why;
  if (!whole.Open(why))
  {
    error = why;
    return false;
  }
  try
  {
    RImageFiles::SavePNGFile(RWindowPictureBitmap(image), RString::FromText(whole.TemporaryPath().c_str()));
  }
  catch (const RException& exception)
  {
    error += Utf8(exception.GetMessage());
    return false;
  }
  if (!whole.Commit(why))
  {
    error = why;
    return false;
  }
  return true;
}

// Whether the render of a track is its input moved by the delay and negated where inverted,
// as far as floats and the plug-in's denormal guard let it be; false with the first frame
// that is not in at.
bool RenderedAsCopied(const TrackFile& track, const std::vector<std::vector<float>>& rendered, int64_t delay,
                      bool inverted, int64_t& at)
{
  for (size_t c = 0; c < rendered.size(); ++c)
    for (at = 0; at < int64_t(rendered[c].size()); ++at)
    {
      const int64_t from = at - delay;
      const double input = from >= 0 && from < track.frames ? double(track.audio[c][size_t(from)]) : 0.0;
      const double wanted = inverted ? -input : input;
      const double got = rendered[c][size_t(at)];
      const bool same = got == wanted || (std::isnan(got) && std::isnan(wanted)) ||
                        std::fabs(got - wanted) <= 1e-6 * std::max(1.0, std::fabs(wanted));
      if (!same)
        return false;
    }
  return true;
}

// Says on stderr of each track whose offset against the main track lies at the edge of the
// window the analysis searched that the true offset may be larger, and which maximum delay to
// try (twice the one used, up to the largest).
void SayDelaysAtTheWindowsEdge(const std::vector<std::unique_ptr<Instance>>& instances, const Instance& analysing,
                               double maxDelayMs)
{
  const int32_t window = analysing.product->maxDelaySamples;
  for (const auto& instance : instances)
  {
    if (instance.get() == &analysing || window <= 0 || std::abs(instance->product->computedDelay) < window)
      continue;
    const double larger = std::min(2.0 * maxDelayMs, MaxDelayHighestMs);
    char advice[160];
    if (maxDelayMs >= MaxDelayHighestMs)
      std::snprintf(advice, sizeof(advice), "%g ms is the largest maximum delay", MaxDelayHighestMs);
    else
      std::snprintf(advice, sizeof(advice), "try --max-delay %g", larger);
    std::fprintf(stderr,
                 "kelvane-align: warning: the offset of %s against %s lies at the edge of the window searched "
                 "(%d samples, a maximum delay of %g ms): the true offset may be larger; %s\n",
                 instance->name.c_str(), analysing.name.c_str(), window, maxDelayMs, advice);
  }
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
  const std::string text = Utf8(markup);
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

void Usage(FILE* to)
{
  std::fprintf(to,
               "usage: kelvane-align [options] INPUT...\n"
               "  --output DIR     where the aligned files go, made when missing (default: aligned);\n"
               "                   never a folder that holds one of the inputs\n"
               "  --group LETTER   the group the instances join (default A)\n"
               "  --main N         the file (1 = first) set as main track, whose editor presses Analyse\n"
               "  --max-delay MS   the largest delay searched, in milliseconds, %g to %g (default %g);\n"
               "                   typed into the main track's editor as its Maximum delay\n"
               "  --block N        block size in frames, 16 to 8192 (default 512)\n"
               "  --screenshot F   writes the main track's editor after the analysis as a PNG file\n"
               "  --quiet          only the log\n"
               "  --help, -h       this text\n"
               "  --               ends the options: every argument after it is an input\n"
               "Each aligned copy is its input delayed (and inverted when found so), as long as its\n"
               "input plus its own delay, in its input's format and name in the output folder.\n",
               MaxDelayLowestMs, MaxDelayHighestMs, MaxDelayDefaultMs);
}

// Reads the command line; false with what is wrong in error (empty when the usage says it all).
bool ParseOptions(int argc, char** argv, Options& options, std::string& error)
{
  if (argc <= 1)
    return false;
  std::string mainText;
  for (int i = 1; i < argc; ++i)
  {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h")
    {
      options.help = true;
      return true;
    }
    if (argument == "--")
    {
      for (++i; i < argc; ++i)
        options.inputs.push_back(argv[i]);
      break;
    }
    const bool takesValue = argument == "--output" || argument == "-o" || argument == "--group" ||
                            argument == "--main" || argument == "--block" || argument == "--screenshot" ||
                            argument == "--max-delay";
    if (takesValue && i + 1 >= argc)
    {
      error = argument + " needs a value";
      return false;
    }
    if (argument == "--output" || argument == "-o")
    {
      options.outputDirectory = argv[++i];
      if (options.outputDirectory.empty())
      {
        error = argument + " needs a folder";
        return false;
      }
    }
    else if (argument == "--group")
    {
      const std::string letter = argv[++i];
      if (letter.size() != 1 || std::toupper(letter[0]) < 'A' || std::toupper(letter[0]) > 'Z')
      {
        error = "--group takes a letter A to Z, not \"" + letter + "\"";
        return false;
      }
      options.group = std::toupper(letter[0]) - 'A';
    }
    else if (argument == "--main")
    {
      mainText = argv[++i];
      int32_t number = 0;
      if (!ReadWholeNumber(mainText, INT32_MIN, INT32_MAX, number))
      {
        error = "--main takes a track number, not \"" + mainText + "\"";
        return false;
      }
      options.mainTrack = number - 1;
    }
    else if (argument == "--block")
    {
      const std::string text = argv[++i];
      if (!ReadWholeNumber(text, 16, 8192, options.blockSize))
      {
        error = "--block takes 16 to 8192 frames, not \"" + text + "\"";
        return false;
      }
    }
    else if (argument == "--max-delay")
    {
      const std::string text = argv[++i];
      double ms = 0.0;
      if (!ReadDecimalNumber(text, ms) || !(ms >= MaxDelayLowestMs && ms <= MaxDelayHighestMs))
      {
        char range[96];
        std::snprintf(range, sizeof(range), "%g to %g", MaxDelayLowestMs, MaxDelayHighestMs);
        error = "--max-delay takes " + std::string(range) + " milliseconds, the range of the plug-in's Maximum delay, not \"" +
                text + "\"";
        return false;
      }
      options.maxDelayMs = ms;
    }
    else if (argument == "--quiet")
      options.quiet = true;
    else if (argument == "--screenshot")
    {
      options.screenshot = argv[++i];
      if (options.screenshot.empty())
      {
        error = "--screenshot needs a file";
        return false;
      }
    }
    else if (!argument.empty() && argument[0] == '-')
    {
      error = "unknown option " + argument;
      return false;
    }
    else
      options.inputs.push_back(argument);
  }
  const int32_t tracks = int32_t(options.inputs.size());
  if (tracks < 2)
  {
    error = tracks == 0 ? "no input files: at least two tracks are needed to align"
                        : "only one input file: at least two tracks are needed to align";
    return false;
  }
  if (options.mainTrack < 0 || options.mainTrack >= tracks)
  {
    error = "--main " + mainText + " is out of range: the " + std::to_string(tracks) + " input files are tracks 1 to " +
            std::to_string(tracks);
    return false;
  }
  return true;
}

// Why an analysis may not have finished, from what the instance that waited for it shows: the
// audio its capture needs, that is half its capture buffer, from every track of the group.
std::string AnalysisHint(const Options& options, Instance& instance)
{
  RKelvaneAudioEffectPlugin& product = *instance.product;
  const int64_t needed = product.captureBuffers[0].GetCount() / 2;
  const double rate = product.GetBoundedSampleRate();
  if (std::fabs(rate - instance.rate) > 0.5)
    return "The plug-in did not take the tracks' sample rate of " + std::to_string(instance.rate) + " Hz and runs at " +
           std::to_string(int64_t(rate)) + " Hz: the tool plays at most " + std::to_string(int64_t(options.maxSeconds)) +
           " seconds of the tracks (" + std::to_string(int64_t(options.maxSeconds * instance.rate)) +
           " samples), too few for the " + std::to_string(needed) +
           " samples its capture needs. Convert the tracks to a usual rate, such as 44100 or 48000 Hz.";
  return "Its capture needs " + std::to_string(needed) + " samples from every track of the group and holds " +
         std::to_string(product.captured.load()) +
         ": the tracks were not played fast enough, as on a machine too busy for the tool. Try again.";
}

int Fail(const std::string& message)
{
  std::fprintf(stderr, "kelvane-align: %s\n", message.c_str());
  return 1;
}

// The most an aligned copy grows beyond its input: the largest delay the analysis can find
// with the maximum delay in use, and the Delay setting's largest.
int64_t LargestGrowth(const Options& options, int32_t rate)
{
  const double ms = options.maxDelayMs >= 0.0 ? options.maxDelayMs : MaxDelayDefaultMs;
  return int64_t(std::ceil(rate * ms * 0.001)) + 2 + 32;
}

// Reads every input and checks everything the run will write before anything is: the rates,
// the copies' names and formats, that no copy or picture lands on an input or goes through a
// link, and the output folder, made here. False with the fault in error.
bool PrepareInputs(const Options& options, std::vector<std::unique_ptr<Instance>>& instances, OutputFolder& folder,
                   std::string& error)
{
  for (const std::string& input : options.inputs)
  {
    auto instance = std::make_unique<Instance>();
    instance->input = input;
    std::string warning;
    if (!ReadTrackFile(input, instance->track, error, warning))
      return false;
    if (!warning.empty())
      std::fprintf(stderr, "kelvane-align: warning: %s\n", warning.c_str());
    instance->rate = instance->track.rate;
    instance->frames = instance->track.frames;
    instance->name = fs::path(input).filename().string();
    instance->output = (fs::path(options.outputDirectory) / instance->name).string();
    instances.push_back(std::move(instance));
  }
  const Instance& first = *instances.front();
  std::vector<PlannedOutput> outputs;
  for (const auto& instance : instances)
  {
    if (instance->rate != first.rate)
    {
      error = instance->input + " is at " + std::to_string(instance->rate) + " Hz but " + first.input + " at " +
              std::to_string(first.rate) + " Hz: all tracks need the same sample rate";
      return false;
    }
    for (const auto& other : instances)
      if (other.get() != instance.get() && other->name == instance->name)
      {
        error = instance->input + " and " + other->input + " have the same name: their aligned copies would be one file";
        return false;
      }
    outputs.push_back({instance->output, "the aligned copy", false,
                       "choose an --output folder that holds none of the inputs"});
  }
  if (!options.screenshot.empty())
    outputs.push_back({options.screenshot, "the screenshot", true, std::string()});
  if (!CheckOutputs(outputs, options.inputs, error, options.outputDirectory))
    return false;
  for (const auto& instance : instances)
    if (!CanWriteAlignedCopy(instance->input, instance->track, LargestGrowth(options, instance->rate), error))
      return false;
  return folder.Make(options.outputDirectory, error);
}
}  // namespace

int main(int argc, char** argv)
{
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error))
  {
    if (!error.empty())
      std::fprintf(stderr, "kelvane-align: %s\n", error.c_str());
    Usage(stderr);
    return 2;
  }
  if (options.help)
  {
    Usage(stdout);
    return 0;
  }
  // Taken back on every failure below while nothing has been written into it.
  OutputFolder folder;
  std::vector<std::unique_ptr<Instance>> instances;
  if (!PrepareInputs(options, instances, folder, error))
    return Fail(error);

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
    RControl* group = SettingControl(instance, *panel, RKelvaneAudioEffectPlugin::GroupParameter);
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
  // The maximum delay matters only in the editor whose Analyse is pressed.
  if (options.maxDelayMs >= 0.0 && !TypeMaxDelay(analysing, *panel, options.maxDelayMs))
    return Fail("the maximum delay could not be set in the editor of " + analysing.name);
  if (!analysing.product->mainTrack.load() && !ClickAt(analysing, panel->mainTrackButton))
    return Fail("\"Main track\" could not be pressed");
  if (!ClickAt(analysing, panel->analyseButton) || !panel->IsAnalysing())
    return Fail("\"Analyse\" could not be pressed");
  if (!options.quiet)
    std::printf("Analysing %zu tracks in group %c...\n", instances.size(), char('A' + options.group));
  std::atomic<bool> stop{false};
  const int32_t block = options.blockSize;
  const int64_t maxBlocks = int64_t(options.maxSeconds * analysing.rate / block);
  PeriodBarrier sync(int32_t(instances.size()));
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
        sync.ArriveAndWait();
        if (stop.load(std::memory_order_acquire))
          break;
        PlayBlock(*which, 0, b * block, block, buffers, true, nullptr);
      }
      sync.ArriveAndDrop();
    });
  }
  // The plug-in's wait ends in a message box when the analysis has not run: it is answered.
  const UINT_PTR answering = SetTimer(nullptr, 0, 200, &AnswerMessageBoxes);
  const auto started = std::chrono::steady_clock::now();
  while (panel->IsAnalysing() && std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
  {
    RunGui(analysing.effect);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  KillTimer(nullptr, answering);
  stop.store(true, std::memory_order_release);
  for (std::thread& thread : threads)
    thread.join();
  const bool analysed = !panel->IsAnalysing() && analysing.product->IsAnalysisDone();
  if (!analysed)
  {
    CloseEditor(analysing);
    std::string said;
    for (const std::string& text : answers.texts)
      said += " \"" + text + "\"";
    return Fail("the analysis did not finish" +
                (said.empty() ? std::string(" within 30 seconds.")
                              : ": after its wait of " + std::to_string(RKelvaneAudioEffectPlugin::AnalysisWaitMilliseconds / 1000) +
                                    " seconds the plug-in said" + said + ".") +
                " " + AnalysisHint(options, analysing));
  }
  if (!options.screenshot.empty() && !SaveScreenshot(*panel, options.screenshot, error))
    return Fail(error);
  CloseEditor(analysing);

  SayDelaysAtTheWindowsEdge(instances, analysing, options.maxDelayMs >= 0.0 ? options.maxDelayMs : MaxDelayDefaultMs);

  // Rendered again from the start, two channels at a time: before each pass the delay lines
  // hear silence, with the transport stopped, then the pair plays once. The copy is written
  // from the input's own samples, moved and negated as the render shows the plug-in does.
  int32_t flush = 0;
  for (auto& instance : instances)
    flush = std::max(flush, instance->product->GetTail());
  for (auto& each : instances)
  {
    Instance& instance = *each;
    std::vector<std::vector<float>> buffers(2, std::vector<float>(size_t(block)));
    // The input and, after it, as much as the track is delayed: every input sample is kept.
    const int64_t length = instance.frames + instance.product->GetTail();
    std::vector<std::vector<float>> rendered(size_t(instance.track.channels), std::vector<float>(size_t(length)));
    for (int32_t pair = 0; 2 * pair < instance.track.channels; ++pair)
    {
      instance.playing = false;
      for (int32_t done = 0; done <= flush; done += block)
        PlaySilence(instance, block, buffers);
      instance.samplePosition = 0.0;
      instance.playing = true;
      for (int64_t start = 0; start < length; start += block)
        PlayBlock(instance, pair, start, block, buffers, false, &rendered);
    }
    const int64_t delay = instance.product->GetAppliedDelay();
    const bool inverted = instance.product->invertPhase.load();
    int64_t at = 0;
    if (!RenderedAsCopied(instance.track, rendered, delay, inverted, at))
      return Fail("the plug-in's render of " + instance.name + " is not its input delayed by " + std::to_string(delay) +
                  " samples" + (inverted ? " and inverted" : "") + " at frame " + std::to_string(at));
    if (!WriteAlignedCopy(instance.input, instance.output, instance.track, delay, inverted, error))
      return Fail(error);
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
