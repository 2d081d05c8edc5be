#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "io/RModule.h"
#include "io/RXmlItem.h"
#include "plugin/model/RAudioPlugin.h"
#include "support/TempFolder.h"

namespace
{
class TestModule : public RModule
{
public:
  TestModule() { name = RString("Configuration Test"); }
};

// A plug-in whose settings are one attribute.
class StoringPlugin : public RAudioPlugin
{
public:
  void Store(RStoreContext& context) override
  {
    if (context.storing)
      context.item->SetAttributeInt("Level", level);
    else
      level = int32_t(RString::ToInteger(context.item->GetAttribute("Level", "0"), 10));
  }
  int32_t level = 0;
};

class PluginConfiguration : public testing::Test
{
protected:
  void SetUp() override
  {
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
    {
      const char* value = std::getenv(variable);
      saved.push_back(value != nullptr ? std::string(value) : std::string("\1"));
    }
    ::setenv("HOME", home.GetPath().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    RSetModuleFactory([]() -> RModule* { return new TestModule; });
    REnsureModuleInstance();
  }
  void TearDown() override
  {
    RDestroyModuleInstance();
    RSetModuleFactory(nullptr);
    const char* variables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    for (size_t i = 0; i < saved.size(); ++i)
      if (saved[i] == "\1")
        ::unsetenv(variables[i]);
      else
        ::setenv(variables[i], saved[i].c_str(), 1);
  }
  TempFolder home{"kelvane-config"};
  std::vector<std::string> saved;
};
}  // namespace

TEST_F(PluginConfiguration, PluginSwitches)
{
  RAudioPlugin plugin;
  EXPECT_TRUE(plugin.GetConfirmationEnabled());
  EXPECT_FALSE(plugin.GetSurround());
  plugin.SetSurround(true);
  EXPECT_TRUE(plugin.GetSurround());
  RXmlItem item;
  plugin.LoadPluginConfiguration(item);
  EXPECT_TRUE(item.GetName() == RString("Configuration"));
  EXPECT_TRUE(item.GetAttribute("Surround", "") == RString("1"));
  plugin.SetConfirmationEnabled(false);
  EXPECT_FALSE(plugin.GetConfirmationEnabled());
}

TEST_F(PluginConfiguration, DefaultSizeAndEditorMode)
{
  RAudioPlugin plugin;
  plugin.name = "My Plug In";
  int32_t w = -1, h = -1;
  plugin.GetDefaultSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  plugin.SetDefaultSize(800, 600);
  RXmlItem item;
  plugin.LoadGlobalConfiguration(item);
  EXPECT_TRUE(item.GetAttribute("DefaultSizeMyPlugIn", "") == RString("800,600"));

  struct Case
  {
    const char* text;
    int32_t width, height;
  } sizes[] = {{"800;600", 800, 600}, {"1200,500", 993, 500}, {"wide", 0, 0}};
  RAudioPlugin::workAreaWidth = [] { return 1024; };
  for (const Case& c : sizes)
  {
    item.SetAttribute("DefaultSizeMyPlugIn", c.text);
    plugin.SaveGlobalConfiguration(item);
    plugin.GetDefaultSize(w, h);
    EXPECT_EQ(w, c.width) << c.text;
    EXPECT_EQ(h, c.height) << c.text;
  }
  RAudioPlugin::workAreaWidth = nullptr;
  plugin.ResetDefaultSize();
  plugin.GetDefaultSize(w, h);
  EXPECT_EQ(w, 0);

  const std::pair<const char*, int32_t> modes[] = {{"knobs", 1}, {"Buttons", 2}, {"Dials", 0}};
  for (const auto& m : modes)
  {
    RXmlItem config;
    plugin.LoadGlobalConfiguration(config);
    config.SetAttribute("EditorMode", m.first);
    plugin.SaveGlobalConfiguration(config);
    EXPECT_EQ(plugin.GetEditorMode(), m.second) << m.first;
  }
  plugin.SetEditorMode(1);
  EXPECT_EQ(plugin.GetEditorMode(), 1);
}

TEST_F(PluginConfiguration, DefaultSettings)
{
  StoringPlugin plugin;
  plugin.level = 7;
  EXPECT_FALSE(plugin.LoadDefaultSettings());
  EXPECT_EQ(plugin.level, 7);
  plugin.SetDefaultSettingsToCurrent();
  StoringPlugin other;
  EXPECT_TRUE(other.LoadDefaultSettings());
  EXPECT_EQ(other.level, 7);
}
