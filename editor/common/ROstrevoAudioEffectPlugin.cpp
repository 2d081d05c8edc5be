#include "editor/common/ROstrevoAudioEffectPlugin.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/menu/RMenu.h"
#include "controls/panel/RSelector.h"
#include "editor/common/ROstrevoEditorContents.h"
#include "editor/common/ROstrevoSettingsWindow.h"
#include "editor/common/ROstrevoStyleCommand.h"
#include "foundation/REventProcessor.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RTranslate.h"
#include "io/RFile.h"
#include "io/RModule.h"
#include "io/RWindowsModule.h"
#include "styles/base/RBuiltInStyle.h"
#include "styles/base/RStyleChoice.h"
#include "styles/textured/RTexturedStyle.h"
#include "windowing/win32/RWindows.h"

ROstrevoAudioEffectPlugin::EditorParts ROstrevoAudioEffectPlugin::editorParts;

namespace
{
const RString PresetIndexKey("PresetIndex");
const RString AgcKey("AGC");

RString SlotItemName(int32_t slot)
{
  return RString("Preset") + RString::FromInteger(slot);
}

// The built-in style configuration when "Style.cfg" cannot be read.
void SetBuiltInStyleConfiguration(RXmlItem& configuration)
{
  configuration.SetAttribute(RString("Style"), RString("Silver (standard sliders)"));
  configuration.SetAttribute(RString("maincolor0"), RString("5072877C"));
  configuration.SetAttribute(RString("maincolor1"), RString("407392FF"));
  configuration.SetAttribute(RString("maincolor2"), RString("81B7E7DC"));
  configuration.SetAttribute(RString("maincolor3"), RString("12A3F1FF"));
}

// The chosen installed style; where the folder is missing or the chosen file cannot be read,
// the library's own, with one line on stderr that says why.
void LoadStyle(RTexturedStyle& style, RXmlItem& configuration)
{
  try
  {
    style.LoadConfiguration(configuration);
  }
  catch (const RException& failure)
  {
    if (!RBuiltInStyle::IsRegistered())
      throw;
    RBuiltInStyle::Load(style, configuration);
    const RSharedBuffer line = (RBuiltInStyle::NoticeText(failure.GetMessage()) + RString("\n")).ToUTF8(true);
    std::fputs(reinterpret_cast<const char*>(line.GetData()), stderr);
  }
}

bool HoldsStyles(const RString& folder)
{
  try
  {
    RString choice;
    RStyleChoice::ChooseDefinition(folder, choice);
    return true;
  }
  catch (const RException&)
  {
    return false;
  }
}

// The maker's textured styles below a data folder ("/usr/share": "/usr/share/Ostrevo/RTexturedStyles").
RString TexturedStylesBelow(const RString& dataFolder)
{
  return CombinePath(CombinePath(dataFolder, RString("Ostrevo")), RString("RTexturedStyles"));
}

// The installed textured styles: in the per-user data folder or the first of the system's data
// folders (the common one); else in any other of $XDG_DATA_DIRS (by default /usr/local/share
// and /usr/share), in the data folder of the prefix the build installs to, or in the data
// folder of the prefix the library lies in (PREFIX/lib/vst, or the bundle in PREFIX/lib/vst3);
// else those a build put beside the library (or beside the bundle that holds it). Empty: the
// common folder, even without any.
RString StylesFolderToUse()
{
  if (HoldsStyles(RStyleChoice::TexturedStylesFolder()))
    return RString();
  const char* dataFolders = std::getenv("XDG_DATA_DIRS");
  std::string list = dataFolders != nullptr && *dataFolders != 0 ? dataFolders : "/usr/local/share:/usr/share";
#ifdef KELVANE_INSTALL_DATA_FOLDER
  list += ":" KELVANE_INSTALL_DATA_FOLDER;
#endif
  for (size_t start = 0; start <= list.size();)
  {
    const size_t end = std::min(list.find(':', start), list.size());
    const std::string entry = list.substr(start, end - start);
    start = end + 1;
    // Only absolute entries count: XDG ignores relative ones.
    if (!entry.empty() && entry[0] == '/')
    {
      const RString candidate = TexturedStylesBelow(RFile::FromSystemPath(entry.c_str()));
      if (HoldsStyles(candidate))
        return candidate;
    }
  }
  RModule* module = RGetModule();
  RString folder = module != nullptr ? ExtractDirectory(module->path) : RString();
  // Up to the prefix of PREFIX/lib/vst3/NAME.vst3/Contents/x86_64-linux.
  for (int32_t up = 0; up < 6 && !folder.IsEmpty(); ++up)
  {
    if (up < 4)
    {
      const RString beside = CombinePath(folder, RString("RTexturedStyles"));
      if (HoldsStyles(beside))
        return beside;
    }
    const RString parent = ExtractDirectory(folder);
    if (parent == folder)
      break;
    if (ExtractFileName(parent) == RString("lib"))
    {
      const RString installed = TexturedStylesBelow(CombinePath(ExtractDirectory(parent), RString("share")));
      if (HoldsStyles(installed))
        return installed;
    }
    folder = parent;
  }
  return RString();
}
}  // namespace

