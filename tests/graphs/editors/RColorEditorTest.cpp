// The colour editor: palette, field and strip in each mode, trackers, hex text, clipboard,
// XML, state and presets, and the modal editor of the colour-select buttons.

#include "controls/button/RColorButton.h"
#include "controls/edit/REdit.h"
#include "controls/value/RTracker.h"
#include "dialogs/DialogTestSupport.h"
#include "graphs/editors/RColorEditor.h"
#include "graphs/editors/RColorEditorField.h"
#include "graphics/bitmap/RBitmap.h"
#include "io/RMemoryStream.h"
#include "values/RContentData.h"
#include "io/RXmlClipboard.h"
#include "io/RXmlItem.h"
#include "windowing/win32/RClipboard.h"

namespace {

// Each test builds an RColorEditor in a window and changes its colour by one route: mouse and keys
// sent through the driver, direct calls, XML, the clipboard, or the modal editor behind a select
// button. It then compares GetColor with the hex text, the components, the field's pixels or a
// bound variable, which must all agree. The fixture's recorder collects the editor's
// notifications: edits by the user must produce them, while colours set from code must not. Rows
// within a test mostly share one editor, so their order matters wherever a row relies on the
// colour left by the one before.
RColor FromHSV(int32_t h, int32_t s, int32_t v, uint8_t alpha = 255)
{
  // Hue, saturation and value all run from 0 to 255 here, so hue 170 is two thirds of the way
  // round the circle, a blue, and not 170 degrees.
  RColor c(0, 0, 0, alpha);
  c.SetFromHSV(h, s, v);
  return c;
}

class RColorEditors : public RDialogTest
{
protected:
  void SetUp() override
  {
    RDialogTest::SetUp();
    MakeWindow(720, 560);
  }
  void TearDown() override
  {
    // The hook is static and would outlive the test that installed it, so it is cleared after
    // every test, including those that never set it.
    RColorSelectButton::openEditor = nullptr;
    RDialogTest::TearDown();
  }
  // The handler is attached before anything is shown, so the recorder sees notifications from the
  // start. Show, Redraw and Pump then run before the editor is returned, because callers click at
  // control positions and read pixels straight away.
  RColorEditor* MakeEditor()
  {
    auto* editor = new RColorEditor(window.get(), "colour");
    window->SetClientControl(editor);
    editor->OnNotify.AddHandler(&recorder, &REventRecorder::OnNotify);
    Show();
    window->Redraw();
    Pump();
    return editor;
  }
  // Finds a palette button by its rank among the editor's direct children of type RColorButton,
  // counted from 0 in child order. Another such child added ahead of the palette would shift every
  // index used in the tests. An index past the last button gives nullptr.
  RColorButton* PaletteButton(RColorEditor* editor, int32_t index)
  {
    int32_t seen = 0;
    for (int32_t i = 0; i < editor->GetChildCount(); ++i)
      if (auto* button = dynamic_cast<RColorButton*>(editor->GetChild(i)))
        if (seen++ == index)
          return button;
    return nullptr;
  }
  // Pixels read from the window carry no transparency of the colour, so the alpha is forced to 255
  // before the comparison.
  static uint32_t Opaque(RColor c) { return Bgra(RColor(c.red, c.green, c.blue, 255)); }
};

TEST_F(RColorEditors, InputThroughTheWindowServerEditsTheColour)
{
  auto* editor = MakeEditor();
  RColorEditorField* field = editor->GetField();
  enum Action { Palette, FieldClick, StripClick, FieldDrag, Mode };
  struct Case
  {
    Action action;
    int32_t a, b;  // palette index or mode; or the point in the field
    RColor expected;
  };
  // The rows run in order on one editor, and each expectation carries over the components that its
  // action does not touch. For example, palette 12 leaves full saturation, so the click at x 30, y
  // 35 in saturation mode gives hue 30 and value 220 with saturation still 255; the strip at y 191
  // then lowers only the saturation, to 64.
  const Case cases[] = {
      {Palette, 1, 0, RColor(255, 0, 0)},
      // Hue strip: y 255 - 170 picks hue 170 at full saturation and value.
      {StripClick, 0, 255 - 170, FromHSV(170, 255, 255)},
      {FieldClick, 100, 255 - 200, FromHSV(170, 100, 200)},
      // The gap before the strip acts on the field with x held to 255.
      {FieldClick, 260, 255 - 200, FromHSV(170, 255, 200)},
      {FieldDrag, 40, 255 - 60, FromHSV(170, 40, 60)},
      {Palette, 12, 0, RColor(0, 128, 128)},
      // Saturation mode: the field is hue across and value up.
      {Mode, 1, 0, RColor(0, 128, 128)},
      {FieldClick, 30, 255 - 220, FromHSV(30, 255, 220)},
      {StripClick, 0, 255 - 64, FromHSV(30, 64, 220)},
      // Value mode: hue across and saturation up; the strip is the value.
      {Mode, 2, 0, FromHSV(30, 64, 220)},
      {FieldClick, 200, 255 - 128, FromHSV(200, 128, 220)},
      {StripClick, 0, 255 - 90, FromHSV(200, 128, 90)},
      {Mode, 0, 0, FromHSV(200, 128, 90)},
  };
  for (const Case& c : cases)
  {
    // A second passes on the test clock between rows, so that two clicks in a row are not taken
    // for a double click.
    Driver::AdvanceClock(1000);
    recorder.notifies.clear();
    switch (c.action)
    {
      case Palette: ClickAt(PaletteButton(editor, c.a), 10, 8); break;
      case FieldClick: ClickAt(field, c.a, c.b); break;
      case StripClick: ClickAt(field, RColorEditorField::StripOffset + 10, c.b); break;
      case FieldDrag:
        // The drag starts at one point and crosses another before it reaches the target. Only the
        // last position may count: x 40 is saturation 40 and y 195 is value 60.
        Press(field, 250, 10);
        Driver::MoveMouse(ScreenX(field, 120), ScreenY(field, 120));
        Driver::MoveMouse(ScreenX(field, c.a), ScreenY(field, c.b));
        Pump();
        Release(field, c.a, c.b);
        break;
      case Mode: ClickAt(editor->GetModeBox(c.a), 6, 6); break;
    }
    window->Redraw();
    Pump();
    EXPECT_EQ(editor->GetColor(), c.expected) << c.action << " " << c.a << "," << c.b;
    EXPECT_EQ(editor->GetHexEdit()->GetText(), ColorToHexText(c.expected)) << c.action;
    // A mode change only redraws; every edit notifies.
    EXPECT_EQ(recorder.notifies.empty(), c.action == Mode) << c.action << " " << c.a;
    EXPECT_EQ(field->GetMode(), c.action == Mode ? c.a : field->GetMode());
  }
  // The field shows saturation across and value up in the hue of the colour.
  const int32_t hue = editor->GetComponent(RColorEditor::Hue);
  EXPECT_EQ(Pixel(field, 20, 255 - 240), Opaque(FromHSV(hue, 20, 240)));
  EXPECT_EQ(Pixel(field, RColorEditorField::StripOffset + 5, 255 - 10), Opaque(FromHSV(10, 255, 255)));

  // The wheel over the red tracker steps red; the others follow.
  const RColor before = editor->GetColor();
  RTracker* red = editor->GetTracker(RColorEditor::Red);
  recorder.notifies.clear();
  // 120 is one wheel notch upwards in Windows. The test asks only that red grows, not by how much.
  Driver::Wheel(120, ScreenX(red, red->width / 2), ScreenY(red, red->height / 2));
  Pump();
  EXPECT_GT(editor->GetColor().red, before.red);
  EXPECT_EQ(editor->GetColor().green, before.green);
  EXPECT_EQ(editor->GetHexEdit()->GetText(), ColorToHexText(editor->GetColor()));
  EXPECT_FALSE(recorder.notifies.empty());

  // Typing the hexadecimal text: the text stays as typed while the colour follows it.
  REdit* hex = editor->GetHexEdit();
  // A click near the right end puts the caret behind the last digit, so eight backspaces empty the
  // eight-digit text.
  ClickAt(hex, hex->width - 4, hex->height / 2);
  for (int32_t i = 0; i < 8; ++i)
    Key(VK_BACK, true), Key(VK_BACK, false);
  for (const char* c = "12345678"; *c; ++c)
  {
    // Each character is pumped on its own, so the editor handles every partial text on the way. If
    // it rewrote the field after a partial text, the final text would differ from what was typed.
    Driver::TypeCharacter(char16_t(*c));
    Pump();
  }
  EXPECT_EQ(hex->GetText(), RString("12345678"));
  EXPECT_EQ(editor->GetColor(), RColor(0x12, 0x34, 0x56, 0x78));
  window->Redraw();
  Pump();
  SaveWindowPicture(window->Handle(), "graphs-coloreditor.png");
}

TEST_F(RColorEditors, ColoursRoundTripThroughComponentsAndHexText)
{
  auto* editor = MakeEditor();
  const RColor cases[] = {RColor(255, 0, 0),      RColor(12, 200, 99, 7), RColor(1, 2, 3, 4),
                          RColor(255, 255, 255), RColor(0, 0, 255, 128), RColor(90, 10, 250)};
  for (RColor c : cases)
  {
    editor->SetColor(RBinding<RColor>(c), true);
    EXPECT_EQ(editor->GetColor(), c);
    EXPECT_EQ(HexTextToColor(editor->GetHexEdit()->GetText()), c);
    int32_t h = 0, s = 0, v = 0;
    c.GetHSV(h, s, v);
    EXPECT_EQ(editor->GetComponent(RColorEditor::Value), v);
    EXPECT_EQ(editor->GetComponent(RColorEditor::Saturation), s);
    // White has saturation 0 and therefore no hue of its own. The editor then keeps an earlier
    // hue, which need not equal the one GetHSV reports.
    if (s != 0)
    {
      EXPECT_EQ(editor->GetComponent(RColorEditor::Hue), h);
    }
    EXPECT_EQ(editor->GetField()->value, v);
  }
  // Black keeps hue and saturation, a grey keeps the hue.
  editor->SetColor(RBinding<RColor>(FromHSV(100, 150, 200)), true);
  // The hue is read back instead of being taken as 100, because the trip through 8-bit red, green
  // and blue can round it.
  const int32_t hue = editor->GetComponent(RColorEditor::Hue);
  editor->SetColor(RBinding<RColor>(RColor(0, 0, 0)), true);
  EXPECT_EQ(editor->GetComponent(RColorEditor::Hue), hue);
  EXPECT_EQ(editor->GetComponent(RColorEditor::Saturation), 150);
  EXPECT_EQ(editor->GetComponent(RColorEditor::Value), 0);
  EXPECT_EQ(editor->GetField()->saturation, 150);
  editor->SetColor(RBinding<RColor>(RColor(77, 77, 77)), true);
  EXPECT_EQ(editor->GetComponent(RColorEditor::Hue), hue);
  EXPECT_EQ(editor->GetComponent(RColorEditor::Saturation), 0);
  // A bound colour takes every value written.
  RColor outside(9, 9, 9);
  editor->SetColor(RBinding<RColor>::Bind(&outside), true);
  EXPECT_EQ(editor->GetColor(), RColor(9, 9, 9));
  // Setting a plain value does not replace the binding: it is written through to the bound
  // variable.
  editor->SetColor(RBinding<RColor>(RColor(4, 5, 6)), true);
  EXPECT_EQ(outside, RColor(4, 5, 6));
  // The empty binding is set before the variable is changed directly and goes out of scope, as the
  // editor stays in the fixture's window beyond the end of this body.
  editor->SetColor(RBinding<RColor>(), true);
  outside = RColor(1, 1, 1);
  EXPECT_TRUE(recorder.notifies.empty());
}

TEST_F(RColorEditors, XmlStateAndPresetsKeepTheColour)
{
  auto* editor = MakeEditor();
  struct Case
  {
    const char* text;
    RColor expected;
  };
  // Eight digits are red, green, blue and alpha, so the final 80 is alpha 128. Six digits, in
  // lower case too, give the alpha of a three-argument RColor. Empty or unreadable text gives
  // black, not the previous colour.
  const Case cases[] = {{"FF000080", RColor(255, 0, 0, 0x80)}, {"00ff00", RColor(0, 255, 0)},
                        {"", RColor(0, 0, 0)},                 {"not hex", RColor(0, 0, 0)}};
  for (const Case& c : cases)
  {
    RXmlItem xml;
    xml.SetAttribute(RString("color"), RString::FromText(c.text));
    editor->LoadFromXml(xml);
    EXPECT_EQ(editor->GetColor(), c.expected) << c.text;
    RXmlItem preset;
    preset.SetAttribute(RString("value"), RString::FromText(c.text));
    // A colour that no row expects is set in between, so LoadPreset has to bring the result itself
    // and cannot pass on what LoadFromXml left.
    editor->SetColor(RBinding<RColor>(RColor(5, 5, 5)), true);
    EXPECT_TRUE(editor->LoadPreset(preset));
    EXPECT_EQ(editor->GetColor(), c.expected) << c.text;
    RXmlItem stored;
    editor->StorePreset(stored);
    EXPECT_EQ(stored.GetAttribute(RString("value"), RString()), ColorToHexText(c.expected));
  }
  // A preset without the attribute counts as one with empty text.
  RXmlItem noValue;
  editor->LoadPreset(noValue);
  EXPECT_EQ(editor->GetColor(), HexTextToColor(RString()));
  // The preset icon is a swatch of the stored colour, replaced when made again.
  RSharedContentData icon(RString("preset"), 24);
  // A second handle to the same block. Making the icon must detach the first handle, so this one
  // still has no icon at the end.
  const RSharedContentData shared = icon;
  for (const char* text : {"00FF0080", ""})
  {
    RXmlItem item;
    if (*text)
      item.SetAttribute(RString("value"), RString::FromText(text));
    EXPECT_TRUE(editor->CreatePresetIcon(item, icon));
    // The icon value is an integer that holds the bitmap's pointer, hence the cast.
    auto* swatch = reinterpret_cast<RBitmap*>(icon->iconValue);
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->GetWidth(), 48);
    EXPECT_EQ(swatch->GetHeight(), 24);
    // Pixel 47, 23 is the last corner of the 48 by 24 swatch, so the fill must reach both far
    // edges.
    EXPECT_EQ(swatch->PixelAt(47, 23), HexTextToColor(RString::FromText(text))) << text;
  }
  EXPECT_FALSE(icon.SharesBlockWith(shared));
  EXPECT_EQ(shared->iconValue, 0u);
  // Saved state is read back only with "savesubcontrolstate".
  editor->SetColor(RBinding<RColor>(RColor(10, 20, 30, 40)), true);
  RXmlItem state;
  // StoreState writes the colour although the flag is still off; the flag only governs LoadState.
  // The four bytes 10, 20, 30, 40 become 0A, 14, 1E, 28.
  EXPECT_TRUE(editor->StoreState(state));
  EXPECT_EQ(state.GetAttribute(RString("color"), RString()), RString("0A141E28"));
  editor->SetColor(RBinding<RColor>(RColor(1, 1, 1)), true);
  editor->LoadState(state);
  EXPECT_EQ(editor->GetColor(), RColor(1, 1, 1));
  editor->saveSubControlState = true;
  editor->LoadState(state);
  EXPECT_EQ(editor->GetColor(), RColor(10, 20, 30, 40));
  EXPECT_TRUE(recorder.notifies.empty());
}

