// The MIDI settings window in the window server, in the product's textured style: clicks
// and keys edit the adapter's assignments, and MIDI learn takes controllers that reach the
// adapter through the VST 2 and VST 3 event paths.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "controls/button/RButton.h"
#include "controls/button/RCheckBox.h"
#include "controls/button/RRepeaterButton.h"
#include "controls/value/RSwitcher.h"
#include "dialogs/DialogTestSupport.h"
#include "controls/panel/RSplitter.h"
#include "dialogs/files/RStringListBoxWithTree.h"
#include "editor/RUserInterfaceServices.h"
#include "editor/midi/RMIDISettingsWindow.h"
#include "foundation/REventProcessor.h"
#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"
#include "plugin/host/vst3/RAudioPluginVST3Adapter.h"
#include "plugin/KnobsTestProduct.h"
#include "plugin/vst2/Vst2RecordingHost.h"
#include "plugin/vst3/Vst3TestHost.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "styles/GeneratedStylesSupport.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RPanel.h"

namespace
{
using Driver = RWin32TestDriver;
using Adapter = RAudioEffectPluginToAudioPluginAdapter;
using Editor = Adapter::ControllerEditor;

using TwoKnobs = RKnobsTestProduct;

// A stored setup whose first controller slot has the attributes.
void SetFirstController(RXmlItem& item, std::initializer_list<std::pair<const char*, const char*>> attributes)
{
  // Both levels are created when missing, so an empty item will do; attributes that are not listed
  // stay absent.
  RXmlItem* slot = item.GetOrAddSubItem(RString("Controllers"))->GetOrAddSubItem(RString("Controller0"));
  for (const auto& [key, value] : attributes)
    slot->SetAttribute(RString(key), RString(value));
}

// How a MIDI message reaches the adapter.
enum class Path
{
  // Vst2Events hands the message to effProcessEvents. Vst3Events puts it in the block's event
  // list. Vst3MappedController asks the adapter which parameter stands for the controller and
  // sends a change of that parameter.
  Vst2Events,
  Vst3Events,
  Vst3MappedController,
};

// Runs the window against a bare adapter, or against one that Connect has wrapped in a VST 2 or
// VST 3 host interface. Tests that go through several looks or paths call TearDown and SetUp
// themselves, so SetUp reads look and entry afresh each time.
class MIDISettingsWindow : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    textured = new RTestTexturedStyle;
    textured->SetStylesFolder(RString::FromText(GeneratedStyles::Folder));
    RXmlItem configuration;
    configuration.SetAttribute(RString("Style"), RString::FromText(look.style));
    // Only the silver style is given main colours here; another style keeps those it brings along.
    if (look.style == GeneratedStyles::Silver)
      for (int32_t i = 0; i < 4; ++i)
        configuration.SetAttribute(RString("maincolor") + RString::FromInteger(i),
                                   RString::FromText(GeneratedStyles::SilverColors[i]));
    if (look.scale != 1.0)
    {
      configuration.SetAttributeDouble(RString("ResizeX"), look.scale);
      configuration.SetAttributeDouble(RString("ResizeY"), look.scale);
    }
    textured->LoadConfiguration(configuration);
    StartWindows(textured, nullptr);
    // From here on the window system's time moves only when a test advances it, so whether two
    // clicks make a double click does not depend on the machine's speed.
    Driver::SetVirtualClock(1000);
    RInstallUserInterfaceServices();
    // Lets the adapter's events go through the global processor, which the tests empty by hand
    // with DispatchEvents. TearDown takes the registration back.
    RPluginWindowSystem::Register(&REventProcessor::Global(), [] {});
    adapter = new Adapter;
    adapter->Initialize(RString("MIDI Window Test"), RString("Ostrevo"), entry, 450, 0);
    ASSERT_NE(adapter->product, nullptr);
  }
  void TearDown() override
  {
    // Once connected, the adapter belongs to its host interface and goes with it; deleting it here
    // as well would free it twice. Only an unconnected adapter is deleted directly, and a test
    // that has already deleted it sets the pointer to null, which delete accepts.
    if (vst3 != nullptr)
    {
      vst3->terminate();
      vst3->release();
    }
    else if (vst2 != nullptr)
      vst2->dispatcher(vst2, effClose, 0, 0, nullptr, 0.0f);
    else
      delete adapter;
    RPluginWindowSystem::Register(nullptr, nullptr);
    RWindowSystemTest::TearDown();
    // The caption row is set on the class and not on one window system, so it would otherwise stay
    // set for the next test.
    RTexturedStyle::SetCaptionRow(nullptr);
  }
  // Call it at most once for each SetUp, and before the window opens if messages are to be sent.
  // Both VST 3 paths use the same connection and differ only in Send.
  void Connect(Path path)
  {
    if (path == Path::Vst2Events)
      vst2 = (new RAudioPluginVSTAdapter(&vst2test::RecordingHost, adapter))->getAeffect();
    else
    {
      vst3 = new RAudioPluginVST3Adapter(adapter);
      ASSERT_EQ(vst3->initialize(&vst3Host), Steinberg::kResultOk);
    }
  }
  // One controller message (status byte, two data bytes) through the path, then one block.
  void Send(Path path, uint8_t status, uint8_t data1, uint8_t data2)
  {
    using namespace Steinberg::Vst;
    // The low four bits give the channel counted from zero, while the slots count from 1 and keep
    // 0 for all channels: status 0xB2 yields 2 here and is learned as channel 3.
    const int32_t channel = status & 0x0F;
    if (path == Path::Vst2Events)
    {
      VstMidiEvent event{};
      event.type = kVstMidiType;
      event.byteSize = sizeof(VstMidiEvent);
      event.midiData[0] = static_cast<char>(status);
      event.midiData[1] = static_cast<char>(data1);
      event.midiData[2] = static_cast<char>(data2);
      VstEvents block{};
      block.numEvents = 1;
      block.events[0] = reinterpret_cast<VstEvent*>(&event);
      vst2->dispatcher(vst2, effProcessEvents, 0, 0, &block, 0.0f);
      // The events belong to the block that follows them, so one short silent block is processed.
      // Its output is not looked at, which is why both channels can share a buffer.
      float in[16] = {}, out[16] = {};
      float* inputs[2] = {in, in};
      float* outputs[2] = {out, out};
      vst2->processReplacing(vst2, inputs, outputs, 16);
    }
    else
    {
      vst3test::Changes changes;
      vst3test::Events events;
      Event event{};
      // VST 3 has an event type of its own for notes, so a note-on takes this branch on either VST
      // 3 path. Velocity becomes a fraction: 80 is sent as 80 / 127, about 0.63.
      if ((status & 0xF0) == 0x90)
      {
        event.type = Event::kNoteOnEvent;
        event.noteOn.channel = static_cast<Steinberg::int16>(channel);
        event.noteOn.pitch = data1;
        event.noteOn.velocity = data2 / 127.0f;
        events.addEvent(event);
      }
      else if (path == Path::Vst3Events)
      {
        // The event holds only a pointer to these bytes. Process therefore has to run inside this
        // branch, while the array still exists, and cannot be left to the shared call at the end.
        const uint8_t bytes[3] = {status, data1, data2};
        event.type = Event::kDataEvent;
        event.data.size = 3;
        event.data.bytes = bytes;
        events.addEvent(event);
        Process(&changes, &events);
        return;
      }
      else
      {
        // Pitch bend has 14 bits, the low seven in the first data byte: bytes 0 and 100 give 12800
        // / 16383, about 0.78. A plain controller uses the second byte alone, so 64 gives 64 /
        // 127, about 0.50.
        const bool bend = (status & 0xF0) == 0xE0;
        ParamID id = 0;
        ASSERT_EQ(vst3->getMidiControllerAssignment(0, static_cast<Steinberg::int16>(channel),
                                                    bend ? CtrlNumber(ControllerNumbers::kPitchBend) : CtrlNumber(data1), id),
                  Steinberg::kResultOk);
        changes.Add(id, {bend ? (data2 * 128 + data1) / 16383.0 : data2 / 127.0});
      }
      Process(&changes, &events);
    }
  }
  void Process(vst3test::Changes* changes, vst3test::Events* events)
  {
    // The buffers are local and silent: the block is there to deliver the changes and events,
    // which must stay alive until process returns.
    std::vector<float> l(16), r(16), ol(16), orr(16);
    vst3test::StereoBlock buses(l.data(), r.data(), ol.data(), orr.data());
    buses.data.numSamples = 16;
    buses.data.inputParameterChanges = changes;
    buses.data.inputEvents = events;
    ASSERT_EQ(vst3->process(buses.data), Steinberg::kResultOk);
  }

  Editor* Open(int32_t firstSlot = -1, bool learn = false)
  {
    // Queued messages, then events, then the messages those events caused are worked off, so the
    // window is ready for clicks on return. The result is null when no window came up, hence the
    // assertion after each call. Without arguments slot 0 is current and learning is off.
    RShowControllerEditor(*adapter, firstSlot, learn);
    Pump();
    REventProcessor::Global().DispatchEvents();
    Pump();
    return static_cast<Editor*>(adapter->currentControllerEditor);
  }
  void Settle()
  {
    // An event can post window messages and a message can raise events, so a single pass could
    // leave work behind; three rounds let such chains run out.
    for (int32_t i = 0; i < 3; ++i)
    {
      Pump();
      REventProcessor::Global().DispatchEvents();
    }
  }
  void ClickAt(RControl* control, int32_t x, int32_t y)
  {
    // The point is given relative to the control, then moved to the window's client area and on to
    // the screen, where the driver clicks.
    POINT p{control->windowX + x, control->windowY + y};
    ClientToScreen(HandleOf(control->GetWindow()), &p);
    // Moves the virtual clock on, so that this click does not pair up with the previous one as a
    // double click.
    Driver::AdvanceClock(1000);
    Driver::Click(Driver::Left, p.x, p.y);
    Settle();
  }
  void ClickCentre(RControl* control) { ClickAt(control, control->width / 2, control->height / 2); }
  void ClickRow(RAssignmentListBox* list, int32_t row, bool onCheck = false)
  {
    // Scrolling changes the row's rectangle, so the list is scrolled and settled before the
    // rectangle is read.
    list->EnsureVisible(row);
    Settle();
    const RRectangle r = list->GetItemRect(row);
    // With onCheck the click lands 8 pixels from the row's left edge, on its check box; otherwise
    // it lands in the middle and only selects the row.
    ClickAt(list, onCheck ? r.x1 + 8 : (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
  }
  void ClickCaption(RControl* control, const char* identifier)
  {
    // The panel lists its caption buttons by identifier, but the control to click is the one the
    // style made for that entry. The pointer stays null when the identifier is not found, and the
    // assertion then names it.
    RButton* button = nullptr;
    for (RCaptionButton* b : control->captionButtons)
      if (b->GetIdentifier() == RString(identifier))
        button = textured->GetSpecialCaptionButton(control, b);
    ASSERT_NE(button, nullptr) << identifier;
    ClickCentre(button);
  }
  static RControl* Child(RControl* control, const char* name) { return FindNamed(control, name); }
  // Starts again in the look, turns both panels on, sets the slots and opens the window.
  Editor* OpenInLook(const GeneratedStyles::Look& each, const std::function<void()>& setSlots, bool learn)
  {
    // SetUp reads the look, so the look changes between the two calls. TearDown does not clear the
    // pointers that Connect sets, so this helper is for tests that have not connected.
    TearDown();
    look = each;
    SetUp();
    // A screen that holds the whole window at every scale, so that its picture shows it all.
    Driver::SetMonitors({{{0, 0, 2560, 1600}, {0, 0, 2560, 1560}}});
    // Panels and slots are set before the window opens, so it shows them from its first layout.
    // The slots come through a callback because the adapter has just been replaced; a callback has
    // to reach it through the fixture's member, not through a pointer saved earlier.
    adapter->controllersEnabled = true;
    adapter->noteControllersEnabled = true;
    setSlots();
    Editor* window = Open(0, learn);
    if (window)
      Settle();
    return window;
  }
  // Opens the window with both panels on in every shipped look, after the slots are set, and
  // saves a picture of each, named with the prefix and the look.
  void SavePicturesInEveryLook(const std::string& prefix, const std::function<void()>& setSlots, bool learn)
  {
    for (const GeneratedStyles::Look& each : GeneratedStyles::Looks)
    {
      SCOPED_TRACE(each.Name());
      Editor* window = OpenInLook(each, setSlots, learn);
      ASSERT_NE(window, nullptr);
      ExpectControlsInside(window, window);
      // The look's name is part of the file name, so the pictures of different looks do not
      // overwrite each other.
      SaveWindowPicture(HandleOf(window), (prefix + each.Name() + ".png").c_str());
    }
  }

  // The style and scale SetUp starts the windows with.
  GeneratedStyles::Look look{GeneratedStyles::Silver, 1.0};
  // The product SetUp makes.
  RPluginEntryFunction entry = &TwoKnobs::Entry;
  RTestTexturedStyle* textured = nullptr;
  Adapter* adapter = nullptr;
  // At most one of vst2 and vst3 is set at a time, and TearDown chooses how to end the adapter by
  // which one it is.
  AEffect* vst2 = nullptr;
  RAudioPluginVST3Adapter* vst3 = nullptr;
  // A member, so that it outlives the VST 3 adapter initialized with it, which TearDown releases.
  vst3test::HostApplication vst3Host;
};

TEST_F(MIDISettingsWindow, LearnTakesTheControllerThatEachHostPathDelivers)
{
  // The message to send and what the slot should hold afterwards: the channel counted from 1, and
  // the source, where 0 to 127 are controller numbers and higher ones stand for other messages,
  // such as 129 for pitch bend.
  struct Case
  {
    Path path;
    uint8_t status, data1, data2;
    int32_t channel, source;
  };
  const Case cases[] = {
      {Path::Vst2Events, 0xB2, 7, 100, 3, 7},           // controller 7 on channel 3
      {Path::Vst2Events, 0xE4, 0, 90, 5, 129},          // pitch bend
      {Path::Vst2Events, 0x90, 60, 100, 1, 131},        // a note: its velocity
      {Path::Vst3Events, 0xB0, 74, 20, 1, 74},          // raw data in the event list
      {Path::Vst3Events, 0x93, 62, 80, 4, 131},         // a note-on event
      {Path::Vst3MappedController, 0xB0, 11, 64, 1, 11},  // the host's mapped controller
      {Path::Vst3MappedController, 0xE0, 0, 100, 1, 129},
  };
  int32_t n = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(n++);
    TearDown();
    // TearDown has released these objects. A pointer left over from the previous case would make
    // the next TearDown end an object that no longer exists.
    vst2 = nullptr;
    vst3 = nullptr;
    SetUp();
    Connect(c.path);
    adapter->controllersEnabled = true;  // the list takes clicks only then
    Editor* window = Open();
    ASSERT_NE(window, nullptr);
    // Slot 3 and not the first, so that the check on slot 0 below can tell learning into the
    // current slot from learning into any other.
    ClickRow(window->controllersList, 3);
    ASSERT_EQ(window->CurrentController(), 3);
    ClickCaption(Child(window->controllersPanel, "MIDI"), "Learn");
    EXPECT_TRUE(window->IsLearning(false, 3));
    Send(c.path, c.status, c.data1, c.data2);
    Settle();
    EXPECT_EQ(adapter->controllers[3].channel, c.channel);
    EXPECT_EQ(adapter->controllers[3].controller, c.source);
    EXPECT_EQ(adapter->controllers[0].controller, 1);  // not learning
    EXPECT_EQ(Utf8(window->controllerSource->GetValue()->GetDisplayText()), Utf8(Editor::SourceText(c.source)));
  }
}

