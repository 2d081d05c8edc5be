/*
 * Extends the base style window with a list of definition files and two size trackers. It tells
 * the base class to leave the contents out, then builds its own and reuses the inherited colour
 * rows, presets and closing buttons. The list and the trackers share one handler, which takes the
 * style's current configuration, puts the chosen name and both factors into it and loads it back.
 * They are thus applied together, whichever of them changed.
 */
#include "editor/style/RTexturedStyleConfiguration.h"

#include "controls/button/RStatic.h"
#include "controls/value/RTracker.h"
#include "foundation/RException.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "io/RFile.h"
#include "styles/base/RStyleChoice.h"
#include "styles/textured/RTexturedStyle.h"
#include "windowing/control/RPanel.h"
#include "windowing/layout/RLayout.h"
#include "windowing/win32/RWindows.h"

namespace
{
// Factors rather than percentages: 0.8 to 2.0 in steps of 0.1 gives 13 positions.
constexpr double SizeStep = 0.1;
constexpr double SmallestSize = 0.8;
constexpr double LargestSize = 2.0;

const char* const WarningText =
    "When you select different style, size of most control will change. However some of the properties cannot be "
    "adjusted correctly, so the style will be fully updated after you restart the application.";

RTracker* AddSizeRow(RControl* panel, const char* label, const char* name, RValue* value)
{
  auto* tracker = new RTracker(panel, RString(name), value, false);
  AddLabelledRow(panel, RSharedContentData(Translate(RString(label)), 24), tracker);
  return tracker;
}
}  // namespace

RTexturedStyleConfiguration::RTexturedStyleConfiguration(RControl* owner, RTexturedStyle* style)
    : RBaseStyleConfiguration(owner, style, true),
      texturedStyle(style),
      stylesFolder(style->GetStylesFolder()),
      horizontalSize(RBinding<double>::Bind(&horizontalFactor), SizeStep, SmallestSize, LargestSize),
      verticalSize(RBinding<double>::Bind(&verticalFactor), SizeStep, SmallestSize, LargestSize)
{
  // The factors are declared ahead of the values bound to their addresses, so they exist when the
  // bindings are made. The style's real sizes come in only here and are then clamped: a factor of
  // 2.5 becomes 2.0.
  horizontalFactor = style->GetResizeX();
  verticalFactor = style->GetResizeY();
  // The keys and the wheel move by whole steps.
  for (RValueStepPercents* value : {&horizontalSize, &verticalSize})
  {
    value->smallStep = SizeStep;
    value->largeStep = SizeStep;
    value->Clamp();
  }

  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Has to be the first layout of the window, because AddCloseButtons places its buttons in
  // layouts[0].
  new RLayoutBottom(this);
  auto* column = new RLayoutVertical(this);

  auto* warning = new RStaticMultiLine(this, RString("warning"), Translate(RString(WarningText)), 24);
  warning->plastic = true;
  warning->layoutRatioX = 100;
  warning->layoutRatioY = 0;
  column->AddControl(warning);

  styleList = new RStringListBox(this, RString("styles"));
  styleList->SetCaption(Translate(RString("Available styles")), CaptionNormal);
  styleList->minClientWidth = 300;
  styleList->SetMinimalVisibleRows(8);
  const RStringList files = RStyleChoice::ListDefinitions(stylesFolder);
  for (int32_t i = 0; i < files.GetCount(); ++i)
  {
    // The file name without folder and extension is both the text shown and the value stored as
    // "Style": a file "Dark.rrf" gives "Dark".
    auto* item = new RStringListBoxItem(RemoveExtension(ExtractFileName(files[i])));
    item->state = RListBoxItemBase::Enabled | RListBoxItemBase::HasCheckBox;
    styleList->AddItem(item);
    if (RString::CompareNoCase(item->text, style->GetStyleChoice()) == 0)
      styleList->SetSelected(i, false);
  }
  // Connected only after the list is filled and the current style selected, so that opening the
  // window does not itself reload the style and mark it changed.
  styleList->OnSelectionChanged.AddHandler(this, &RTexturedStyleConfiguration::OnSettingsChanged);
  column->AddControl(styleList);

  auto* size = new RPanel(this, RString("size"), true);
  size->SetCaption(Translate(RString("Size")), CaptionNormal);
  size->layoutRatioY = 0;
  // As high as its rows, not the style's default panel height.
  size->sizeIsMinimum = true;
  AddSizeRow(size, "X", "resizex", &horizontalSize)
      ->OnNotify.AddHandler(this, &RTexturedStyleConfiguration::OnSettingsChanged);
  AddSizeRow(size, "Y", "resizey", &verticalSize)
      ->OnNotify.AddHandler(this, &RTexturedStyleConfiguration::OnSettingsChanged);
  column->AddControl(size);

  auto* colors = new RPanel(this, RString("colors"), true);
  colors->SetCaption(Translate(RString("Color settings")), CaptionNormal);
  colors->layoutRatioY = 0;
  colors->sizeIsMinimum = true;
  // The controls sit on the panel, but their handlers belong to this window, as in the base class.
  AddPresetButtons(colors);
  AddColorRows(colors);
  column->AddControl(colors);

  AddCloseButtons(this);
}

RTexturedStyleConfiguration::~RTexturedStyleConfiguration() = default;

bool RTexturedStyleConfiguration::Run(RTexturedStyle& style, RControl* owner)
{
  RTexturedStyleConfiguration window(owner, &style);
  window.ShowModal(owner);
  return window.IsChanged();
}

// Starts from the style's full configuration, so that settings without a control here survive the
// reload; three attributes are replaced, or two when nothing is selected.
int32_t RTexturedStyleConfiguration::OnSettingsChanged(ROnNotifyParams*)
{
  RXmlItem configuration;
  texturedStyle->StoreConfiguration(configuration);
  RStringListBoxItem* chosen = styleList->GetItem(styleList->GetCurrent());
  if (chosen != nullptr)
    configuration.SetAttribute(RString("Style"), chosen->text);
  configuration.SetAttributeDouble(RString("ResizeX"), horizontalFactor);
  configuration.SetAttributeDouble(RString("ResizeY"), verticalFactor);
  try
  {
    // With nothing selected the base class's load is called by name, which passes over the
    // textured style's own choice of a definition.
    if (chosen != nullptr)
      texturedStyle->LoadConfiguration(configuration);
    else
      texturedStyle->RBaseStyle::LoadConfiguration(configuration);
    texturedStyle->Init(texturedStyle->GetWindows());
  }
  catch (const RException&)
  {
    // A definition that went away or broke: the style keeps the one it had.
    ShowDefinitionError();
    // Returns before StyleApplied, so the windows are not invalidated and a failed choice does not
    // count as a change.
    return 0;
  }
  StyleApplied();
  return 0;
}
