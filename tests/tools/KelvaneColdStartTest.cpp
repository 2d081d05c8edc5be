// The first instance in a fresh process, made as a host scanning or inserting the plug-in makes
// it: the creation, effOpen and the set-up plan no measured FFT, so each takes milliseconds, and
// the measured plans take over later. The figures are printed; the goals are generous (the
// machine may be loaded): measuring the plans on the host's thread took about half a second.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/ProgramRun.h"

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

}  // namespace
