/*
 * Builds and runs a modal window that edits a style in place. The colour buttons are bound to the
 * style's own colours; a change is copied into the style's resource index, the style is set up
 * again and the windows using it are invalidated. The configuration stored on opening is what
 * Cancel loads back. Presets hold the same four colours and, once loaded, take the same path as an
 * edit by hand. A derived window skips the contents made here and calls the protected builders
 * itself.
 */
#include "editor/style/RBaseStyleConfiguration.h"

#include "controls/button/RButton.h"
#include "controls/button/RColorButton.h"
#include "controls/button/RStatic.h"
#include "dialogs/files/RFileDialog.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "editor/style/RTexturedStyleConfiguration.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "graphics/bitmap/RBitmap.h"
#include "io/RReplacingFileStream.h"
#include "io/RStdFileStream.h"
#include "styles/base/RBaseStyle.h"
#include "styles/textured/RTexturedStyle.h"
#include "values/RContentData.h"
#include "values/RSharedContentData.h"
#include "windowing/layout/RLayout.h"
#include "windowing/layout/RLayoutGrid.h"
#include "windowing/win32/RWindows.h"

namespace
{
const char* const RowLabels[RBaseStyleConfiguration::MainColorCount] = {
    "General control background", "Control title background", "Background of editors", "Highlight of selectors"};

// Attribute name in the root of the style's resource index: index 2 gives "maincolor2". Presets
// use the prefix "value" instead, so the two sets of keys cannot be exchanged.
RString MainColorKey(int32_t index)
{
  return RString("maincolor") + RString::FromInteger(index);
}

RString PresetKey(int32_t index)
{
  return RString("value") + RString::FromInteger(index);
}

RButton* AddButton(RControl* parent, RLayout* row, const char* name, const RSharedContentData& content,
                   const char* help)
{
  auto* button = new RButton(parent, RString(name), content);
  button->SetHelp(RString(help));
  row->AddControl(button);
  return button;
}
}  // namespace

bool RPresetOwnerOperations<RBaseStyleConfiguration>::Load(RBaseStyleConfiguration& owner, RXmlItem& element,
                                                           RControl*)
{
  return owner.LoadPreset(element);
}

// Writing the attributes has no failure to report, so the result is always true.
bool RPresetOwnerOperations<RBaseStyleConfiguration>::Store(RBaseStyleConfiguration& owner, RXmlItem& element,
                                                            int32_t, RControl*, bool)
{
  owner.StorePreset(element);
  return true;
}

bool RPresetOwnerOperations<RBaseStyleConfiguration>::CreateIcon(RBaseStyleConfiguration& owner, RXmlItem& element,
                                                                 RSharedContentData& content, RControl* control)
{
  return owner.CreatePresetIcon(element, content, control);
}

RBaseStyleConfiguration::RBaseStyleConfiguration(RControl* owner, RBaseStyle* configured, bool derived)
    : RControl(nullptr, RString("RBaseStyleConfiguration")), style(configured)
{
  RWindow::InitAsWindow(*this, owner, Translate(RString("Style configuration")), false, RPoint2D{0, 0},
                        RPoint2D{1, 1});
  SetControlType(ControlTypeWindow);
  SetCaptionType(CaptionNormal);
  autoSaveState = true;
  saveSubControlState = false;
  // Taken before any control exists, so that Cancel has a state no edit has touched. This and the
  // preset manager's set-up come before the return for derived windows, which rely on both.
  style->StoreConfiguration(savedConfiguration);
  presets.owner = this;
  presets.name = RString("rbasestyleconfiguration");
  presets.redrawControl = this;
  if (derived)
    return;
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  AddPresetButtons(this);
  // AddCloseButtons later puts its buttons into the control's first layout, so this row has to be
  // made before the grid of AddColorRows.
  auto* buttons = new RLayoutBottom(this);
  AddColorRows(this);
  AddButton(this, buttons, "loaddef", RSharedContentData(Translate(RString("Load definition")), 24),
            "<name>Load definition button</name> loads style resource from a file.")
      ->OnClick.AddHandler(this, &RBaseStyleConfiguration::OnLoadDefinition);
  AddButton(this, buttons, "savedef", RSharedContentData(Translate(RString("Save definition")), 24),
            "<name>Save definition button</name> saves current style resource into a file.")
      ->OnClick.AddHandler(this, &RBaseStyleConfiguration::OnSaveDefinition);
  AddCloseButtons(this);
}

