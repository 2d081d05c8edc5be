#include <algorithm>
#include <iterator>

#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizerGuard.h"
#include "io/RXmlItem.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/effect/RSettingsExchange.h"
#include "plugin/model/RChannelModes.h"

using Adapter = RAudioEffectPluginToAudioPluginAdapter;

namespace
{
RString Numbered(const char* prefix, int32_t index)
{
  return RString(prefix) + RString::FromInteger(index);
}

RXmlItem* AddChild(RXmlItem* parent, const RString& name)
{
  RXmlItem* child = new RXmlItem();
  child->name = name;
  parent->AppendChild(child);
  return child;
}

// Enabled assignments are stored as numbered children; a disabled one leaves none, and one
// without a child loads disabled.
template <class Assignment, size_t Count>
void ExchangeAssignments(bool storing, RXmlItem* list, Assignment (&assignments)[Count], const char* prefix)
{
  for (size_t i = 0; i < Count; ++i)
  {
    Assignment& assignment = assignments[i];
    const RString name = Numbered(prefix, static_cast<int32_t>(i));
    if (storing)
    {
      if (RParameterDescription::ReadShared(assignment.enabled.data.onOff.current) != 0)
      {
        RStoreContext inner{true, AddChild(list, name)};
        assignment.Store(inner);
      }
      else
        list->DeleteSubItemsNamed(name);
    }
    else if (RXmlItem* child = list->FindSubItem(name))
    {
      RStoreContext inner{false, child};
      assignment.Store(inner);
    }
    else
      RParameterDescription::WriteShared(assignment.enabled.data.onOff.current, decltype(assignment.enabled.data.onOff.current)(0));
  }
}
}  // namespace

void Adapter::Store(RStoreContext& context)
{
  // A save holds the processing lock, so that it reads no value a block or a host thread is
  // changing; a load holds the editor lock as well. Neither holds the plug-in lock, so that no
  // block goes silent for them: a block that finds the processing lock held runs on the values
  // it had, and the first one after a load takes the whole new state. Only a load that changes
  // the channel mode or the surround channels keeps the blocks out, to set them up again.
  const bool loading = !context.storing;
  RSynchronizerGuard pluginGuard(loading && LoadReshapes(*context.item) ? &pluginLock : nullptr);
  RSynchronizerGuard editorGuard(loading ? &editorLock : nullptr);
  RSynchronizerGuard processingGuard(processingLock);
  GuardedStep("RAudioEffectPluginToAudioPluginAdapter::Store", [&] {
    RXmlItem* item = context.item;
    int32_t version = channelState.version;
    ExchangeInt(context, item, "Version", version, -2147483647 - 1, OlderVersion);
    channelState.version = version;

    if (context.storing)
    {
      item->SetAttribute(RString("ChannelMode"), ChannelModeName(requestedChannelMode));
      if (requestedChannelMode == RChannelModes::Surround)
      {
        char16_t text[9] = {};
        for (int32_t c = 0; c < 8; ++c)
          text[c] = requestedSurroundChannels[c] ? u'1' : u'0';
        item->SetAttribute(RString("SurroundChannelsEnable"), RString(text));
      }
    }
    else
      ReadShapeRequest(*item, requestedChannelMode, requestedSurroundChannels);
    if (requestedChannelMode == RChannelModes::Surround && groupWidth <= 2)
      requestedChannelMode = 0;

    ExchangeBool(context, item, "ControllersEnabled", controllersEnabled);
    ExchangeBool(context, item, "NoteControllersEnabled", noteControllersEnabled);
    RXmlItem* presetSwitch = item->GetOrAddSubItem(RString("PreviousNextPresetController"));
    ExchangeBool(context, presetSwitch, "Enabled", presetSwitchEnabled);
    ExchangeInt(context, presetSwitch, "Controller", presetSwitchController, 0, 0);
    ExchangeInt(context, presetSwitch, "Channel", presetSwitchChannel, 0, 0);
    ExchangeBool(context, item, "Bypass", bypass);
    int32_t blockSize = maxLFOBlockSize.load(std::memory_order_relaxed);
    ExchangeInt(context, item, "MaxLFOBlockSize", blockSize, 256, 256);
    maxLFOBlockSize.store(blockSize < 1 ? 256 : blockSize, std::memory_order_relaxed);
  });
  StoreSettings(&context);
}

