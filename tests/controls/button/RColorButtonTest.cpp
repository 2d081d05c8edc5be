// Colour buttons: the swatch, bound colours, saved state, XML and the colour editor hook.

#include "controls/RControlsTestSupport.h"
#include "controls/button/RColorButton.h"
#include "io/RXmlItem.h"

namespace {

class RColorButtons : public RControlsTest
{
protected:
  void TearDown() override
  {
    RColorSelectButton::openEditor = nullptr;
    RControlsTest::TearDown();
  }
  // Drops the colour's own alpha, because the swatch pixel is expected opaque even for a half
  // transparent colour.
  static uint32_t Opaque(RColor c) { return Bgra(RColor(c.red, c.green, c.blue, 255)); }
};

TEST_F(RColorButtons, StoredColoursReachTheBoundVariableAndTheSwatch)
{
  struct Case
  {
    const char* stored;
    RColor expected;
  };
  // Digits run red, green, blue, then alpha: "FF000080" is red with alpha 0x80. Six digits mean
  // alpha 255, and lower case digits are read as well.
  const Case cases[] = {{"FF000080", RColor(255, 0, 0, 0x80)},
                        {"00FF00", RColor(0, 255, 0, 255)},
                        {"0000ff40", RColor(0, 0, 255, 0x40)}};
  // Differs from each expected colour, so a load that left the variable alone would fail in the
  // first case.
  RColor outside(1, 2, 3, 4);
  auto* button = Place(new RColorButton(window.get(), "colour", RBinding<RColor>::Bind(&outside)), 20, 20, 60, 30);
  Show();
  for (const Case& c : cases)
  {
    RXmlItem state;
    state.SetAttribute(RString("color"), RString::FromText(c.stored));
    button->LoadState(state);
    EXPECT_EQ(outside, c.expected) << c.stored;
    Pump();
    // The swatch takes the frame colour's alpha (opaque white in the test style).
    EXPECT_EQ(Pixel(button, 30, 15), Opaque(c.expected)) << c.stored;
    EXPECT_EQ(Pixel(button, 4, 4), Bgra(RColor(255, 255, 255)));
    // Going inwards, (2, 2) still shows the button's face, (4, 4) the white frame and (30, 15),
    // the middle, the swatch. The face colour depends on the draw state, so the button is asked
    // for its current one.
    EXPECT_EQ(Pixel(button, 2, 2), Bgra(RTestStyle::ColorFor(ControlTypeButton, button->GetDrawState())));
    RXmlItem stored;
    EXPECT_TRUE(button->StoreState(stored));
    // Compared as colours and not as text, since a colour can be spelled in more than one way,
    // with six or eight digits or in either case.
    EXPECT_EQ(HexTextToColor(stored.GetAttribute(RString("color"), RString())), c.expected);
  }
  // Without a stored colour the colour stays.
  RXmlItem empty;
  button->LoadState(empty);
  EXPECT_EQ(outside, cases[2].expected);
  SaveWindowPicture(window->Handle(), "controls-colorbutton.png");
}

TEST_F(RColorButtons, SetColorBindsWritesOrUnbinds)
{
  RColor first(10, 20, 30);
  // This (1, 1, 1) is the button's own colour. It stays in the button while a variable is bound
  // and shows again after unbinding.
  RColorButton button(window.get(), "colour", RBinding<RColor>(RColor(1, 1, 1)));
  button.SetColor(RBinding<RColor>::Bind(&first));
  EXPECT_EQ(button.GetColorInUse(), first);
  // A plain value given while bound goes through to the variable and leaves the binding in place.
  // The button's own colour is not touched, as the check after unbinding shows.
  button.SetColor(RBinding<RColor>(RColor(9, 9, 9)));
  EXPECT_EQ(first, RColor(9, 9, 9));
  button.SetColor(RBinding<RColor>());
  EXPECT_EQ(button.GetColorInUse(), RColor(1, 1, 1));
  int32_t w = 0;
  int32_t h = 0;
  button.GetContentSize(w, h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 16);
  RXmlItem item;
  item.SetAttribute(RString("color"), RString("80402010"));
  item.SetAttribute(RString("modalvalue"), RString("ok"));
  button.LoadFromXml(item);
  EXPECT_EQ(button.GetColorInUse(), RColor(0x80, 0x40, 0x20, 0x10));
  EXPECT_EQ(button.GetResultCode(), ModalOk);
}

// Stands in for the colour editor: moves the colour and answers OK or cancel.
struct REditorStandIn
{
  // The hook is a plain function pointer without an object, so what a call saw has to be kept in
  // static members for the test to read afterwards.
  static inline int calls = 0;
  static inline bool answer = false;
  static inline RString windowName;
  static inline RString caption;
  static inline RColor start;
  static bool Open(RColorSelectButton& button, const RString& name, const RString& title, RColor colour)
  {
    ++calls;
    windowName = name;
    caption = title;
    start = colour;
    // Changes the colour while the editor is still open. The button must show it at once, before
    // the answer decides whether it stays.
    button.EditorColorChanged(RColor(0, 0, 200));
    EXPECT_EQ(button.GetColorInUse(), RColor(0, 0, 200));
    return answer;
  }
};

TEST_F(RColorButtons, AClickOpensTheEditorAndKeepsItsColourOnlyOnOk)
{
  struct Case
  {
    bool ok;
    RColor after;
  };
  RColor outside(200, 0, 0);
  auto* button =
      Place(new RColorSelectButton(window.get(), "Tint", RBinding<RColor>::Bind(&outside)), 20, 20, 60, 30);
  button->OnButtonClick.AddHandler(&recorder, &REventRecorder::OnClick);
  button->OnNotify.AddHandler(&recorder, &REventRecorder::OnNotify);
  Show();
  // Without the editor a click is only a click.
  ClickAt(button);
  EXPECT_EQ(recorder.clicks.size(), 1u);
  EXPECT_EQ(outside, RColor(200, 0, 0));
  RColorSelectButton::openEditor = &REditorStandIn::Open;
  Driver::SetVirtualClock(1000);
  // The first round relies on the answer starting as false; the end of the loop body switches it
  // to true for the second.
  for (const Case& c : {Case{false, RColor(200, 0, 0)}, Case{true, RColor(0, 0, 200)}})
  {
    Driver::AdvanceClock(1000);
    recorder.notifies.clear();
    ClickAt(button);
    // The editor window is named after the button, "Tint" plus "Editor".
    EXPECT_EQ(REditorStandIn::windowName, RString("TintEditor"));
    EXPECT_EQ(REditorStandIn::caption, RString("Select a color"));
    EXPECT_EQ(REditorStandIn::start, RColor(200, 0, 0));
    EXPECT_EQ(outside, c.after) << c.ok;
    // One notify in either round: neither the colour change in the editor nor putting the old
    // colour back on cancel adds another.
    EXPECT_EQ(recorder.notifies.size(), 1u);
    // Written straight into the bound variable, so the second round opens the editor with (200, 0,
    // 0) again.
    outside = RColor(200, 0, 0);
    REditorStandIn::answer = true;
  }
  // The very first click came before the hook was set and does not count.
  EXPECT_EQ(REditorStandIn::calls, 2);
}

}  // namespace
