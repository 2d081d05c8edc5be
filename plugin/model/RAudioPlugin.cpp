#include "plugin/model/RAudioPlugin.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizerGuard.h"
#include "io/RFile.h"
#include "io/RStdFileStream.h"
#include "io/RModule.h"
#include "io/RXmlItem.h"

namespace
{
std::atomic<REventProcessor*> windowProcessor{nullptr};
std::atomic<void (*)()> windowForceExecute{nullptr};
}  // namespace

REventProcessor* RPluginWindowSystem::GetEventProcessor()
{
  return windowProcessor.load();
}

void RPluginWindowSystem::ForceExecuteEvents()
{
  if (auto force = windowForceExecute.load())
    force();
}

void RPluginWindowSystem::Register(REventProcessor* processor, void (*forceExecute)())
{
  windowForceExecute.store(forceExecute);
  windowProcessor.store(processor);
}

RAudioPlugin::RAudioPlugin() : vendor("Ostrevo")
{
  LoadBuiltInPresets();
}

RAudioPlugin::~RAudioPlugin()
{
  DestroyEditor();
  StopEditorUpdates();
  delete presets;
  for (int32_t i = 0; i < adapters.GetCount(); ++i)
  {
    if (adapters[i]->owned)
      delete adapters[i];
  }
  adapters.Clear();
}

void (*RAudioPlugin::redrawEditor)(REditor* editor) = nullptr;

void RAudioPlugin::SetPresets(RXmlItem* document)
{
  delete presets;
  presets = document;
  presetItems.Clear();
  for (int32_t i = 0; i < document->GetSubItemCount(); ++i)
  {
    RXmlItem* child = document->GetSubItem(i);
    if (child->GetName() == RString("preset"))
      presetItems.Add(child);
  }
}

void RAudioPlugin::LoadBuiltInPresets()
{
  GuardedStep("RAudioPlugin::RAudioPlugin", [&] {
    RModule* module = RGetModule();
    if (module == nullptr)
      return;
    RResource& resource = module->resources.GetResource(RString("rpresets"));
    RXmlItem* document = new RXmlItem();
    try
    {
      if (!document->LoadFromStream(resource.OpenContent()))
        throw RException(RString("The XML does not contain any elements."));
    }
    catch (...)
    {
      delete document;
      throw;
    }
    SetPresets(document);
  });
}

void RAudioPlugin::LoadPresetsFromFile(const RString& path)
{
  GuardedStep("RAudioPlugin::LoadPresetsFromFile", [&] {
    if (!FileExists(path))
      return;
    RXmlItem* document = new RXmlItem();
    try
    {
      RStdFileStream file(path, RStdFileStream::kRead);
      if (!document->LoadFromStream(file))
        throw RException(RString("The XML does not contain any elements."));
    }
    catch (...)
    {
      delete document;
      throw;
    }
    SetPresets(document);
  });
}

// --- parameter interface ---

int32_t RAudioPlugin::FindAdapter(int32_t index) const
{
  const int32_t count = adapters.GetCount();
  if (count == 0)
    return -1;
  if (index <= adapters[0]->firstIndex)
    return 0;
  if (index >= adapters[count - 1]->firstIndex)
    return count - 1;
  int32_t low = 0;
  int32_t high = count - 1;
  while (high - low > 1)
  {
    const int32_t middle = (low + high) / 2;
    const int32_t first = adapters[middle]->firstIndex;
    if (first == index)
      return middle;
    if (first < index)
      low = middle;
    else
      high = middle;
  }
  return low;
}

void RAudioPlugin::GenerateMIDIEvent(int32_t delta, const uint8_t* bytes)
{
  if (hostAdapter != nullptr)
    hostAdapter->GenerateMIDIEvent(delta, bytes);
}

int32_t RAudioPlugin::GetParameterCount()
{
  return visibleParameterCount;
}

void RAudioPlugin::OnParametersChanged()
{
}