TEST_F(RColorEditors, CopyAndPasteGoThroughTheClipboardSafely)
{
  auto* editor = MakeEditor();
  auto* other = new RColorEditor(window.get(), "other");
  const int32_t format = int32_t(RegisterPrivateClipboardFormat(RString("OstrevoColor")));
  struct Case
  {
    const char* name;
    std::function<void()> fill;
    RColor expected;
  };
  const RColor start(7, 7, 7, 7);
  // Builds the element that PasteFromClipboard accepts: named RColor, with the hex text as its
  // value.
  const auto item = [&](const char* text) {
    RXmlItem colour;
    colour.name = RString("RColor");
    colour.value = RString::FromText(text);
    SetClipboardXml(format, colour);
  };
  // Two kinds of bad content are told apart. A well-formed item whose text is no colour pastes as
  // black, while an empty clipboard or bytes that are not XML leave the colour as it was. The
  // angle brackets and ampersand also check that the text is escaped on its way through the XML.
  const Case cases[] = {
      {"empty clipboard", [] {}, start},
      {"copied", [&] { editor->CopyToClipboard(); }, RColor(0x11, 0x22, 0x33, 0x44)},
      {"six digits", [&] { item("ABCDEF"); }, RColor(0xAB, 0xCD, 0xEF)},
      {"words", [&] { item("<blue & red>"); }, RColor(0, 0, 0)},
      {"not xml",
       [&] {
         RMemoryStream bytes;
         // The length is given explicitly so that the closing zero byte is written too.
         bytes.Write("\x01\xff<<\0", 5);
         SetClipboardBytes(format, bytes);
       },
       start},
  };
  editor->SetColor(RBinding<RColor>(RColor(0x11, 0x22, 0x33, 0x44)), true);
  for (const Case& c : cases)
  {
    Driver::Reset();
    c.fill();
    // The target goes back to the start colour after the clipboard is filled, so finding that
    // colour afterwards means nothing was pasted.
    other->SetColor(RBinding<RColor>(start), true);
    other->PasteFromClipboard();
    EXPECT_EQ(other->GetColor(), c.expected) << c.name;
  }
  EXPECT_TRUE(Driver::MessageBoxes().empty());
}

