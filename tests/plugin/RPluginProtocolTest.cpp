#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "foundation/RSynchronizerGuard.h"
#include "plugin/effect/RParameterDescription.h"
#include "plugin/effect/RPlugin.h"
#include "plugin/host/RPluginHost.h"

namespace
{
std::vector<std::string> journal;
int32_t destroyed = 0;

class Product : public RAudioEffectMultiPlugin<Product>
{
public:
  Product() { ++created; }
  ~Product() override { ++destroyed; }
  void OnCreated() override { journal.push_back("created"); }
  void OnParameterChanged(int32_t index) override { journal.push_back("changed " + std::to_string(index)); }
  void OnParametersChanged() override { journal.push_back("all changed"); }
  void ResetParameterSmoothing() override
  {
    journal.push_back("reset");
    RAudioEffectMultiPlugin<Product>::ResetParameterSmoothing();
  }
  void CreateEditor(intptr_t context) override { journal.push_back("editor " + std::to_string(context)); }
  void DestroyEditor(intptr_t context) override { journal.push_back("close " + std::to_string(context)); }
  int32_t PrepareProcessing(int32_t channels, double rate) override
  {
    journal.push_back("prepare " + std::to_string(channels) + " " + std::to_string(static_cast<int32_t>(rate)));
    RAudioEffectMultiPlugin<Product>::PrepareProcessing(channels, rate);
    return 7;
  }
  void Process(RProcessingContext*, float**, float**, int32_t count) override
  {
    journal.push_back("process " + std::to_string(count));
  }
  void ProcessUpdate() override { journal.push_back("update"); }
  int32_t Randomize(double amount) override { return static_cast<int32_t>(amount * 100); }
  static void ResetGroupBlockTime(int32_t group) { journal.push_back("group " + std::to_string(group)); }
  static inline int32_t created = 0;
};

// A plug-in without the effect commands.
class PlainPlugin : public RPlugin
{
};

intptr_t Call(RPlugin* plugin, int32_t command, intptr_t a1 = 0, intptr_t a2 = 0)
{
  RPluginCallArguments arguments;
  RSetPluginArgument(arguments, 0, a1);
  RSetPluginArgument(arguments, 1, a2);
  return plugin->Dispatch(command, &arguments);
}

class RPluginProtocolTest : public testing::Test
{
protected:
  void SetUp() override
  {
    journal.clear();
    destroyed = 0;
  }
};

TEST_F(RPluginProtocolTest, DispatchOfThePluginCommands)
{
  Product* product = new Product();
  RParameterDescription descriptions[2];
  descriptions[0].SetupFloat("A", "a", "", 0.0, 1.0, 0.25, "", nullptr);
  descriptions[0].flags0 &= ~RParameterDescription::AffectsOthers;
  descriptions[1].SetupInteger("B", "b", "", 0, 4, 2, "", nullptr);
  product->state.descriptions = descriptions;
  product->state.descriptionCount = 2;

  EXPECT_EQ(Call(product, 2), reinterpret_cast<intptr_t>(&product->state));
  EXPECT_EQ(Call(product, 2), reinterpret_cast<intptr_t>(&product->state));
  EXPECT_EQ(Call(product, 3), 0);
  const struct
  {
    intptr_t index;
    std::vector<std::string> expected;
  } parameterCases[] = {{0, {"changed 0"}}, {1, {"changed 1", "all changed"}}, {-1, {"changed -1", "all changed"}},
                        {2, {"changed 2", "all changed"}}};
  for (const auto& c : parameterCases)
  {
    journal.clear();
    EXPECT_EQ(Call(product, 4, c.index), 0);
    EXPECT_EQ(journal, c.expected);
  }
  journal.clear();
  EXPECT_EQ(Call(product, 5, 11), 0);
  EXPECT_EQ(Call(product, 6, 11), 0);
  EXPECT_EQ(Call(product, 11), 0);
  EXPECT_EQ(Call(product, 12), 0);
  EXPECT_EQ(Call(product, 13), 0);
  EXPECT_EQ(Call(product, 14, 3), -1);
  double amount = 0.5;
  EXPECT_EQ(Call(product, 15, reinterpret_cast<intptr_t>(&amount)), 50);
  EXPECT_EQ(Call(product, 20, 1, 2), -1);
  EXPECT_EQ(Call(product, 8), -1);
  EXPECT_EQ(Call(product, 99), -1);
  EXPECT_EQ(journal, (std::vector<std::string>{"editor 11", "close 11"}));

  descriptions[0].data.real.current = 0.75;
  descriptions[1].data.integer.current = 3;
  journal.clear();
  double rate = 48000.0;
  *product->groupIndexInUse = 4;
  EXPECT_EQ(Call(product, 100, 2, reinterpret_cast<intptr_t>(&rate)), 7);
  EXPECT_EQ(journal, (std::vector<std::string>{"prepare 2 48000", "group 4", "all changed", "reset"}));
  EXPECT_EQ(product->sampleRate, 48000.0);
  EXPECT_EQ(product->channelCount, 2);
  EXPECT_EQ(descriptions[0].data.real.previous, 0.75);  // only reals keep a previous value

  journal.clear();
  RPluginCallArguments block;
  RSetPluginArgument(block, 3, 64);
  EXPECT_EQ(product->Dispatch(101, &block), 0);
  EXPECT_EQ(Call(product, 102), 1);
  EXPECT_EQ(Call(product, 103), 0);
  EXPECT_EQ(Call(product, 104, 5), 0);
  EXPECT_EQ(Call(product, 105), -1);
  EXPECT_EQ(Call(product, 106), 0);
  EXPECT_EQ(Call(product, 107), 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"process 64", "update"}));
  EXPECT_NE(product->state.flags0 & RPluginState::TransportWanted, 0);

  EXPECT_EQ(Call(product, 1), 0);
  EXPECT_EQ(destroyed, 1);

  PlainPlugin* plain = new PlainPlugin();
  for (int32_t code = 100; code <= 107; ++code)
    EXPECT_EQ(Call(plain, code), -1) << code;
  EXPECT_EQ(plain->state.flags0, 0x22);
  Call(plain, 1);
}

