// kelvane-cold-start: what a host's first use of the plug-in costs in a fresh process. Makes the
// first instance through the VST 2 entry (the plug-in linked into the program), opens it
// (effOpen) and prepares it at 44.1 kHz as a host inserting it does, then waits until the FFT
// plans are measured. Prints the milliseconds of each step on one line:
//   create <ms> open <ms> prepare <ms> ready <ms>
// ("ready" counts from the start of the creation). With --peer it plans one FFTW 4096-point real
// transform with FFTW_ESTIMATE in the same fresh state instead and prints "plan <ms>".
// It writes nothing: the folders the plug-in makes for its data go into a home folder of the
// probe's own under the temporary folder, removed when it ends.

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include <fftw3.h>

#include "platform/fft/RFFTWPlanCache.h"
#include "platform/vst2/Vst2Interface.h"

extern "C" AEffect* VSTPluginMain(audioMasterCallback host);

namespace
{
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
  return std::chrono::duration<double, std::milli>(to - from).count();
}

VstIntPtr HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
  return opcode == audioMasterVersion ? 2400 : 0;
}

// A fresh home folder for the plug-in's data (HOME and the XDG folders point into it) while the
// probe runs; removed with everything in it at the end.
class PrivateHome
{
public:
  PrivateHome()
  {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary != nullptr && *temporary == '/' ? temporary : "/tmp") +
                          "/kelvane-cold-start-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
      return;
    folder = pattern;
    setenv("HOME", folder.c_str(), 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
      unsetenv(name);
  }
  ~PrivateHome()
  {
    std::error_code code;
    if (!folder.empty())
      std::filesystem::remove_all(folder, code);
  }
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;
  bool IsMade() const { return !folder.empty(); }

private:
  std::string folder;
};

int Peer()
{
  float* real = fftwf_alloc_real(4096);
  fftwf_complex* spectrum = fftwf_alloc_complex(2049);
  const Clock::time_point start = Clock::now();
  const fftwf_plan plan = fftwf_plan_dft_r2c_1d(4096, real, spectrum, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  const Clock::time_point end = Clock::now();
  std::printf("plan %.3f\n", Milliseconds(start, end));
  fftwf_destroy_plan(plan);
  fftwf_free(spectrum);
  fftwf_free(real);
  return 0;
}

// The frame transform's plans are measured (the larger detection plans stay estimated).
bool Ready()
{
  const RFFTWPlan* plan = RFFTWPlanCache::Find(12);
  return plan != nullptr && plan->measured;
}

void Usage(FILE* to)
{
  std::fprintf(to,
               "usage: kelvane-cold-start [--peer]\n"
               "  (none)       makes the first instance and prints the milliseconds of each step:\n"
               "               create <ms> open <ms> prepare <ms> ready <ms>\n"
               "  --peer       plans one FFTW 4096-point transform with FFTW_ESTIMATE instead and\n"
               "               prints plan <ms>\n"
               "  --help, -h   this text\n");
}
}  // namespace

int main(int argc, char** argv)
{
  bool peer = false;
  for (int i = 1; i < argc; ++i)
  {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
    {
      Usage(stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--peer") != 0)
    {
      std::fprintf(stderr, "kelvane-cold-start: %s %s\n", argv[i][0] == '-' ? "unknown option" : "unexpected argument",
                   argv[i]);
      Usage(stderr);
      return 2;
    }
    peer = true;
  }
  if (peer)
    return Peer();
  const PrivateHome home;
  if (!home.IsMade())
  {
    std::fprintf(stderr, "kelvane-cold-start: cannot make a temporary folder: %s\n", std::strerror(errno));
    return 1;
  }
  const Clock::time_point start = Clock::now();
  AEffect* effect = VSTPluginMain(&HostCallback);
  const Clock::time_point created = Clock::now();
  if (effect == nullptr)
  {
    std::fprintf(stderr, "kelvane-cold-start: no instance was made\n");
    return 1;
  }
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  const Clock::time_point opened = Clock::now();
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  const Clock::time_point prepared = Clock::now();
  const Clock::time_point deadline = start + std::chrono::seconds(120);
  while (!Ready() && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const Clock::time_point ready = Clock::now();
  std::printf("create %.3f open %.3f prepare %.3f ready %.3f\n", Milliseconds(start, created),
              Milliseconds(created, opened), Milliseconds(opened, prepared), Ready() ? Milliseconds(start, ready) : -1.0);
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  return 0;
}
