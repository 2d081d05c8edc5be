// The first instance in a fresh process, made as a host scanning or inserting the plug-in makes
// it: the creation, effOpen and the set-up plan no measured FFT, so each takes milliseconds, and
// the measured plans take over later. The figures are printed; the goals are generous (the
// machine may be loaded): measuring the plans on the host's thread took about half a second.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace {

TEST(KelvaneColdStart, TheFirstInstanceIsMadeWithoutMeasuringPlans)
{
  double create = -1.0, open = -1.0, prepare = -1.0;
  for (int run = 0; run < 3; ++run)
  {
    const ProgramResult result = RunProgram(KELVANE_COLD_START, "");
    ASSERT_EQ(result.status, 0) << result.output;
    double c = 0.0, o = 0.0, p = 0.0, r = 0.0;
    ASSERT_EQ(std::sscanf(result.output.c_str(), "create %lf open %lf prepare %lf ready %lf", &c, &o, &p, &r), 4)
        << result.output;
    std::printf("cold start %d: %s", run, result.output.c_str());
    // The best of three runs: a loaded machine slows single runs down.
    create = run == 0 || c < create ? c : create;
    open = run == 0 || o < open ? o : open;
    prepare = run == 0 || p < prepare ? p : prepare;
    EXPECT_GT(r, 0.0) << "the measured plans were never in use";
  }
  EXPECT_LT(create, 200.0);
  EXPECT_LT(open, 200.0);
  EXPECT_LT(prepare, 200.0);
}

// The probe and the demo generator answer --help with their usage on standard output and status
// 0, and refuse what they do not take with a message and status 2, writing nothing.
TEST(KelvaneSmallTools, HelpPrintsTheUsageAndWhatIsNotTakenIsRefused)
{
  const std::filesystem::path demo =
      std::filesystem::path(KELVANE_LIBRARY).parent_path() / "tools" / "make-demo-multitrack" / "make-demo-multitrack";
  TempFolder work("kelvane-small-tools");
  TempFolder logs("kelvane-small-tools-logs");
  const std::string errors = logs.Path("errors.txt");
  const struct
  {
    std::string program;
    std::string arguments;
    int status;
    std::string output;  // how the standard output starts
    std::string says;    // in the standard error
  } cases[] = {
      {KELVANE_COLD_START, "--help", 0, "usage: kelvane-cold-start [--peer]\n", ""},
      {KELVANE_COLD_START, "-h", 0, "usage: kelvane-cold-start", ""},
      {KELVANE_COLD_START, "--frobnicate", 2, "", "kelvane-cold-start: unknown option --frobnicate\nusage:"},
      {KELVANE_COLD_START, "peer", 2, "", "kelvane-cold-start: unexpected argument peer"},
      {demo.string(), "--help", 0, "usage: make-demo-multitrack [--output DIR] [--rate HZ] [--seconds S]\n", ""},
      {demo.string(), "--output takes -h", 0, "usage: make-demo-multitrack", ""},
      {demo.string(), "--output takes --seconds 2x", 2, "",
       "make-demo-multitrack: --seconds takes a length above 0 up to 600 seconds, not \"2x\""},
      {demo.string(), "--output takes --seconds 0", 2, "", "not \"0\""},
      {demo.string(), "--output takes --rate 48k", 2, "", "make-demo-multitrack: --rate takes 8000 to 384000 Hz, not \"48k\""},
      {demo.string(), "--output takes --frobnicate", 2, "", "make-demo-multitrack: unknown option --frobnicate"},
      {demo.string(), "--output takes --rate", 2, "", "make-demo-multitrack: --rate needs a value"},
      {demo.string(), "takes", 2, "", "make-demo-multitrack: unexpected argument \"takes\""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.program + " " + c.arguments);
    const ProgramResult result = RunProgram(c.program, c.arguments, work.GetPath(), errors);
    const Bytes said = ReadFileBytes(errors);
    const std::string error(said.begin(), said.end());
    EXPECT_EQ(result.status, c.status) << result.output << error;
    if (c.output.empty())
      EXPECT_EQ(result.output, "");
    else
      EXPECT_EQ(result.output.rfind(c.output, 0), 0u) << result.output;
    if (c.says.empty())
      EXPECT_EQ(error, "");
    else
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_empty(work.GetPath()));
  }
}

}  // namespace
