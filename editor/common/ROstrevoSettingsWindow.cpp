/*
 * Builds the settings window and the surround channel window over it, and applies each click
 * directly to the plug-in. The constructors read the current settings into the check boxes, and
 * the handlers later read the boxes back and write the plug-in, its configuration or the tablet
 * flag. Channel requests are written under the plug-in's processing lock, and InitProcessing
 * follows once it is released. The surround window runs modally inside a handler of the settings
 * window, so the two coordinate through the surround pointer, the orphaned flag and a control
 * watch in case the instance disappears meanwhile.
 */
#include "editor/common/ROstrevoSettingsWindow.h"

#include "windowing/control/RControlWatch.h"

#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "editor/common/ROstrevoEditorContents.h"
#include "foundation/RFormatter.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RTranslate.h"
#include "io/RXmlItem.h"
#include "plugin/model/RChannelModes.h"
#include "presets/RPresetExchange.h"
#include "windowing/control/RControlWatch.h"
#include "windowing/control/RPanel.h"
#include "windowing/layout/RLayout.h"
#include "windowing/layout/RLayoutGrid.h"

namespace
{
constexpr int32_t TextStyle = 24;

RString T(const char* text)
{
  return Translate(RString(text));
}

// The markup is parsed as rich text, so the strings given here may carry paragraph and bold tags;
// plain captions use the RSharedContentData constructor with TextStyle instead.
RSharedContentData RichText(const RString& markup)
{
  RSharedContentData content;
  content.Edit().SetRichText(markup);
  return content;
}

int8_t BoxState(bool on)
{
  return on ? CheckBoxOn : CheckBoxOff;
}

// A missing box counts as off, and any state other than CheckBoxOff counts as on.
bool IsOn(RCheckBox* box)
{
  return box != nullptr && box->GetState() != CheckBoxOff;
}

// A little room around a control; buttons keep their own width.
RControl* Spaced(RControl* control)
{
  // The same control is returned, so the call can be nested directly in AddControl.
  control->layoutBorderX = 4;
  control->layoutBorderY = 1;
  if (dynamic_cast<RButton*>(control) != nullptr)
    control->layoutRatioX = 0;
  return control;
}

// A control in a row of its own at the top of its parent's remaining area.
template <class C>
C* OwnRow(C* control)
{
  // Each call adds a new top layout to the parent, so rows appear in the order of the calls. The
  // control must already have its parent when it comes here.
  Spaced(control);
  (new RLayoutTop(control->GetParent()))->AddControl(control);
  return control;
}

// The caption is translated here and the name is not, so callers pass both as plain English
// literals.
RPanel* AddPanel(RControl& window, RLayoutGrid& grid, const char* name, const char* caption)
{
  auto* panel = new RPanel(&window, RString(name), true);
  panel->SetCaption(T(caption), CaptionNormal);
  grid.AddControl(panel);
  return panel;
}

struct ProtectionLevel
{
  const char* title;
  const char* description;
};
// Runs parallel to ProtectionBlockSizes: entry 2, "High protection", belongs to block size 32.
// Reordering one table without the other would put the wrong text beside a size.
constexpr ProtectionLevel ProtectionLevels[5] = {
    {"Minimal protection", "Minimal quality, minimal CPU hit."},
    {"Normal protection", "Normal quality, average CPU hit, usually good enough."},
    {"High protection", "High quality, higher CPU hit."},
    {"Very high protection", "Very high quality, very high CPU hit, artifacts very rare."},
    {"Extreme protection", "Maximum quality, extreme CPU hit, artifacts caused only by digital audio limitations."},
};

// Channel names of the surround layouts, by channel; null where the layout has none.
constexpr const char* SurroundNames[8][3] = {
    {"L", "L", "L"},
    {"R", "R", "R"},
    {"C", "C", "C"},
    {"LFe", "LFe", "LFe"},
    {"L surr", "L surr", "L surr"},
    {"R surr", "R surr", "R surr"},
    {nullptr, "C surround", "L center"},
    {nullptr, nullptr, "R center"},
};
}  // namespace

