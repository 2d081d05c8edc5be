#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/REventTarget.h"
#include "foundation/RList.h"
#include "foundation/RLock.h"
#include "plugin/effect/RPluginCallArguments.h"
#include "plugin/effect/RPluginChannelState.h"

class RMIDIProcessor;
class RXmlItem;
struct RParameterDescription;
struct RSpecialParameterDescription;
struct RProcessingContext;

// What the host side reads through command 2.
struct RPluginState
{
  static constexpr uint8_t TransportWanted = 0x40;       // flags0 bit 6
  static constexpr uint8_t FurtherDescriptions = 0x80;   // flags0 bit 7
  static constexpr uint8_t ParametersChangedPending = 0x04;  // flags1 bit 2

  RPluginState() : channelStateInUse(&channelState) {}
  RPluginState(const RPluginState&) = delete;
  RPluginState& operator=(const RPluginState&) = delete;

  uint8_t flags0 = 0x22;
  uint8_t flags1 = 0;
  RParameterDescription* descriptions = nullptr;
  int32_t descriptionCount = 0;
  RSpecialParameterDescription* specialDescriptions = nullptr;
  int32_t specialCount = 0;
  RList<RParameterDescription*> furtherDescriptions;  // not owned
  RList<RSpecialParameterDescription*> furtherSpecialDescriptions;  // not owned
  int32_t pinCount = 1;
  int32_t inputGroupLimit = 1;
  int32_t thirdCount = 1;
  RMIDIProcessor* midiListener = nullptr;
  RPluginChannelState channelState;
  RPluginChannelState* channelStateInUse;
  int32_t index = -1;
  int32_t count = 0;
  int32_t limit = 2147483647;  // longest block the product wants
  double values[8] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
};

// Settings exchanged by StoreLoadCustom.
struct RPluginStoreLoad
{
  bool storing;
  RXmlItem* item;
};

// The product plug-in interface: every framework request arrives as a numbered command.
// Dispatch itself takes no lock. [caller's thread]
class RPlugin : public REventTarget
{
public:
  RPlugin() = default;
  RPlugin(const RPlugin&) = delete;
  RPlugin& operator=(const RPlugin&) = delete;
  ~RPlugin() override;

  virtual intptr_t Dispatch(int32_t command, RPluginCallArguments* arguments);
  virtual RPlugin* SetHostCallback(intptr_t context, RPluginHostCallback callback);
  virtual void OnCreated();
  virtual void ResetParameterSmoothing();
  virtual void OnParameterChanged(int32_t index);
  virtual void OnParametersChanged();
  virtual void CreateEditor(intptr_t context);
  virtual void DestroyEditor(intptr_t context);
  virtual bool Store(RXmlItem* item);
  virtual bool Load(RXmlItem* item);
  virtual void StoreLoadCustom(RPluginStoreLoad& record);
  virtual void StoreParameterGroup(int32_t start, RXmlItem* item);
  virtual void LoadParameterGroup(int32_t start, RXmlItem* item);
  virtual void OnLoaded();
  virtual void OnCommand13();
  virtual int32_t OnCommand14(int32_t value);
  virtual int32_t Randomize(double amount);
  virtual void RandomizePresets();
  virtual void RandomizeAllPresets();
  virtual int32_t OnCommand20(int32_t first, int32_t second);

  // One OnParametersChanged for the pending flag, then the flag is cleared; the block's usual
  // case, no flag, is one test inline. [audio thread]
  void ApplyPendingParametersChanged()
  {
    if ((state.flags1 & RPluginState::ParametersChangedPending) != 0)
      ApplyParametersChanged();
  }
  // ApplyPendingParametersChanged's work once the flag is set. [audio thread]
  void ApplyParametersChanged();
  // Host callbacks; skipped without a callback.
  void NotifyHostGroupLoaded();
  void NotifyHostSettingsChanged(intptr_t value);

  // The preset families lie in a higher layer, which registers these: a signal
  // generator's random preset, and a group preset row's random preset.
  static void (*loadRandomGeneratorPreset)(RSpecialParameterDescription& description);
  static void (*loadRandomGroupPreset)(RPlugin& plugin, void* groupPresetRow);