TEST_F(RColorEditors, TheSelectButtonEditsLiveAndRestoresOnCancel)
{
  InstallColorSelectEditor();
  struct Case
  {
    const char* closeWith;
    bool kept;
  };
  // A null name closes the window as the user would, without a button, and that counts as cancel.
  const Case cases[] = {{"buttoncancel", false}, {"buttonok", true}, {nullptr, false}};
  RColor outside(200, 0, 0);
  auto* button =
      Place(new RColorSelectButton(window.get(), "Tint", RBinding<RColor>::Bind(&outside)), 20, 20, 60, 30);
  // Copies the bound colour at the moment of each notification, which shows that the variable is
  // already up to date when the owner is told.
  struct Watcher : REventTarget
  {
    RColor* watched = nullptr;
    std::vector<RColor> seen;
    int32_t OnNotify(ROnNotifyParams*)
    {
      seen.push_back(*watched);
      return 0;
    }
  } watcher;
  watcher.watched = &outside;
  button->OnNotify.AddHandler(&watcher, &Watcher::OnNotify);
  Show();
  for (const Case& c : cases)
  {
    outside = RColor(200, 0, 0);
    watcher.seen.clear();
    std::string name, title;
    RColor picked;
    Driver::AdvanceClock(1000);
    Press(button, 30, 15);
    // The script must be queued before the button is released: the release opens the modal editor
    // and returns only once the script has closed it.
    script.Start(window.get(), {[&](RControl* d) {
                   ASSERT_NE(d, nullptr);
                   name = Utf8(d->GetName());
                   title = Utf8(d->caption);
                   auto* editor = dynamic_cast<RColorEditor*>(d);
                   ASSERT_NE(editor, nullptr);
                   EXPECT_EQ(editor->GetColor(), RColor(200, 0, 0));
                   // Two edits in the field, each seen by the owner at once.
                   RControl* field = FindNamed(d, "field");
                   RECT r{};
                   // The editor is a window of its own, so the field's offsets are added to that
                   // window's screen position and not to the owner's.
                   GetWindowRect(HandleOf(d), &r);
                   for (int32_t x : {40, 180})
                   {
                     Driver::AdvanceClock(600);
                     Driver::Click(Driver::Left, r.left + field->windowX + x, r.top + field->windowY + 100);
                     d->ProcessPendingMessages();
                   }
                   picked = editor->GetColor();
                   EXPECT_EQ(outside, picked);
                   if (c.closeWith)
                     RDialogScript::ClickNamed(d, c.closeWith);
                   else
                     d->CloseByUser();
                 }});
    Release(button, 30, 15);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(name, "TintEditor");
    EXPECT_EQ(title, "Select a color");
    // The last click, at x 180 and y 100, sets saturation 180 and value 155; hue 0 comes from the
    // starting red.
    EXPECT_EQ(picked, FromHSV(0, 180, 255 - 100));
    EXPECT_EQ(outside, c.kept ? picked : RColor(200, 0, 0)) << (c.closeWith ? c.closeWith : "close");
    // Two edits and the closing make three notifications. The third carries the final colour: the
    // picked one after OK, the restored red otherwise.
    ASSERT_EQ(watcher.seen.size(), 3u);
    EXPECT_EQ(watcher.seen[0], FromHSV(0, 40, 155));
    EXPECT_EQ(watcher.seen[2], outside);
  }
}

// The host closes the window that holds the select button while its editor is up: the editor
// closes with its owner, and nothing touches the button afterwards.
TEST_F(RColorEditors, TheHostClosingTheWindowWhileTheSelectEditorIsUpLeavesTheButtonAlone)
{
  InstallColorSelectEditor();
  RColor outside(200, 0, 0);
  auto* button =
      Place(new RColorSelectButton(window.get(), "Tint", RBinding<RColor>::Bind(&outside)), 20, 20, 60, 30);
  Show();
  Driver::AdvanceClock(1000);
  Press(button, 30, 15);
  bool shown = false;
  script.Start(window.get(), {[&](RControl* d) {
                 shown = dynamic_cast<RColorEditor*>(d) != nullptr;
                 // Destroys the owner, and the select button with it, from inside the button's own
                 // modal call.
                 window.reset();
               }});
  // The screen position is worked out while the button still exists. Once this call returns the
  // pointer dangles, so nothing below may use it.
  Driver::ReleaseButton(Driver::Left, ScreenX(button, 30), ScreenY(button, 15));
  Pump();
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(shown);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(outside, RColor(200, 0, 0));
}

}  // namespace
