/*
 * Fills an existing plug-in editor with its caption buttons, containers and bottom bar, and
 * handles the clicks on them. BuildEditorContents runs the steps in order: the frame comes first
 * because it stores the container that the product's controls are then built into, and the bottom
 * bar comes last. Controls reach the plug-in in two ways: bindings let them read and write fields
 * such as bypass, agcRequested and selectedSlot directly, and handlers on the plug-in object then
 * act on the new values. The control pointers stored in the plug-in here are set back to null by
 * DestroyEditorContents, so code that can run without an editor checks them first.
 */
#include "editor/common/ROstrevoEditorContents.h"

#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/menu/RMenu.h"
#include "controls/panel/RSelector.h"
#include "controls/scroll/RContainer.h"
#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RTranslate.h"
#include "io/RModule.h"
#include "io/RXmlClipboard.h"
#include "plugin/model/RChannelModes.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/layout/RLayout.h"
#include "windowing/win32/RClipboard.h"

namespace
{
// The text style of caption and bar texts: one line.
constexpr int32_t TextStyle = 24;
constexpr uint8_t CaptionButtonGap = RCaptionButton::FlagGap;
// Serves both as the clipboard format's name and as the root item's name. Copy and paste must use
// the same string, or a paste refuses what a copy wrote.
const char* const SettingsFormat = "RAudioPluginSettings";

// The help texts stay in English here and go through Translate where the controls are built, so
// their markup tags are part of the text to be translated.
const char* const ABHelp =
    "<name>A/B button</name> switches between this and previous preset. You can do the same thing by clicking on "
    "particular preset, but this makes it easier letting you close your eyes and listen, hence avoiding prejudice.";
const char* const CopyHelp =
    "<name><img icon=clipboardcopy> button</name> copies current settings to clipboard. Other presets and "
    "upsampling settings are not copied.";
const char* const PasteHelp =
    "<name><img icon=clipboardpaste> button</name> pastes settings from clipboard into current preset.";
const char* const PanicHelp =
    "<name>! button</name> resets the plugin state. It makes the plugin report its latency to the host again and "
    "clears audio problems. For example, when a look-ahead plugin changed its latency and the host did not notice, "
    "or when a malfunctioning plugin before this one made a filter produce huge values and playback stopped, a "
    "click on this button makes the plugin work as it should again, without the need to reload the project.";

RString Documentation(const char* key)
{
  // Without a module the help text is an empty string, so callers can assign the result unchecked.
  RModule* module = RGetModule();
  return module != nullptr ? module->LoadDocumentation(RString(key)) : RString();
}

RSharedContentData Text(const RString& text, bool bold = false)
{
  RSharedContentData content(text, TextStyle);
  if (bold)
    content.Edit().font = StdFontBold;
  return content;
}

// The state binding is the byte that a toggling button switches; buttons that are only clicked
// pass an unbound one. The button is returned so that the caller can add its help and handler.
RCaptionButton* AddCaptionButton(RControl& editor, const char* identifier, const RSharedContentData& content,
                                 bool toggle, const RBinding<uint8_t>& state)
{
  auto* button = new RCaptionButton(RString(identifier), content, toggle, state);
  editor.AddCaptionButton(button);
  return button;
}

// The product's own controls until the product plugs its panel in: its name.
void PlaceholderContents(ROstrevoAudioEffectPlugin& plugin, RControl& userControls)
{
  RSharedContentData name = Text(plugin.name.IsEmpty() ? RString("RKelvane") : plugin.name, true);
  auto* text = new RStatic(&userControls, RString("ProductInfo"), name, true);
  text->layoutBorderX = 10;
  text->layoutBorderY = 10;
  (new RLayoutTop(&userControls))->AddControl(text);
}

// The effect layer's frame: caption with the preset buttons, "Bypass" and "Panic", the
// container of the product's controls and the parameter panel.
void CreateEditorFrame(ROstrevoAudioEffectPlugin& plugin, RControl& editor)
{
  GuardedStep("RAudioEffectPluginToAudioPluginAdapter::CreateEditor", [&] {
    // The top panel.
    editor.SetCaption(plugin.name, CaptionNormal);
    if (auto* make = ROstrevoAudioEffectPlugin::editorParts.presetButtons)
    {
      // The part may add its row and still answer null; then there is no button to take the help
      // text.
      if (RCaptionButton* presets = make(plugin, editor))
        presets->SetHelp(Documentation("FPresets"));
    }
    // The button switches plugin.bypass itself through this binding, which is why OnBypassButton
    // only passes the value on to the host.
    RCaptionButton* bypass = AddCaptionButton(editor, "Bypass", Text(Translate(RString("Bypass"))), true,
                                              RBinding<uint8_t>::Bind(reinterpret_cast<uint8_t*>(&plugin.bypass)));
    bypass->OnItem.AddHandler(&plugin, &ROstrevoAudioEffectPlugin::OnBypassButton);
    RCaptionButton* panic = AddCaptionButton(editor, "Panic", Text(RString("!"), true), false, RBinding<uint8_t>());
    panic->SetHelp(Translate(RString(PanicHelp)));
    panic->OnItem.AddHandler(&plugin, &ROstrevoAudioEffectPlugin::OnPanicButton);

    auto* userControls = new RContainer(&editor, RString("UserControls"));
    (new RLayoutTop(&editor))->AddControl(userControls);
    plugin.userControls = userControls;
    auto* container = new RContainer(&editor, RString("PluginParametersContainer"));
    editor.SetClientControl(container);
    if (auto* make = ROstrevoAudioEffectPlugin::editorParts.parameterPanel)
      plugin.parametersPanel = make(plugin, *container);
    // The adapters are connected last, when the containers and the parameter panel, if there is
    // one, are in place.
    for (int32_t i = 0; i < plugin.adapters.GetCount(); ++i)
      plugin.adapters[i]->ConnectEditor();
  });
}

// The bar's controls keep their own widths, side by side from the left, a little apart.
void AddToBar(RLayout& row, RControl* control)
{
  control->layoutRatioX = 0;
  control->layoutBorderX = 2;
  control->layoutBorderY = 2;
  row.AddControl(control);
}

// "OnlinePresetExchange" of the plug-in configuration, written as 0 the first time; when on,
// the preset family hears of it.
void ReadOnlineExchangeSetting(ROstrevoAudioEffectPlugin& plugin)
{
  const RString key("OnlinePresetExchange");
  RXmlItem configuration;
  plugin.LoadPluginConfiguration(configuration);
  if (!configuration.HasAttribute(key))
  {
    // Set in the local copy before the save, so the read below finds 0 even when saving fails.
    configuration.SetAttributeInt(key, 0);
    try
    {
      plugin.SavePluginConfiguration(configuration);
    }
    catch (const RException&)
    {
      // An unwritable configuration keeps the exchange off; the editor is built all the same.
    }
  }
  // Any number other than 0 turns the exchange on.
  const bool on = RString::ToInteger(configuration.GetAttribute(key, RString("0")), 10) != 0;
  if (on && ROstrevoAudioEffectPlugin::editorParts.onlinePresetExchange != nullptr)
    ROstrevoAudioEffectPlugin::editorParts.onlinePresetExchange(plugin);
}

void BuildBottomBar(ROstrevoAudioEffectPlugin& plugin, RControl& editor)
{
  auto* bar = new RContainer(&editor, RString("container"));
  auto* bottom = new RLayoutBottom(&editor);
  bottom->AddControl(bar);
  // Relies on the layout just created being the last of the editor's list, so no other editor
  // layout may be created in between. It goes to the front, ahead of the top layout made by the
  // frame: with two layouts, from index 1 to index 0.
  editor.layouts.Move(editor.layouts.GetCount() - 1, 0);
  auto* row = new RLayoutTop(bar);

  auto* agc = new RButton(bar, RString("AGC"), Text(RString("AGC")));
  RSharedContentData agcOn = Text(RString("AGC"));
  agcOn.Edit().textColor = 6;
  agc->SetSwitchable(true);
  agc->SetSwitchedContent(agcOn);
  // The switch state lives in agcRequested, so OnAGCChange takes nothing from the click and only
  // sets processing up again.
  agc->SetSwitchedStorage(RBinding<bool>::Bind(&plugin.agcRequested));
  agc->help = Documentation("FAGC");
  agc->OnButtonClick.AddHandler(&plugin, &ROstrevoAudioEffectPlugin::OnAGCChange);
  AddToBar(*row, agc);

  auto* presets = new RSelector(bar, RString("presets"), nullptr, false);
  // A choice's index is its slot number, A being 0 and H being 7, so the letters must stay in
  // order and match SlotCount.
  for (const char* letter : {"A", "B", "C", "D", "E", "F", "G", "H"})
    presets->AddChoice(Text(RString(letter), true));
  // A click writes selectedSlot while currentSlot still names the old slot, and OnChangePreset
  // acts on that difference. Going from A to D gives selected 3 and current 0: the live settings
  // are stored in slot 0 and slot 3 is loaded. Clicking the current slot leaves both equal and
  // changes nothing.
  presets->SetSelected(RBinding<int32_t>::Bind(&plugin.selectedSlot), false);
  presets->help = Documentation("FAHPresets");
  presets->OnNotify.AddHandler(&plugin, &ROstrevoAudioEffectPlugin::OnPresetSelected);
  plugin.presetSelector = presets;
  // Raised only once the selector is stored. ProcessProgramChange reads this flag on the audio
  // thread instead of the pointer, and posts no slot switch while it is false.
  plugin.presetSelectorShown.store(true, std::memory_order_release);
  AddToBar(*row, presets);

  // One row per button, placed on the bar in table order; the member pointer lets a single loop
  // connect different handlers.
  struct Button
  {
    const char* name;
    RSharedContentData content;
    RString help;
    int32_t (ROstrevoAudioEffectPlugin::*handler)(ROnClickParams*);
  };
  const Button buttons[] = {
      {"AH", Text(RString("A/B")), Translate(RString(ABHelp)), &ROstrevoAudioEffectPlugin::OnABButton},
      {"Morph", RSharedContentData(StdIconArrow, 0), Documentation("FAHMorphing"),
       &ROstrevoAudioEffectPlugin::OnMorphButton},
      {"copy", RSharedContentData(StdIconClipboardcopy, 0), Translate(RString(CopyHelp)),
       &ROstrevoAudioEffectPlugin::OnCopySettings},
      {"paste", RSharedContentData(StdIconClipboardpaste, 0), Translate(RString(PasteHelp)),
       &ROstrevoAudioEffectPlugin::OnPasteSettings},
  };
  for (const Button& b : buttons)
  {
    auto* button = new RButton(bar, RString(b.name), b.content);
    button->help = b.help;
    button->OnButtonClick.AddHandler(&plugin, b.handler);
    AddToBar(*row, button);
  }
}

// A product that builds its own controls and has no parameter panel beside them: its controls
// take the room the panel would have had, as the editor's client control, and the empty
// parameters container goes.
void GiveProductTheRoom(RControl& editor, RControl& userControls)
{
  // Remembered before SetClientControl replaces it, because the old client control still has to be
  // hidden afterwards.
  RControl* parameters = editor.clientControl;
  if (parameters == &userControls)
    return;
  // Taken out of the frame's top layout first, so that the control is not placed both by that
  // layout and as the client control.
  if (userControls.layout != nullptr)
    userControls.layout->RemoveControl(&userControls);
  editor.SetClientControl(&userControls);
  if (parameters != nullptr)
    parameters->SetVisible(false);
}
}  // namespace