// A moving controller sends the same learn with every message: only the first repaints, so
// that a stream of them cannot keep the GUI thread laying the window out.
TEST_F(MIDISettingsWindow, ARepeatedLearnLeavesTheWindowUnpainted)
{
  Connect(Path::Vst2Events);
  adapter->controllersEnabled = true;
  Editor* window = Open();
  ASSERT_NE(window, nullptr);
  ClickCaption(Child(window->controllersPanel, "MIDI"), "Learn");
  ASSERT_TRUE(window->IsLearning(false, 0));
  const HWND hwnd = RWindowSystemMSWindows::GetDescriptor(window)->hwnd;
  for (int32_t value : {10, 20, 30})
  {
    // Paints whatever is still pending, so that an update region found further down can only come
    // from the message about to be sent.
    Settle();
    RECT update{};
    ASSERT_FALSE(GetUpdateRect(hwnd, &update, FALSE)) << value;
    Send(Path::Vst2Events, 0xB0, 7, uint8_t(value));
    REventProcessor::Global().DispatchEvents();  // the learn, not yet the paint
    EXPECT_EQ(adapter->controllers[0].controller, 7);
    // The first message changes the slot from its default controller 1 to 7 and invalidates the
    // window. The messages with 20 and 30 teach the same source again and must leave the update
    // region empty. Pumping messages before this check would paint, and so clear the region being
    // asked about.
    EXPECT_EQ(GetUpdateRect(hwnd, &update, FALSE) != FALSE, value == 10) << value;
  }
}

