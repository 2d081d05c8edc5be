/*
 * Gives the parameter-panel tests a shared product, host side and window. SetUp loads the style
 * and builds the adapter around a Product, with a recorder as the adapter's host side; Open then
 * makes a window and a panel over that adapter. A test that changes descriptions before Open
 * therefore finds the changes in the controls built from them. Edits leave traces in the
 * descriptions' current values, in the product's list of changes and in the recorder. Time and
 * input are simulated, so tests call Settle after an action, before they look at its results.
 */
#pragma once
// A small effect product with a parameter of every kind, its adapter with a host that records
// automation, and a window with the product's textured style that shows the parameter panel.

#include <memory>
#include <string>
#include <vector>

#include "controls/caption/RCaptionButtonRow.h"
#include "editor/RUserInterfaceServices.h"
#include "editor/parameters/RPluginParameters.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/host/RPluginHost.h"
#include "windowing/control/RCaptionButton.h"
#include "styles/GeneratedStylesSupport.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/layout/RLayout.h"

namespace ParameterPanelTest
{
inline const char* const Modes[] = {"Soft", "Hard", "Clip", "Fold"};
inline const char* const Rates[] = {"1/4", "1/8", "1/16"};
// Lives outside Product because the captureless press handler cannot reach an object. SetUp zeroes
// it, so a test counts its own presses.
inline int32_t presses = 0;

// The description indexes of the product's table.
enum Index : int32_t
{
  Main = 0,
  Drive,
  Tone,
  Steps,
  Voices,
  Mode,
  Rate,
  Active,
  Hold,
  Sync,
  Name,
  Reset,
  Expert,
  Secret,
  // Sizes the table and becomes descriptionCount, so a new description goes in before it.
  Count
};

// Works in both directions: an empty text asks for the display text, any other text is parsed into
// the value. The value is in seconds and the text in milliseconds, so 0.05 gives "50.0 ms" and
// "250" stores 0.25.
inline void MillisecondsText(RString& result, RParameterDescription& description, const RString& text)
{
  if (text.IsEmpty())
    result = RString::FromReal(description.data.real.current * 1000.0, 1) + RString(" ms");
  else
    description.data.real.current = RString::ToReal(text) * 0.001;
}

class Product : public RAudioEffectMultiPlugin<Product>
{
public:
  Product()
  {
    RParameterDescription* d = descriptions;
    d[Main].kind = RParameterDescription::Group;
    d[Main].name = "Saturation";
    d[Main].identifier = "Saturation";
    d[Main].flags1 |= RParameterDescription::CaptionedGroup;
    // The group's enable flag is bound by address, so switching the group writes straight into
    // this product's member.
    d[Main].data.group = {&enabled, 1, 0};
    d[Main].help = "The saturation stage.";
    d[Main].columnCounts[1] = 3;  // knobs three to a row
    d[Drive].SetupFloat("Drive", "Drive", "How hard the stage is driven.", -12.0, 36.0, 6.0, "{0.1} dB", nullptr);
    d[Drive].flags2 |= RParameterDescription::OutputGain;
    d[Tone].SetupFloat("Tone", "Tone", "", 0.001, 1.0, 0.05, "", &MillisecondsText);
    d[Tone].curve = 1;
    d[Steps].SetupInteger("Steps", "Steps", "Number of steps.", 1, 16, 4, "", nullptr);
    d[Voices].SetupInteger("Voices", "Voices", "", 1, 8, 2, "", nullptr);
    // This makes Voices a switcher in every editor mode the tests open, where Steps changes
    // between slider, knob and value button.
    d[Voices].data.integer.switcherStyle = 1;
    d[Mode].kind = RParameterDescription::Enumeration;
    d[Mode].name = "Mode";
    d[Mode].identifier = "Mode";
    d[Mode].data.enumeration = {Modes, 4, 0, 0, 0, 1};
    d[Rate].kind = RParameterDescription::Enumeration;
    d[Rate].name = "Rate";
    d[Rate].identifier = "Rate";
    d[Rate].data.enumeration = {Rates, 3, 1, 1, 0, 0};
    d[Active].SetupBool("Active", "Active", "", true, true);
    d[Hold].SetupBool("Hold", "Hold", "", false, false);
    d[Sync].SetupBool("Sync", "Sync", "", false, false);
    d[Sync].data.onOff.pushButton = 1;
    d[Name].kind = RParameterDescription::Text;
    d[Name].name = "Name";
    d[Name].identifier = "Name";
    d[Name].textValue = "Lead";
    // Clearing the flag keeps the text out of the host's parameters. Tests never ask HostIndex for
    // Name or Reset, which both have it cleared.
    d[Name].flags0 &= uint8_t(~RParameterDescription::HostParameter);
    d[Reset].kind = RParameterDescription::Button;
    d[Reset].name = "Reset";
    d[Reset].identifier = "Reset";
    d[Reset].flags0 &= uint8_t(~RParameterDescription::HostParameter);
    d[Reset].pressHandler = [](int32_t index) { presses += index == Reset; };
    d[Expert].SetupFloat("Expert", "Expert", "", 0.0, 1.0, 0.5, "", nullptr);
    // Assigned, not or-ed in, so the flags from SetupFloat go and Expert appears in the advanced
    // panel alone.
    d[Expert].flags2 = RParameterDescription::AdvancedPanel;
    d[Secret].SetupFloat("Secret", "Secret", "", 0.0, 1.0, 0.5, "", nullptr);
    d[Secret].flags0 |= RParameterDescription::Hidden;
    // The state points into this object's own array, so a Product must stay where it was
    // constructed.
    state.descriptions = descriptions;
    state.descriptionCount = Count;
  }
  int32_t PrepareProcessing(int32_t, double) override { return 0; }
  void Process(RProcessingContext*, float**, float**, int32_t) override {}
  void OnParameterChanged(int32_t index) override { changed.push_back(index); }