void BuildEditorContents(ROstrevoAudioEffectPlugin& plugin)
{
  // Null without an editor as well as for one that is not an RControl; in both cases nothing is
  // built.
  auto* editor = dynamic_cast<RControl*>(plugin.editor);
  if (editor == nullptr)
    return;
  CreateEditorFrame(plugin, *editor);
  ReadOnlineExchangeSetting(plugin);
  // Still null if the frame step ended before it stored the container; the caption buttons and the
  // bar below are built all the same.
  if (plugin.userControls != nullptr)
  {
    auto* contents = ROstrevoAudioEffectPlugin::editorParts.productContents;
    (contents != nullptr ? contents : &PlaceholderContents)(plugin, *plugin.userControls);
    // Only a product's own controls take over the client area; the placeholder stays in the top
    // layout even when there is no parameter panel.
    if (contents != nullptr && plugin.parametersPanel == nullptr)
      GiveProductTheRoom(*editor, *plugin.userControls);
  }

  RSharedContentData title;
  title.Edit().SetRichText(RString("<p singleline=1>") + RString("RKelvane") + RString(" <normal>(7.10)"));
  editor->SetCaptionContent(title);
  editor->help = Documentation("RKelvane");

  // This text lasts only until UpdateChannelModeButton below, which returns early unless
  // channelModeButton has been set first.
  RCaptionButton* mode = AddCaptionButton(*editor, "ChannelMode", Text(RString("AAA")), false, RBinding<uint8_t>());
  mode->minimalWidth = 36;
  mode->SetHelp(Documentation("FChannelMode"));
  mode->OnItem.AddHandler(&plugin, &ROstrevoAudioEffectPlugin::OnChannelModeButton);
  plugin.channelModeButton = mode;
  plugin.UpdateChannelModeButton();

  RCaptionButton* settings =
      AddCaptionButton(*editor, "settings", Text(Translate(RString("Settings"))), false, RBinding<uint8_t>());
  settings->SetFlags(CaptionButtonGap, true);
  settings->SetHelp(Documentation("FPluginSettings"));
  settings->OnItem.AddHandler(&plugin, &ROstrevoAudioEffectPlugin::OnSettingsButton);

  BuildBottomBar(plugin, *editor);
}