ROstrevoAudioEffectPlugin::ROstrevoAudioEffectPlugin()
{
  defaultEditorMode = 1;
  usesHostTime = false;
  programChangeEvent.AddHandler(this, &ROstrevoAudioEffectPlugin::OnProgramChange);
}

ROstrevoAudioEffectPlugin::~ROstrevoAudioEffectPlugin()
{
  // The editor's contents point into this object: they go while it is whole.
  DestroyEditor();
  delete channelModeMenu;
  channelModeMenu = nullptr;
  delete settingsWindow;
  settingsWindow = nullptr;
  delete helpMenu;
  helpMenu = nullptr;
}

void ROstrevoAudioEffectPlugin::Initialize(const RString& productName, const RString& vendorName,
                                           RPluginEntryFunction entry, int32_t minimalWidth, int32_t minimalHeight)
{
  GuardedStep("ROstrevoAudioEffectPlugin::Initialize", [&] {
    RAudioEffectPluginToAudioPluginAdapter::Initialize(productName, vendorName, entry, minimalWidth, minimalHeight);
    currentSlot = 0;
    selectedSlot = 0;
    previousSlot = -1;
    RStoreContext context{true, &slots[0]};
    StoreSettings(&context);
    for (int32_t i = 1; i < SlotCount; ++i)
      slots[i] = slots[0];
  });
}

void ROstrevoAudioEffectPlugin::OnChangePreset()
{
  GuardedStep("OnChangePreset", [&] {
    // The slots change under the editor lock, as a state the host loads meanwhile does; the
    // plug-in lock keeps the blocks out of the switch.
    RSynchronizerGuard guard(pluginLock);
    // A save on the host's thread puts the selection back meanwhile.
    const int32_t selected = std::atomic_ref<int32_t>(selectedSlot).load(std::memory_order_relaxed);
    if (selected < 0 || selected >= SlotCount || selected == currentSlot)
      return;
    {
      // A save sees the slots and the settings before or after the switch, not between.
      RSynchronizerGuard editorGuard(editorLock);
      RSynchronizerGuard processingGuard(processingLock);
      RXmlItem& leaving = slots[currentSlot];
      leaving.ClearContent();
      RStoreContext storing{true, &leaving};
      StoreSettings(&storing);
      previousSlot = currentSlot;
      currentSlot = selected;
      RStoreContext loading{false, &slots[currentSlot]};
      StoreSettings(&loading);
    }
    SendAllParameters();
  });
}

void ROstrevoAudioEffectPlugin::ProcessProgramChange(int32_t delta, double time, int32_t channel, int32_t program)
{
  RAudioEffectPluginToAudioPluginAdapter::ProcessProgramChange(delta, time, channel, program);
  if (!presetSelectorShown.load(std::memory_order_acquire))
    return;
  REventProcessor* processor = RPluginWindowSystem::GetEventProcessor();
  if (processor == nullptr)
    return;
  const int32_t slot = ((program % SlotCount) + SlotCount) % SlotCount;
  programChangeEvent.Post(processor, RPresetStepParams{nullptr, this, slot});
  RPluginWindowSystem::ForceExecuteEvents();
}

int32_t ROstrevoAudioEffectPlugin::OnProgramChange(RPresetStepParams* parameters)
{
  if (presetSelector == nullptr || parameters->step < 0 || parameters->step >= SlotCount)
    return 0;
  selectedSlot = parameters->step;
  presetSelector->Invalidate();
  OnChangePreset();
  return 0;
}

