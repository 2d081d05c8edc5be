/*
 * Keeps one colour in step across palette buttons, a hue/saturation/value field, seven trackers
 * and a hex text, and offers the same editor as a modal window for colour-select buttons. The
 * components array is the shared state: trackers write into it directly, while the other inputs go
 * through ApplyColor, which also writes the bound colour and refreshes the views. Handlers of user
 * edits change the colour under the tree lock and post the notify event afterwards. Presets, saved
 * state and the clipboard carry the colour as hexadecimal text.
 */
#include "graphs/editors/RColorEditor.h"

#include "controls/button/RButton.h"
#include "controls/button/RColorButton.h"
#include "controls/button/RStatic.h"
#include "controls/edit/REdit.h"
#include "controls/value/RTracker.h"
#include "foundation/RException.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawer.h"
#include "values/RContentData.h"
#include "graphs/editors/RColorEditorField.h"
#include "io/RXmlClipboard.h"
#include "io/RXmlItem.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RControlWatch.h"
#include "windowing/control/RStyle.h"
#include "windowing/layout/RLayout.h"
#include "windowing/layout/RLayoutGrid.h"
#include "windowing/win32/RClipboard.h"
#include "windowing/win32/RWindows.h"

namespace
{
const RString ColorKey("color");
const RString PresetKey("value");
// Space between the editor's edges and its field and boxes, before the style's scale.
constexpr int32_t EdgeMargin = 4;
// Indexed by RColorEditor::Component, so the order must match that enum. Each name is both a
// control name and the key passed to Translate.
const char* const ComponentNames[RColorEditor::ComponentCount] = {"Red", "Green", "Blue", "Alpha",
                                                                  "Hue", "Saturation", "Value"};

// Copy and paste both get their format id here, so they agree on the registered name.
int32_t ColorFormat()
{
  return int32_t(RegisterPrivateClipboardFormat(RString(RClipboardColorFormat)));
}
}  // namespace

const RColor* RColorEditor::GetPalette()
{
  static const RColor palette[PaletteSize] = {
      {128, 128, 128}, {255, 0, 0},   {255, 255, 0}, {0, 255, 0},   {0, 255, 255}, {0, 0, 255},
      {255, 0, 255},   {255, 255, 255}, {0, 0, 0},   {128, 0, 0},   {128, 128, 0}, {0, 128, 0},
      {0, 128, 128},   {0, 0, 128},   {128, 0, 128}, {64, 64, 64}};
  return palette;
}

RColorEditor::RColorEditor(RControl* parent, const RString& name) : RPanel(parent, name, false)
{
  auto* copy = new RCaptionButton(RString("copy"), RSharedContentData(StdIconClipboardcopy, 0), false,
                                  RBinding<uint8_t>());
  copy->OnItem.AddHandler(this, &RColorEditor::OnCopy);
  AddCaptionButton(copy);
  auto* paste = new RCaptionButton(RString("paste"), RSharedContentData(StdIconClipboardpaste, 0), false,
                                   RBinding<uint8_t>());
  paste->OnItem.AddHandler(this, &RColorEditor::OnPaste);
  AddCaptionButton(paste);

  auto* palette = new RLayoutGrid(this, 8, 0);
  for (int32_t i = 0; i < PaletteSize; ++i)
  {
    auto* button = new RColorButton(this, RString(), RBinding<RColor>(GetPalette()[i]));
    button->OnButtonClick.AddHandler(this, &RColorEditor::OnPaletteClick);
    // The rows keep the buttons' height, so the editor's measure counts all of it.
    button->layoutRatioY = 0;
    palette->AddControl(button);
  }

  // The field and the column of boxes keep a margin from the editor's edges.
  RStyle* style = GetStyle();
  // Without a style the margin stays unscaled; the other users of GetStyle in this class fall back
  // the same way.
  const int32_t margin = style ? style->ScaleX(EdgeMargin) : EdgeMargin;
  field = new RColorEditorField(this, RString("field"));
  field->layoutBorderX = margin;
  field->layoutBorderY = style ? style->ScaleY(EdgeMargin) : EdgeMargin;
  field->OnNotify.AddHandler(this, &RColorEditor::OnFieldChanged);
  (new RLayoutLeft(this))->AddControl(field);

  auto* form = new RLayoutGrid(this, 2, 0);
  for (int32_t i = 0; i < ComponentCount; ++i)
  {
    const RString componentName = RString::FromText(ComponentNames[i]);
    // The value is bound to the array element, so a tracker has already changed components[i] when
    // its notify event arrives.
    values[i] = std::make_unique<RValueInt>(RBinding<int>::Bind(&components[i]), 0, 255);
    values[i]->defaultValue = 128;
    values[i]->smallStep = 1;
    RControl* label = nullptr;
    if (i < Hue)
      label = new RStatic(this, componentName + RString("label"), RSharedContentData(Translate(componentName), 0));
    else
    {
      // Hue, Saturation and Value (4, 5, 6) become field modes 0, 1 and 2; OnModeChanged relies on
      // the same numbering.
      const int32_t mode = i - Hue;
      auto* box = new RCheckBox(this, componentName, RSharedContentData(Translate(componentName), 0),
                                RBinding<int8_t>(int8_t(field->GetMode() == mode ? CheckBoxOn : CheckBoxOff)));
      box->layoutRatioX = 0;
      modeGroup.Add(box);
      box->OnNotify.AddHandler(this, &RColorEditor::OnModeChanged);
      modeBoxes[mode] = box;
      label = box;
    }
    form->AddControl(label);
    auto* tracker = new RTracker(this, componentName, values[i].get(), false);
    tracker->minClientWidth = 64;
    tracker->useParentHelp = true;
    tracker->OnNotify.AddHandler(this, &RColorEditor::OnComponentChanged);
    tracker->layoutBorderX = margin;
    form->AddControl(tracker);
    trackers[i] = tracker;
  }

  hex = new REdit(this, RString("hex"), RString(), false);
  hex->OnNotify.AddHandler(this, &RColorEditor::OnHexChanged);
  hex->layoutBorderX = margin;
  AddLabelledRow(this, RSharedContentData(Translate(RString("Hex")), 0), hex);

  helpOnF1 = false;
  saveSubControlState = false;
  // Has to follow the creation of the trackers, field and hex edit, because ApplyColor
  // dereferences them all. The own colour starts as opaque black, so Red, Green, Blue and Value
  // drop from 255 to 0 while Hue and Saturation stay at 255.
  ApplyColor(*colorPointer, true, true);
  if (constructed)
    constructed(*this);
}