TEST_F(RPluginProtocolTest, EntryFunctionCreatesOnNullContext)
{
  const int32_t before = Product::created;
  RPluginCallArguments arguments;
  const intptr_t object = Product::Entry(0, 7, &arguments);
  ASSERT_NE(object, 0);
  EXPECT_EQ(Product::created, before + 1);
  EXPECT_EQ(Product::Entry(object, 7, &arguments), object);
  EXPECT_EQ(Product::created, before + 1);
  EXPECT_EQ(Product::Entry(object, 1, &arguments), 0);
  EXPECT_EQ(destroyed, 1);
}

TEST_F(RPluginProtocolTest, DestroyWaitsForTheLockInUse)
{
  Product* product = new Product();
  RLock processing;
  product->lockInUse = &processing;
  std::atomic<bool> held{false};
  std::atomic<bool> released{false};
  std::thread block([&] {
    RSynchronizerGuard guard(processing);
    held = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    released = true;
  });
  while (!held)
    std::this_thread::yield();
  Call(product, 1);
  EXPECT_TRUE(released);
  EXPECT_EQ(destroyed, 1);
  block.join();
}

// An entry function whose answers a test chooses; it records the commands.
struct ScriptedEntry
{
  static inline std::vector<int32_t> commands;
  static inline bool create = true;
  static inline bool giveState = true;
  static inline RPluginState state;
  static intptr_t Entry(intptr_t context, int32_t command, RPluginCallArguments* arguments)
  {
    commands.push_back(command);
    if (command == 0)
    {
      EXPECT_EQ(context, 0);
      EXPECT_NE(RPluginArgument(arguments, 0), 0);
      EXPECT_EQ(RPluginArgument(arguments, 1), reinterpret_cast<intptr_t>(&RPluginHost::HostCallback));
      return create ? 42 : 0;
    }
    EXPECT_EQ(context, 42);
    if (command == 2)
      return giveState ? reinterpret_cast<intptr_t>(&state) : 0;
    return 0;
  }
};

