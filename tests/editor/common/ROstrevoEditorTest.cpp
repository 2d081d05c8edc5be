// The maker's editor around the product in the window server, in the textured style, driven
// through the VST 2 dispatcher and by mouse input as a host and a user drive it.

#include "OstrevoEditorFixture.h"
#include "editor/common/ROstrevoPresetParts.h"

namespace
{
TEST_F(OstrevoEditor, TheFrameHoldsTheCaptionButtonsTheProductsPlaceAndTheBottomBar)
{
  Open();
  EXPECT_EQ(CaptionIdentifiers(), (std::vector<std::string>{"Bypass", "Panic", "ChannelMode", "settings"}));
  // The gap flag sets "settings" apart from the buttons before it in the caption.
  EXPECT_TRUE(CaptionButton("settings")->HasFlags(RCaptionButton::FlagGap));
  EXPECT_EQ(Narrow(CaptionButton("ChannelMode")->GetContent().GetText()), "L+R");
  EXPECT_NE(Find("UserControls"), nullptr);
  EXPECT_NE(Find("ProductInfo"), nullptr);  // the placeholder of the product's controls
  EXPECT_EQ(Editor()->clientControl, Find("PluginParametersContainer"));
  // The bar's controls must be direct children of "container"; a control nested one level deeper
  // fails here. The name is streamed so that a failure tells which of the six is misplaced.
  for (const char* name : {"AGC", "presets", "AH", "Morph", "copy", "paste"})
    EXPECT_EQ(Find(name)->parent, Find("container")) << name;
  EXPECT_EQ(Find("SetAGC"), nullptr);  // the product has no output gain
  EXPECT_EQ(static_cast<RSelector*>(Find("presets"))->GetChoiceCount(), 8);
  // The bar is the editor's first layout: it takes the bottom strip.
  const RControl* bar = Find("container");
  // The bar's lower edge may miss the editor's height by two pixels, which leaves room for the
  // border and for rounding.
  EXPECT_NEAR(bar->windowY + bar->height, Editor()->height, 2);  // above the frame's border
  EXPECT_GE(Editor()->width, 450);
}

// The hooks are set before Open because the editor asks for its parts while it is being built.
// They capture nothing, so they report through parts, which has static storage.
TEST_F(OstrevoEditor, TheOtherModulesPartsAreAskedForInTheirPlaces)
{
  auto& hooks = ROstrevoAudioEffectPlugin::editorParts;
  // The hook adds its button to the caption itself and also returns it. The returned pointer is
  // how the editor reaches the button afterwards, as the cleared help text shows further down.
  hooks.presetButtons = [](ROstrevoAudioEffectPlugin&, RControl& editor) -> RCaptionButton* {
    parts.calls.push_back("preset buttons");
    auto* presets = new RCaptionButton(RString("presetbutton"), RSharedContentData(RString("Presets"), 24), false,
                                       RBinding<uint8_t>());
    // This text is a marker. With no documentation installed the editor replaces it with an empty
    // text, so finding it again would mean the help was never set.
    presets->SetHelp(RString("replaced by the documentation text"));
    editor.AddCaptionButton(presets);
    parts.presetsButton = presets;
    return presets;
  };
  // Returning null means that this module supplies no panel. The container is still handed over,
  // and its address is kept for the comparison below.
  hooks.parameterPanel = [](ROstrevoAudioEffectPlugin&, RControl& container) -> RControl* {
    parts.calls.push_back("parameter panel");
    parts.container = &container;
    return nullptr;
  };
  hooks.productContents = [](ROstrevoAudioEffectPlugin&, RControl& userControls) {
    parts.calls.push_back("product");
    parts.userControls = &userControls;
  };
  hooks.settingsClick = [](ROstrevoAudioEffectPlugin&, RControl&) { parts.calls.push_back("settings"); };
  hooks.morphClick = [](ROstrevoAudioEffectPlugin&, RControl&) { parts.calls.push_back("morph"); };
  Open();
  // The whole list is compared, so a hook that is called twice, out of order or before its click
  // fails as well. The two click hooks must not have run yet.
  EXPECT_EQ(parts.calls, (std::vector<std::string>{"preset buttons", "parameter panel", "product"}));
  // The preset row comes first in the caption, then the frame's own buttons.
  EXPECT_EQ(CaptionIdentifiers(),
            (std::vector<std::string>{"presetbutton", "Bypass", "Panic", "ChannelMode", "settings"}));
  EXPECT_TRUE(parts.presetsButton->GetHelp().IsEmpty());  // no documentation text installed
  EXPECT_EQ(parts.container, Find("PluginParametersContainer"));
  EXPECT_EQ(parts.userControls, Find("UserControls"));
  // A product that fills "UserControls" itself takes the place of the placeholder, which the first
  // test finds when no hook is set.
  EXPECT_EQ(Find("ProductInfo"), nullptr);
  ClickCaptionButton("settings");
  Click(Find("Morph"));
  EXPECT_EQ(parts.calls.back(), "morph");
  // The list already holds three entries from the building, so the index size minus 2 can't wrap
  // around, even if neither click was heard.
  EXPECT_EQ(parts.calls[parts.calls.size() - 2], "settings");
}

TEST_F(OstrevoEditor, ThePluginsPresetRowOpensItsPresetWindowWhichGoesWithTheEditor)
{
  // This has to run before Open, as the caption row is put together while the editor is built.
  RInstallOstrevoPresetParts();
  Open();
  EXPECT_EQ(CaptionIdentifiers(), (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext", "Bypass",
                                                            "Panic", "ChannelMode", "settings"}));
  EXPECT_EQ(plugin->presetManager.name, RString("RKelvane"));
  // Building the editor creates no preset window; only the click on the button does.
  EXPECT_EQ(plugin->presetManager.presetWindow, nullptr);
  ClickCaptionButton("presetbutton");
  EXPECT_NE(plugin->presetManager.presetWindow, nullptr);
  Dispatch(effEditClose);
  plugin->DestroyEditor();
  // The preset manager belongs to the plug-in and outlives the editor. Both pointers must be null
  // by now, or the manager would go on using controls that went with the editor.
  EXPECT_EQ(plugin->presetManager.presetWindow, nullptr);
  EXPECT_EQ(plugin->presetManager.redrawControl, nullptr);
}