TEST_F(MIDISettingsWindow, LearnedControllerDrivesItsParameterOnceEnabled)
{
  Connect(Path::Vst2Events);
  // Opens with slot 2 current and already learning, while the controllers are still switched off:
  // learning does not depend on that switch.
  Editor* window = Open(2, true);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->CurrentController(), 2);
  Send(Path::Vst2Events, 0xB1, 21, 0);
  Settle();
  EXPECT_EQ(adapter->controllers[2].controller, 21);
  // The order matters: the list takes clicks only once the panel is enabled, and the slot's own
  // check box then lets its controller through.
  ClickCaption(window->controllersPanel, "Enable");
  EXPECT_TRUE(adapter->controllersEnabled);
  EXPECT_TRUE(window->controllersPanel->childrenEnabled);
  ClickRow(window->controllersList, 2, true);
  EXPECT_NE(adapter->controllers[2].enabled.data.onOff.current, 0);
  // The top value 127 reaches 1.0 in parameter 0, which a slot names until it is assigned another
  // one.
  Send(Path::Vst2Events, 0xB1, 21, 127);
  EXPECT_NEAR(static_cast<TwoKnobs*>(adapter->product)->descriptions[0].data.real.current, 1.0, 1e-9);
}

TEST_F(MIDISettingsWindow, HiddenWindowStopsLearning)
{
  Connect(Path::Vst2Events);
  Editor* window = Open(4, true);
  ASSERT_NE(window, nullptr);
  ClickCentre(window->buttons.first);
  EXPECT_FALSE(window->IsWindowVisible());
  // Closing only hides the window: it is no longer the current editor, but the adapter still holds
  // the object. That is why the learn has to be ended explicitly and does not simply vanish with
  // the window.
  EXPECT_EQ(adapter->currentControllerEditor, nullptr);
  EXPECT_EQ(adapter->heldControllerEditor, static_cast<REventTarget*>(window));
  Send(Path::Vst2Events, 0xB5, 9, 10);
  Settle();
  // The message would have taught channel 6 and controller 9; the slot keeps its defaults,
  // controller 1 on all channels.
  EXPECT_EQ(adapter->controllers[4].controller, 1);
  EXPECT_EQ(adapter->controllers[4].channel, 0);
  EXPECT_FALSE(window->IsLearning(false, 4));
}