RColorEditor::~RColorEditor() = default;

// Takes no lock itself; its callers hold the tree lock.
RColor RColorEditor::ComponentsColor() const
{
  return RColor(uint8_t(components[Red]), uint8_t(components[Green]), uint8_t(components[Blue]),
                uint8_t(components[Alpha]));
}

// Reads the components, not the bound colour: a change made directly to an outside colour shows up
// here only after the next SetColor.
RColor RColorEditor::GetColor()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return ComponentsColor();
}

// A binding to an outside colour stores its address, so that colour must outlive the binding. A
// plain value is written through the current pointer and leaves the binding in place: a palette
// click on red while an outside colour is bound changes that outside colour. An undefined own
// binding returns to ownColor with whatever it last held.
void RColorEditor::SetColor(const RBinding<RColor>& colour, bool updateField)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!colour.IsOwn())
    colorPointer = colour.target;
  else if (colour.defined)
    *colorPointer = colour.value;
  else
    colorPointer = &ownColor;
  colorGiven = 1;
  ApplyColor(*colorPointer, updateField, true);
}

// Call with the tree lock held for writing. The two flags let the view that caused the change be
// left out, so that it is not overwritten during the edit.
void RColorEditor::ApplyColor(RColor colour, bool updateField, bool updateHex)
{
  *colorPointer = colour;
  components[Red] = colour.red;
  components[Green] = colour.green;
  components[Blue] = colour.blue;
  components[Alpha] = colour.alpha;
  int32_t h = 0, s = 0, v = 0;
  colour.GetHSV(h, s, v);
  components[Value] = v;
  // Black has no saturation or hue, and grey has no hue, so the old components are kept. With Hue
  // 85 and Saturation 200, dragging Value to 0 changes only Value; dragging it up again brings
  // back the same tint instead of a grey.
  if (v != 0)
  {
    components[Saturation] = s;
    if (s != 0)
      components[Hue] = h;
  }
  // The trackers read the components through their bindings, so a repaint is enough.
  for (RTracker* tracker : trackers)
    tracker->Invalidate();
  if (updateField)
  {
    // Passes the kept hue and saturation, which the field could not work out from a black or grey
    // colour.
    field->SetComponents(uint8_t(components[Hue]), uint8_t(components[Saturation]), uint8_t(components[Value]));
    field->SetColor(colour);
  }
  // Not while the user types into it: the text is the source.
  if (updateHex)
    hex->SetText(ColorToHexText(colour));
  Invalidate();
}

int32_t RColorEditor::OnComponentChanged(ROnNotifyParams* params)
{
  {
    // SetColor takes the same lock again, so the tree lock must allow nested entry by one thread.
    // The block releases this guard before PostNotify runs the listeners.
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    RColor colour = ComponentsColor();
    bool hsv = false;
    for (int32_t i = Hue; i < ComponentCount; ++i)
      hsv = hsv || params->sender == trackers[i];
    // After a move of Hue, Saturation or Value the red, green and blue components are still the
    // old ones and are recomputed here. For the other four trackers they are already the new
    // colour.
    if (hsv)
      colour.SetFromHSV(components[Hue], components[Saturation], components[Value]);
    SetColor(RBinding<RColor>(colour), true);
  }
  PostNotify();
  return 0;
}