// Reads the plug-in once to set the boxes. Each handler is attached after its box has its initial
// state and group, so building the window cannot run the handlers and write settings back.
ROstrevoAudioEffectPlugin::SettingsWindow::SettingsWindow(ROstrevoAudioEffectPlugin& owner)
    : RWindow(RString("Settings")), plugin(owner)
{
  InitWindow(nullptr, T("Settings"), true, RPoint2D{0, 0}, RPoint2D{1, 1});
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The boxes show the plug-in's settings, never a stored state.
  saveSubControlState = false;
  auto* grid = new RLayoutGrid(this, 1, 0);

  RPanel* general = AddPanel(*this, *grid, "general", "General settings");
  // The box has no flag of its own to read: a non-empty exchange address in the preset manager
  // means that the exchange is on.
  enableOnlinePresetExchange = new RCheckBox(
      general, RString("enableonlinepresetexchange"),
      RichText(T("<p><b>Enable online preset exchange</b><p>This feature shares your presets and receives presets "
                 "from other users.")),
      RBinding<int8_t>(BoxState(!plugin.presetManager.OnlineExchangeAddress.IsEmpty())));
  enableOnlinePresetExchange->OnNotify.AddHandler(this, &SettingsWindow::OnEnableOnlinePresetExchange);
  auto* exchangeNow = new RButton(general, RString("onlinepresetexchangenow"),
                                  RSharedContentData(T("Exchange now!"), TextStyle));
  exchangeNow->OnButtonClick.AddHandler(this, &SettingsWindow::OnExchangeNow);
  // These two controls go into one top layout, without OwnRow, so the button shares the row of the
  // switch it belongs to.
  auto* firstRow = new RLayoutTop(general);
  firstRow->AddControl(Spaced(enableOnlinePresetExchange));
  firstRow->AddControl(Spaced(exchangeNow));

  showConfirmations = OwnRow(new RCheckBox(
      general, RString("showconfirmations"),
      RichText(T("<p><b>Show confirmations for destructive actions</b><p>Should a confirmation window be shown when "
                 "reseting settings etc.?")),
      RBinding<int8_t>(BoxState(plugin.GetConfirmationEnabled()))));
  showConfirmations->OnNotify.AddHandler(this, &SettingsWindow::OnShowConfirmations);
  // Without a connected flag the box starts unchecked.
  tabletMode = OwnRow(new RCheckBox(
      general, RString("TabletMode"),
      RichText(T("<p><b>Tablet mode</b><p>Enables better support for tablets at the expense of worse support for "
                 "mouse.")),
      RBinding<int8_t>(BoxState(RAudioPlugin::tabletModeFlag != nullptr && *RAudioPlugin::tabletModeFlag))));
  tabletMode->OnNotify.AddHandler(this, &SettingsWindow::OnTabletMode);
  // Read once for the whole constructor: it sets the box and later decides between the surround
  // button and a disabled surround mode, so the two agree.
  const bool surround = plugin.GetSurround();
  surroundActivated = OwnRow(new RCheckBox(
      general, RString("SurroundActivated"),
      RichText(T("<p><b>Activate surround</b><p>You may disable surround for some older hosts, which do not support "
                 "surround compliant plugins.")),
      RBinding<int8_t>(BoxState(surround))));
  surroundActivated->OnNotify.AddHandler(this, &SettingsWindow::OnSurroundActivated);

  RPanel* channel = AddPanel(*this, *grid, "Channel", "Channel mode");
  // The box's index is its channel mode, which OnChannelModeBox relies on. The array has eight
  // slots, so RChannelModes::Count must not exceed 8.
  for (int32_t mode = 0; mode < RChannelModes::Count; ++mode)
  {
    auto* box = OwnRow(new RCheckBox(channel, RString(), RichText(ChannelModeEntryText(mode)),
                                     RBinding<int8_t>(BoxState(mode == plugin.requestedChannelMode))));
    channelModeGroup.Add(box);
    box->OnNotify.AddHandler(this, &SettingsWindow::OnChannelModeBox);
    channelModeBoxes[mode] = box;
  }
  if (surround)
  {
    // Exists only if surround was on when the window was built; otherwise the surround mode's box
    // is disabled instead.
    auto* button = OwnRow(new RButton(channel, RString("SurroundSettings"),
                                      RSharedContentData(T("Surround settings"), TextStyle)));
    button->OnButtonClick.AddHandler(this, &SettingsWindow::OnSurroundSettingsClick);
  }
  else
    channelModeBoxes[RChannelModes::Surround]->SetEnabled(false);

  RPanel* modulator = AddPanel(*this, *grid, "Modulator", "Automation protection");
  // The level is not stored, only its block size, so the box is found by comparison: 256 checks
  // level 1. A size outside the table, such as 100, leaves all five unchecked.
  const int32_t blockSize = plugin.maxLFOBlockSize.load(std::memory_order_relaxed);
  for (int32_t level = 0; level < 5; ++level)
  {
    const RString text = RFormatter(RString("<p><b>{0}</b><p>{1}"))
                             .ArgString(RString(ProtectionLevels[level].title))
                             .ArgString(RString(ProtectionLevels[level].description))
                             .GetResult();
    auto* box = OwnRow(new RCheckBox(modulator, RString(), RichText(text),
                                     RBinding<int8_t>(BoxState(blockSize == ProtectionBlockSizes[level]))));
    protectionGroup.Add(box);
    box->OnNotify.AddHandler(this, &SettingsWindow::OnAutomationProtectionBox);
    protectionBoxes[level] = box;
  }
}

