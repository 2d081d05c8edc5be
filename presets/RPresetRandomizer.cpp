/*
 * Steps through or draws positions in a preset list, and builds a blend by drawing presets out of
 * a shrinking candidate list, so that no element is drawn twice. The blend chooses its pool first
 * and then takes the number to mix from the pool's size; that number stays below the size, so the
 * list cannot run empty.
 */
#include "presets/RPresetRandomizer.h"

#include <algorithm>
#include <cmath>

#include "foundation/RRandom.h"
#include "io/RXmlItem.h"

namespace
{
RXmlItem* FindTopFolder(RXmlItem& tree, const char* name)
{
  return tree.FindSubItemWithAttribute(RString("Directory"), RString("Name"), RString(name));
}

// Plain form of the drawn candidate into target; the candidate leaves the list.
void TakeDrawn(RPresetList& candidates, RXmlItem& target)
{
  const int32_t at = DrawPresetPosition(candidates.GetCount());
  ExpandPreset(*candidates[at], target);
  candidates.RemoveAt(at);
}
}  // namespace

int32_t StepPresetPosition(int32_t current, int32_t step, int32_t count)
{
  // With current 0, step -1 and count 5 this is -1, then 499, and 499 % 5 gives 4, the last
  // position.
  int64_t position = int64_t(current) + step;
  if (position < 0)
    position += int64_t(100) * count;
  if (position < 0)
    position = 0;
  return static_cast<int32_t>(position % count);
}

int32_t DrawPresetPosition(int32_t count)
{
  return RRandom::NextWord() % count;
}

int32_t RandomBlendMixCount(int32_t count, bool multi)
{
  if (multi)
    return std::clamp(count / 2, 1, 8);
  // The exponent is a little below one third, so perfect cubes fall to the lower step.
  return std::clamp(static_cast<int32_t>(std::pow(static_cast<double>(count), 0.3333)), 1, 5);
}

int32_t BlendRandomPresets(RXmlItem& tree, RXmlItem& blend)
{
  RXmlItem* const normal = FindTopFolder(tree, RandomizerFolderName);
  RXmlItem* pool = normal;
  bool multi = false;
  // A missing plain folder settles the choice without using up a draw.
  if (!normal || (RRandom::NextWord() & 1) != 0)
    if (RXmlItem* many = FindTopFolder(tree, RandomizerMultiFolderName))
    {
      pool = many;
      multi = true;
    }
  if (!pool)
    pool = &tree;

  RPresetList candidates;
  CollectPresets(pool, candidates);
  const int32_t count = candidates.GetCount();
  if (count < 2)
    return 0;
  const int32_t mixed = RandomBlendMixCount(count, multi);
  TakeDrawn(candidates, blend);
  for (int32_t i = 0; i < mixed; ++i)
  {
    RXmlItem other;
    TakeDrawn(candidates, other);
    blend.RandomMix(other, true);
  }
  blend.GetOrAddSubItem(RString("ActivePreset"))->SetAttribute(RString("Edit"), RString("1"));
  if (!multi)
    return count;
  // The square is formed in 64 bits, since 46341 presets already give 2147488281.
  return static_cast<int32_t>(std::min<int64_t>(int64_t(count) * count, INT32_MAX));
}