TEST_F(OstrevoEditor, TheOnlineExchangeSettingIsWrittenOffOnceAndHeardWhenOn)
{
  // The hook captures nothing, so its counter is static. It is set to zero on entry because a
  // static keeps its value when the test is repeated in one process.
  static int32_t heardOn = 0;
  heardOn = 0;
  ROstrevoAudioEffectPlugin::editorParts.onlinePresetExchange = [](ROstrevoAudioEffectPlugin&) { ++heardOn; };
  Open();
  RXmlItem stored;
  plugin->LoadPluginConfiguration(stored);
  // The fallback passed here is an empty text, so reading "0" proves that the attribute was really
  // written and not just missing.
  EXPECT_EQ(stored.GetAttribute(RString("OnlinePresetExchange"), RString()), RString("0"));
  EXPECT_EQ(heardOn, 0);
  // The setting is turned on in the stored configuration, not in the running editor. The editor
  // has to be destroyed and opened again for the hook to hear of it, and it must hear it once.
  stored.SetAttribute(RString("OnlinePresetExchange"), RString("1"));
  plugin->SavePluginConfiguration(stored);
  Dispatch(effEditClose);
  plugin->DestroyEditor();
  Open();
  EXPECT_EQ(heardOn, 1);
}

TEST_F(OstrevoEditor, AKnobMovedInTheEditorReachesTheHostAsOneGesture)
{
  // The hook is set before Open, so the knob is part of the editor from the start and is laid out
  // with the rest.
  ROstrevoAudioEffectPlugin::editorParts.productContents = [](ROstrevoAudioEffectPlugin& owner, RControl& area) {
    auto* knob = new RParameterControl<RKnob>(&area, RString("knob"), owner, Delay);
    knob->SetSize(60, 60);
    (new RLayoutTop(&area))->AddControl(knob);
  };
  Open();
  auto* knob = static_cast<RParameterControl<RKnob>*>(Find("knob"));
  ASSERT_NE(knob, nullptr);
  // The starting value is kept so that the test can show the drag changed the parameter, whatever
  // its default is.
  const double before = plugin->GetParameter(Delay);
  // On the dial, left of the knob's value text.
  POINT p{knob->windowX + knob->GetDisplayHeight() / 2, knob->windowY + knob->GetDisplayHeight() / 2};
  // IsOnText takes coordinates relative to the knob, so the knob's origin is subtracted. The check
  // must come before ClientToScreen, which overwrites p with screen coordinates.
  ASSERT_FALSE(knob->IsOnText(p.x - knob->windowX, p.y - knob->windowY));
  ClientToScreen(Handle(), &p);
  Driver::PressButton(Driver::Left, p.x, p.y);
  Pump();
  EXPECT_TRUE(knob->InGesture());
  // The pointer goes to 12, 24 and 36 pixels above the press. The button is released at the same
  // 36, so the release adds no movement of its own.
  for (int32_t step = 1; step <= 3; ++step)
  {
    Driver::MoveMouse(p.x, p.y - 12 * step);
    Pump();
  }
  Driver::ReleaseButton(Driver::Left, p.x, p.y - 36);
  Pump();
  EXPECT_FALSE(knob->InGesture());
  // Three is the least a gesture can hold: the begin, one automation and the end. It also makes
  // front, back and the loop below valid.
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(heard.front(), "begin 0");
  EXPECT_EQ(heard.back(), "end 0");
  // This covers everything between the first and the last entry. Writing i + 1 < size avoids
  // subtracting from an unsigned size. Searching backwards from position 0 matches only at the
  // start, so it tests the prefix and leaves the value open.
  for (size_t i = 1; i + 1 < heard.size(); ++i)
    EXPECT_EQ(heard[i].rfind("automate 0 ", 0), 0u) << heard[i];
  EXPECT_NE(plugin->GetParameter(Delay), before);
  // A change that comes from the plug-in is shown and not sent back.
  heard.clear();
  // The list was cleared first, so a single echo from the knob's refresh would show. An echo would
  // make the host record automation that no user made.
  plugin->SetParameter(Delay, 0.0, 0);
  knob->Refresh();
  Pump();
  EXPECT_TRUE(heard.empty());
}

