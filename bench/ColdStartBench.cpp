#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#ifdef KELVANE_COLD_START
namespace {

// One run of the cold-start probe, a fresh process: its figures in milliseconds, -1 when missing.
struct ColdStart
{
  double create = -1.0, open = -1.0, prepare = -1.0, ready = -1.0, plan = -1.0;
};

ColdStart RunProbe(const char* argument)
{
  ColdStart figures;
  const std::string command = std::string("\"") + KELVANE_COLD_START + "\" " + argument;
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr)
    return figures;
  char line[256] = {};
  if (std::fgets(line, sizeof line, output) != nullptr &&
      std::sscanf(line, "create %lf open %lf prepare %lf ready %lf", &figures.create, &figures.open,
                  &figures.prepare, &figures.ready) != 4)
    std::sscanf(line, "plan %lf", &figures.plan);
  pclose(output);
  return figures;
}

// The first instance in a fresh process, as a host scanning or inserting the plug-in makes it
// (time: the creation through VSTPluginMain); the counters give effOpen, the set-up at
// 44.1 kHz (sample rate, block size, resume) and the time from the creation until the measured
// FFT plans are in use.
void BM_KelvaneFirstInstanceCold(benchmark::State& state)
{
  double open = 0.0, prepare = 0.0, ready = 0.0;
  for (auto _ : state)
  {
    const ColdStart run = RunProbe("");
    if (run.create < 0.0)
    {
      state.SkipWithError("the cold-start probe gave no figures");
      return;
    }
    state.SetIterationTime(run.create / 1000.0);
    open += run.open;
    prepare += run.prepare;
    ready += run.ready;
  }
  const double runs = double(state.iterations());
  state.counters["effOpen_ms"] = open / runs;
  state.counters["prepare_ms"] = prepare / runs;
  state.counters["plans_ready_ms"] = ready / runs;
}
BENCHMARK(BM_KelvaneFirstInstanceCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Peer: one FFTW 4096-point real plan made with FFTW_ESTIMATE in a fresh process.
void BM_KelvaneFirstInstanceColdFFTWPeer(benchmark::State& state)
{
  for (auto _ : state)
  {
    const ColdStart run = RunProbe("--peer");
    if (run.plan < 0.0)
    {
      state.SkipWithError("the cold-start probe gave no figures");
      return;
    }
    state.SetIterationTime(run.plan / 1000.0);
  }
}
BENCHMARK(BM_KelvaneFirstInstanceColdFFTWPeer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
#endif