// Does not delete the surround window: OnSurroundSettingsClick is still waiting in ShowModal and
// deletes it when that call returns.
ROstrevoAudioEffectPlugin::SettingsWindow::~SettingsWindow()
{
  // The instance goes while the surround window is up: it ends at once, off the screen, and
  // nothing of it reaches the plug-in again.
  if (surround != nullptr)
  {
    // Set before Close, so that a box notification arriving during the shutdown already returns
    // without using the plug-in.
    surround->orphaned = true;
    surround->Close(2);
    surround->HideWindow();
  }
}

// Loads the configuration, changes one attribute and saves it whole, which keeps the other loaded
// settings. The live address changes last, so if saving throws it keeps its old value.
int32_t ROstrevoAudioEffectPlugin::SettingsWindow::OnEnableOnlinePresetExchange(ROnNotifyParams*)
{
  const bool on = IsOn(enableOnlinePresetExchange);
  RXmlItem configuration;
  plugin.LoadPluginConfiguration(configuration);
  configuration.SetAttributeInt(RString("OnlinePresetExchange"), on ? 1 : 0);
  plugin.SavePluginConfiguration(configuration);
  plugin.presetManager.OnlineExchangeAddress = on ? GetPresetExchangeAddress() : RString();
  return 0;
}

int32_t ROstrevoAudioEffectPlugin::SettingsWindow::OnExchangeNow(ROnClickParams*)
{
  // Takes the address from GetPresetExchangeAddress and not from the manager, whose address is
  // empty while the exchange is off; the button therefore works with the switch unchecked too.
  ExchangePresetsNow(plugin.presetManager, GetPresetExchangeAddress(), this);
  return 0;
}

int32_t ROstrevoAudioEffectPlugin::SettingsWindow::OnShowConfirmations(ROnNotifyParams*)
{
  plugin.SetConfirmationEnabled(IsOn(showConfirmations));
  return 0;
}

int32_t ROstrevoAudioEffectPlugin::SettingsWindow::OnTabletMode(ROnNotifyParams*)
{
  // The flag is updated before StoreTabletMode, which is passed no value of its own.
  if (RAudioPlugin::tabletModeFlag != nullptr)
    *RAudioPlugin::tabletModeFlag = IsOn(tabletMode);
  plugin.StoreTabletMode();
  return 0;
}

int32_t ROstrevoAudioEffectPlugin::SettingsWindow::OnSurroundActivated(ROnNotifyParams*)
{
  plugin.SetSurround(IsOn(surroundActivated));
  ShowInformationMessage(RSharedContentData(T("Please restart your host for the settings to take effect. You may "
                                              "also need to make your host rescan the plugins."),
                                            TextStyle),
                         nullptr);
  return 0;
}

int32_t ROstrevoAudioEffectPlugin::SettingsWindow::OnChannelModeBox(ROnNotifyParams*)
{
  // The group tells which box is selected, and its position in channelModeBoxes gives the mode. If
  // no box matches, nothing changes.
  const RCheckBox* chosen = channelModeGroup.GetSelected();
  for (int32_t mode = 0; mode < RChannelModes::Count; ++mode)
    if (channelModeBoxes[mode] == chosen)
    {
      {
        // InitProcessing reads the request under this lock, on whatever thread the host uses.
        RSynchronizerGuard processing(plugin.processingLock);
        plugin.requestedChannelMode = mode;
      }
      // Called after the guard's scope has closed, because InitProcessing takes the same lock. The
      // caption button is refreshed afterwards to follow the new mode.
      plugin.InitProcessing();
      plugin.UpdateChannelModeButton();
    }
  return 0;
}

