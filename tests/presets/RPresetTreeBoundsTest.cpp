// Preset inputs whose trees would be huge: an exchange reply and a compressed preset of a
// preset file, each a few ten kB, are refused within memory and time.

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/RException.h"
#include "foundation/RRandom.h"
#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "presets/RPresetExchange.h"
#include "presets/RPresetFile.h"
#include "presets/RPresetRandomizer.h"
#include "support/HeldMemory.h"
#include "support/ProcessorTime.h"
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

// A preset folder of the name holding presets, for the randomiser's pool.
RXmlItem* AddFolder(RXmlItem& tree, const char* name)
{
  RXmlItem* folder = new RXmlItem;
  folder->name = RString("Directory");
  folder->SetAttribute(RString("Name"), RString(name));
  tree.AppendChild(folder);
  return folder;
}

RXmlItem* AddPreset(RXmlItem& folder, int32_t number)
{
  RXmlItem* preset = new RXmlItem;
  preset->name = RString("preset");
  preset->SetAttribute(RString("name"), RString("p") + RString::FromInteger(number));
  folder.AppendChild(preset);
  return preset;
}

TEST(RPresetTreeBounds, RandomBlendsOfWidePresetsStayWithinMemoryAndTime)
{
  {
    // Two plain presets of 60,000 values each, the second's in the reverse order.
    RXmlItem tree;
    RXmlItem* folder = AddFolder(tree, RandomizerFolderName);
    const int32_t count = 60000;
    for (int32_t p = 0; p < 2; ++p)
    {
      RXmlItem* preset = AddPreset(*folder, p);
      for (int32_t i = 0; i < count; ++i)
      {
        RXmlItem* value = new RXmlItem;
        value->name = RString::FromInteger(p == 0 ? i : count - 1 - i);
        preset->AppendChild(value);
      }
    }
    for (const uint32_t seed : {1u, 2u})
    {
      RRandom::SetState(seed);
      RXmlItem blend;
      malloc_trim(0);  // what an earlier case freed is not counted as held again
      const Measure measure;
      EXPECT_EQ(BlendRandomPresets(tree, blend), 2);
      EXPECT_GE(blend.GetSubItemCount(), count);
      blend.ClearContent();
      measure.Check("blend of two plain presets of 60,000 values", 0);
    }
  }
  {
    // Two plain presets of 250,000 settings each as attributes, of names the other lacks, so
    // that the names mixed in fall between the blend's own.
    RXmlItem tree;
    RXmlItem* folder = AddFolder(tree, RandomizerFolderName);
    const int32_t count = 250000;
    for (int32_t p = 0; p < 2; ++p)
    {
      RXmlItem* preset = AddPreset(*folder, p);
      RAttributeList attributes;
      for (int32_t i = 0; i < count; ++i)
        attributes.Add(new RAttribute{RString("a") + RString::FromInteger(i) + RString(p == 0 ? "" : "b"), RString("1")});
      std::sort(attributes.GetData(), attributes.GetData() + attributes.GetCount(),
                [](const RAttribute* a, const RAttribute* b) { return RString::CompareNoCase(a->name, b->name) < 0; });
      RXmlItem* values = new RXmlItem;
      values->name = RString("values");
      values->TakeAttributes(attributes);
      preset->AppendChild(values);
    }
    // Most seeds mix the two "values" elements (one in eight copies one, one in eight keeps it).
    int32_t mixed = 0;
    for (const uint32_t seed : {1u, 2u, 3u, 4u})
    {
      RRandom::SetState(seed);
      RXmlItem blend;
      malloc_trim(0);
      const Measure measure;
      EXPECT_EQ(BlendRandomPresets(tree, blend), 2);
      ASSERT_NE(blend.FindSubItem(RString("values")), nullptr);
      mixed += blend.FindSubItem(RString("values"))->GetAttributeCount() > count ? 1 : 0;
      blend.ClearContent();
      measure.Check("blend of two plain presets of 250,000 attributes", 0);
    }
    EXPECT_GT(mixed, 0);
  }
  {
    // Sixteen stored compressed presets whose content inflates to 80,000 namesakes each, of
    // which nine are blended.
    const std::vector<uint8_t> content = ZlibBomb("<preset name=\"p\">", "<a/>", 80000, "</preset>");
    RXmlItem tree;
    RXmlItem* folder = AddFolder(tree, RandomizerMultiFolderName);
    for (int32_t p = 0; p < 16; ++p)
    {
      RXmlItem* preset = AddPreset(*folder, p);
      preset->SetAttribute(RString("compressed"), RString("1"));
      preset->SetBinaryValueFromBuffer(content.data(), int32_t(content.size()), false);
    }
    RXmlItem blend;
    malloc_trim(0);
    const Measure measure;
    EXPECT_EQ(BlendRandomPresets(tree, blend), 16 * 16);
    EXPECT_EQ(blend.GetSubItemCount(), 80000 + 1);
    blend.ClearContent();
    measure.Check("blend of nine compressed presets of 80,000 namesakes", content.size());
  }
}
}  // namespace