void Adapter::ReadShapeRequest(RXmlItem& item, int32_t& mode, bool (&surround)[8]) const
{
  const RString modeKey("ChannelMode");
  if (item.HasAttribute(modeKey))
    mode = ParseChannelMode(item.GetAttribute(modeKey, RString()));
  const RString surroundKey("SurroundChannelsEnable");
  if (item.HasAttribute(surroundKey))
  {
    const RString text = item.GetAttribute(surroundKey, RString());
    for (int32_t c = 0; c < 8 && c < text.GetLength(); ++c)
      surround[c] = text.GetChar(c) != u'0';
  }
  const RString olderKey("EnableSurroundProcessing");
  if (item.HasAttribute(olderKey))
    mode = RString::ToInteger(item.GetAttribute(olderKey, RString()), 10) != 0 ? RChannelModes::Surround : 0;
}

bool Adapter::LoadReshapes(RXmlItem& item)
{
  if (editorLock.IsHeldByThisThread() || processingLock.IsHeldByThisThread())
    return false;
  RSynchronizerGuard processingGuard(processingLock);
  int32_t mode = requestedChannelMode;
  bool surround[8];
  std::copy(std::begin(requestedSurroundChannels), std::end(requestedSurroundChannels), surround);
  ReadShapeRequest(item, mode, surround);
  if (mode == RChannelModes::Surround && groupWidth <= 2)
    mode = 0;
  return ShapeDiffers(mode, surround);
}

void Adapter::StoreSettings(RStoreContext* context)
{
  GuardedStep("RAudioEffectPluginToAudioPluginAdapter::StoreSettings", [&] {
    const bool loading = !context->storing;
    bool reshape = false;
    {
      // A load that starts here (a preset) asks for the plug-in lock itself.
      RSynchronizerGuard pluginGuard(loading && LoadReshapes(*context->item) ? &pluginLock : nullptr);
      RSynchronizerGuard editorGuard(loading ? &editorLock : nullptr);
      RSynchronizerGuard processingGuard(processingLock);
      if (product != nullptr)
      {
        if (loading)
          product->Load(context->item);
        else
          product->Store(context->item);
      }
      StoreStandardSettings(context);
      if (loading)
      {
        interpolationRestart = true;
        // Only another channel mode or surround set rebuilds the processing state, under
        // every lock; values alone take effect at the next block.
        reshape = ShapeRequestDiffers() && pluginLock.IsHeldByThisThread();
        if (reshape)
          InitProcessing();
      }
    }
    if (loading && !reshape)
      UpdateLatency();
    RAudioPlugin::Store(*context);
    if (loading)
      ActualiseAfterLoading();
  });
}

void Adapter::StoreStandardSettings(RStoreContext* context)
{
  GuardedStep("RAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings", [&] {
    StoreControllers(context);
    const RString key("CurrentPresetIndex");
    if (context->storing)
      context->item->SetAttributeInt(key, currentPresetIndex);
    else if (context->item->HasAttribute(key))
      currentPresetIndex = int32_t(RString::ToInteger(context->item->GetAttribute(key, RString()), 10));
  });
}

void Adapter::StoreControllers(RStoreContext* context)
{
  GuardedStep("RAudioEffectPluginToAudioPluginAdapter::StoreControllers", [&] {
    ExchangeAssignments(context->storing, context->item->GetOrAddSubItem(RString("Controllers")), controllers,
                        "Controller");
    ExchangeAssignments(context->storing, context->item->GetOrAddSubItem(RString("NoteControllers")),
                        noteControllers, "NoteController");
  });
}

bool Adapter::StorePresetItem(RXmlItem* item)
{
  RStoreContext context{true, item};
  StoreSettings(&context);
  return true;
}

bool Adapter::LoadPresetItem(RXmlItem* item)
{
  RStoreContext context{false, item};
  StoreSettings(&context);
  SendAllParameters();
  return true;
}