TEST_F(RPluginProtocolTest, PluginSystemResultCodes)
{
  const struct
  {
    bool hasEntry, create, giveState;
    int32_t result;
    std::vector<int32_t> commands;  // including the host's destruction
  } cases[] = {
      {false, true, true, 4, {}},
      {true, false, true, 5, {0}},
      {true, true, false, 6, {0, 2, 1}},  // the made plug-in is destroyed as well
      {true, true, true, 0, {0, 2, 3, 1}},
  };
  for (const auto& c : cases)
  {
    ScriptedEntry::commands.clear();
    ScriptedEntry::create = c.create;
    ScriptedEntry::giveState = c.giveState;
    RPluginSystem system;
    RPluginHost* host = reinterpret_cast<RPluginHost*>(1);
    EXPECT_EQ(system.CreatePlugin(c.hasEntry ? &ScriptedEntry::Entry : nullptr, "RKelvane", host), c.result);
    if (c.result == 0)
    {
      ASSERT_NE(host, nullptr);
      EXPECT_EQ(host->pluginName, RString("RKelvane"));
      EXPECT_EQ(host->system, &system);
      EXPECT_EQ(host->state, &ScriptedEntry::state);
      delete host;
    }
    else
      EXPECT_EQ(host, nullptr);
    EXPECT_EQ(ScriptedEntry::commands, c.commands);
  }
}

TEST_F(RPluginProtocolTest, HostAndProductTalk)
{
  RPluginSystem system;
  RPluginHost* host = nullptr;
  ASSERT_EQ(system.CreatePlugin(&Product::Entry, "RKelvane", host), 0);
  EXPECT_EQ(journal, std::vector<std::string>{"created"});
  Product* product = reinterpret_cast<Product*>(host->GetPluginObject());
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(reinterpret_cast<intptr_t>(product), host->context);
  EXPECT_EQ(host->state, &product->state);

  static std::vector<std::pair<int32_t, intptr_t>> notified;
  notified.clear();
  host->handlers[1] = [](RPluginHost*, intptr_t value) { notified.push_back({2, value}); };
  host->handlers[2] = [](RPluginHost*, intptr_t value) { notified.push_back({3, value}); };
  product->NotifyHostGroupLoaded();
  product->NotifyHostSettingsChanged(5);
  product->NotifyHostSettingsChanged(-1);
  EXPECT_EQ(notified, (std::vector<std::pair<int32_t, intptr_t>>{{2, 0}, {3, 5}, {3, -1}}));

  const struct
  {
    int32_t code;
    int32_t result;
  } codes[] = {{0, -1}, {1, 0}, {2, 0}, {7, 0}, {8, -1}, {-1, -1}};
  RPluginCallArguments arguments;
  for (const auto& c : codes)
    EXPECT_EQ(host->Notify(c.code, &arguments), c.result) << c.code;

  journal.clear();
  host->NotifyParameterChanged(-1);
  host->OpenEditor(9);
  EXPECT_TRUE(host->editorOpen);
  host->CloseEditor(9);
  EXPECT_FALSE(host->editorOpen);
  auto* effectHost = static_cast<RAudioEffectPluginHost*>(host);
  EXPECT_EQ(effectHost->GetTail(), -1);
  effectHost->Update();
  EXPECT_EQ(journal, (std::vector<std::string>{"changed -1", "all changed", "editor 9", "close 9", "update"}));

  delete host;
  EXPECT_EQ(destroyed, 1);
}
}  // namespace