namespace
{
// The adapter owning the global index and the local index in it; null when no adapter owns
// it, so that an index outside every adapter names, reads and changes nothing.
RAudioPlugin::AutomationAdapter* OwnerOf(const RAudioPlugin& plugin, int32_t index, int32_t& local)
{
  const int32_t found = plugin.FindAdapter(index);
  if (found < 0)
    return nullptr;
  RAudioPlugin::AutomationAdapter* adapter = plugin.adapters[found];
  local = index - adapter->firstIndex;
  return local >= 0 && local < adapter->parameterCount ? adapter : nullptr;
}
}  // namespace

// Runs body(adapter, local) for the adapter owning the index; fallback without one.
#define R_WITH_ADAPTER(traceName, fallback, body)                                      \
  return GuardedCall(traceName, fallback, [&]() -> decltype(fallback) {                \
    int32_t local = 0;                                                                 \
    AutomationAdapter* adapter = OwnerOf(*this, index, local);                         \
    if (adapter == nullptr)                                                            \
      return fallback;                                                                 \
    body                                                                               \
  })

void RAudioPlugin::SetParameter(int32_t index, double value, int32_t silent)
{
  GuardedStep("RAudioPlugin::SetParameter", [&] {
    int32_t local = 0;
    if (AutomationAdapter* adapter = OwnerOf(*this, index, local))
      adapter->SetParameter(local, value, silent != 0);
  });
}

void RAudioPlugin::SetParameterIfChanged(int32_t index, double value, int32_t silent)
{
  GuardedStep("RAudioPlugin::SetParameterIfChanged", [&] {
    int32_t local = 0;
    AutomationAdapter* adapter = OwnerOf(*this, index, local);
    if (adapter != nullptr && std::fabs(adapter->GetParameter(local) - value) > 1e-7)
      adapter->SetParameter(local, value, silent != 0);
  });
}

double RAudioPlugin::GetParameter(int32_t index)
{
  R_WITH_ADAPTER("RAudioPlugin::GetParameter", 0.0, return adapter->GetParameter(local););
}

RString RAudioPlugin::GetParameterName(int32_t index)
{
  R_WITH_ADAPTER("RAudioPlugin::GetParameterName", RString(), return adapter->GetParameterName(local););
}

RString RAudioPlugin::GetParameterID(int32_t index)
{
  R_WITH_ADAPTER("RAudioPlugin::GetParameterID", RString(),
                 return JoinNames(JoinNames(adapter->prefix, adapter->GetParameterID(local)), adapter->GetParameterName(local)););
}

RString RAudioPlugin::GetParameterText(int32_t)
{
  return RString();
}

RString RAudioPlugin::GetParameterValueName(int32_t index)
{
  R_WITH_ADAPTER("RAudioPlugin::GetParameterValueName", RString(), return adapter->GetParameterValueName(local););
}

RString RAudioPlugin::GetParameterValueNameFrom01(int32_t index, double value)
{
  R_WITH_ADAPTER("RAudioPlugin::GetParameterValueNameFrom01", RString(),
                 return adapter->GetParameterValueNameFrom01(local, value););
}

double RAudioPlugin::ParseParameterValueName(int32_t index, const RString& text)
{
  R_WITH_ADAPTER("RAudioPlugin::ParseParameterValueName", 0.0, return adapter->ParseParameterValueName(local, text););
}

RString RAudioPlugin::GetParameterUnitsName(int32_t index)
{
  R_WITH_ADAPTER("RAudioPlugin::GetParameterUnitsName", RString(), return adapter->GetParameterUnitsName(local););
}

bool RAudioPlugin::GetParameterFlag(int32_t)
{
  return false;
}

void RAudioPlugin::OnParameterFlag(int32_t, bool)
{
}

int32_t RAudioPlugin::GetParameterType(int32_t index)
{
  R_WITH_ADAPTER("RAudioPlugin::GetParameterType", int32_t(1), return adapter->GetParameterType(local););
}