TEST_F(MIDISettingsWindow, ControlsEditTheCurrentSlotAndFollowTheRow)
{
  // Slot 5 and note slot 1 get values that differ from the defaults, so the controls can show that
  // they follow the selected row.
  adapter->controllers[5].channel = 9;
  adapter->controllers[5].rangeMode = Adapter::RController::UpOnly;
  adapter->noteControllers[1].note = 60;
  adapter->controllersEnabled = true;
  adapter->noteControllersEnabled = true;
  Editor* window = Open();
  ASSERT_NE(window, nullptr);
  // An unassigned slot names parameter 0.
  EXPECT_EQ(Utf8(window->controllerParameter->GetContent().GetText()), "Cutoff");
  // One step up from 0, which stands for all channels, leads to channel 1. Slot 0 has to keep that
  // 1 when the same control later takes slot 5 from 9 to 8.
  ClickCentre(static_cast<RSwitcher*>(window->controllerChannel)->up);
  EXPECT_EQ(adapter->controllers[0].channel, 1);
  ClickRow(window->controllersList, 5);
  EXPECT_EQ(Utf8(window->controllerChannel->GetValue()->GetDisplayText()), "9");
  EXPECT_EQ(Utf8(window->controllerRangeMode->GetValue()->GetDisplayText()), "Up only");
  ClickCentre(static_cast<RSwitcher*>(window->controllerChannel)->down);
  EXPECT_EQ(adapter->controllers[5].channel, 8);
  EXPECT_EQ(adapter->controllers[0].channel, 1);
  ClickCentre(window->controllerInvert);
  EXPECT_NE(adapter->controllers[5].invert.data.onOff.current, 0);
  EXPECT_EQ(adapter->controllers[0].invert.data.onOff.current, 0);
  ClickRow(window->notesList, 1);
  // Octaves are counted from 0 at note 0, so note 60 is the C of octave 60 / 12 = 5.
  EXPECT_EQ(Utf8(window->noteNumber->GetValue()->GetDisplayText()), "C5");
}

TEST_F(MIDISettingsWindow, TypedValuesTakeTheParametersFormWithinRange)
{
  Editor* window = Open();
  ASSERT_NE(window, nullptr);
  struct Case
  {
    const char* text;
    double stored;
  } cases[] = {{"25", 0.25}, {"700", 1.0}, {"-30", 0.0}};  // percent, as the parameter shows it
  for (const Case& c : cases)
  {
    // The text is read in the unit of the assigned parameter and stored as a fraction: 25 becomes
    // 0.25. A number outside the range is moved to the nearer end, so 700 gives 1.0 and -30 gives
    // 0.0.
    window->controllerMaxValue->GetValue()->SetValueText(RString(c.text));
    EXPECT_DOUBLE_EQ(adapter->controllers[0].maxValue.data.real.current, c.stored) << c.text;
    window->noteMinValue->GetValue()->SetValueText(RString(c.text));
    EXPECT_DOUBLE_EQ(adapter->noteControllers[0].value.data.real.current, c.stored) << c.text;
  }
  // The last case left 0.0 behind, so the box must read exactly as the parameter itself words that
  // value.
  EXPECT_EQ(Utf8(window->controllerMaxValue->GetValue()->GetDisplayText()), Utf8(adapter->GetParameterValueNameFrom01(0, 0.0)));
}

TEST_F(MIDISettingsWindow, OpeningAgainReplacesTheWindowWithLearnOff)
{
  Editor* first = Open(1, true);
  ASSERT_NE(first, nullptr);
  // Opened while the first window is still up and learning: the adapter holds one settings window
  // at a time, and the new one does not take over the learn on slot 1.
  Editor* second = Open();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(adapter->heldControllerEditor, static_cast<REventTarget*>(second));
  EXPECT_FALSE(second->IsLearning(false, 1));
  // Removing the editor's contents takes the settings window along, so neither pointer may still
  // lead to it.
  adapter->DestroyEditorContents();
  EXPECT_EQ(adapter->heldControllerEditor, nullptr);
  EXPECT_EQ(adapter->currentControllerEditor, nullptr);
}

TEST_F(MIDISettingsWindow, TheSectionsKeepOffTheWindowsEdges)
{
  Editor* window = Open();
  ASSERT_NE(window, nullptr);
  for (const char* name : {"Controllers", "Notes"})
  {
    RControl* section = Child(window, name);
    ASSERT_NE(section, nullptr) << name;
    // At least 4 pixels of the window stay free to the left and right of each section; checked at
    // full size only.
    EXPECT_GE(section->x, 4) << name;
    EXPECT_LE(section->x + section->width, window->width - 4) << name;
  }
}

TEST_F(MIDISettingsWindow, PicturesInBothStylesAtBothScales)
{
  // Slot 0 gets a range from 0.25 to 0.75 and a named controller, so the pictures show more than
  // defaults. What is asserted is only what the helper checks: that the window opens and its
  // controls lie inside it.
  SavePicturesInEveryLook("midi-settings-window-", [this] {
    adapter->controllers[0].enabled.data.onOff.current = 1;
    adapter->controllers[0].controller = 74;
    adapter->controllers[0].value.data.real.current = 0.25;
    adapter->controllers[0].maxValue.data.real.current = 0.75;
    adapter->noteControllers[2].enabled.data.onOff.current = 1;
  }, true);
}