TEST_F(OstrevoEditor, AVst3HostHearsTheBypassButtonAndAKnobsGesture)
{
  using namespace Steinberg;
  Dispatch(effClose);  // this test's plug-in is a VST 3 one
  // The fixture's VST 2 effect is gone after effClose, so the pointer is cleared before a plug-in
  // of another kind takes its place.
  effect = nullptr;
  ROstrevoAudioEffectPlugin::editorParts.productContents = [](ROstrevoAudioEffectPlugin& owner, RControl& area) {
    auto* knob = new RParameterControl<RKnob>(&area, RString("knob"), owner, Delay);
    (new RLayoutTop(&area))->AddControl(knob);
  };
  plugin = new ROstrevoAudioEffectPlugin;
  // The plug-in is initialized before the adapter wraps it, and the adapter in turn before the
  // component handler and the view are set.
  plugin->Initialize(RString("RKelvane"), RString("Ostrevo"), &RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>::Entry,
                     450, 0);
  auto* adapter = new RAudioPluginVST3Adapter(plugin);
  vst3test::HostApplication host;
  vst3test::Handler handler;
  ASSERT_EQ(adapter->initialize(&host), kResultOk);
  adapter->setComponentHandler(&handler);
  Vst3PlugFrame frame;
  IPlugView* view = adapter->createView("editor");
  view->setFrame(&frame);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultTrue);
  // The frame is set and the size read before the view is attached, the order in which a host
  // embeds a view. The assertions stop the test here, as the clicks below need a working window.
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(0x1c00003)), kPlatformTypeX11EmbedWindowID), kResultTrue);
  Pump();

  ClickCaptionButton("Bypass");
  using Calls = std::vector<std::pair<char, Vst::ParamID>>;
  const Vst::ParamID bypass = RAudioPluginVST3Adapter::BypassId;
  // A click is a complete gesture: begin, perform and end, each for the bypass parameter. Without
  // the begin and end a host can't group the edit when it records automation.
  EXPECT_EQ(handler.calls, (Calls{{'b', bypass}, {'p', bypass}, {'e', bypass}}));
  ASSERT_FALSE(handler.edits.empty());
  // VST 3 parameter values are normalized to 0 to 1, so 1.0 is bypass switched on.
  EXPECT_DOUBLE_EQ(handler.edits.back().second, 1.0);

  // Clearing the list leaves only the knob's calls, so front and back below are the begin and end
  // of its gesture.
  handler.calls.clear();
  auto* knob = static_cast<RParameterControl<RKnob>*>(Find("knob"));
  POINT p{knob->windowX + knob->GetDisplayHeight() / 2, knob->windowY + knob->GetDisplayHeight() / 2};
  ClientToScreen(Handle(), &p);
  Driver::PressButton(Driver::Left, p.x, p.y);
  Pump();
  Driver::MoveMouse(p.x, p.y - 20);
  Pump();
  Driver::ReleaseButton(Driver::Left, p.x, p.y - 20);
  Pump();
  ASSERT_GE(handler.calls.size(), 3u);
  // Parameter 0 is Delay, the one the knob was built on. The VST 2 test hears the same index in
  // "begin 0".
  EXPECT_EQ(handler.calls.front(), (std::pair<char, Vst::ParamID>('b', 0)));
  EXPECT_EQ(handler.calls.back(), (std::pair<char, Vst::ParamID>('e', 0)));
  for (size_t i = 1; i + 1 < handler.calls.size(); ++i)
    EXPECT_EQ(handler.calls[i], (std::pair<char, Vst::ParamID>('p', 0))) << i;

  // The view is detached from its window first, then from the frame, and released before the
  // adapter. A count of 0 from release shows that no reference to the view is left over.
  view->removed();
  view->setFrame(nullptr);
  EXPECT_EQ(view->release(), 0u);
  adapter->setComponentHandler(nullptr);
  adapter->terminate();
  EXPECT_EQ(adapter->release(), 0u);  // deletes the plug-in with its editor
  // The adapter has deleted the plug-in, so this pointer would dangle if it were kept.
  plugin = nullptr;
}