double RAudioPlugin::GetParameterDefaultValue(int32_t index)
{
  R_WITH_ADAPTER("RAudioPlugin::GetParameterDefaultValue", 0.5, return adapter->GetParameterDefaultValue(local););
}

#undef R_WITH_ADAPTER

// --- channels ---

namespace
{
bool IsMidSideOrNegated(int32_t mode)
{
  return mode >= 3 && mode <= 6;
}
}  // namespace

void RAudioPlugin::Store(RStoreContext& context)
{
  if (!context.storing && editor != nullptr && redrawEditor != nullptr)
    redrawEditor(editor);
}

int32_t RAudioPlugin::GetInputChannelCount()
{
  if (inputPins.IsEmpty())
    return 0;
  return std::min(GetChannelWidth(), modeProcessedChannels);
}

int32_t RAudioPlugin::GetOutputChannelCount()
{
  const int32_t w = GetChannelWidth();
  if (IsMidSideOrNegated(channelMode))
    return carriedInputChannels == 2 ? modeProcessedChannels : w;
  return std::min(w, modeProcessedChannels);
}

int32_t RAudioPlugin::GetInputChannelCountLimit2()
{
  if (inputPins.IsEmpty())
    return 0;
  return std::min(GetChannelWidth(), modeCarriedChannels);
}

int32_t RAudioPlugin::GetOutputChannelCountLimit2()
{
  return std::min(GetChannelWidth(), modeCarriedChannels);
}

int32_t RAudioPlugin::GetInputGroupCount()
{
  return groupWidth > 0 ? inputPins.GetCount() / groupWidth : 0;
}

int32_t RAudioPlugin::GetOutputGroupCount()
{
  return groupWidth > 0 ? outputPins.GetCount() / groupWidth : 0;
}

void RAudioPlugin::InvalidateEditor() {}
int32_t RAudioPlugin::GetProcessingLatency() { return 0; }
int32_t RAudioPlugin::GetProcessingTail() { return -1; }
double RAudioPlugin::GetClipLevel() { return -1.0; }
void RAudioPlugin::OnPassThroughChannel(float*, int32_t, int32_t) {}
void RAudioPlugin::Process(float**, float**, int32_t) {}
void RAudioPlugin::ProcessUpdate() {}
void RAudioPlugin::BeginBlock(float**, float**, int32_t, bool) {}
void RAudioPlugin::EndBlock(float**, float**, int32_t, bool) {}
void RAudioPlugin::PrepareForProcessingOnce(float**, float**, int32_t) {}
bool RAudioPlugin::AdjustOutputGain(double*) { return false; }
void RAudioPlugin::SendParameterToHost(int32_t index, double value)
{
  if (hostAdapter != nullptr)
    hostAdapter->SendAutomation(index, value);
}

void RAudioPlugin::BeginParameterEdit(int32_t index)
{
  if (hostAdapter != nullptr && index >= 0 && index < GetParameterCount())
    hostAdapter->BeginEdit(index);
}

void RAudioPlugin::EditParameter(int32_t index, double value)
{
  if (index < 0 || index >= GetParameterCount())
    return;
  double held;
  {
    RSynchronizerGuard guard(processingLock);
    SetParameter(index, value, 0);
    held = GetParameter(index);
  }
  SendParameterToHost(index, held);
}

void RAudioPlugin::EndParameterEdit(int32_t index)
{
  if (hostAdapter != nullptr && index >= 0 && index < GetParameterCount())
    hostAdapter->EndEdit(index);
}

bool RAudioPlugin::CanDo(int32_t)
{
  return true;
}

// --- layout ---

void RAudioPlugin::AddAutomationAdapter(AutomationAdapter* adapter)
{
  adapter->plugin = this;
  adapters.Add(adapter);
}

