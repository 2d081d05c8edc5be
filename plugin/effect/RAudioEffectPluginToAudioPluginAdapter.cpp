/*
 * Hosts an effect product inside the audio plug-in framework: it creates the product, exposes its
 * parameters, runs its processing and carries its events. Initialize builds everything in a fixed
 * order, and handlers placed on the plug-in host later bring parameter rebuilds and block limit
 * changes back to the adapter. During audio, BeginBlock fixes the block's limits,
 * PrepareForProcessingOnce looks at the preset triggers and Process passes the samples on. Work
 * for the GUI or for preset loading is posted to the window system's event processor where there
 * is one.
 */
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"

#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizerGuard.h"
#include "plugin/host/RPluginHost.h"
#include "plugin/model/RAudioPluginEditor.h"
#include "plugin/model/RChannelModes.h"

// Joins two literals at compile time, so the operation must be a string literal.
#define R_ADAPTER_NAME(operation) "RAudioEffectPluginToAudioPluginAdapter::" operation

// Both hooks are null until set from outside. Without the first, Initialize loads no preset file;
// without the second, preset steps have no effect.
RString (*RAudioEffectPluginToAudioPluginAdapter::presetFilePath)(RAudioEffectPluginToAudioPluginAdapter&) = nullptr;
void (*RAudioEffectPluginToAudioPluginAdapter::loadNextPreset)(RAudioEffectPluginToAudioPluginAdapter&,
                                                              int32_t) = nullptr;

namespace
{
void SetUpTrigger(RParameterDescription& description, const char* name)
{
  description.SetupFloat(RString(name), RString(), RString(), 0.0, 1.0, 0.0, RString(), nullptr);
  // A random value of 2/3 or more would count as a press and step the preset, so randomising must
  // leave the triggers out.
  description.flags0 &= uint8_t(~RParameterDescription::Randomisable);
}

// Finds the adapter through tag 0, which ConnectHost fills. The tag is stored as an REventTarget
// pointer, and the cast gives null when it holds another type, so callers test the result.
RAudioEffectPluginToAudioPluginAdapter* AdapterOf(RPluginHost* host)
{
  return dynamic_cast<RAudioEffectPluginToAudioPluginAdapter*>(host->tags.GetObject(0));
}

int32_t AtLeastOne(int32_t value)
{
  return value < 1 ? 1 : value;
}
}  // namespace

RAudioEffectPluginToAudioPluginAdapter::RAudioEffectPluginToAudioPluginAdapter()
{
  // A load needs the owner to turn a stored parameter name into an index.
  for (RController& controller : controllers)
    controller.owner = this;
  for (RNoteController& controller : noteControllers)
    controller.owner = this;
  channelState.version = Version;
  // This points at the adapter's own member, so changes to editorMode, such as the one in
  // Initialize, show up without a copy. It also ties the state to this object's address.
  channelState.editorMode = &editorMode;
  SetUpTrigger(previousPresetTrigger, "Preset trigger - previous");
  SetUpTrigger(nextPresetTrigger, "Preset trigger - next");
  presetStepEvent.AddHandler(this, &RAudioEffectPluginToAudioPluginAdapter::OnPresetStep);
  guiSetUpEvent.AddHandler(this, &RAudioEffectPluginToAudioPluginAdapter::OnGUISetUp);
}

RAudioEffectPluginToAudioPluginAdapter::~RAudioEffectPluginToAudioPluginAdapter()
{
  // The editor's controls point into the parameters and the product: it goes first.
  DestroyControllerEditor();
  DestroyEditor();
  GuardedStep("RAudioEffectPluginToAudioPluginAdapter::~RAudioEffectPluginToAudioPluginAdapter", [&] {
    // Events still queued would otherwise reach a handler of a destroyed adapter.
    presetStepEvent.CancelPending();
    guiSetUpEvent.CancelPending();
    settingsLoadedEvent.CancelPending();
    // The parameter objects go before the host, while the product they were created from still
    // exists.
    ClearAutomationAdapters();
    if (pluginHost != nullptr)
    {
      // Both members are cleared before the delete, so code that runs during it finds null instead
      // of a half-destroyed product. The product came from the host and is not deleted separately.
      RAudioEffectPluginHost* host = pluginHost;
      pluginHost = nullptr;
      product = nullptr;
      delete host;
    }
  });
}

