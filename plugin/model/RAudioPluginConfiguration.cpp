#include "foundation/REnumerations.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RFormatScanner.h"
#include "foundation/RFormatter.h"
#include "io/RConfigurationFiles.h"
#include "io/RXmlItem.h"
#include "plugin/model/RAudioPlugin.h"

int32_t (*RAudioPlugin::workAreaWidth)() = nullptr;
bool* RAudioPlugin::tabletModeFlag = nullptr;
bool (*RAudioPlugin::editorSize)(REditor* editor, int32_t& width, int32_t& height) = nullptr;

namespace
{
bool ReadFlag(RAudioPlugin& plugin, const char* key, bool missing)
{
  RXmlItem item;
  plugin.LoadPluginConfiguration(item);
  if (!item.HasAttribute(RString(key)))
    return missing;
  return RString::ToInteger(item.GetAttribute(RString(key), RString()), 10) != 0;
}

void WriteFlag(RAudioPlugin& plugin, const char* key, bool on)
{
  RXmlItem item;
  plugin.LoadPluginConfiguration(item);
  item.SetAttributeInt(RString(key), on ? 1 : 0);
  plugin.SavePluginConfiguration(item);
}
}  // namespace

// --- pins ---

void RAudioPlugin::CreatePins(int32_t count)
{
  inputPins.Clear();
  outputPins.Clear();
  auto number = [](int32_t n) { return RString::FromInteger(n); };
  if (!GetSurround())
  {
    groupWidth = 2;
    inputPins.Add(RString("In L"));
    inputPins.Add(RString("In R"));
    outputPins.Add(RString("Out L"));
    outputPins.Add(RString("Out R"));
    if (count == 2)
    {
      inputPins.Add(RString("Sidechain L"));
      inputPins.Add(RString("Sidechain R"));
    }
    else
      for (int32_t g = 1; g < count && count > 2; ++g)
      {
        inputPins.Add(RString("Sidechain L ") + number(g));
        inputPins.Add(RString("Sidechain R ") + number(g));
      }
    return;
  }
  groupWidth = 8;
  for (int32_t i = 0; i < 8; ++i)
  {
    inputPins.Add(RString("In ") + number(i));
    outputPins.Add(RString("Out ") + number(i));
  }
  if (count == 2)
    for (int32_t i = 0; i < 8; ++i)
      inputPins.Add(RString("Sidechain ") + number(i));
  else
    for (int32_t g = 1; g < count && count > 2; ++g)
      for (int32_t i = 0; i < 8; ++i)
        inputPins.Add(RString("Sidechain ") + number(g) + RString(" ") + number(i));
}

// --- files ---

void RAudioPlugin::LoadGlobalConfiguration(RXmlItem& item)
{
  RLoadGlobalConfiguration(item);
}

void RAudioPlugin::SaveGlobalConfiguration(RXmlItem& item)
{
  item.name = RString("Configuration");
  RSaveGlobalConfiguration(item);
}

void RAudioPlugin::LoadPluginConfiguration(RXmlItem& item)
{
  try
  {
    RLoadPluginConfiguration(item);
  }
  catch (const RException&)
  {
    item.ClearContent();
    item.name = RString("Configuration");
  }
}

void RAudioPlugin::SavePluginConfiguration(RXmlItem& item)
{
  item.name = RString("Configuration");
  RSavePluginConfiguration(item);
}

bool RAudioPlugin::GetSurround()
{
  return ReadFlag(*this, "Surround", false);
}

void RAudioPlugin::SetSurround(bool on)
{
  WriteFlag(*this, "Surround", on);
}

bool RAudioPlugin::GetConfirmationEnabled()
{
  return ReadFlag(*this, "ConfirmationEnabled", true);
}

void RAudioPlugin::SetConfirmationEnabled(bool on)
{
  WriteFlag(*this, "ConfirmationEnabled", on);
}

void RAudioPlugin::LoadTabletMode()
{
  GuardedStep("RAudioPlugin::GetEditorMode", [&] {
    RXmlItem item;
    LoadPluginConfiguration(item);
    if (tabletModeFlag != nullptr && item.HasAttribute(RString("TabletMode")))
      *tabletModeFlag = RString::ToInteger(item.GetAttribute(RString("TabletMode"), RString()), 10) != 0;
  });
}

