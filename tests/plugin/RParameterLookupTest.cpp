#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/model/RAudioPlugin.h"
#include "support/RStringPrint.h"

namespace
{
class NamedAdapter : public RAudioPlugin::AutomationAdapter
{
public:
  explicit NamedAdapter(const char* text) : text(text) {}
  RString GetParameterName(int32_t) override { return text; }
  RString GetParameterID(int32_t) override { return RString(); }
  RString text;
};

void AddAll(RAudioPlugin& plugin, const std::vector<const char*>& names)
{
  for (const char* name : names)
    plugin.AddAutomationAdapter(new NamedAdapter(name));
  plugin.UpdateParameterLayout();
}
}  // namespace

TEST(ParameterLookup, Stages)
{
  RAudioPlugin plugin;
  AddAll(plugin, {"Dry", "Band 1 Gain", "Band 2 Gain", "LFO - Shape - Shape", "Filter - Cutoff", "Low Band 2 Gain",
                  "Output Gain Level", "Gain Output Trim", "X XY"});
  struct Case
  {
    const char* name;
    int32_t index;
    const char* out;  // the out text afterwards
  } cases[] = {
      {"band 1 gain", 1, "untouched"},      // exact, other case
      {"Gain", 1, "untouched"},             // exact with "Band 1 "
      {"LFO Shape", 3, "LFO - Shape - Shape"},
      {"Filter Cutoff", 4, "Filter - Cutoff"},
      {"Low Gain (Band 2)", 5, "Low Band 2 Gain"},
      {"Gain (Band 2)", 2, "Band 2 Gain"},
      {"(X)Y", 8, "X XY"},
      {"Nothing Shared", 0, "Dry"},
      {"Output Gain Meter Extra", 6, "Output Gain Level"},  // a shared phrase beats scattered words
  };
  for (const Case& c : cases)
  {
    RString out("untouched");
    EXPECT_EQ(plugin.FindParameterByName(c.name, &out), c.index) << c.name;
    EXPECT_EQ(Narrow(out), c.out) << c.name;
  }
  RString out;
  EXPECT_EQ(plugin.FindParameterByName(RString(), &out), 0);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(plugin.FindParameterIndex("Nothing"), -1);
  EXPECT_EQ(plugin.FindParameterIndex(""), 0);
}

TEST(ParameterLookup, TablesFollowTheParameterSet)
{
  RAudioPlugin plugin;
  AddAll(plugin, {"Alpha", "Beta"});
  EXPECT_EQ(plugin.FindParameterIndex("Gamma"), -1);
  auto* extra = new NamedAdapter("Gamma");
  extra->temporary = true;
  plugin.AddAutomationAdapter(extra);
  plugin.UpdateParameterLayout();
  plugin.DestroyTemporaryAutomationAdapters();
  plugin.AddAutomationAdapter(new NamedAdapter("Gamma"));
  plugin.UpdateParameterLayout();
  EXPECT_EQ(plugin.FindParameterIndex("Gamma"), 2);
}