  RParameterDescription descriptions[Count];
  uint8_t enabled = 1;
  std::vector<int32_t> changed;
};

// The parameter-change events a panel posted.
struct ChangeListener : public REventTarget
{
  int32_t Changed(ROnPluginParameterChangeParams* parameters)
  {
    heard.push_back(*parameters);
    return 0;
  }
  std::vector<ROnPluginParameterChangeParams> heard;
};

// The host's side of automation.
class AutomationRecorder : public RAudioPluginAdapter
{
public:
  // The index counts host parameters, not descriptions; HostIndex converts from one to the other.
  void SendAutomation(int32_t index, double value) override { sent.push_back({index, value}); }
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
  struct Sent
  {
    int32_t index;
    double value;
  };
  std::vector<Sent> sent;
};

// The generated style drawing the controls' own values and scroll bars.
class LiveStyle : public GeneratedStyles::ValuedStyle
{
protected:
  void UpdateScrollBarThumb(RControl* control, int32_t a, int32_t b, int32_t& first, int32_t& last) override
  {
    // The qualified call goes straight to RTexturedStyle, past any override in ValuedStyle.
    RTexturedStyle::UpdateScrollBarThumb(control, a, b, first, last);
  }
};

class Window : public RWindowSystemTest
{
protected:
  static constexpr int32_t X = 60;
  static constexpr int32_t Y = 60;

  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    RWin32TestDriver::SetVirtualClock(1000);
    RCaptionButtonRow::Install();
    RInstallUserInterfaceServices();
    RInstallParameterPanelHooks();
    ASSERT_EQ(GeneratedStyles::Load(looks, GeneratedStyles::Silver), "");
    looks.Init(windows);
    presses = 0;
    adapter = std::make_unique<RAudioEffectPluginToAudioPluginAdapter>();
    adapter->Initialize("Panel Test", "Ostrevo", &Product::Entry, 400, 0);
    // A failed assertion leaves SetUp here. The accessors below cast and use the product without
    // checking it.
    ASSERT_NE(adapter->product, nullptr);
    recorder.plugin = adapter.get();
    adapter->hostAdapter = &recorder;
  }
  void TearDown() override
  {
    // The window goes first, because its panel still refers to the adapter and the product's
    // descriptions.
    window.reset();
    adapter.reset();
    RWindowSystemTest::TearDown();
  }
  Product& product() { return *static_cast<Product*>(adapter->product); }
  RParameterDescription& description(int32_t index) { return product().descriptions[index]; }