  RPluginHostCallback hostCallback = nullptr;
  intptr_t hostContext = 0;
  RLock ownLock;
  RLock* lockInUse = &ownLock;
  RPluginState state;
};

// One description into or out of a settings item; group mode drops the identifier's
// trailing digits and blanks from the attribute name. [caller's thread, no lock]
void StoreParameter(RXmlItem* item, RParameterDescription& description, bool groupMode);
void LoadParameter(RXmlItem* item, RParameterDescription& description, bool groupMode);
// Draws from the shared random state; amount 0..1. [caller's thread, no lock]
void RandomizeParameter(RParameterDescription& description, bool force, double amount);

// The effect-plug-in extension: the audio path.
class RAudioEffectPlugin : public RPlugin
{
public:
  virtual int32_t PrepareProcessing(int32_t channels, double sampleRate) = 0;
  virtual void InitProcessingGUI();
  virtual void Process(RProcessingContext* context, float** inputs, float** outputs, int32_t count) = 0;
  virtual void ProcessUpdate();
  virtual int32_t OnCommand102();
  virtual int32_t GetLatency();
  virtual int32_t GetTail();
  virtual void OnCommand104(int32_t value);
  virtual void OnInstanceAdded(RAudioEffectPlugin* instance);
  virtual void OnInstanceRemoved(RAudioEffectPlugin* instance, int32_t formerIndex);
  virtual void AnalyseGroup(RList<RAudioEffectPlugin*>& instances);
};

// Base of a product class T: answers the effect commands 100 to 107.
template <class T>
class RAudioEffectMultiPlugin : public RAudioEffectPlugin
{
public:
  RAudioEffectMultiPlugin() { state.flags0 |= RPluginState::TransportWanted; }

  intptr_t Dispatch(int32_t command, RPluginCallArguments* arguments) override
  {
    switch (command)
    {
      case 100:
      {
        const int32_t result =
            PrepareProcessing(static_cast<int32_t>(RPluginArgument(arguments, 0)), *RPluginArgumentPointer<double>(arguments, 1));
        OnParametersChanged();
        ResetParameterSmoothing();
        return result;
      }
      case 101:
        Process(RPluginArgumentPointer<RProcessingContext>(arguments, 0), RPluginArgumentPointer<float*>(arguments, 1),
                RPluginArgumentPointer<float*>(arguments, 2), static_cast<int32_t>(RPluginArgument(arguments, 3)));
        return 0;
      case 102:
        return OnCommand102();
      case 103:
        return GetLatency();
      case 104:
        OnCommand104(static_cast<int32_t>(RPluginArgument(arguments, 0)));
        return 0;
      case 105:
        return GetTail();
      case 106:
        ProcessUpdate();
        return 0;
      case 107:
        InitProcessingGUI();
        return 0;
      default:
        return RPlugin::Dispatch(command, arguments);
    }
  }

  int32_t PrepareProcessing(int32_t channels, double rate) override
  {
    sampleRate = rate;
    channelCount = channels;
    // The group's shared block time belongs to the product's group data.
    // The editor's Group control writes the index while this runs.
    if constexpr (requires { T::ResetGroupBlockTime(int32_t{}); })
      T::ResetGroupBlockTime(std::atomic_ref<int32_t>(*groupIndexInUse).load(std::memory_order_relaxed));
    delivered = 0;
    return 0;
  }

  // The product's entry function: a null context constructs a new T first.
  static intptr_t Entry(intptr_t context, int32_t command, RPluginCallArguments* arguments)
  {
    RPlugin* plugin = reinterpret_cast<RPlugin*>(context);
    if (plugin == nullptr)
      plugin = new T();
    if (command == 7)
      return reinterpret_cast<intptr_t>(plugin);
    return plugin->Dispatch(command, arguments);
  }

  int32_t channelCount = 0;
  // Set when processing is prepared (on the host's set-up or state thread), read by the
  // editor's refresh. [any thread]
  std::atomic<double> sampleRate{0.0};
  int32_t ownGroupIndex = 0;
  int32_t* groupIndexInUse = &ownGroupIndex;
  uint8_t delivered = 0;
};