RString ChannelModeEntryText(int32_t mode)
{
  return RString("<p><b>") + RChannelModes::DisplayName(mode) + RString("</b><p>") +
         Translate(RChannelModes::Description(mode));
}

// Handlers -----------------------------------------------------------------------------------

int32_t ROstrevoAudioEffectPlugin::OnBypassButton(ROnItemParams<RCaptionButton*>*)
{
  // Without a host adapter the bypass flag has still changed through the button's binding; only
  // the report is left out.
  if (hostAdapter != nullptr)
    hostAdapter->SendBypassAutomation(bypass);
  return 0;
}

int32_t ROstrevoAudioEffectPlugin::OnPanicButton(ROnItemParams<RCaptionButton*>*)
{
  // The same order as in OnChangePreset and Store: plug-in, editor, processing. Taking these locks
  // in another order could deadlock against those methods when they run on another thread.
  RSynchronizerGuard pluginGuard(pluginLock);
  RSynchronizerGuard editorGuard(editorLock);
  RSynchronizerGuard processingGuard(processingLock);
  InitProcessing();
  // Set while the locks are still held, so that code taking them sees the new set-up and the
  // restart request together.
  interpolationRestart = true;
  return 0;
}

void ROstrevoAudioEffectPlugin::UpdateChannelModeButton()
{
  if (channelModeButton == nullptr)
    return;
  const RString shortName = RChannelModes::ShortName(requestedChannelMode);
  // Compares with the text the button shows, so a repeated call for the same mode costs no redraw.
  // Names that differ only in case count as equal.
  if (RString::CompareNoCase(channelModeButton->GetContent().GetText(), shortName) == 0)
    return;
  channelModeButton->SetContent(Text(shortName));
  if (auto* control = dynamic_cast<RControl*>(editor))
    control->Redraw();
}