void ROstrevoAudioEffectPlugin::Store(RStoreContext& context)
{
  GuardedStep("Store", [&] {
    // The host's threads and the GUI thread's preset switch all reach the slots: a load holds
    // the editor and processing locks, and the plug-in lock only when it changes the channel
    // mode, so that no block goes silent for it; a save copies them under the editor lock,
    // which no block needs, and takes the processing lock only for the current values.
    const bool loading = !context.storing;
    RSynchronizerGuard pluginGuard(loading && LoadReshapes(*context.item) ? &pluginLock : nullptr);
    RSynchronizerGuard editorGuard(editorLock);
    RSynchronizerGuard processingGuard(loading ? &processingLock : nullptr);
    RXmlItem& item = *context.item;
    if (context.storing)
    {
      item.SetAttributeInt(AgcKey, LoadFlag(agcRequested) ? 1 : 0);
      item.SetAttributeInt(PresetIndexKey, currentSlot);
    }
    else
    {
      // The editor's AGC button and preset selector read these: written whole.
      if (item.HasAttribute(AgcKey))
        StoreFlag(agcRequested, (RString::ToInteger(item.GetAttribute(AgcKey, RString()), 10) & 0xFF) != 0);
      if (item.HasAttribute(PresetIndexKey))
      {
        // A stored index outside the slots keeps the current one.
        const int32_t stored = RString::ToInteger(item.GetAttribute(PresetIndexKey, RString()), 10);
        if (stored >= 0 && stored < SlotCount)
          std::atomic_ref<int32_t>(currentSlot).store(stored, std::memory_order_relaxed);
      }
    }
    if (std::atomic_ref<int32_t>(selectedSlot).load(std::memory_order_relaxed) != currentSlot)
      std::atomic_ref<int32_t>(selectedSlot).store(currentSlot, std::memory_order_relaxed);
    for (int32_t i = 0; i < SlotCount; ++i)
    {
      if (i == currentSlot)
        continue;
      const RString childName = SlotItemName(i);
      if (context.storing)
      {
        RXmlItem* child = item.GetOrAddSubItem(childName);
        *child = slots[i];
        child->name = childName;
      }
      else if (RXmlItem* child = item.FindSubItem(childName))
        slots[i] = *child;
    }
    RAudioEffectPluginToAudioPluginAdapter::Store(context);
  });
}

bool ROstrevoAudioEffectPlugin::InitializeRWindows()
{
  if (RWindows::Get() != nullptr)
  {
    RRegisterPluginWindowSystem();
    return true;
  }
  RTexturedStyle* style = nullptr;
  try
  {
    style = new RTexturedStyle();
    style->SetStylesFolder(StylesFolderToUse());
    RXmlItem configuration;
    try
    {
      configuration.LoadFromFile(StyleConfigurationPath());
    }
    catch (const RException&)
    {
      configuration.ClearContent();
      SetBuiltInStyleConfiguration(configuration);
    }
    LoadStyle(*style, configuration);
    RWindows::CreateWindows(dynamic_cast<RWindowsModule*>(RGetModule()), style, nullptr);
    style = nullptr;
    if (RWindows::Get() == nullptr)
      return false;
    RRegisterPluginWindowSystem();
    return true;
  }
  catch (const RException&)
  {
    delete style;
    ShowWarningMessage(Translate(RString("Could not load required resources. The software hasn't been installed "
                                         "correctly. Please reinstall the software and contact our support if it "
                                         "won't help.")));
    return false;
  }
}

RAudioPlugin::REditor* ROstrevoAudioEffectPlugin::CreateEditorControl(RControl* parentControl,
                                                                      const RString& controlName)
{
  return new RCustomEditor(parentControl, controlName, this);
}

void ROstrevoAudioEffectPlugin::CreateEditorContents()
{
  GuardedStep("Main CreateEditorContents", [&] { BuildEditorContents(*this); });
}

void ROstrevoAudioEffectPlugin::DestroyEditorContents()
{
  presetSelectorShown.store(false, std::memory_order_release);
  programChangeEvent.CancelPending();
  presetSelector = nullptr;
  channelModeButton = nullptr;
  userControls = nullptr;
  parametersPanel = nullptr;
  // The preset window goes with the editor that opened it.
  if (presetManager.ownsWindow)
    delete presetManager.presetWindow;
  presetManager.presetWindow = nullptr;
  presetManager.redrawControl = nullptr;
  if (channelModeMenu != nullptr)
  {
    delete channelModeMenu;
    channelModeMenu = nullptr;
  }
  delete settingsWindow;
  settingsWindow = nullptr;
  // A menu whose command rebuilds the editor goes with the next menu or the plug-in.
  if (!helpCommandRunning)
  {
    delete helpMenu;
    helpMenu = nullptr;
  }
  RAudioEffectPluginToAudioPluginAdapter::DestroyEditorContents();
}