// Each list ends on a whole row in every look, also after the window grows and shrinks
// again: its rows fill its client area exactly, and the bottom two pixel rows of that area,
// under the last row's text, hold no text ink.
TEST_F(MIDISettingsWindow, ListsEndOnAWholeRow)
{
  for (const GeneratedStyles::Look& each : GeneratedStyles::Looks)
  {
    SCOPED_TRACE(each.Name());
    Editor* window = OpenInLook(each, [] {}, false);
    ASSERT_NE(window, nullptr);
    RECT frame{};
    GetWindowRect(HandleOf(window), &frame);
    const int32_t frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
    // The last 0 brings back the first size, so the lists are also checked after shrinking from a
    // larger window, where a leftover height would show.
    for (int32_t grow : {0, 37, 0})
    {
      SCOPED_TRACE(grow);
      SetWindowPos(HandleOf(window), nullptr, 0, 0, frameWidth, frameHeight + grow,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      Settle();
      const Driver::Image image = Driver::ReadWindow(HandleOf(window));
      for (RAssignmentListBox* list : {window->controllersList, window->notesList})
      {
        SCOPED_TRACE(Narrow(list->name));
        const RRectangle client = list->clientRect;
        const int32_t row = list->GetFixedItemHeight();
        // Both edges belong to the client area, hence the + 1: edges 2 and 101 make 100 pixels,
        // which is five whole rows of 20.
        EXPECT_EQ((client.y2 - client.y1 + 1) % row, 0) << "client " << client.y2 - client.y1 + 1 << ", row " << row;
        EXPECT_GT((client.y2 - client.y1 + 1) / row, 4);
        int32_t ink = 0;
        for (int32_t y = client.y2 - 1; y <= client.y2; ++y)
          for (int32_t x = client.x1; x <= client.x2; ++x)
          {
            const uint32_t p = image.At(list->windowX + x, list->windowY + y);
            // The ground is taken from the right end of the same pixel row, so a row's own
            // background colour does not count as ink.
            const uint32_t ground = image.At(list->windowX + client.x2, list->windowY + y);
            int32_t distance = 0;
            for (int32_t shift : {0, 8, 16})
              distance += std::abs(int32_t((p >> shift) & 255) - int32_t((ground >> shift) & 255));
            // The distance adds up the differences of the three colour channels and can reach 765.
            // A soft edge that differs by 60 in each gives 180 and passes; 70 in each gives 210
            // and counts as ink.
            ink += distance > 200 ? 1 : 0;
          }
        EXPECT_EQ(ink, 0);
      }
    }
  }
}

// The titles of the window's sections and of the sections inside them keep the content
// margin of the style inside their strips, as the labels' texts below them do inside theirs:
// the first ink of each title, left of its caption buttons, that margin inside the section's
// client column or just after it (the glyph's own bearing).
TEST_F(MIDISettingsWindow, SectionTitlesKeepTheContentMargin)
{
  for (const GeneratedStyles::Look& each : GeneratedStyles::Looks)
  {
    SCOPED_TRACE(each.Name());
    Editor* window = OpenInLook(each, [] {}, false);
    ASSERT_NE(window, nullptr);
    // The margin is asked from the style and not fixed here; the next check only makes sure that
    // it grows with the scale, to at least 6 pixels at 1.0 and 9 at 1.5.
    const int32_t margin = textured->GetStdValue(StdValueXborderinrcontent);
    EXPECT_GE(margin, int32_t(6 * each.scale));
    const Driver::Image image = Driver::ReadWindow(HandleOf(window));
    // The inner sections have no member of their own here, so each is reached as the parent of a
    // control inside it.
    for (RControl* panel : {static_cast<RControl*>(window->controllersPanel), static_cast<RControl*>(window->notesPanel),
                            static_cast<RControl*>(window->triggerPanel), window->controllerChannel->GetParent(),
                            window->controllerValue->GetParent(), window->noteChannel->GetParent(),
                            window->noteMinValue->GetParent()})
    {
      SCOPED_TRACE(Narrow(panel->name));
      // With the panel at 100, its client column starting at 1 and a margin of 6, the title may
      // begin at 107. The checks below allow up to 2 more pixels at full size and 3 at 1.5.
      const int32_t contentLeft = panel->windowX + panel->styleClientRect.x1 + margin;
      const int32_t firstInk = GeneratedStyles::FirstTitleInk(image, panel);
      ASSERT_GE(firstInk, 0) << "no title";
      EXPECT_GE(firstInk, contentLeft);
      EXPECT_LE(firstInk, contentLeft + int32_t(2 * each.scale));
    }
    // The labels' texts start at the same margin inside their own column.
    RControl* label = window->controllerValue->label;
    int32_t labelInk = -1;
    // Goes column by column from the left, so the first hit is the leftmost ink. Both loop
    // conditions test labelInk, which ends the search at once; with no ink it stays -1 and the
    // lower bound below fails.
    for (int32_t x = label->windowX; x < label->windowX + label->width && labelInk < 0; ++x)
      for (int32_t y = label->windowY; y < label->windowY + label->height && labelInk < 0; ++y)
      {
        const uint32_t p = image.At(x, y), ground = image.At(label->windowX, label->windowY);
        int32_t distance = 0;
        for (int32_t shift : {0, 8, 16})
          distance += std::abs(int32_t((p >> shift) & 255) - int32_t((ground >> shift) & 255));
        if (distance > 200)
          labelInk = x;
      }
    EXPECT_GE(labelInk - label->windowX, margin);
    EXPECT_LE(labelInk - label->windowX, margin + int32_t(2 * each.scale));
  }
}

// The boxes of the checked rows and of "Invert" grow with the look's scale as the texts do:
// their drawn height, down a column through the box, against the pixels beside them.
TEST_F(MIDISettingsWindow, CheckBoxesGrowWithTheScale)
{
  // The heights of the list's box and of the "Invert" box at 100 %, by style.
  std::map<const char*, std::pair<int32_t, int32_t>> atFullSize;
  for (const GeneratedStyles::Look& each : GeneratedStyles::Looks)
  {
    SCOPED_TRACE(each.Name());
    Editor* window = OpenInLook(each, [this] {
      adapter->controllers[0].enabled.data.onOff.current = 1;
      adapter->controllers[0].invert.data.onOff.current = 1;
    }, false);
    ASSERT_NE(window, nullptr);
    const auto pixel = [&](RControl* control, int32_t x, int32_t y) {
      return Driver::ReadWindowPixel(HandleOf(window), control->windowX + x, control->windowY + y);
    };
    // The height of the first box met from the left in the given band of rows.
    const auto boxHeight = [&](RControl* control, int32_t x1, int32_t y1, int32_t y2) {
      // Walks right along the band's middle row until the colour leaves the background, which is
      // the box's left edge. The walk gives up after 80 pixels.
      const int32_t middle = (y1 + y2) / 2;
      const auto background = pixel(control, x1, middle);
      int32_t left = x1;
      while (left < x1 + 80 && pixel(control, left, middle) == background)
        ++left;
      // Measures a little inside the left edge, scaled with the look, because the edge column
      // itself need not span the box's full height.
      const int32_t column = left + int32_t(4 * each.scale);
      int32_t top = -1, bottom = -1;
      // Each pixel is compared with the one just left of the box in the same row, so a background
      // that changes from row to row does not matter. Only the first and last differing rows
      // count: 8 and 20 give a height of 13, whatever lies between them.
      for (int32_t y = y1; y <= y2; ++y)
        if (pixel(control, column, y) != pixel(control, left - 1, y))
        {
          top = top < 0 ? y : top;
          bottom = y;
        }
      return top < 0 ? 0 : bottom - top + 1;
    };
    // Row 1, because the window opens with slot 0 current and that row may be drawn as selected.
    const RRectangle row = window->controllersList->GetItemRect(1);
    const int32_t listBox = boxHeight(window->controllersList, row.x1, row.y1, row.y2);
    RControl* invert = window->controllerInvert;
    const int32_t invertBox = boxHeight(invert, 0, 0, invert->height - 1);
    if (each.scale == 1.0)
    {
      EXPECT_GE(listBox, 12);
      EXPECT_GE(invertBox, 12);
      // The full-size heights are the yardstick for the larger looks of the same style, so a
      // style's look at 1.0 has to come before its others. The map compares style pointers and not
      // their letters, so those looks must share one string constant.
      atFullSize[each.style] = {listBox, invertBox};
      continue;
    }
    ASSERT_EQ(atFullSize.count(each.style), 1u);
    // The expected height is rounded down: a box of 13 pixels has to be 19 high at 1.5, not 20.
    EXPECT_EQ(listBox, int32_t(atFullSize[each.style].first * each.scale));
    EXPECT_EQ(invertBox, int32_t(atFullSize[each.style].second * each.scale));
  }
}

// The product's Delay parameter: its values in samples in the slots' value boxes.
TEST_F(MIDISettingsWindow, PicturesOfTheProductsDelayControllersInBothStylesAtBothScales)
{
  // The first SetUp has already made the two-knob product. The new entry takes effect because the
  // helper tears that down and runs SetUp again for each look.
  entry = &RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>::Entry;
  SavePicturesInEveryLook("midi-settings-window-kelvane-", [this] {
    // The parameter is looked up by its ID, so the test does not depend on its place in the
    // product's list.
    int32_t delay = 0;
    while (delay < adapter->GetParameterCount() && adapter->GetParameterID(delay) != RString("Delay"))
      ++delay;
    ASSERT_LT(delay, adapter->GetParameterCount());
    adapter->controllers[0].parameterIndex = delay;
    adapter->controllers[0].enabled.data.onOff.current = 1;
    adapter->controllers[0].value.data.real.current = 0.0;
    adapter->controllers[0].maxValue.data.real.current = 1.0;
    adapter->noteControllers[0].parameterIndex = delay;
    adapter->noteControllers[0].enabled.data.onOff.current = 1;
  }, false);
}

TEST_F(MIDISettingsWindow, ParameterChooserSetsTheSlotsParameter)
{
  adapter->controllersEnabled = true;
  Editor* window = Open();
  ASSERT_NE(window, nullptr);
  struct Case
  {
    bool cancel;
    int32_t index;
  } cases[] = {{true, 0}, {false, 1}};  // cancelled: nothing changes
  for (const Case& c : cases)
  {
    // The click on the parameter button further down opens a modal dialog and returns only when
    // that has ended, so the script that answers it must be started before the click.
    RDialogScript script;
    script.Start(window, {[&](RControl* dialog) {
                   ASSERT_NE(dialog, nullptr);
                   auto* chooser = dynamic_cast<RStringListBoxWithTreeWindow*>(dialog);
                   ASSERT_NE(chooser, nullptr) << Utf8(dialog->GetName());
                   if (c.cancel)
                   {
                     dialog->Close(ModalCancel);
                     return;
                   }
                   // The chooser lays itself out in its pending messages; before that its row
                   // rectangles are not ready to aim at.
                   chooser->ProcessPendingMessages();
                   SaveWindowPicture(HandleOf(dialog), "midi-select-parameter.png");
                   EXPECT_TRUE(chooser->splitter->visible);  // the assignments' parameters in their groups
                   RStringListBox* list = chooser->Shown();
                   const RRectangle row = list->GetItemRect(1);
                   POINT p{list->windowX + row.x1 + 10, list->windowY + (row.y1 + row.y2) / 2};
                   ClientToScreen(HandleOf(dialog), &p);
                   Driver::AdvanceClock(600);
                   Driver::Click(Driver::Left, p.x, p.y);
                   Driver::Click(Driver::Left, p.x, p.y);
                   dialog->ProcessPendingMessages();
                   // A dialog still open would keep the click from returning. Closing it lets the
                   // test go on to the index check, which then reports the missed choice.
                   if (IsWindowVisible(HandleOf(dialog)))
                     dialog->Close(ModalCancel);  // the double click missed
                 }});
    ClickCentre(window->controllerParameter);
    EXPECT_TRUE(script.Done());
    // Cancelling leaves parameter 0; the double click on the list's second row sets 1. The
    // cancelled case runs first, while the slot still has its default.
    EXPECT_EQ(adapter->controllers[0].parameterIndex, c.index) << c.cancel;
  }
  EXPECT_EQ(Utf8(adapter->controllers[0].parameterName), Utf8(adapter->GetParameterID(1)));
  EXPECT_EQ(Utf8(window->controllerParameter->GetContent().GetText()), Utf8(adapter->GetParameterID(1)));
  EXPECT_EQ(Utf8(window->controllersList->GetItem(0)->GetContent().GetText()), Utf8(adapter->GetParameterID(1)));
}

// The screen point of the parameter chooser's second row, once the chooser has laid it out.
POINT SecondParameterOf(RControl* dialog)
{
  auto* chooser = dynamic_cast<RStringListBoxWithTreeWindow*>(dialog);
  EXPECT_NE(chooser, nullptr);
  // A function that returns a value cannot use the fatal assertions, so the failure is recorded
  // above and a harmless point is returned.
  if (chooser == nullptr)
    return POINT{0, 0};
  chooser->ProcessPendingMessages();
  RStringListBox* list = chooser->Shown();
  const RRectangle row = list->GetItemRect(1);
  POINT p{list->windowX + row.x1 + 10, list->windowY + (row.y1 + row.y2) / 2};
  ClientToScreen(HandleOf(dialog), &p);
  return p;
}

void DoubleClick(POINT p)
{
  // The pause separates this pair from any earlier click; the clock stands still between the two
  // clicks, which makes them a double click.
  Driver::AdvanceClock(600);
  Driver::Click(Driver::Left, p.x, p.y);
  Driver::Click(Driver::Left, p.x, p.y);
}

TEST_F(MIDISettingsWindow, AParameterChosenAsTheWindowGoesChangesNothing)
{
  adapter->controllersEnabled = true;
  for (const bool chosenFirst : {false, true})
  {
    SCOPED_TRACE(chosenFirst ? "chosen and the window deleted in one turn" : "window deleted, then chosen");
    Editor* window = Open();
    ASSERT_NE(window, nullptr);
    const int32_t before = adapter->controllers[0].parameterIndex;
    // The script runs on a window of its own: this one goes.
    RTestWindow poster(0, 0, 50, 50);
    // The script is tied to a separate window because the settings window is destroyed while the
    // script is still running.
    RDialogScript script;
    script.Start(&poster, {[&](RControl* dialog) {
                   const POINT p = SecondParameterOf(dialog);
                   // Two orders are tried. Either the settings window is already gone when the
                   // choice is made, or the choice is made and the window goes before the code
                   // that opened the chooser resumes. In both the slot must keep its parameter.
                   if (!chosenFirst)
                     adapter->DestroyControllerEditor();  // as opening another one or closing the editor does
                   DoubleClick(p);
                   if (chosenFirst)
                   {
                     dialog->ProcessPendingMessages();
                     adapter->DestroyControllerEditor();
                   }
                 }});
    script.Ignore(window);
    ClickCentre(window->controllerParameter);
    EXPECT_TRUE(script.Done());
    Pump();
    EXPECT_EQ(adapter->heldControllerEditor, nullptr);
    EXPECT_EQ(adapter->controllers[0].parameterIndex, before);
  }
}

// The host removes the instance while the parameter chooser is up, as one that removes a
// track from a callback does: the choice ends, and nothing of the freed instance is touched.
TEST_F(MIDISettingsWindow, AParameterChosenAsTheInstanceGoesTouchesNothingOfIt)
{
  adapter->controllersEnabled = true;
  Editor* window = Open();
  ASSERT_NE(window, nullptr);
  RTestWindow poster(0, 0, 50, 50);
  RDialogScript script;
  script.Start(&poster, {[&](RControl* dialog) {
                 DoubleClick(SecondParameterOf(dialog));
                 dialog->ProcessPendingMessages();
                 // The test has not connected a host, so the adapter may be deleted directly.
                 // Setting the pointer to null keeps TearDown from deleting it again.
                 delete adapter;  // as the host's removal of the instance does
                 adapter = nullptr;
               }});
  script.Ignore(window);
  ClickCentre(window->controllerParameter);
  EXPECT_TRUE(script.Done());
  Pump();
  EXPECT_EQ(adapter, nullptr);
}

TEST_F(MIDISettingsWindow, LoadedSetupShowsAtOnceWithinRange)
{
  adapter->controllersEnabled = true;
  Editor* window = Open();
  ASSERT_NE(window, nullptr);
  RXmlItem preset;
  preset.name = RString("preset");
  // Channel and controller are out of range on purpose: 200 has to end as 16, the highest channel,
  // and -5 as 0.
  SetFirstController(preset, {{"Enabled", "1"}, {"Channel", "200"}, {"Controller", "-5"}, {"FullRange", "1"}});
  EXPECT_TRUE(window->presets.ApplyPreset(preset, window));
  EXPECT_EQ(adapter->controllers[0].channel, 16);
  EXPECT_EQ(adapter->controllers[0].controller, 0);
  // Nothing is pumped after the preset is applied, so the controls must have been refreshed within
  // the call itself.
  EXPECT_EQ(Utf8(window->controllerChannel->GetValue()->GetDisplayText()), "16");
  EXPECT_EQ(Utf8(window->controllerRangeMode->GetValue()->GetDisplayText()), "Full range");
  EXPECT_EQ(window->controllersList->GetItem(0)->GetCheck(), 1);

  RXmlItem stored;
  // Storing writes the corrected channel 16, not the 200 that was loaded.
  EXPECT_TRUE(window->StorePreset(stored, 0, window, true));
  EXPECT_EQ(Utf8(stored.FindSubItem(RString("Controllers"))->FindSubItem(RString("Controller0"))->GetAttribute(RString("Channel"), RString())),
            "16");
}

// Blocks run on an audio thread with MIDI while the user edits and learns: every field both
// sides touch is under the processing lock, so the learned controller is the last one sent.
TEST_F(MIDISettingsWindow, AudioThreadRunsWhileTheWindowEditsAndLearns)
{
  Connect(Path::Vst2Events);
  adapter->controllersEnabled = true;
  adapter->controllers[0].enabled.data.onOff.current = 1;
  Editor* window = Open(0, true);
  ASSERT_NE(window, nullptr);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    // Three hundred messages teach slot 0 changing controllers from 0 to 99 while the main thread
    // clicks. The final one differs in channel and controller, 0xB6 and 42, so that the end state
    // can be recognized.
    for (int32_t i = 0; i < 300; ++i)
      Send(Path::Vst2Events, 0xB0, uint8_t(i % 100), uint8_t(i % 128));
    Send(Path::Vst2Events, 0xB6, 42, 64);
    done = true;
  });
  RSwitcher* range = static_cast<RSwitcher*>(window->controllerRangeMode);
  // Runs until the audio thread is done, but at least four rounds, so both directions of the range
  // switch are used even if that thread finishes first.
  for (int32_t i = 0; !done || i < 4; ++i)
  {
    ClickCentre(i % 2 == 0 ? range->up : range->down);
    ClickCentre(window->controllerInvert);
  }
  // The slots are read without the lock below, so the thread has to have ended first; the refresh
  // of the window follows in Settle.
  audio.join();
  Settle();
  EXPECT_EQ(adapter->controllers[0].channel, 7);
  EXPECT_EQ(adapter->controllers[0].controller, 42);
  EXPECT_EQ(Utf8(window->controllerSource->GetValue()->GetDisplayText()), "42");
}
TEST_F(MIDISettingsWindow, SettingsLoadedElsewhereShowAtOnce)
{
  Editor* window = Open();
  ASSERT_NE(window, nullptr);
  RXmlItem settings;
  settings.name = RString("settings");
  SetFirstController(settings, {{"Enabled", "1"}, {"ParameterName", "Drive"}});
  // The load goes to the adapter and not through the window, which therefore learns of it only by
  // an event. Until that is dispatched the control still shows the old parameter.
  adapter->LoadPresetItem(&settings);
  EXPECT_EQ(Utf8(window->controllerParameter->GetContent().GetText()), "Cutoff");  // not before the event
  Settle();
  // The setup names the parameter by text, and loading turns Drive into its index, 1.
  EXPECT_EQ(adapter->controllers[0].parameterIndex, 1);
  EXPECT_EQ(Utf8(window->controllerParameter->GetContent().GetText()), "Drive");
}
TEST_F(MIDISettingsWindow, HostAutomationOfAnAssignmentShows)
{
  Connect(Path::Vst2Events);
  adapter->controllersEnabled = true;
  adapter->StartAutomationUpdateThread();
  Editor* window = Open();
  ASSERT_NE(window, nullptr);
  // The slot's value is itself a parameter that the host can automate, and firstIndex is the
  // number under which the host addresses it.
  const auto* parameter = static_cast<ParameterBaseCustom*>(adapter->controllers[0].value.parameterObject);
  ASSERT_NE(parameter, nullptr);
  const std::string expected = Utf8(adapter->GetParameterValueNameFrom01(0, 0.5));
  // Makes sure the text differs beforehand; otherwise the wait below would end at once and prove
  // nothing.
  EXPECT_NE(Utf8(window->controllerValue->GetContent().GetText()), expected);
  vst2->setParameter(vst2, parameter->firstIndex, 0.5f);
  // The plug-in's update thread asks for the refresh within 100 ms.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The update thread runs in real time, so this waits on the real clock and not the virtual one.
  // Settle has to run in each round, because the refresh is carried out on this thread. If the
  // time runs out, the final check fails.
  while (Utf8(window->controllerValue->GetContent().GetText()) != expected && std::chrono::steady_clock::now() < deadline)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Settle();
  }
  EXPECT_EQ(Utf8(window->controllerValue->GetContent().GetText()), expected);
}
TEST_F(MIDISettingsWindow, SlotsAndTheTriggerLearnTogether)
{
  Connect(Path::Vst2Events);
  adapter->controllersEnabled = true;
  Editor* window = Open();
  ASSERT_NE(window, nullptr);
  RControl* midi = Child(window->controllersPanel, "MIDI");
  // Each slot has a learn switch of its own, and selecting another row does not turn it off, so
  // slots 3 and 5 both end up learning.
  for (int32_t row : {3, 5})
  {
    ClickRow(window->controllersList, row);
    ClickCaption(midi, "Learn");
  }
  ClickCaption(window->triggerPanel, "Learn");
  ClickRow(window->controllersList, 4);
  EXPECT_FALSE(window->controllerLearnButton->IsOn());  // the button shows the current slot's switch
  ClickRow(window->controllersList, 3);
  EXPECT_TRUE(window->controllerLearnButton->IsOn());
  // One message serves every learner: slots 3 and 5 and the preset trigger all take channel 9 and
  // controller 64, while slot 4, which was only selected, keeps controller 1.
  Send(Path::Vst2Events, 0xB8, 64, 127);
  Settle();
  for (int32_t slot : {3, 5})
  {
    EXPECT_EQ(adapter->controllers[slot].channel, 9) << slot;
    EXPECT_EQ(adapter->controllers[slot].controller, 64) << slot;
  }
  EXPECT_EQ(adapter->controllers[4].controller, 1);
  EXPECT_EQ(adapter->presetSwitchChannel, 9);
  EXPECT_EQ(adapter->presetSwitchController, 64);
  // Learning stays on: the next message takes the slots again.
  Send(Path::Vst2Events, 0xB8, 65, 0);
  Settle();
  EXPECT_EQ(adapter->controllers[5].controller, 65);
}