void RAudioEffectPluginToAudioPluginAdapter::OnPresetStep(RPresetStepParams* parameters)
{
  if (loadNextPreset != nullptr)
    loadNextPreset(*this, parameters->step);
}

void RAudioEffectPluginToAudioPluginAdapter::OnGUISetUp(ROnNotifyParams*)
{
  InitProcessingGUI();
}

// The order of the steps matters: the host must be connected and the product's parameters created
// before presets and defaults are loaded into them, and the layout is updated once the controller
// and trigger parameters exist as well.
void RAudioEffectPluginToAudioPluginAdapter::Initialize(const RString& productName, const RString& vendorName,
                                                        RPluginEntryFunction entry, int32_t editorSizeA,
                                                        int32_t editorSizeB)
{
  GuardedStep(R_ADAPTER_NAME("Initialize"), [&] {
    RPluginSystem system;
    RPluginHost* host = nullptr;
    if (system.CreatePlugin(entry, productName, host) != RPluginSystem::Success || host == nullptr)
      throw RException(RString("Error creating plugin."));
    // Stored before the product is checked, so the destructor still deletes the host if the next
    // step throws.
    pluginHost = static_cast<RAudioEffectPluginHost*>(host);
    product = reinterpret_cast<RAudioEffectPlugin*>(host->GetPluginObject());
    if (product == nullptr)
      throw RException(RString("Error creating plugin."));
    editorMinimalWidth = editorSizeA;
    editorMinimalHeight = editorSizeB;
    name = productName;
    vendor = vendorName;
    CreatePins(product->state.pinCount);
    ConnectHost();
    CreatePluginParameters();
    if (presetFilePath != nullptr)
      LoadPresetsFromFile(presetFilePath(*this));
    CreateControllerParameters();
    RCreateCustomParameter(*this, previousPresetTrigger, RString(), 73);
    RCreateCustomParameter(*this, nextPresetTrigger, RString(), 73);
    UpdateParameterLayout();
    editorMode = GetEditorMode();
    LoadDefaultSettings();
    UpdateBlockLimit();
  });
}

void RAudioEffectPluginToAudioPluginAdapter::ConnectHost()
{
  // Stored as a reference, so the host does not own the adapter, which itself deletes the host.
  pluginHost->tags.Add(0, ROwnedPointer(static_cast<REventTarget*>(this), ROwnedPointer::Referenced));
  // The lambdas capture nothing, so each one finds its adapter through the host's tag.
  pluginHost->handlers[3] = [](RPluginHost* host, intptr_t) {
    if (auto* adapter = AdapterOf(host))
      adapter->DestroyTemporaryAutomationAdapters();
  };
  // Rebuilds the product's parameters on request. Temporary adapters go first, then the new set is
  // created and laid out, and only then can the assignments look up their names and the editor be
  // connected. Nothing happens unless an earlier creation reported the parameters as rebuildable.
  pluginHost->handlers[4] = [](RPluginHost* host, intptr_t) {
    auto* adapter = AdapterOf(host);
    if (adapter == nullptr || !adapter->parametersRebuildable)
      return;
    adapter->DestroyTemporaryAutomationAdapters();
    adapter->CreatePluginParameters();
    adapter->UpdateParameterLayout();
    adapter->ReconnectParameterNames();
    for (int32_t i = 0; i < adapter->adapters.GetCount(); ++i)
      adapter->adapters[i]->ConnectEditor();
  };
  pluginHost->handlers[5] = [](RPluginHost* host, intptr_t) {
    auto* adapter = AdapterOf(host);
    if (adapter == nullptr || !adapter->parametersRebuildable)
      return;
    for (int32_t i = 0; i < adapter->adapters.GetCount(); ++i)
      adapter->adapters[i]->ConnectEditor();
  };
  pluginHost->handlers[6] = [](RPluginHost* host, intptr_t) {
    if (auto* adapter = AdapterOf(host))
      adapter->UpdateBlockLimit();
  };
  if (product->state.midiListener != nullptr)
    AddListener(product->state.midiListener, -1);
}

