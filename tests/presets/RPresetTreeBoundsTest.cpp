// Preset inputs whose trees would be huge: an exchange reply and a compressed preset of a
// preset file, each a few ten kB, are refused within memory and time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/RException.h"
#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "presets/RPresetExchange.h"
#include "presets/RPresetFile.h"
#include "support/ZlibBomb.h"
#include "tests/presets/PresetExchangeTestSupport.h"

namespace
{
std::string Text(const std::vector<uint8_t>& bytes)
{
  return std::string(bytes.begin(), bytes.end());
}

using Measure = ExchangeTest::LoadBoundMeasure;

TEST(RPresetTreeBounds, ExchangeRepliesOfHugeTreesAreRefused)
{
  // 65 kB of hexadecimal text for 8 million empty elements (32 MB inflated).
  const std::string body =
    ExchangeTest::Hex(Text(ZlibBomb("<Directory Name=\"x\">", "<a/>", 8'000'000, "</Directory>"))) + "\n";
  RMemoryStream stream;
  stream.Write(body.data(), int32_t(body.size()));
  stream.Seek(0, RStream::kFromStart);
  RXmlItem tree;
  const Measure measure;
  EXPECT_THROW(ReadPresetExchangeReply(stream, tree, RPresetExchangeLimits()), RException);
  tree.ClearContent();
  measure.Check("exchange reply", body.size());
}

TEST(RPresetTreeBounds, CompressedPresetsOfHugeTreesAreRefused)
{
  // A preset of a preset file whose content inflates to a million empty elements (4 MB).
  const std::vector<uint8_t> content = ZlibBomb("<preset name=\"p\">", "<a/>", ((4 << 20) - 64) / 4, "</preset>");
  RXmlItem preset;
  preset.name = RString("preset");
  preset.SetAttribute(RString("name"), RString("p"));
  preset.SetAttribute(RString("compressed"), RString("1"));
  preset.SetBinaryValueFromBuffer(content.data(), int32_t(content.size()), false);
  RXmlItem plain;
  const Measure measure;
  EXPECT_THROW(ExpandPreset(preset, plain), RException);
  plain.ClearContent();
  measure.Check("compressed preset", content.size());
}
}  // namespace
