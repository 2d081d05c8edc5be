// The first instance in a fresh process, made as a host scanning or inserting the plug-in makes
// it: the creation, effOpen and the set-up plan no measured FFT, so each takes milliseconds, and
// the measured plans take over later. The figures are printed; the goals are generous (the
// machine may be loaded): measuring the plans on the host's thread took about half a second.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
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
      {demo.string(), "--output takes --seconds 0.00001", 2, "",
       "make-demo-multitrack: --seconds 0.00001 is shorter than one sample at 48000 Hz"},
      {demo.string(), "--output takes --rate ' 48000'", 2, "", "--rate takes 8000 to 384000 Hz, not \" 48000\""},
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

// Every entry below a folder, by its path relative to it (folders end in "/").
std::set<std::string> EntriesBelow(const std::filesystem::path& folder)
{
  std::set<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    entries.insert(std::filesystem::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : ""));
  return entries;
}

// Each tool run as a user runs it in a fresh home leaves there only what the README says it
// does: the probe nothing, the host and the align tool the plug-in's data folder and the files
// the plug-in keeps in it, each named in the README.
TEST(KelvaneToolsInAFreshHome, EachLeavesOnlyWhatTheReadmeSays)
{
  const std::filesystem::path build = std::filesystem::path(KELVANE_LIBRARY).parent_path();
  TempFolder work("kelvane-fresh-home-work");
  const ProgramResult demo = RunProgram(build / "tools" / "make-demo-multitrack" / "make-demo-multitrack",
                                        "--seconds 0.2", work.GetPath());
  ASSERT_EQ(demo.status, 0) << demo.output;
  const std::string data = ".local/share/Ostrevo/";
  const std::set<std::string> dataFolder = {".local/", ".local/share/", data, data + "Ostrevo RKelvane/"};
  auto with = [&](std::set<std::string> entries, std::initializer_list<std::string> more) {
    for (const std::string& entry : more)
      entries.insert(entry);
    return entries;
  };
  const struct
  {
    std::string program;
    std::string arguments;
    std::set<std::string> left;
  } cases[] = {
      {KELVANE_COLD_START, "", {}},
      {(build / "tools" / "kelvane-host" / "kelvane-host").string(),
       "--plugin '" + std::string(KELVANE_LIBRARY) + "' --list --quiet --editor 1",
       with(dataFolder, {data + "Data/", data + "RPluginConfiguration.xml"})},
      {(build / "tools" / "kelvane-align" / "kelvane-align").string(),
       "--quiet --max-delay 5 --output aligned mic-1-close.wav mic-2-near.wav",
       with(dataFolder, {data + "Data/", data + "RPluginConfiguration.xml", data + "Ostrevo RKelvane/EditDialog.winstate"})},
  };
  std::ifstream readmeFile(std::string(KELVANE_TEST_DATA) + "/../../README.md");
  const std::string readme((std::istreambuf_iterator<char>(readmeFile)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(readme.empty());
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.program);
    TempFolder home("kelvane-fresh-home");
    const ProgramResult result =
        RunProgram("/usr/bin/env", "-u DISPLAY -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME 'HOME=" + home.GetPath() +
                                       "' '" + c.program + "' " + c.arguments,
                   work.GetPath());
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(EntriesBelow(home.GetPath()), c.left);
    for (const std::string& entry : c.left)
    {
      if (entry.size() <= data.size())
        continue;
      std::string named = entry.substr(data.size());
      if (named.back() == '/')
        named.pop_back();
      EXPECT_NE(readme.find(named), std::string::npos) << entry << " is not in the README";
    }
  }
}

}  // namespace