RBaseStyleConfiguration::~RBaseStyleConfiguration() = default;

// ShowModal returns once the window has closed, so the flag is final when it is read. It tells
// that the style was touched, not that it ended up different: Cancel applies the old configuration
// through StyleApplied and so gives true as well.
bool RBaseStyleConfiguration::Run(RBaseStyle& style, RControl* owner)
{
  RBaseStyleConfiguration window(owner, &style, false);
  window.ShowModal(owner);
  return window.IsChanged();
}

void RBaseStyleConfiguration::AddColorRows(RControl* control)
{
  // Each colour adds a label and a button, so with four columns the four colours fill two lines of
  // two.
  new RLayoutGrid(control, 4, 0);
  for (int32_t i = 0; i < MainColorCount; ++i)
  {
    // The button writes through the address straight into the style. When its notification arrives
    // the new colour is already there, which is why OnColorChanged takes nothing from its
    // parameters.
    auto* button = new RColorSelectButton(control, RString("maincoloreditor") + RString::FromInteger(i),
                                          RBinding<RColor>::Bind(style->GetMainColorAddress(i)));
    button->minClientHeight = 32;
    button->enableSaveState = false;
    button->SetCaption(RFormatter(Translate(RString("Main color {0}"))).ArgInteger(i).GetResult(), CaptionNormal);
    button->SetHelp(RString("<name>Color button</name> shows a color editor to configure particular color."));
    button->OnNotify.AddHandler(this, &RBaseStyleConfiguration::OnColorChanged);
    AddLabelledRow(control, RSharedContentData(Translate(RString(RowLabels[i])), 24), button);
  }
}

void RBaseStyleConfiguration::AddPresetButtons(RControl* control)
{
  presets.CreatePresetButtons(control, true, false);
  presets.presetChanged.AddHandler(this, &RBaseStyleConfiguration::OnPresetChanged);
}

void RBaseStyleConfiguration::AddCloseButtons(RControl* control)
{
  // Needs a layout already made on the control; the first one made takes the buttons.
  RLayout* row = control->layouts[0];
  RButton* ok = AddButton(control, row, "ok", RSharedContentData(StdIconOk, 0),
                          "<name><img icon=ok> button</name> accepts the settings and closes the window.");
  // No handler is needed: the edits are already in the style, so a result code that closes the
  // window is enough.
  ok->SetResultCode(ModalOk);
  ok->layoutRatioY = 0;
  RButton* cancel = AddButton(control, row, "cancel", RSharedContentData(StdIconCancel, 0),
                              "<name><img icon=cancel> button</name> cancels any changes.");
  cancel->OnClick.AddHandler(this, &RBaseStyleConfiguration::OnCancel);
  cancel->layoutRatioY = 0;
}

// Call it after the style's Init, so that the windows measure themselves with the new values. This
// window is invalidated separately, as it need not use the style it edits.
void RBaseStyleConfiguration::StyleApplied()
{
  changed = 1;
  RWindows::InvalidateWindowsOfStyle(style);
  Invalidate();
}

// Writes all four colours whichever one changed, so LoadPreset can call it once with null. The
// index is brought up to date before Init, so that the style is set up with its colours and
// resources in agreement.
int32_t RBaseStyleConfiguration::OnColorChanged(ROnNotifyParams*)
{
  RXmlItem& root = style->GetResources().GetIndex();
  for (int32_t i = 0; i < MainColorCount; ++i)
    root.SetAttribute(MainColorKey(i), ColorToHexText(style->GetMainColor(i)));
  style->Init(style->GetWindows());
  StyleApplied();
  return 0;
}

// Edits take effect as they are made, so cancelling is a change of its own: load the saved
// configuration, set the style up again, tell the windows, and only then close.
int32_t RBaseStyleConfiguration::OnCancel(ROnClickParams*)
{
  style->LoadConfiguration(savedConfiguration);
  style->Init(style->GetWindows());
  StyleApplied();
  Close(ModalCancel);
  return 0;
}