int32_t RColorEditor::OnFieldChanged(ROnNotifyParams*)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    RColor colour = ComponentsColor();
    field->GetColor(colour);
    SetColor(RBinding<RColor>(colour), false);
    // SetColor has just derived these from the colour, which can round them or, for black and
    // grey, keep the old ones. The field's own numbers replace them: a pick at value 0 with hue 40
    // leaves the Hue tracker at 40.
    components[Hue] = field->hue;
    components[Saturation] = field->saturation;
    components[Value] = field->value;
  }
  PostNotify();
  return 0;
}

int32_t RColorEditor::OnPaletteClick(ROnClickParams* params)
{
  auto* button = dynamic_cast<RColorButton*>(params->sender);
  if (!button)
    return 0;
  SetColor(RBinding<RColor>(button->GetColorInUse()), true);
  PostNotify();
  return 0;
}

// Calls ApplyColor directly because SetColor would rewrite the hex text, and disturb the typing,
// on each change.
int32_t RColorEditor::OnHexChanged(ROnNotifyParams*)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    *colorPointer = HexTextToColor(hex->GetText());
    colorGiven = 1;
    ApplyColor(*colorPointer, true, false);
  }
  PostNotify();
  return 0;
}

// Ignores its parameter, which lets LoadState call it with null.
int32_t RColorEditor::OnModeChanged(ROnNotifyParams*)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  for (int32_t mode = 0; mode < 3; ++mode)
    if (modeGroup.GetSelected() == modeBoxes[mode])
      field->SetMode(mode);
  return 0;
}

void RColorEditor::CopyToClipboard()
{
  RXmlItem item;
  item.name = RString("RColor");
  item.value = ColorToHexText(GetColor());
  // A clipboard failure is dropped, so the copy then simply has no effect.
  try
  {
    SetClipboardXml(ColorFormat(), item);
  }
  catch (const RException&)
  {
  }
}

void RColorEditor::PasteFromClipboard()
{
  try
  {
    RXmlItem item;
    GetClipboardXml(ColorFormat(), item);
    // Reached only when the clipboard read succeeded. An exception there or in the conversion
    // comes before SetColor, so the colour stays and no notify event is posted.
    SetColor(RBinding<RColor>(HexTextToColor(item.GetText().TrimCopy())), true);
  }
  catch (const RException&)
  {
    return;
  }
  PostNotify();
}

int32_t RColorEditor::OnCopy(ROnItemParams<RCaptionButton*>*)
{
  CopyToClipboard();
  return 0;
}

int32_t RColorEditor::OnPaste(ROnItemParams<RCaptionButton*>*)
{
  PasteFromClipboard();
  return 0;
}

// Posts no notify event itself, since SetColor does not.
bool RColorEditor::LoadPreset(RXmlItem& item)
{
  SetColor(RBinding<RColor>(HexTextToColor(item.GetAttribute(PresetKey, RString()))), true);
  return true;
}

void RColorEditor::StorePreset(RXmlItem& item)
{
  item.SetAttribute(PresetKey, ColorToHexText(GetColor()));
}

bool RColorEditor::CreatePresetIcon(RXmlItem& item, RSharedContentData& content)
{
  const RColor colour = HexTextToColor(item.GetAttribute(PresetKey, RString()));
  RStyle* effective = GetStyle();
  auto* swatch = new RBitmap(effective ? effective->ScaleX(48) : 48, effective ? effective->ScaleY(24) : 24);
  swatch->Fill(colour);
  RContentData& data = content.Edit();
  data.SetImage(swatch);
  // Deletes the swatch made before.
  data.SetAttachment(swatch, true);
  return true;
}

void RColorEditor::LoadFromXml(RXmlItem& item)
{
  RControl::LoadFromXml(item);
  if (item.HasAttribute(ColorKey))
    SetColor(RBinding<RColor>(HexTextToColor(item.GetAttribute(ColorKey, RString()))), true);
}

void RColorEditor::GetContentSize(int32_t& w, int32_t& h)
{
  RStyle* effective = GetStyle();
  w = effective ? effective->ScaleX(32) : 32;
  h = effective ? effective->ScaleY(32) : 32;
}