int32_t ROstrevoAudioEffectPlugin::OnChannelModeButton(ROnItemParams<RCaptionButton*>*)
{
  auto* owner = dynamic_cast<RControl*>(editor);
  if (owner == nullptr)
    return 0;
  // The previous menu is deleted here, or with the editor's contents, rather than in
  // OnChannelModeMenuClosed, where that menu is still the sender of the event being handled.
  delete channelModeMenu;
  channelModeMenu = new RMenu(owner, RString("ChannelModeMenu"));
  for (int32_t mode = 0; mode < RChannelModes::Count; ++mode)
  {
    RSharedContentData entry;
    entry.Edit().SetRichText(ChannelModeEntryText(mode));
    // The mode is the item's id, which OnChannelModeMenuClosed gets back through GetChosenId.
    auto* item = new RMenuItem(entry, mode);
    // Without surround the entry stays visible but cannot be chosen. The mask clears only the
    // Enabled bit and keeps the item's other state bits.
    if (mode == RChannelModes::Surround && !GetSurround())
      item->state &= static_cast<uint8_t>(~RListBoxItemBase::Enabled);
    channelModeMenu->RListBoxT::AddItem(item);
  }
  channelModeMenu->OnClose.AddHandler(this, &ROstrevoAudioEffectPlugin::OnChannelModeMenuClosed);
  // The choice is not known when this returns; it arrives through OnClose, so the handler has to
  // be added before the menu is shown.
  channelModeMenu->ShowModeless(owner);
  return 0;
}