RString RBaseStyleConfiguration::ChooseDefinitionFile(bool save)
{
  RFileFilterList filters;
  auto* filter = new RFileFilter;
  filter->description = Translate(RString("Style definition files"));
  // The text is split at semicolons: "rrf" gives one extension, while "rrf;abc" would give two.
  RString("rrf").Split(u';', filter->extensions);
  filters.Add(filter);
  RFileDialog::Settings settings;
  settings.name = RString("BaseStyleLoadDialog");
  settings.saveMode = save;
  settings.caption = Translate(RString(save ? "Save style definition" : "Load style definition"));
  // The dialog is given the address of the local list, so the list must be declared before the
  // dialog to outlive it.
  settings.filters = &filters;
  RFileDialog dialog(settings);
  if (dialog.ShowModal(this) != ModalOk)
    return RString();
  return dialog.GetFilePath();
}

int32_t RBaseStyleConfiguration::OnLoadDefinition(ROnClickParams*)
{
  const RString path = ChooseDefinitionFile(false);
  if (path.IsEmpty())
    return 0;
  // If the load throws, Init and StyleApplied are skipped: the windows are not invalidated and the
  // change flag keeps its value.
  try
  {
    RStdFileStream file(path, RStdFileStream::kRead);
    style->LoadDefinition(file);
    style->Init(style->GetWindows());
    StyleApplied();
    file.Close();
  }
  catch (const RException&)
  {
    ShowDefinitionError();
  }
  return 0;
}

int32_t RBaseStyleConfiguration::OnSaveDefinition(ROnClickParams*)
{
  const RString path = ChooseDefinitionFile(true);
  if (path.IsEmpty())
    return 0;
  try
  {
    RReplacingFileStream file(path);
    style->SaveDefinition(file);
    // Closed inside the try, so that a failure in finishing the file is reported as well.
    file.Close();
  }
  catch (const RException&)
  {
    ShowDefinitionError();
  }
  return 0;
}

void RBaseStyleConfiguration::ShowDefinitionError()
{
  ShowErrorMessage(RSharedContentData(Translate(RString("Error loading specified style definition.")), 24), this);
}

int32_t RBaseStyleConfiguration::OnPresetChanged(ROnNotifyParams*)
{
  PostNotify();
  return 0;
}

void RBaseStyleConfiguration::StorePreset(RXmlItem& item)
{
  for (int32_t i = 0; i < MainColorCount; ++i)
    item.SetAttribute(PresetKey(i), ColorToHexText(style->GetMainColor(i)));
}

// The default for a missing attribute is the current colour as text, so a preset holding only
// "value1" changes colour 1 and keeps the rest. Writing through the addresses notifies nobody; the
// single call after the loop applies all four at once.
bool RBaseStyleConfiguration::LoadPreset(RXmlItem& item)
{
  for (int32_t i = 0; i < MainColorCount; ++i)
    *style->GetMainColorAddress(i) =
        HexTextToColor(item.GetAttribute(PresetKey(i), ColorToHexText(style->GetMainColor(i))));
  OnColorChanged(nullptr);
  return true;
}

bool RBaseStyleConfiguration::CreatePresetIcon(RXmlItem& item, RSharedContentData& content, RControl*)
{
  RStyle* scaling = GetStyle();
  const int32_t w = scaling != nullptr ? scaling->ScaleX(24) : 24;
  const int32_t h = scaling != nullptr ? scaling->ScaleY(24) : 24;
  // With squares of 24 the picture is 96 x 24, and colour 2 covers x from 48 to 71, both edges
  // included. The factor 4 has to follow MainColorCount, or the last squares fall outside the
  // picture.
  auto* picture = new RBitmap(4 * w, h);
  for (int32_t i = 0; i < MainColorCount; ++i)
    picture->FillRectangleSolid(RRectangle{i * w, 0, i * w + w - 1, h - 1},
                           HexTextToColor(item.GetAttribute(PresetKey(i), RString())));
  RContentData& data = content.Edit();
  data.SetImage(picture);
  data.SetAttachment(picture, true);
  return true;
}

// The styles open these windows through static function pointers, so this must run before a style
// is asked to show its configuration.
void InstallStyleConfigurationWindows()
{
  RBaseStyle::configureBase = &RBaseStyleConfiguration::Run;
  RTexturedStyle::configureTextured = &RTexturedStyleConfiguration::Run;
}