void RAudioPlugin::UpdateParameterLayout()
{
  const int32_t count = adapters.GetCount();
  if (sortOnLayout && count > 1)
  {
    // Stable bidirectional bubble sort by order key.
    bool swapped = true;
    bool forward = true;
    while (swapped)
    {
      swapped = false;
      for (int32_t step = 0; step < count - 1; ++step)
      {
        const int32_t i = forward ? step : count - 2 - step;
        if (adapters[i]->orderKey > adapters[i + 1]->orderKey)
        {
          AutomationAdapter* left = adapters[i];
          adapters[i] = adapters[i + 1];
          adapters[i + 1] = left;
          swapped = true;
        }
      }
      forward = !forward;
    }
  }
  int32_t total = 0;
  int32_t visible = 0;
  bool anyInterpolated = false;
  for (int32_t a = 0; a < count; ++a)
  {
    AutomationAdapter* adapter = adapters[a];
    adapter->firstIndex = total;
    total += adapter->parameterCount;
    if (!adapter->temporary)
      visible += adapter->parameterCount;
    for (int32_t i = 0; i < adapter->parameterCount; ++i)
      anyInterpolated = adapter->IsInterpolated(i) || anyInterpolated;
  }
  totalParameterCount = total;
  visibleParameterCount = visible;
  interpolations.Clear();
  interpolatedIndices.Clear();
  if (!anyInterpolated)
    return;
  interpolations.AppendFilled(total, InterpolationRecord{});
  int32_t global = 0;
  for (int32_t a = 0; a < count; ++a)
  {
    AutomationAdapter* adapter = adapters[a];
    for (int32_t i = 0; i < adapter->parameterCount; ++i, ++global)
    {
      InterpolationRecord& record = interpolations[global];
      record.adapterIndex = a;
      record.localIndex = i;
      record.interpolated = adapter->IsInterpolated(i);
      if (record.interpolated)
      {
        interpolatedIndices.Add(global);
        record.last = adapter->GetParameter(i);
      }
    }
  }
}

void RAudioPlugin::SendAllParameters()
{
  if (hostAdapter == nullptr)
    return;
  const int32_t count = GetParameterCount();
  for (int32_t i = 0; i < count; ++i)
    hostAdapter->SendAutomation(i, GetParameter(i));
}

void RAudioPlugin::NeedUpdateEditor(AutomationAdapter* adapter)
{
  GuardedStep("RAudioPlugin::NeedUpdateEditor", [&] {
    RSynchronizerGuard guard(updateListLock);
    for (int32_t i = 0; i < updateList.GetCount(); ++i)
    {
      if (updateList[i] == adapter)
        return;
    }
    updateList.Add(adapter);
    updateCount = updateList.GetCount();
  });
}

void RAudioPlugin::DropPendingEditorUpdates()
{
  updateThread.updateEvent.CancelPending();
  RSynchronizerGuard guard(updateListLock);
  updateList.Clear();
  updateCount = 0;
}

void RAudioPlugin::StopEditorUpdates()
{
  updateThread.RequestStop();
  updateThread.WaitForEnd(-1);
  DropPendingEditorUpdates();
}

void RAudioPlugin::DestroyTemporaryAutomationAdapters()
{
  GuardedStep("RAudioPlugin::DestroyTemporaryAutomationAdapters", [&] {
    DropPendingEditorUpdates();
    nameTablesBuilt[0] = false;
    nameTablesBuilt[1] = false;
    for (int32_t i = adapters.GetCount() - 1; i >= 0; --i)
    {
      AutomationAdapter* adapter = adapters[i];
      if (!adapter->temporary)
        continue;
      adapters.RemoveAt(i);
      if (adapter->owned)
        delete adapter;
    }
  });
}

void RAudioPlugin::StartAutomationUpdateThread()
{
  if (updateThread.HasSystemThread())
    return;
  updateThread.plugin = this;
  updateThread.SetPriority(RThread::Lowest);
  updateThread.Start();
}