void RAudioPlugin::StoreTabletMode()
{
  if (tabletModeFlag != nullptr)
    WriteFlag(*this, "TabletMode", *tabletModeFlag);
}

int32_t RAudioPlugin::GetEditorMode()
{
  return GuardedCall("RAudioPlugin::GetEditorMode", defaultEditorMode, [&] {
    RXmlItem item;
    LoadGlobalConfiguration(item);
    const RString key("EditorMode");
    if (!item.HasAttribute(key))
      return defaultEditorMode;
    return int32_t(ParseEditorMode(item.GetAttribute(key, RString())));
  });
}

void RAudioPlugin::SetEditorMode(int32_t mode)
{
  RXmlItem item;
  LoadGlobalConfiguration(item);
  item.SetAttribute(RString("EditorMode"), EditorModeName(REditorMode(mode >= 0 && mode < 3 ? mode : 0)));
  SaveGlobalConfiguration(item);
}

RString RAudioPlugin::GetSettingsKeyPrefix() const
{
  RString prefix;
  for (int32_t i = 0; i < name.GetLength(); ++i)
  {
    const char16_t c = name.GetChar(i);
    if (c > 32)
      prefix = prefix + RString(c);
  }
  return prefix;
}

void RAudioPlugin::GetDefaultSize(int32_t& width, int32_t& height)
{
  width = 0;
  height = 0;
  try
  {
    RXmlItem item;
    LoadGlobalConfiguration(item);
    const RString key = RString("DefaultSize") + GetSettingsKeyPrefix();
    if (!item.HasAttribute(key))
      return;
    ParseIntegerPair(item.GetAttribute(key, RString()), width, height);
    if (workAreaWidth != nullptr)
    {
      const int32_t area = workAreaWidth();
      if (area > 0 && width > area - 31)
        width = area - 31;
    }
  }
  catch (const RException&)
  {
    width = 0;
    height = 0;
  }
}

void RAudioPlugin::SetDefaultSize(int32_t width, int32_t height)
{
  RXmlItem item;
  LoadGlobalConfiguration(item);
  item.SetAttribute(RString("DefaultSize") + GetSettingsKeyPrefix(),
                    RFormatter(RString("{0.6},{1.6}")).ArgInteger(width).ArgInteger(height).GetResult());
  SaveGlobalConfiguration(item);
}

void RAudioPlugin::StoreEditorSizeAsDefault()
{
  int32_t width = 0;
  int32_t height = 0;
  if (editor != nullptr && editorSize != nullptr && editorSize(editor, width, height))
    SetDefaultSize(width, height);
}

void RAudioPlugin::ResetDefaultSize()
{
  RXmlItem item;
  LoadGlobalConfiguration(item);
  const RString key = RString("DefaultSize") + GetSettingsKeyPrefix();
  if (item.HasAttribute(key))
    item.RemoveAttribute(key);
  SaveGlobalConfiguration(item);
}

void RAudioPlugin::SetDefaultSettingsToCurrent()
{
  GuardedStep("RAudioPlugin::SetDefaultSettingsToCurrent", [&] {
    RXmlItem item;
    LoadGlobalConfiguration(item);
    RXmlItem stored;
    stored.name = RString("Settings");
    RStoreContext context{true, &stored};
    Store(context);
    RXmlItem* defaults = item.GetOrAddSubItem(RString("DefaultSettings"));
    *defaults = stored;
    defaults->name = RString("DefaultSettings");
    SaveGlobalConfiguration(item);
  });
}

bool RAudioPlugin::LoadDefaultSettings()
{
  return GuardedCall("RAudioPlugin::LoadDefaultSettings", false, [&] {
    RXmlItem item;
    LoadGlobalConfiguration(item);
    RXmlItem* defaults = item.FindSubItem(RString("DefaultSettings"));
    if (defaults == nullptr)
      return false;
    RXmlItem copy;
    copy = *defaults;
    RStoreContext context{false, &copy};
    Store(context);
    return true;
  });
}