// After a rebuild an old index may belong to another parameter, so each assignment is tied again
// by its name.
void RAudioEffectPluginToAudioPluginAdapter::ReconnectParameterNames()
{
  for (RController& controller : controllers)
    controller.parameterIndex = FindParameterByName(controller.parameterName, &controller.parameterName);
  for (RNoteController& controller : noteControllers)
    controller.parameterIndex = FindParameterByName(controller.parameterName, &controller.parameterName);
}

int32_t RAudioEffectPluginToAudioPluginAdapter::CreatePluginParameters()
{
  return GuardedCall(R_ADAPTER_NAME("CreatePluginParameters"), int32_t(0), [&] {
    if (product == nullptr)
      return int32_t(0);
    const RParameterCreationFlags flags =
        RCreateParameterObjects(*this, *product, parameterMap, &parameterPanel, RString(), &channelState);
    transportWanted = flags.transportWanted;
    // Once set, this stays set, even if a later creation does not report it; transportWanted is
    // replaced each time.
    parametersRebuildable = parametersRebuildable || flags.rebuildable;
    return parameterMap.count;
  });
}

void RAudioEffectPluginToAudioPluginAdapter::ClearAutomationAdapters()
{
  GuardedStep("ClearAutomationAdapters", [&] {
    // Updates stop first, so that none reaches an adapter while it is being deleted.
    StopEditorUpdates();
    // Going from the end keeps the remaining indices valid. An adapter leaves the list before it
    // is deleted, and one that is not owned is only taken off the list.
    for (int32_t i = adapters.GetCount() - 1; i >= 0; --i)
    {
      AutomationAdapter* adapter = adapters[i];
      adapters.RemoveAt(i);
      if (adapter->owned)
        delete adapter;
    }
    adapters.Clear();
    interpolations.Clear();
    interpolatedIndices.Clear();
    totalParameterCount = 0;
    visibleParameterCount = 0;
  });
}

// --- processing set-up ---

void RAudioEffectPluginToAudioPluginAdapter::InitProcessing()
{
  GuardedStep(R_ADAPTER_NAME("InitProcessing"), [&] {
    {
      // The order is plug-in, editor, processing, as in the other methods that take all three. The
      // braces release them before the latency update and the GUI event; a caller that already
      // holds the locks keeps them throughout.
      RSynchronizerGuard pluginGuard(pluginLock);
      RSynchronizerGuard editorGuard(editorLock);
      RSynchronizerGuard processingGuard(processingLock);
      InitProcessing_LockedPart();
    }
    AfterInitProcessing();
    UpdateLatency();
    // The GUI part runs through the event processor, which leads to OnGUISetUp, and is skipped
    // when no editor is prepared or there is no processor.
    if (editorPrepared)
    {
      if (REventProcessor* processor = RPluginWindowSystem::GetEventProcessor())
      {
        guiSetUpEvent.Post(processor, ROnNotifyParams{nullptr, this});
        RPluginWindowSystem::ForceExecuteEvents();
      }
    }
  });
}

// Must run with the three locks held. The base class goes first, so that the mid/side flag and the
// product use the channel mode, channel count and sample rate as it leaves them.
void RAudioEffectPluginToAudioPluginAdapter::InitProcessing_LockedPart()
{
  GuardedStep(R_ADAPTER_NAME("InitProcessing_LockedPart"), [&] {
    RAudioPlugin::InitProcessing();
    // Releases of keys held across the set-up may never arrive, so the count starts afresh.
    heldNotes = 0;
    channelState.midSide = RChannelModes::IsMidSide(channelMode);
    if (product != nullptr)
    {
      product->PrepareProcessing(processedOutputChannels, processingSampleRate);
      product->OnParametersChanged();
      // Smoothing is reset last, once the product knows its rate and its present parameters.
      product->ResetParameterSmoothing();
    }
  });
}

