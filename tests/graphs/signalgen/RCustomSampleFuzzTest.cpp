// Bounded random audio files as the advanced window's custom sample: each is taken or refused
// with an error window, and the generator's table stays finite either way.

#include <cmath>
#include <string>

#include "dialogs/message/RMessageDialogWindow.h"
#include "graphs/signalgen/RSignalGeneratorEditorAdvanced.h"
#include "graphs/signalgen/SignalGeneratorTestSupport.h"
#include "support/AudioFileTestSupport.h"
#include "support/SeededRandom.h"
#include "support/TempFolder.h"

namespace
{
// MutateText gets these with every round's file. The readable ones are chunk names of the RIFF
// format, so damage can hit the file's structure as well as its samples.
const char* const kPieces[] = {"RIFF", "WAVE", "fmt ", "data", "LIST", "\xff\xff\xff\x7f", "\x00\x00\x00\x80",
                               "\x01\x00", "\xfe\xff", "\x10\x00\x00\x00"};

// Adds nothing to the fixture; it gives the test a suite name of its own.
class RCustomSampleFuzz : public RSignalGeneratorTest
{
};

TEST_F(RCustomSampleFuzz, MutatedFilesAreTakenOrRefusedWithAMessage)
{
  Open();
  ClickOn(FindNamed(editor, "Advanced"));
  RSignalGeneratorEditorAdvanced* advanced = editor->GetAdvancedWindow();
  ASSERT_NE(advanced, nullptr);
  // One sine of about four periods serves both seed files. Its peak of 12000 fits 16 bits, and in
  // the stereo file the 512 values make 256 frames.
  std::vector<int32_t> samples(512);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = int32_t(12000 * std::sin(double(i) * 0.05));
  const Bytes seeds[] = {WavFile(1, 1, 44100, 16, PcmBytes(samples, 16)), WavFile(1, 2, 48000, 24, PcmBytes(samples, 24))};
  TempFolder files("kelvane-custom-sample");
  const uint32_t fuzzSeed = FuzzSeed(20261227);
  int32_t taken = 0, refused = 0;
  for (int32_t round = 0; round < 150; ++round)
  {
    // Each round seeds its own generator, so its damage depends on the run's seed and the round
    // number, not on the rounds before.
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    const Bytes& seed = seeds[random.Below(2)];
    const std::string text = MutateText(random, std::string(seed.begin(), seed.end()), kPieces, 3);
    const std::string path = files.WriteFile("sample.wav", Bytes(text.begin(), text.end()));
    bool told = false;
    // The script has to be in place before the load, since the error window appears and must be
    // closed while the load is still running.
    script.Start(window.get(), {[&](RControl* d) {
                   if (auto* box = dynamic_cast<RMessageDialogWindow*>(d))
                   {
                     told = true;
                     box->CloseByUser();
                   }
                 }});
    const bool loaded = advanced->LoadCustomSampleFrom(RString::FromText(path.c_str()));
    // Exactly one of the two must hold: a file taken without a message, or a file refused with
    // one. A silent refusal fails here, and so does a message after success.
    EXPECT_NE(loaded, told) << round;
    (loaded ? taken : refused)++;
    // Checked after refusals too. The generator is kept from round to round, so a bad value left
    // by an earlier file would still show.
    for (float value : target.table)
      ASSERT_TRUE(std::isfinite(value)) << round;
  }
  // Both outcomes must turn up more than 10 times in the 150 rounds, or the test would exercise
  // one path only.
  EXPECT_GT(taken, 10);
  EXPECT_GT(refused, 10);
}
}  // namespace