  // Shows the panel of the adapter in editor mode 0, 1 or 2.
  void Open(int32_t mode = 0, int32_t width = 460, int32_t height = 520)
  {
    // Set before the panel gets its plug-in, since the mode decides which controls SetPlugin
    // builds.
    adapter->editorMode = mode;
    // On a second Open the assignment destroys the earlier window and its panel, so control
    // pointers taken before it are no longer valid.
    window = std::make_unique<RTestWindow>(X, Y, width, height);
    window->SetStyle(&looks);
    window->SetCaption(RString("Panel Test"), CaptionNormal);
    panel = new RPluginParametersExt(window.get(), RString("parameters"), false, adapter.get());
    (new RLayoutVertical(window.get()))->AddControl(panel);
    adapter->parameterPanel = panel;
    panel->SetPlugin(adapter->pluginHost, false);
    window->ShowWindow();
    Settle();
  }
  void Settle()
  {
    // Four rounds move the clock 600 ms in all. Work that one round posts or delays can run in a
    // later one.
    for (int32_t i = 0; i < 4; ++i)
    {
      RWin32TestDriver::AdvanceClock(150);
      Pump();
      window->ProcessPendingMessages();
    }
  }
  // Null for a description without a control in the main panel, such as Active, Secret or Expert.
  RControl* Control(int32_t index) { return panel->FindControl(index); }
  // The "enable" button in the caption of the Main group.
  RCaptionButton* EnableButton()
  {
    // Searched by identifier because the same caption also holds the toggle of Active.
    RList<RCaptionButton*>& buttons = Control(Main)->captionButtons;
    for (int32_t i = 0; i < buttons.GetCount(); ++i)
      if (buttons[i]->GetIdentifier() == RString("enable"))
        return buttons[i];
    return nullptr;
  }
  // Screen point of a point of a control.
  RPoint2D At(RControl* control, int32_t x, int32_t y)
  {
    POINT p{control->windowX + x, control->windowY + y};
    ClientToScreen(RWindowSystemMSWindows::GetDescriptor(control->GetWindow())->hwnd, &p);
    return RPoint2D{int32_t(p.x), int32_t(p.y)};
  }
  RPoint2D Centre(RControl* control)
  {
    return At(control, control->GetDisplayWidth() / 2, control->GetDisplayHeight() / 2);
  }
  void ClickAt(RPoint2D p)
  {
    // A second passes before each click, longer than Windows' default double-click time of 500 ms,
    // so successive clicks stay single ones.
    RWin32TestDriver::AdvanceClock(1000);
    RWin32TestDriver::MoveMouse(p.x, p.y);
    Pump();
    RWin32TestDriver::PressButton(RWin32TestDriver::Left, p.x, p.y);
    Pump();
    RWin32TestDriver::ReleaseButton(RWin32TestDriver::Left, p.x, p.y);
    Settle();
  }
  // The host parameter index of a description's parameter object.
  int32_t HostIndex(int32_t index) { return adapter->parameterMap.Find(index)->firstIndex; }
  // The last value the host recorded for a host index, or -1.
  double LastSent(int32_t hostIndex)
  {
    // Runs from the newest record back. Host values lie between 0 and 1, so the -1 below cannot be
    // mistaken for one.
    for (auto it = recorder.sent.rbegin(); it != recorder.sent.rend(); ++it)
      if (it->index == hostIndex)
        return it->value;
    return -1.0;
  }

  LiveStyle looks;
  std::unique_ptr<RAudioEffectPluginToAudioPluginAdapter> adapter;
  AutomationRecorder recorder;
  std::unique_ptr<RTestWindow> window;
  RPluginParametersExt* panel = nullptr;
};
}  // namespace ParameterPanelTest