void RColorEditor::Paint(RDrawer& drawer)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  // The current colour, framed, in the room under the hex text: from the field's right margin
  // to the hex text's right edge, and down to the bottom of the field's square.
  RStyle* style = GetStyle();
  const int32_t marginX = style ? style->ScaleX(EdgeMargin) : EdgeMargin;
  const int32_t marginY = style ? style->ScaleY(EdgeMargin) : EdgeMargin;
  // Window positions are made relative to the editor, and the right and bottom edges are
  // inclusive. With the field at 4, 100 wide, and its border and the margin both 4, the swatch
  // starts at 112; a hex edit at 150 that is 80 wide ends it at 229.
  const RRectangle swatch{field->windowX - windowX + field->width + field->layoutBorderX + marginX,
                          hex->windowY - windowY + hex->height + hex->layoutBorderY + marginY,
                          hex->windowX - windowX + hex->width - 1, field->windowY - windowY + field->GetFieldBottom()};
  // A small editor may leave no room; equal edges still make a swatch one pixel wide or high.
  if (swatch.x1 > swatch.x2 || swatch.y1 > swatch.y2)
    return;
  drawer.FillRectangle(swatch, ComponentsColor(), ColorOpAlphablend);
  drawer.Rectangle(swatch, drawer.GetStdColor(StdColorShape), ColorOpAlphablend);
}

bool RColorEditor::StoreState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::StoreState(item);
  item.SetAttribute(ColorKey, ColorToHexText(ComponentsColor()));
  return true;
}

void RColorEditor::LoadState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::LoadState(item);
  // The constructor clears this flag, so the stored colour is ignored unless the owner sets it,
  // although StoreState writes the colour either way.
  if (!saveSubControlState)
    return;
  // Without the attribute the current colour's own text is the default, which keeps the colour.
  SetColor(RBinding<RColor>(HexTextToColor(item.GetAttribute(ColorKey, ColorToHexText(ComponentsColor())))), true);
  // Brings the field in line with the mode box that is selected after loading.
  OnModeChanged(nullptr);
}

void AddOkCancelButtons(RControl* control, bool noDefault)
{
  RSynchronizationObjectGuard guard(control->TreeLock(), 1);
  auto* row = new RLayoutBottom(control);
  // The new row is the last layout; with three layouts before it, it moves from index 3 to 0 and
  // the others shift back by one.
  control->layouts.Move(control->layouts.GetCount() - 1, 0);
  auto* ok = new RButton(control, RString("buttonok"), RSharedContentData(StdIconOk, 0));
  ok->SetResultCode(ModalOk);
  auto* cancel = new RButton(control, RString("buttoncancel"), RSharedContentData(StdIconCancel, 0));
  cancel->SetResultCode(ModalCancel);
  row->AddControl(ok);
  row->AddControl(cancel);
  if (!noDefault)
  {
    ok->MakeDefault();
    cancel->MakeDefault();
  }
}

namespace
{
// Forwards each edit of the modal editor to its colour-select button.
struct RColorSelectRelay : REventTarget
{
  // None of these pointers is owned; they refer to the button and to locals of
  // OpenColorSelectEditor, and serve only while its modal loop runs.
  RColorSelectButton* button = nullptr;
  const RControlWatch* buttonAlive = nullptr;
  RColorEditor* editor = nullptr;
  int32_t OnEdited(ROnNotifyParams*)
  {
    if (!buttonAlive->IsGone())
      button->EditorColorChanged(editor->GetColor());
    return 0;
  }
};

// Returns true only when the editor was closed with OK and the button still exists. Edits reach
// the button live through the relay, and the final colour is set once more on OK.
bool OpenColorSelectEditor(RColorSelectButton& button, const RString& windowName, const RString& caption, RColor start)
{
  RColorEditor editor(nullptr, windowName);
  AddOkCancelButtons(&editor, false);
  RWindow::InitAsWindow(editor, &button, caption, false, RPoint2D{0, 0}, RPoint2D{1, 1});
  editor.SetControlType(ControlTypeWindow);
  editor.SetCaptionType(CaptionNormal);
  editor.RefreshWindow();
  // Set before the relay is attached, so the starting colour is not reported as an edit.
  editor.SetColor(RBinding<RColor>(start), true);
  // The button may go while the editor runs, with its window when the host closes it.
  const RControlWatch buttonAlive(&button);
  RColorSelectRelay relay;
  relay.button = &button;
  relay.buttonAlive = &buttonAlive;
  relay.editor = &editor;
  editor.OnNotify.AddHandler(&relay, &RColorSelectRelay::OnEdited);
  const bool ok = editor.ShowModal(&button) == ModalOk;
  // Must come before any further use of the button, which may have been destroyed during the modal
  // loop.
  if (buttonAlive.IsGone())
    return false;
  if (ok)
    button.SetColor(RBinding<RColor>(editor.GetColor()));
  // Runs after the click has restored the colour on cancel.
  button.PostNotify();
  return ok;
}
}  // namespace

void InstallColorSelectEditor()
{
  RColorSelectButton::openEditor = &OpenColorSelectEditor;
}