int32_t ROstrevoAudioEffectPlugin::OnChannelModeMenuClosed(ROnNotifyParams* parameters)
{
  auto* menu = dynamic_cast<RMenu*>(parameters->sender);
  if (menu == nullptr || menu != channelModeMenu || !RControl::IsAlive(menu))
    return 0;
  // An id below 0 or from Count upwards leaves the mode as it is.
  const int32_t chosen = menu->GetChosenId();
  if (chosen < 0 || chosen >= RChannelModes::Count)
    return 0;
  // Assigned before the button is updated, because UpdateChannelModeButton takes the short name
  // from this field.
  requestedChannelMode = chosen;
  InitProcessing();
  UpdateChannelModeButton();
  return 0;
}

int32_t ROstrevoAudioEffectPlugin::OnSettingsButton(ROnItemParams<RCaptionButton*>* parameters)
{
  // The part takes the button by reference, so a click without a sender is dropped.
  if (editorParts.settingsClick != nullptr && parameters->sender != nullptr)
    editorParts.settingsClick(*this, *parameters->sender);
  return 0;
}

int32_t ROstrevoAudioEffectPlugin::OnPresetSelected(ROnNotifyParams*)
{
  OnChangePreset();
  return 0;
}

int32_t ROstrevoAudioEffectPlugin::OnAGCChange(ROnClickParams*)
{
  InitProcessing();
  return 0;
}

void ROstrevoAudioEffectPlugin::SelectSlot(int32_t slot)
{
  if (presetSelector == nullptr || slot < 0 || slot >= SlotCount)
    return;
  // The selector is bound to selectedSlot, so it must be set before OnChangePreset compares that
  // field with currentSlot. Once a switch is done the two are equal, and a further call to
  // OnChangePreset returns at once.
  presetSelector->SetSelected(RBinding<int32_t>(slot), true);
  OnChangePreset();
}

int32_t ROstrevoAudioEffectPlugin::OnABButton(ROnClickParams*)
{
  // On A with previousSlot still -1, the first click selects slot 1 and OnChangePreset sets
  // previousSlot to 0. The next click therefore returns to slot 0 and sets previousSlot to 1, so
  // repeated clicks alternate between the two.
  SelectSlot(previousSlot >= 0 ? previousSlot : 1);
  return 0;
}

int32_t ROstrevoAudioEffectPlugin::OnMorphButton(ROnClickParams* parameters)
{
  if (editorParts.morphClick != nullptr && parameters->sender != nullptr)
    editorParts.morphClick(*this, *parameters->sender);
  return 0;
}

int32_t ROstrevoAudioEffectPlugin::OnCopySettings(ROnClickParams*)
{
  GuardedStep("OnCopySettings", [&] {
    RXmlItem item;
    item.name = RString(SettingsFormat);
    RStoreContext context{true, &item};
    // The same call that fills a preset slot in OnChangePreset, so the clipboard gets what one
    // slot would hold and not the other slots.
    StoreSettings(&context);
    SetClipboardXml(static_cast<int32_t>(RegisterPrivateClipboardFormat(RString(SettingsFormat))), item);
  });
  return 0;
}

int32_t ROstrevoAudioEffectPlugin::OnPasteSettings(ROnClickParams*)
{
  GuardedStep("OnPasteSettings", [&] {
    RXmlItem item;
    item.name = RString(SettingsFormat);
    GetClipboardXml(static_cast<int32_t>(RegisterPrivateClipboardFormat(RString(SettingsFormat))), item);
    // The root must carry the name that OnCopySettings gave it. With any other name the step ends
    // before StoreSettings, and the live settings stay untouched.
    if (item.name != RString(SettingsFormat))
      return;
    // With storing false, StoreSettings loads from the item. The pasted values become the live
    // settings; the current slot's stored copy takes them only when OnChangePreset leaves that
    // slot.
    RStoreContext context{false, &item};
    StoreSettings(&context);
    // Sent after the load, so that the host gets the pasted values and not the former ones.
    SendAllParameters();
  });
  return 0;
}