void RAudioPlugin::SetHostChannelCounts(int32_t inputs, int32_t outputs)
{
  const int32_t larger = inputs > outputs ? inputs : outputs;
  bool changed = false;
  {
    // The block reads the counts; InitProcessing takes the locks in their order itself.
    RSynchronizerGuard pluginGuard(pluginLock);
    RSynchronizerGuard guard(processingLock);
    hostInputChannels = inputs;
    hostOutputChannels = outputs;
    changed = larger != hostChannelMaximum;
    hostChannelMaximum = larger;
    TakeBlockShape();
  }
  if (changed)
    InitProcessing();
}

void RAudioPlugin::SetSampleRate(double rate)
{
  RSynchronizerGuard pluginGuard(pluginLock);
  RSynchronizerGuard guard(processingLock);
  hostSampleRate = rate;
  sampleRate = rate * oversampling;
}

int32_t RAudioPlugin::GetHostTail()
{
  int32_t tail = GetProcessingTail();
  if (tail > 0)
    tail /= oversampling;
  if (oversampling >= 2)
    tail += 16384;
  return tail;
}

// --- smoothing ---

bool RAudioPlugin::InterpolationPrepare(int32_t count)
{
  return GuardedCall("RAudioPlugin::InterpolationPrepare", false, [&] {
    const int32_t n = interpolatedIndices.GetCount();
    if (interpolationRestart)
    {
      interpolationRestart = false;
      for (int32_t k = 0; k < n; ++k)
      {
        InterpolationRecord& record = interpolations[interpolatedIndices[k]];
        record.last = adapters[record.adapterIndex]->GetParameter(record.localIndex);
      }
      return false;
    }
    bool anyMoving = false;
    for (int32_t k = 0; k < n; ++k)
    {
      InterpolationRecord& record = interpolations[interpolatedIndices[k]];
      record.target = adapters[record.adapterIndex]->GetParameter(record.localIndex);
      record.step = record.target - record.last;
      record.moving = std::fabs(record.step) > 0.00001;
      anyMoving = anyMoving || record.moving;
    }
    if (!anyMoving || count <= 1)
    {
      // Nothing ramps in this block.
      for (int32_t k = 0; k < n; ++k)
        interpolations[interpolatedIndices[k]].moving = false;
      return false;
    }
    for (int32_t k = 0; k < n; ++k)
    {
      InterpolationRecord& record = interpolations[interpolatedIndices[k]];
      AutomationAdapter* adapter = adapters[record.adapterIndex];
      if (record.moving)
      {
        record.step /= count;
        record.current = record.last;
        adapter->SetInterpolationActive(record.localIndex, true);
        adapter->SetParameter(record.localIndex, record.current, true);
      }
      else
        record.last = record.target;
    }
    OnParametersChanged();
    return true;
  });
}

void RAudioPlugin::InterpolationProcess(int32_t count)
{
  GuardedStep("RAudioPlugin::InterpolationProcess", [&] {
    for (int32_t k = 0; k < interpolatedIndices.GetCount(); ++k)
    {
      InterpolationRecord& record = interpolations[interpolatedIndices[k]];
      if (!record.moving)
        continue;
      record.current = count * record.step + record.current;
      adapters[record.adapterIndex]->SetParameter(record.localIndex, record.current, true);
    }
    OnParametersChanged();
  });
}

void RAudioPlugin::InterpolationFinish()
{
  GuardedStep("RAudioPlugin::InterpolationFinish", [&] {
    for (int32_t k = 0; k < interpolatedIndices.GetCount(); ++k)
    {
      InterpolationRecord& record = interpolations[interpolatedIndices[k]];
      record.last = record.target;
      if (!record.moving)
        continue;
      AutomationAdapter* adapter = adapters[record.adapterIndex];
      adapter->SetInterpolationActive(record.localIndex, false);
      adapter->SetParameter(record.localIndex, record.target, true);
    }
    OnParametersChanged();
  });
}