// Maps the selected box back to its size, for example level 3 to 8. The value is a single atomic
// that publishes no other data, so relaxed ordering is enough and no lock is taken.
int32_t ROstrevoAudioEffectPlugin::SettingsWindow::OnAutomationProtectionBox(ROnNotifyParams*)
{
  const RCheckBox* chosen = protectionGroup.GetSelected();
  for (int32_t level = 0; level < 5; ++level)
    if (protectionBoxes[level] == chosen)
      plugin.maxLFOBlockSize.store(ProtectionBlockSizes[level], std::memory_order_relaxed);
  return 0;
}

int32_t ROstrevoAudioEffectPlugin::SettingsWindow::OnSurroundSettingsClick(ROnClickParams*)
{
  auto* shown = new SurroundSettingsWindow(plugin);
  // Lets the destructor reach the modal window if this settings window is deleted while ShowModal
  // is running.
  surround = shown;
  const RControlWatch settingsAlive(this);
  shown->ShowModal(this);
  // If the settings window died meanwhile, this points to freed memory and the member must be left
  // alone. The local pointer is still valid, so the surround window is deleted in both cases.
  if (!settingsAlive.IsGone())
    surround = nullptr;
  delete shown;
  return 0;
}

// The surround window -----------------------------------------------------------------------

ROstrevoAudioEffectPlugin::SettingsWindow::SurroundSettingsWindow::SurroundSettingsWindow(
    ROstrevoAudioEffectPlugin& owner)
    : RWindow(RString("SurroundSettings")), plugin(owner)
{
  InitWindow(nullptr, T("Surround settings"), true, RPoint2D{0, 0}, RPoint2D{1, 1});
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  saveSubControlState = false;
  auto* panel = new RPanel(this, RString("EnabledChannels"), true);
  (new RLayoutVertical(this))->AddControl(panel);
  // The five columns are the check box, the channel number and the names in 5.1, 6.1 and 7.1.
  // Cells fill in order, so each row must add or skip exactly five.
  auto* grid = new RLayoutGrid(panel, 5, 0);
  auto label = [&](const RString& name, const RString& text) {
    auto* shown = new RStatic(panel, name, RSharedContentData(text, TextStyle));
    shown->layoutBorderX = 6;
    grid->AddControl(shown);
  };
  // Leaves the heading above the check boxes blank, so that "Channel" lands over the numbers.
  grid->SkipCell();
  label(RString("Number"), RString("Channel"));
  const char* const layouts[3] = {"5.1", "6.1", "7.1"};
  for (const char* layout : layouts)
    label(RString(layout), RString(layout));
  const char* const prefixes[3] = {"51", "61", "71"};
  // The requested channels are read under the lock that OnSurroundChannelBox holds when it writes
  // them.
  RSynchronizerGuard processing(plugin.processingLock);
  for (int32_t c = 0; c < 8; ++c)
  {
    const RString number = RString::FromInteger(c + 1);
    auto* box = new RCheckBox(panel, RString("check") + number, RSharedContentData(),
                              RBinding<int8_t>(BoxState(plugin.requestedSurroundChannels[c])));
    box->OnNotify.AddHandler(this, &SurroundSettingsWindow::OnSurroundChannelBox);
    box->layoutBorderX = 4;
    grid->AddControl(box);
    channelBoxes[c] = box;
    label(RString("index") + number, number);
    // A layout without this channel still uses up its cell. Channel 7 (c = 6) skips 5.1, then
    // shows "C surround" and "L center"; without the skip those names would slide one column to
    // the left.
    for (int32_t l = 0; l < 3; ++l)
      if (SurroundNames[c][l] != nullptr)
        label(RString(prefixes[l]) + number, RString(SurroundNames[c][l]));
      else
        grid->SkipCell();
  }
}

// Copies all eight boxes and not just the clicked one, so it need not know the sender. The lock
// covers the whole copy, so a reader holding it never sees a half-updated set.
int32_t ROstrevoAudioEffectPlugin::SettingsWindow::SurroundSettingsWindow::OnSurroundChannelBox(ROnNotifyParams*)
{
  // Comes before the first use of plugin, whose reference is no longer valid once the instance has
  // gone.
  if (orphaned)
    return 0;
  {
    RSynchronizerGuard processing(plugin.processingLock);
    for (int32_t c = 0; c < 8; ++c)
      plugin.requestedSurroundChannels[c] = IsOn(channelBoxes[c]);
  }
  // Runs outside the guard's scope, as in OnChannelModeBox.
  plugin.InitProcessing();
  return 0;
}
