/*
 * Randomises the plug-in's settings, corrects its output gain and gives access to the gain stage.
 * Both randomising methods change the values under all three locks, set processing up again and
 * ask for an interpolation restart. The gain methods hold the processing lock alone, since they
 * touch only values that a block uses.
 */
#include <cmath>

#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizerGuard.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"

// Optional hook, null until set from outside. GenerateRandomSettingsSmart then returns 0 and
// changes nothing; a result above 0 counts as loaded.
int32_t (*RAudioEffectPluginToAudioPluginAdapter::loadRandomPreset)(RAudioEffectPluginToAudioPluginAdapter&) = nullptr;

namespace
{
// The three locks in their order, released in reverse.
struct RAllPluginLocks
{
  explicit RAllPluginLocks(RAudioPlugin& plugin)
    : pluginGuard(plugin.pluginLock), editorGuard(plugin.editorLock), processingGuard(plugin.processingLock)
  {
  }
  // Members are built in declaration order, whatever the initialiser list says, so these three
  // lines fix the lock order. InitProcessing takes the locks in the same order, and on the same
  // thread while they are held here, so they must be re-entrant.
  RSynchronizerGuard pluginGuard;
  RSynchronizerGuard editorGuard;
  RSynchronizerGuard processingGuard;
};
}  // namespace

void RAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettings(double amount)
{
  GuardedStep("RAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettings", [&] {
    RAllPluginLocks locks(*this);
    for (int32_t i = 0; i < adapters.GetCount(); ++i)
      adapters[i]->Randomize(amount);
    InitProcessing();
    interpolationRestart = true;
  });
}

int32_t RAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsSmart()
{
  return GuardedCall("RAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsSmart", int32_t(0), [&] {
    RAllPluginLocks locks(*this);
    const int32_t loaded = loadRandomPreset != nullptr ? loadRandomPreset(*this) : 0;
    if (loaded > 0)
    {
      if (product != nullptr)
      {
        product->RandomizePresets();
        product->RandomizeAllPresets();
      }
      InitProcessing();
      interpolationRestart = true;
    }
    return loaded;
  });
}

// Gives the first description flagged as output gain, or -1 if there is none or no product.
int32_t RAudioEffectPluginToAudioPluginAdapter::FindOutputGainDescription() const
{
  if (product == nullptr)
    return -1;
  const RPluginState& state = product->state;
  for (int32_t i = 0; i < state.descriptionCount; ++i)
    if ((state.descriptions[i].flags2 & RParameterDescription::OutputGain) != 0)
      return i;
  return -1;
}

bool RAudioEffectPluginToAudioPluginAdapter::AdjustOutputGain(double* gain)
{
  return GuardedCall("RAudioEffectPluginToAudioPluginAdapter::AdjustOutputGain", false, [&] {
    const int32_t index = FindOutputGainDescription();
    // Written as !(x > 0) so that NaN is refused along with zero and negative gains, for which the
    // logarithm has no finite value.
    if (index < 0 || gain == nullptr || !(*gain > 0.0) || !std::isfinite(*gain))
      return false;
    RParameterDescription& description = product->state.descriptions[index];
    // The factor becomes an offset in decibels: 2.0 adds about 6.02, so an integer parameter at 3
    // goes to 9.
    const double decibels = 20.0 * std::log10(*gain);
    {
      RSynchronizerGuard processingGuard(processingLock);
      switch (description.kind)
      {
        case RParameterDescription::Real:
          description.data.real.current += decibels;
          break;
        case RParameterDescription::Integer:
          // The sum is bounded before the cast, because a value beyond int32_t could not be
          // converted; ClampValue then applies the parameter's own range.
          description.data.integer.current =
              int32_t(std::lround(std::fmax(-2.0e9, std::fmin(2.0e9, description.data.integer.current + decibels))));
          break;
        case RParameterDescription::Enumeration:
          description.SetEnumerationCurrent(int32_t(
              std::lround(std::fmax(-2.0e9, std::fmin(2.0e9, description.data.enumeration.current + decibels)))));
          break;
        default:
          break;
      }
      description.ClampValue();
    }
    // Redrawing waits until the processing lock taken above is released, so that it does not hold
    // up a block.
    if (editor != nullptr && redrawEditor != nullptr)
      redrawEditor(editor);
    return true;
  });
}

int32_t RAudioEffectPluginToAudioPluginAdapter::OnAGCChange(ROnNotifyParams*)
{
  GuardedStep("RSpecialEventTarget::OnAGCChange", [&] { InitProcessing(); });
  return 0;
}

double RAudioEffectPluginToAudioPluginAdapter::GetAGCGain()
{
  RSynchronizerGuard processingGuard(processingLock);
  return gainStage.GetCurrentGain();
}

void RAudioEffectPluginToAudioPluginAdapter::SetAGCGain(double gain)
{
  RSynchronizerGuard processingGuard(processingLock);
  gainStage.currentGain = gain;
}