void RAudioEffectPluginToAudioPluginAdapter::AfterInitProcessing() {}

void RAudioEffectPluginToAudioPluginAdapter::InitProcessingGUI()
{
  GuardedStep(R_ADAPTER_NAME("InitProcessingGUI"), [&] {
    if (product != nullptr)
      product->InitProcessingGUI();
  });
}

// The limit is kept at 1 or more, so a sub-block cannot end up with no samples: a product that
// states 0, or no product at all, gives 1.
int32_t RAudioEffectPluginToAudioPluginAdapter::UpdateBlockLimit()
{
  blockLimit = product != nullptr ? AtLeastOne(product->state.limit) : 1;
  return blockLimit;
}

void RAudioEffectPluginToAudioPluginAdapter::AfterProcess(float**, int32_t) {}

int32_t RAudioEffectPluginToAudioPluginAdapter::GetInputChannelCount()
{
  return AtLeastOne(RAudioPlugin::GetInputChannelCount());
}

int32_t RAudioEffectPluginToAudioPluginAdapter::GetOutputChannelCount()
{
  return AtLeastOne(RAudioPlugin::GetOutputChannelCount());
}

int32_t RAudioEffectPluginToAudioPluginAdapter::GetInputChannelCountLimit2()
{
  return AtLeastOne(RAudioPlugin::GetInputChannelCountLimit2());
}

int32_t RAudioEffectPluginToAudioPluginAdapter::GetOutputChannelCountLimit2()
{
  return AtLeastOne(RAudioPlugin::GetOutputChannelCountLimit2());
}

// The smaller count wins: 3 groups from the base class and a product limit of 2 give 2.
int32_t RAudioEffectPluginToAudioPluginAdapter::GetInputGroupCount()
{
  const int32_t groups = RAudioPlugin::GetInputGroupCount();
  if (product == nullptr)
    return groups;
  const int32_t limit = product->state.inputGroupLimit;
  return groups < limit ? groups : limit;
}

int32_t RAudioEffectPluginToAudioPluginAdapter::GetProcessingLatency()
{
  return product != nullptr ? product->GetLatency() : 0;
}

int32_t RAudioEffectPluginToAudioPluginAdapter::GetProcessingTail()
{
  return product != nullptr ? product->GetTail() : -1;
}

void RAudioEffectPluginToAudioPluginAdapter::OnParametersChanged()
{
  if (product != nullptr)
    product->OnParametersChanged();
}

// --- the audio path ---

void RAudioEffectPluginToAudioPluginAdapter::BeginBlock(float**, float**, int32_t, bool)
{
  // A learn that could not be posted when its message came gets another try here; the two loads
  // keep the usual case, with nothing waiting, cheap.
  if (pendingControllerLearn.load(std::memory_order_relaxed) != NoLearn ||
      pendingNoteLearn.load(std::memory_order_relaxed) != NoLearn)
    PostPendingLearns();
  // Copied once per block, so a limit changed in the meantime takes effect with the next block.
  maximalSubBlock = blockLimit;
  smoothingInterval = maxLFOBlockSize.load(std::memory_order_relaxed);
}

void RAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing(float**, int32_t)
{
  // The transport is queried only if parameter creation found that something wants it.
  if (transportWanted)
    GetProcessingContext(context);
}

void RAudioEffectPluginToAudioPluginAdapter::Process(float** inputs, float** outputs, int32_t count)
{
  GuardedStep(R_ADAPTER_NAME("Process"), [&] {
    PrepareForProcessing(inputs, count);
    if (product == nullptr)
      return;
    // Pending parameter changes are applied only in a settled block, and before the product
    // processes the samples.
    if (blockSettled)
      product->ApplyPendingParametersChanged();
    product->Process(&context, inputs, outputs, count);
    AfterProcess(outputs, count);
  });
}

