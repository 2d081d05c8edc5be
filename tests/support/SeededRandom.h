#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// A small generator for bounded random tests: the same seed gives the same run everywhere.
class SeededRandom
{
public:
  explicit SeededRandom(uint32_t seed) : state(seed) {}

  uint32_t Next()
  {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  size_t Below(size_t n) { return n == 0 ? 0 : Next() % n; }

private:
  uint32_t state;
};

// The seed of a fuzz suite: KELVANE_FUZZ_SEED when set, for a longer search with fresh
// inputs; else the suite's fixed seed, so that every ordinary run repeats the same inputs.
inline uint32_t FuzzSeed(uint32_t fixed)
{
  const char* text = std::getenv("KELVANE_FUZZ_SEED");
  if (!text || !*text)
    return fixed;
  return uint32_t(std::strtoul(text, nullptr, 0));
}

// splitmix64's finalizer: inputs one apart give unrelated outputs.
inline uint64_t MixBits(uint64_t x)
{
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The seed of one round of a fuzz suite, mixed from the suite's seed and the round's number:
// neighbouring seeds and rounds share no inputs, and a round's inputs depend on nothing else.
inline uint32_t RoundSeed(uint32_t seed, uint64_t round)
{
  return uint32_t(MixBits(MixBits(seed) ^ round) >> 32);
}

// One to maxSteps random edits of a text: a byte changed, one of the pieces inserted, up to
// 11 bytes erased, or the end cut off.
template <size_t N>
std::string MutateText(SeededRandom& random, std::string text, const char* const (&pieces)[N], size_t maxSteps = 4)
{
  const size_t steps = 1 + random.Below(maxSteps);
  for (size_t s = 0; s < steps; ++s)
  {
    const size_t at = random.Below(text.size() + 1);
    switch (random.Below(4))
    {
    case 0:
      if (!text.empty())
        text[at % text.size()] = static_cast<char>(random.Next());
      break;
    case 1: text.insert(at, pieces[random.Below(N)]); break;
    case 2: text.erase(at, random.Below(12)); break;
    default: text.resize(at); break;
    }
  }
  return text;
}

// Well-formed markup kept well-formed: one of the elements inserted where one tag ends and the
// next begins ("><"), which lies inside the root; the text unchanged when there is no such place.
template <size_t N>
std::string InsertBetweenTags(SeededRandom& random, std::string text, const char* const (&elements)[N])
{
  size_t places = 0;
  for (size_t at = text.find("><"); at != std::string::npos; at = text.find("><", at + 1))
    ++places;
  if (places == 0)
    return text;
  size_t at = text.find("><");
  for (size_t skip = random.Below(places); skip > 0; --skip)
    at = text.find("><", at + 1);
  text.insert(at + 1, elements[random.Below(N)]);
  return text;
}

// Markup cut inside its root element, after the root's first character and before its last
// tag, so that the root is left open.
inline std::string CutInsideRoot(SeededRandom& random, std::string text)
{
  size_t root = text.find('<');
  while (root != std::string::npos && root + 1 < text.size() && (text[root + 1] == '?' || text[root + 1] == '!'))
    root = text.find('<', root + 1);
  const size_t last = text.rfind('<');
  if (root == std::string::npos || last == std::string::npos || last <= root)
    return std::string();
  text.resize(root + 1 + random.Below(last - root));
  return text;
}
