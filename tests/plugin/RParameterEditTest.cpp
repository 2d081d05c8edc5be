// A user's gesture on a parameter in the editor reaches both hosts as automation, and the
// host's echo of what the editor sent makes no second change.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"
#include "plugin/host/vst3/RAudioPluginVST3Adapter.h"
#include "plugin/model/RAudioPlugin.h"
#include "plugin/vst2/Vst2RecordingHost.h"
#include "plugin/vst3/Vst3TestHost.h"

namespace
{
// One parameter in quarter steps; it counts the changes that reach it.
class SteppedParameter : public RAudioPlugin::AutomationAdapter
{
public:
  void SetParameter(int32_t, double v, bool) override
  {
    value = std::round(v * 4.0) / 4.0;
    ++changes;
  }
  double GetParameter(int32_t) override { return value; }
  double value = 0.0;
  int32_t changes = 0;
};

class SteppedModel : public RAudioPlugin
{
public:
  SteppedModel()
  {
    inputPins.Add(RString("L"));
    inputPins.Add(RString("R"));
    outputPins = inputPins;
    parameter = new SteppedParameter;
    AddAutomationAdapter(parameter);
    UpdateParameterLayout();
  }
  SteppedParameter* parameter;
};

using vst2test::heard;

// The gesture an editor control makes: press, two moves, release.
void Gesture(RAudioPlugin& model)
{
  model.BeginParameterEdit(0);
  model.EditParameter(0, 0.3);
  model.EditParameter(0, 0.55);
  model.EndParameterEdit(0);
}

TEST(ParameterEdit, AVst2HostHearsBeginEveryValueAsHeldAndEnd)
{
  heard.clear();
  auto* model = new SteppedModel;
  AEffect* effect = (new RAudioPluginVSTAdapter(&vst2test::RecordingHost, model))->getAeffect();
  Gesture(*model);
  const std::vector<std::string> expected = {"begin 0", "automate 0 " + std::to_string(0.25f),
                                             "automate 0 " + std::to_string(0.5f), "end 0"};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(model->parameter->changes, 2);  // the echoes changed nothing
  // Outside the parameters nothing reaches the host.
  heard.clear();
  model->BeginParameterEdit(1);
  model->EditParameter(-1, 0.5);
  model->EndParameterEdit(1);
  EXPECT_TRUE(heard.empty());
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

TEST(ParameterEdit, AVst3HostHearsOneBeginPerformsAndOneEnd)
{
  using namespace vst3test;
  auto* model = new SteppedModel;
  auto* adapter = new RAudioPluginVST3Adapter(model);
  HostApplication host;
  Handler handler;
  ASSERT_EQ(adapter->initialize(&host), kResultOk);
  adapter->setComponentHandler(&handler);
  Gesture(*model);
  const std::vector<std::pair<char, ParamID>> calls = {{'b', 0}, {'p', 0}, {'p', 0}, {'e', 0}};
  EXPECT_EQ(handler.calls, calls);
  ASSERT_EQ(handler.edits.size(), 2u);
  EXPECT_DOUBLE_EQ(handler.edits[0].second, 0.25);
  EXPECT_DOUBLE_EQ(handler.edits[1].second, 0.5);
  // A value sent outside a gesture is one of its own.
  handler.calls.clear();
  model->EditParameter(0, 1.0);
  EXPECT_EQ(handler.calls, (std::vector<std::pair<char, ParamID>>{{'b', 0}, {'p', 0}, {'e', 0}}));
  // An end without a begin is not passed on.
  handler.calls.clear();
  model->EndParameterEdit(0);
  EXPECT_TRUE(handler.calls.empty());
  adapter->setComponentHandler(nullptr);
  adapter->terminate();
  EXPECT_EQ(adapter->release(), 0u);
}

TEST(ParameterEdit, TheVst3HostsEchoOfADragChangesNothing)
{
  using namespace vst3test;
  auto* model = new SteppedModel;
  auto* adapter = new RAudioPluginVST3Adapter(model);
  HostApplication host;
  Handler handler;
  ASSERT_EQ(adapter->initialize(&host), kResultOk);
  adapter->setComponentHandler(&handler);
  // The host plays each performed value back to the processor a block later, while the
  // drag has gone on; the last one arrives after the release.
  model->BeginParameterEdit(0);
  model->EditParameter(0, 0.25);
  model->EditParameter(0, 0.5);
  adapter->ChangeParameter(0, 0.25);
  model->EditParameter(0, 0.75);
  adapter->ChangeParameter(0, 0.5);
  model->EndParameterEdit(0);
  adapter->ChangeParameter(0, 0.75);
  EXPECT_EQ(model->parameter->changes, 3);
  EXPECT_DOUBLE_EQ(model->parameter->value, 0.75);
  // Automation the host plays on its own still arrives.
  adapter->ChangeParameter(0, 0.0);
  EXPECT_EQ(model->parameter->changes, 4);
  EXPECT_DOUBLE_EQ(model->parameter->value, 0.0);
  adapter->setComponentHandler(nullptr);
  adapter->terminate();
  EXPECT_EQ(adapter->release(), 0u);
}
}  // namespace