TEST_F(OstrevoEditor, BypassAndPanicAsTheUserClicksThem)
{
  Open();
  EXPECT_FALSE(plugin->bypass);
  ClickCaptionButton("Bypass");
  EXPECT_TRUE(plugin->bypass);
  ClickCaptionButton("Bypass");
  EXPECT_FALSE(plugin->bypass);
  // The flag is cleared first, so that finding it set can only come from the Panic click.
  plugin->interpolationRestart = false;
  ClickCaptionButton("Panic");
  EXPECT_TRUE(plugin->interpolationRestart);
}

TEST_F(OstrevoEditor, TheChannelModeMenuSetsTheModeAndTheButtonText)
{
  // The mode is requested before the editor exists, so the button must take its first text from
  // the plug-in and not from a menu choice.
  plugin->requestedChannelMode = 5;
  Open();
  EXPECT_EQ(Narrow(CaptionButton("ChannelMode")->GetContent().GetText()), "M+S");
  ClickCaptionButton("ChannelMode");
  RMenu* menu = plugin->channelModeMenu;
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetItemCount(), 8);
  // Item 7 is the surround mode, which can be chosen only when the plug-in has surround turned on.
  // The test follows the current setting and doesn't assume one.
  EXPECT_EQ((menu->GetItem(7)->state & RListBoxItemBase::Enabled) != 0, plugin->GetSurround());
  EXPECT_NE(menu->GetItem(1)->state & RListBoxItemBase::Enabled, 0);
  // Choosing "Left".
  const RRectangle item = menu->GetItemRect(1);
  // The item's rectangle is relative to the menu, so its middle is added to the menu's own origin.
  // The menu is a separate window, which is why its handle and not the editor's converts the
  // point.
  POINT p{menu->windowX + (item.x1 + item.x2) / 2, menu->windowY + (item.y1 + item.y2) / 2};
  ClientToScreen(RWindowSystemMSWindows::GetDescriptor(menu)->hwnd, &p);
  Driver::Click(Driver::Left, p.x, p.y);
  Pump();
  EXPECT_EQ(plugin->requestedChannelMode, 1);
  // The requested mode is what the user chose, and channelMode is what processing runs with. Both
  // must change, or the button would show a mode that isn't heard.
  EXPECT_EQ(plugin->channelMode, 1);
  EXPECT_EQ(Narrow(CaptionButton("ChannelMode")->GetContent().GetText()), "L");
}

TEST_F(OstrevoEditor, ABSwitchesBetweenTheLastTwoSlots)
{
  Open();
  const double a = plugin->GetParameter(Delay);
  Click(Find("AH"));
  EXPECT_EQ(plugin->currentSlot, 1);
  // The new value lies on the other side of the middle from A: with 0.7 in A, B gets 0.1, and with
  // 0.3 it gets 0.9. The two slots therefore differ whatever the default is.
  plugin->SetParameter(Delay, a > 0.5 ? 0.1 : 0.9, 0);  // B differs from A
  // The value is read back instead of reusing the literal, so the later comparison holds even if
  // the parameter rounds what it is given.
  const double b = plugin->GetParameter(Delay);
  ASSERT_NE(a, b);
  Click(Find("AH"));
  EXPECT_EQ(plugin->currentSlot, 0);
  EXPECT_EQ(plugin->previousSlot, 1);
  EXPECT_DOUBLE_EQ(plugin->GetParameter(Delay), a);
  Click(Find("AH"));
  EXPECT_EQ(plugin->currentSlot, 1);
  EXPECT_DOUBLE_EQ(plugin->GetParameter(Delay), b);
  // A click on a slot letter switches to it.
  auto* presets = static_cast<RSelector*>(Find("presets"));
  // Choices count from 0, so 3 is the fourth letter. This slot is neither of the two that the
  // button switched between.
  const RRectangle d = presets->GetChoiceRectangle(3);
  POINT p{presets->windowX + (d.x1 + d.x2) / 2, presets->windowY + (d.y1 + d.y2) / 2};
  ClientToScreen(Handle(), &p);
  Driver::Click(Driver::Left, p.x, p.y);
  Pump();
  EXPECT_EQ(plugin->currentSlot, 3);
  EXPECT_EQ(plugin->selectedSlot, 3);
}