void RAudioEffectPluginToAudioPluginAdapter::PrepareForProcessingOnce(float**, float**, int32_t)
{
  // The triggers are host parameters: a block without the processing lock leaves them to the next.
  if (!blockSettled)
    return;
  GuardedStep(R_ADAPTER_NAME("PrepareForProcessingOnce"), [&] {
    constexpr double kThreshold = 2.0 / 3.0;
    RParameterDescription* triggers[2] = {&previousPresetTrigger, &nextPresetTrigger};
    for (int32_t k = 0; k < 2; ++k)
    {
      RParameterDescription::RealData& data = triggers[k]->data.real;
      // Only the rise past 2/3 counts: 0.5 to 0.7 steps once, and staying at 0.7 or going on to
      // 0.9 does not step again until the value has dropped below the threshold.
      if (data.previous < kThreshold && data.current >= kThreshold)
        StepPreset(k == 0 ? -1 : 1);
      data.previous = data.current;
    }
    // Serves steps that StepPreset could not post, including one asked for by the triggers just
    // above.
    if (pendingPresetStep != 0)
    {
      const int32_t step = pendingPresetStep;
      // Cleared before the load, so a step requested while loading is kept for the next block.
      pendingPresetStep = 0;
      if (loadNextPreset != nullptr)
        loadNextPreset(*this, step);
    }
  });
}

// Called from MIDI input and from the triggers. With an event processor the load happens in
// OnPresetStep; without one the step waits for PrepareForProcessingOnce. Only one step can wait,
// and a newer one replaces it.
void RAudioEffectPluginToAudioPluginAdapter::StepPreset(int32_t step)
{
  if (REventProcessor* processor = RPluginWindowSystem::GetEventProcessor())
  {
    presetStepEvent.Post(processor, RPresetStepParams{nullptr, this, step});
    RPluginWindowSystem::ForceExecuteEvents();
  }
  else
    pendingPresetStep = step;
}

void RAudioEffectPluginToAudioPluginAdapter::ProcessUpdate()
{
  GuardedStep(R_ADAPTER_NAME("ProcessUpdate"), [&] {
    // The product is updated only while its editor is visible.
    if (editor != nullptr && product != nullptr && editor->IsShown())
      product->ProcessUpdate();
  });
}

void RAudioEffectPluginToAudioPluginAdapter::DestroyControllerEditor()
{
  // Both pointers are cleared before the delete, so nothing that runs during it finds the old
  // editor. A second call deletes null, which does nothing.
  currentControllerEditor = nullptr;
  REventTarget* held = heldControllerEditor;
  heldControllerEditor = nullptr;
  delete held;
}

void RAudioEffectPluginToAudioPluginAdapter::DestroyEditorContents()
{
  DestroyControllerEditor();
  // The panel goes away with the editor, and CreatePluginParameters hands out the address of this
  // pointer, so it must not keep the old value.
  parameterPanel = nullptr;
  for (int32_t i = 0; i < 4; ++i)
    panelReferences[i] = 0;
}

void RAudioEffectPluginToAudioPluginAdapter::SetUpdateInEditorTimer(bool on)
{
  RAudioPlugin::SetUpdateInEditorTimer(on);
  // Passed on to the channel state, which the parameter objects were given at creation.
  channelState.editorAttached = on;
}

// StoreSettings calls this last in a load, after releasing the locks it took itself, so the redraw
// and the listeners to the event find the new values in place.
void RAudioEffectPluginToAudioPluginAdapter::ActualiseAfterLoading()
{
  GuardedStep(R_ADAPTER_NAME("ActualiseAfterLoading"), [&] {
    if (editor != nullptr && redrawEditor != nullptr)
      redrawEditor(editor);
    if (REventProcessor* processor = RPluginWindowSystem::GetEventProcessor())
      settingsLoadedEvent.Post(processor, ROnNotifyParams{nullptr, this});
  });
}