TEST_F(MIDISettingsWindow, SourceAndChannelTexts)
{
  // Sources up to 127 are controller numbers, shown with a name where there is one, as 74 is and 3
  // is not. From 128 on they are other kinds of message and show a name without a number.
  struct Case
  {
    int32_t source;
    const char* text;
  } cases[] = {{0, "0 - Bank select"}, {1, "1 - Modulation wheel"}, {3, "3"},          {74, "74 - Brightness"},
               {120, "120"},           {127, "127 - Poly on"},      {128, "Aftertouch"}, {129, "Pitch-bend"},
               {130, "Velocity (on & off)"}, {131, "Velocity (on)"}};
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(Editor::SourceText(c.source)), c.text) << c.source;

  adapter->controllersEnabled = true;
  Editor* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetSources().GetCount(), Editor::SourceCount);
  RValue* channel = window->controllerChannel->GetValue();
  // Sixteen channels and the entry for all of them, which is stored as 0 and shown as All.
  EXPECT_EQ(channel->GetStepCount(), 17);
  EXPECT_EQ(Utf8(channel->GetDisplayText()), "All");
  EXPECT_TRUE(channel->ParseText(RString("16")));
  EXPECT_EQ(adapter->controllers[0].channel, 16);
  // A typed channel beyond the range is refused and the old one stays, whereas a stored setup with
  // too high a channel is brought down to 16.
  EXPECT_FALSE(channel->ParseText(RString("17")));
  EXPECT_EQ(adapter->controllers[0].channel, 16);
}
}  // namespace