TEST_F(OstrevoEditor, ProgramChangesSwitchSlotsOnlyWhileTheEditorExists)
{
  // Without an editor the change must be dropped and not kept for later, so the pending events are
  // run before the slot is checked.
  plugin->ProcessProgramChange(0, 0.0, 0, 10);
  Pump();
  REventProcessor::Global().DispatchEvents();
  EXPECT_EQ(plugin->currentSlot, 0);
  Open();
  // The block routine delivers the change on the audio thread; the GUI thread switches.
  plugin->ProcessProgramChange(0, 0.0, 0, 10);
  EXPECT_EQ(plugin->currentSlot, 0);
  Dispatch(effEditIdle);
  // Program numbers wrap around the eight slots: 10 leaves 2.
  EXPECT_EQ(plugin->currentSlot, 2);
  EXPECT_EQ(static_cast<RSelector*>(Find("presets"))->GetSelected(), 2);
  plugin->ProcessProgramChange(0, 0.0, 0, -1);
  Dispatch(effEditIdle);
  // A negative program wraps to the end: -1 gives slot 7. The plain C++ remainder would give -1,
  // which is no slot.
  EXPECT_EQ(plugin->currentSlot, 7);
  // A change still queued when the editor goes switches nothing.
  plugin->ProcessProgramChange(0, 0.0, 0, 3);
  Dispatch(effEditClose);
  plugin->DestroyEditor();
  // The events run after the editor is gone. Had the queued program 3 survived, it would switch to
  // slot 3 here.
  REventProcessor::Global().DispatchEvents();
  EXPECT_EQ(plugin->currentSlot, 7);
}

TEST_F(OstrevoEditor, CopyThenPasteRestoresTheSettingsAndForeignDataChangesNothing)
{
  Open();
  plugin->SetParameter(Delay, 0.2, 0);
  const double copied = plugin->GetParameter(Delay);
  Click(Find("copy"));
  plugin->SetParameter(Delay, 0.8, 0);
  Click(Find("paste"));
  EXPECT_DOUBLE_EQ(plugin->GetParameter(Delay), copied);
  SetClipboardText(RString("no settings"));
  // The value differs from the copied 0.2, so a paste that wrongly took up the earlier copy would
  // show.
  plugin->SetParameter(Delay, 0.7, 0);
  const double kept = plugin->GetParameter(Delay);
  Click(Find("paste"));
  EXPECT_DOUBLE_EQ(plugin->GetParameter(Delay), kept);
}

TEST_F(OstrevoEditor, PicturesAtOneHundredAndOneHundredFiftyPercent)
{
  for (const auto& [factor, file] : {std::pair<double, const char*>{1.0, "editor-frame-100.png"},
                                     std::pair<double, const char*>{1.5, "editor-frame-150.png"}})
  {
    RXmlItem configuration;
    // The current configuration is stored first and only the two factors are changed, so the rest
    // of the style stays as it was when it is loaded again.
    textured->StoreConfiguration(configuration);
    configuration.SetAttributeDouble(RString("ResizeX"), factor);
    configuration.SetAttributeDouble(RString("ResizeY"), factor);
    textured->LoadConfiguration(configuration);
    // The definitions are read again after the factors are loaded and before Open, so the editor
    // is built from the scaled style.
    textured->ReadDefinition();
    textured->ReadTexturedDefinition();
    Open();
    Editor()->Redraw();
    Pump();
    // Beside the style folder: in the build folder.
    SaveWindowPicture(Handle(), (std::string(GeneratedStyles::Folder) + "/../" + file).c_str());
    const Driver::Image image = Driver::ReadWindow(Handle());
    // At 150 percent the least width is 675, less 2 pixels of tolerance, so 673.
    EXPECT_GE(image.width, int32_t(450 * factor) - 2);
    // The editor is closed and destroyed in each round, so the next factor gets a newly built one.
    Dispatch(effEditClose);
    plugin->DestroyEditor();
  }
}
}  // namespace


