// Bounded random input for the style definition reader: damaged containers, indexes and
// images must fail with an RException (or read), never crash or read outside their data.

#include "tests/styles/StyleTestSupport.h"
#include "support/SeededRandom.h"

namespace
{
class Mutator : public SeededRandom
{
public:
  using SeededRandom::SeededRandom;

  // Changes a few bytes among the first limit ones: flips, insertions, removals, cuts.
  void Mutate(ContainerBytes& bytes, size_t limit)
  {
    static const char special[] = "<>\"/=-0123456789 xyz";
    const size_t steps = 1 + Below(4);
    for (size_t s = 0; s < steps; ++s)
    {
      const size_t span = std::min(limit, bytes.size());
      const size_t at = Below(span + 1);
      switch (Below(5))
      {
      case 0:
        if (at < bytes.size())
          bytes[at] = uint8_t(Next());
        break;
      case 1:
        bytes.insert(bytes.begin() + long(at), uint8_t(special[Below(sizeof special - 1)]));
        break;
      case 2:
        if (at < bytes.size())
          bytes.erase(bytes.begin() + long(at));
        break;
      case 3:
        if (at < bytes.size())
          bytes[at] = uint8_t(special[Below(sizeof special - 1)]);
        break;
      default:
        if (Below(8) == 0)
          bytes.resize(at);
        break;
      }
    }
  }
};

// A small definition: tiny images for every cursor and a few icons; the font data is the
// last resource so that mutations of the front leave it whole.
DefinitionBuilder SmallDefinition()
{
  DefinitionBuilder b = DefinitionBuilder::Minimal();
  b.Remove("font");
  for (const char* id : {"iconok", "iconleft", "bitmapyes"})
    b.parts.push_back({id, SolidTGA(3, 2, RColor(4, 5, 6, 7)), ""});
  b.parts.back().compressed = true;
  b.rootAttributes += " ResizeX=\"2\" ResizeY=\"0.8\"";
  b.children += "<contentrendering><button invert=\"1\" textshadowalpha=\"7\"/></contentrendering>";
  b.parts.push_back({"font", RegularFontBytes(), ""});
  return b;
}

TEST(RStyleDefinitionFuzz, DamagedDefinitionsFailCleanly)
{
  const ContainerBytes original = SmallDefinition().Build();
  const size_t fontSize = RegularFontBytes().size();
  ASSERT_GT(original.size(), fontSize);
  const size_t front = original.size() - fontSize;
  const uint32_t fuzzSeed = FuzzSeed(0);
  int32_t read = 0;
  for (uint32_t round = 0; round < 400; ++round)
  {
    Mutator mutator(RoundSeed(fuzzSeed, round));
    ContainerBytes bytes = original;
    mutator.Mutate(bytes, front);
    RTestBaseStyle style;
    try
    {
      LoadBytes(style, bytes);
      style.ReadDefinition();
      ++read;
      for (int32_t i = 0; i < StdIconCount; ++i)
        ASSERT_LE(style.GetStdIcon(i, nullptr, 0)->GetWidth(), 4096);
    }
    catch (const RException&)
    {
    }
  }
  EXPECT_GT(read, 0);  // some mutations leave a readable definition
}

TEST(RStyleDefinitionFuzz, RandomIndexTextFailsCleanly)
{
  const DefinitionBuilder base = SmallDefinition();
  const uint32_t fuzzSeed = FuzzSeed(1);
  for (uint32_t round = 0; round < 200; ++round)
  {
    Mutator mutator(RoundSeed(fuzzSeed, round));
    DefinitionBuilder b = base;
    ContainerBytes text(b.children.begin(), b.children.end());
    mutator.Mutate(text, text.size());
    b.children.assign(text.begin(), text.end());
    ContainerBytes attributes(b.rootAttributes.begin(), b.rootAttributes.end());
    mutator.Mutate(attributes, attributes.size());
    b.rootAttributes.assign(attributes.begin(), attributes.end());
    RTestBaseStyle style;
    try
    {
      LoadBytes(style, b.Build());
      style.ReadDefinition();
    }
    catch (const RException&)
    {
    }
  }
}
}  // namespace
