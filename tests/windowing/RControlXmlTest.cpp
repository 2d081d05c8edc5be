// Controls read from XML elements: the attributes every control knows, their forms of
// reading, the failures, and the child elements handed to the interface registry.

#include <functional>
#include <string>
#include <vector>

#include "RWindowTestSupport.h"
#include "windowing/layout/RLayout.h"
#include "foundation/RException.h"
#include "io/RXmlItem.h"
#include "support/RStringPrint.h"
#include "tests/io/XmlTestSupport.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RControlContent.h"
#include "windowing/control/RXmlInterfaceRegistry.h"

namespace {

using Field = std::function<int64_t(const RControl&)>;

// One row of a reading test. The field reader widens its result to int64_t, so flags,
// enumerations, numbers and text comparisons fit the same table.
struct AttributeCase
{
  const char* attribute;
  const char* text;
  Field field;
  int64_t expected;
};

// Fills the caller's item and returns that same item, so the call can be nested in LoadFromXml.
// The item has to outlive the use of the result.
RXmlItem& Element(RXmlItem& item, std::initializer_list<std::pair<const char*, const char*>> attributes)
{
  item.name = "control";
  for (const auto& [name, text] : attributes)
    item.SetAttribute(RString(name), RString::FromText(text));
  return item;
}

std::string Message(const RException& e)
{
  return Utf8(e.GetMessage());
}

class RControlXml : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    window = std::make_unique<RTestWindow>(0, 0, 320, 240);
  }
  void TearDown() override
  {
    // The window must go before the base class shuts the window system down. Left to the
    // unique_ptr's own destructor, it would be destroyed only after TearDown.
    window.reset();
    RWindowSystemTest::TearDown();
  }
  // The window owns the control. A test may delete it early, as the table loops do, or leave it to
  // the window's destruction.
  RControl* Child(const char* name = "child") { return new RControl(window.get(), name); }

  std::unique_ptr<RTestWindow> window;
};

TEST_F(RControlXml, EveryAttributeReachesItsField)
{
  // Several rows pack more into the number. The caption row yields 10 for matching text plus the
  // caption type, so it also proves that a caption alone selects CaptionNormal. The placement
  // right,bottom is 2 + 8 = 10, and showhelp 5 is odd and therefore sets the bit 0x08.
  const std::vector<AttributeCase> cases = {
    {"id", "volume", [](const RControl& c) { return int64_t(c.name == "volume"); }, 1},
    {"visible", "0", [](const RControl& c) { return int64_t(c.visible); }, 0},
    {"controltype", "knob", [](const RControl& c) { return int64_t(c.controlType); }, ControlTypeKnob},
    {"enabled", "0", [](const RControl& c) { return int64_t(c.enabled); }, 0},
    {"tabstop", "0", [](const RControl& c) { return int64_t(c.tabStop); }, 0},
    {"font", "bold", [](const RControl& c) { return int64_t(c.font); }, StdFontBold},
    {"posx", "-17", [](const RControl& c) { return int64_t(c.x); }, -17},
    {"posy", "23", [](const RControl& c) { return int64_t(c.y); }, 23},
    {"sizex", "140", [](const RControl& c) { return int64_t(c.width); }, 140},
    {"sizey", "90", [](const RControl& c) { return int64_t(c.height); }, 90},
    {"minclientsizex", "31", [](const RControl& c) { return int64_t(c.minClientWidth); }, 31},
    {"minclientsizey", "32", [](const RControl& c) { return int64_t(c.minClientHeight); }, 32},
    {"autodetectminimalsize", "0", [](const RControl& c) { return int64_t(c.autoMinimalSize); }, 0},
    {"overlaycontrol", "1", [](const RControl& c) { return int64_t(c.overlay); }, 1},
    {"adaptsize", "0", [](const RControl& c) { return int64_t(c.adaptSize); }, 0},
    {"plastic", "1", [](const RControl& c) { return int64_t(c.plastic); }, 1},
    {"plasticadaptsize", "1", [](const RControl& c) { return int64_t(c.plasticAdaptSize); }, 1},
    {"collapsable", "1", [](const RControl& c) { return int64_t(c.collapsable); }, 1},
    {"collapsed", "1", [](const RControl& c) { return int64_t(c.collapsed); }, 1},
    {"layoutratiox", "250", [](const RControl& c) { return int64_t(c.layoutRatioX); }, 250},
    {"layoutratioy", "-3", [](const RControl& c) { return int64_t(c.layoutRatioY); }, -3},
    {"layoutborderx", "4", [](const RControl& c) { return int64_t(c.layoutBorderX); }, 4},
    {"layoutbordery", "5", [](const RControl& c) { return int64_t(c.layoutBorderY); }, 5},
    {"clientlayout", "1", [](const RControl& c) { return int64_t(c.parent->clientControl == &c); }, 1},
    {"layoutplacement", "right,bottom", [](const RControl& c) { return int64_t(c.layoutPlacement); }, 10},
    {"layoutsaveratio", "1", [](const RControl& c) { return int64_t(c.layoutSaveRatio); }, 1},
    {"caption", "Gain", [](const RControl& c) { return int64_t(c.caption == "Gain") * 10 + c.captionType; },
     10 + CaptionNormal},
    {"captiontype", "large", [](const RControl& c) { return int64_t(c.captionType); }, CaptionLarge},
    {"showhelp", "5", [](const RControl& c) { return int64_t(c.captionFlags); }, 0x08},
    {"help", "<b>Loud</b>", [](const RControl& c) { return int64_t(c.help == "<b>Loud</b>"); }, 1},
    {"useparenthelp", "1", [](const RControl& c) { return int64_t(c.useParentHelp); }, 1},
    {"closeonescape", "0", [](const RControl& c) { return int64_t(c.closeOnEscape); }, 0},
    {"movetoscreencenter", "0", [](const RControl& c) { return int64_t(c.moveToScreenCenter); }, 0},
    {"autosavestate", "0", [](const RControl& c) { return int64_t(c.autoSaveState); }, 0},
    {"savewindowpos", "0", [](const RControl& c) { return int64_t(c.saveWindowPos); }, 0},
    {"savewindowsize", "0", [](const RControl& c) { return int64_t(c.saveWindowSize); }, 0},
    {"enablesavestate", "0", [](const RControl& c) { return int64_t(c.enableSaveState); }, 0},
    {"savesubcontrolstate", "0", [](const RControl& c) { return int64_t(c.saveSubControlState); }, 0},
  };
  for (const AttributeCase& test : cases)
  {
    SCOPED_TRACE(test.attribute);
    RControl* control = Child();
    // The help button flag starts clear so that "showhelp" shows what it adds.
    control->captionFlags = 0;
    RXmlItem item;
    control->LoadFromXml(Element(item, {{test.attribute, test.text}}));
    EXPECT_EQ(test.field(*control), test.expected);
    // Deleting the control after its row keeps the rows independent, so a client control or a size
    // set by one does not carry over to the next.
    delete control;
  }
}

TEST_F(RControlXml, NumbersAndFlagsAreReadByTheirForm)
{
  struct Case
  {
    const char* attribute;
    const char* text;
    Field field;
    int64_t expected;
  };
  const Field posX = [](const RControl& c) { return int64_t(c.x); };
  const Field plastic = [](const RControl& c) { return int64_t(c.plastic); };
  const Field enabled = [](const RControl& c) { return int64_t(c.enabled); };
  const Field width = [](const RControl& c) { return int64_t(c.width); };
  const Field minHeight = [](const RControl& c) { return int64_t(c.minClientHeight); };
  const Field ratioX = [](const RControl& c) { return int64_t(c.layoutRatioX); };
  const Field borderX = [](const RControl& c) { return int64_t(c.layoutBorderX); };
  const Field borderY = [](const RControl& c) { return int64_t(c.layoutBorderY); };
  // Digits are read up to the first other character, so 12px gives 12, while px12, a lone minus
  // and +5 give 0. Positions and borders are held within plus or minus RControlGeometryLimit,
  // sizes between 0 and that limit, and ratios within the int32_t range. Flags take the lowest bit
  // of the number: 3 and 4294967297 are set, 2, 256 and 4294967296 are clear, and -1 is set.
  const std::vector<Case> cases = {
    {"posx", "12px", posX, 12},
    {"posx", "px12", posX, 0},
    {"posx", "", posX, 0},
    {"posx", "-", posX, 0},
    {"posx", "+5", posX, 0},
    // Numbers beyond the bounds are held at them, never wrapped.
    {"posx", "4294967301", posX, RControlGeometryLimit},
    {"posx", "99999999999999", posX, RControlGeometryLimit},
    {"posx", "-2147483649", posX, -RControlGeometryLimit},
    {"sizex", "99999999999999", width, RControlGeometryLimit},
    {"sizex", "-5", width, 0},
    {"minclientsizey", "2147483647", minHeight, RControlGeometryLimit},
    {"layoutborderx", "2147483647", borderX, RControlGeometryLimit},
    {"layoutbordery", "-2147483648", borderY, -RControlGeometryLimit},
    {"layoutbordery", "-7", borderY, -7},
    {"layoutratiox", "99999999999", ratioX, 2147483647},
    {"layoutratiox", "-99999999999", ratioX, -2147483647 - 1},
    {"plastic", "4294967297", plastic, 1},
    {"plastic", "4294967296", plastic, 0},
    {"POSX", "77", posX, 77},
    {"plastic", "3", plastic, 1},
    {"plastic", "2", plastic, 0},
    {"plastic", "true", plastic, 0},
    {"enabled", "256", enabled, 0},
    {"enabled", "-1", enabled, 1},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(std::string(test.attribute) + "=" + test.text);
    RControl* control = Child();
    // A start value other than 0 makes the rows that expect 0 prove that the field was written,
    // not merely left alone.
    control->x = 99;
    // The flags start opposite to what is expected.
    control->plastic = control->enabled = test.expected == 0;
    RXmlItem item;
    control->LoadFromXml(Element(item, {{test.attribute, test.text}}));
    EXPECT_EQ(test.field(*control), test.expected);
    delete control;
  }
}

TEST_F(RControlXml, EnumerationsAreReadByNameWithoutCase)
{
  const Field kind = [](const RControl& c) { return int64_t(c.controlType); };
  const Field font = [](const RControl& c) { return int64_t(c.font); };
  const Field captionType = [](const RControl& c) { return int64_t(c.captionType); };
  const Field placement = [](const RControl& c) { return int64_t(c.layoutPlacement); };
  // A name has to match as a whole, so checkbox2 is not a checkbox. Unknown names fall back to
  // ControlTypeEmpty, StdFontNormal or CaptionNone without an error. Placement adds its parts,
  // left 1 and top 4 giving 5, and empty text gives 0.
  const std::vector<AttributeCase> cases = {
    {"controltype", "CheckBox", kind, ControlTypeCheckbox},
    {"controltype", "checkbox2", kind, ControlTypeEmpty},
    {"controltype", "", kind, ControlTypeEmpty},
    {"font", "BOLD", font, StdFontBold},
    {"font", "heavy", font, StdFontNormal},
    {"captiontype", "Small", captionType, CaptionSmall},
    {"captiontype", "tiny", captionType, CaptionNone},
    {"layoutplacement", "LEFT,TOP", placement, 5},
    {"layoutplacement", "", placement, 0},
  };
  for (const AttributeCase& test : cases)
  {
    SCOPED_TRACE(std::string(test.attribute) + "=" + test.text);
    RControl* control = Child();
    control->font = StdFontBold + 1;
    // CaptionLarge is expected by no row, so the fallback to CaptionNone has to be an actual
    // write.
    control->captionType = CaptionLarge;
    RXmlItem item;
    control->LoadFromXml(Element(item, {{test.attribute, test.text}}));
    EXPECT_EQ(test.field(*control), test.expected);
    delete control;
  }
}

TEST_F(RControlXml, AnUnknownPlacementThrowsAfterTheEarlierAttributes)
{
  // The three texts fail for different reasons: a space after the comma, an unknown word, and a
  // trailing comma. The parser trims and skips nothing.
  for (const char* placement : {"right, bottom", "middle", "right,bottom,"})
  {
    SCOPED_TRACE(placement);
    RControl* control = Child();
    RXmlItem item;
    Element(item, {{"posx", "7"}, {"layoutbordery", "3"}, {"clientlayout", "1"}, {"layoutplacement", placement},
                   {"layoutsaveratio", "1"}, {"caption", "Late"}, {"help", "late"}});
    try
    {
      control->LoadFromXml(item);
      // Without this line a load that throws nothing would skip the catch block and its message
      // check unnoticed.
      ADD_FAILURE() << "no exception";
    }
    catch (const RException& e)
    {
      EXPECT_EQ(Message(e), std::string("Invalid RAlignment identifier to parse (") + placement + ").");
    }
    // Nothing is rolled back. Whatever was read before the placement stays in the control,
    // including its role as the window's client control.
    EXPECT_EQ(control->x, 7);
    EXPECT_EQ(control->layoutBorderY, 3);
    EXPECT_EQ(window->clientControl, control);
    // The placement keeps its default 1, and the save ratio, caption and help that would follow it
    // are not read at all.
    EXPECT_EQ(control->layoutPlacement, 1);
    EXPECT_FALSE(control->layoutSaveRatio);
    EXPECT_TRUE(control->caption.IsEmpty());
    EXPECT_TRUE(control->help.IsEmpty());
    delete control;
  }
}

TEST_F(RControlXml, AnEmptyElementKeepsTheControlAsItWas)
{
  RControl* control = Child("kept");
  control->x = 3;
  control->width = 40;
  // A client control is set beforehand to show that a missing clientlayout attribute does not
  // clear or replace it in the parent.
  RControl* client = Child("client");
  window->SetClientControl(client);
  RXmlItem item;
  control->LoadFromXml(Element(item, {}));
  EXPECT_EQ(control->name, "kept");
  EXPECT_EQ(control->x, 3);
  EXPECT_EQ(control->width, 40);
  // A missing showhelp counts as a wish for the help button, so the bit 0x08 is set along with the
  // three lower ones.
  EXPECT_EQ(control->captionFlags, 0x0F);
  EXPECT_EQ(control->controlType, ControlTypeControl);
  EXPECT_EQ(window->clientControl, client);
}

TEST_F(RControlXml, ShowHelpOnlyEverAddsTheHelpButton)
{
  struct Case
  {
    const char* showHelp;  // null: absent
    uint8_t before;
    uint8_t after;
  };
  // A missing attribute or an odd number adds 0x08: 0x07 becomes 0x0F and 0x01 becomes 0x09. A 0
  // adds nothing but does not remove the bit either, so 0x0F stays. The text x reads as 0 and
  // changes nothing.
  for (const Case& test : {Case{nullptr, 0x07, 0x0F}, Case{"0", 0x07, 0x07}, Case{"0", 0x0F, 0x0F},
                           Case{"1", 0x01, 0x09}, Case{"x", 0x02, 0x02}})
  {
    SCOPED_TRACE(test.showHelp ? test.showHelp : "absent");
    RControl* control = Child();
    control->captionFlags = test.before;
    RXmlItem item;
    Element(item, {});
    // A null leaves the attribute out entirely, which must stay distinct from writing 0: absent
    // adds the button, 0 does not.
    if (test.showHelp)
      item.SetAttribute("showhelp", RString::FromText(test.showHelp));
    control->LoadFromXml(item);
    EXPECT_EQ(control->captionFlags, test.after);
    delete control;
  }
}

TEST_F(RControlXml, TheLayoutKeepsTheShownHelpButtonOnlyWhereThereIsHelp)
{
  // Each value names one situation in which the layout decides about the help button. The trace
  // prints the value as a number counted from 0, so 10 stands for ButtonButProvider.
  enum Help
  {
    None,
    OwnText,
    ParentHelp,
    NoCaption,
    ButtonWithHelp,
    HiddenButtonWithHelp,
    ButtonWithoutHelp,
    ChildWithHelp,
    HiddenChildWithHelp,
    ChildProvider,
    ButtonButProvider,
  };
  struct Case
  {
    Help help;
    bool kept;
  };
  // The button stays for own text, for parent help, and for a visible caption button or child that
  // offers help. Hidden ones do not count. Without a caption the flag is left as it is, which is
  // why NoCaption keeps it although there is no help.
  for (const Case& test : {Case{None, false}, Case{OwnText, true}, Case{ParentHelp, true}, Case{NoCaption, true},
                           Case{ButtonWithHelp, true}, Case{HiddenButtonWithHelp, false},
                           Case{ButtonWithoutHelp, false}, Case{ChildWithHelp, true},
                           Case{HiddenChildWithHelp, false}, Case{ChildProvider, true},
                           Case{ButtonButProvider, false}})
  {
    SCOPED_TRACE(int32_t(test.help));
    RControl* control = Child();
    RXmlItem item;
    // This sets the flag for all rows, so a row that ends without it shows that the layout removed
    // it.
    control->LoadFromXml(Element(item, {{"caption", "Filter"}, {"showhelp", "1"}}));
    if (test.help == OwnText)
      control->SetHelp("Cuts the highs.");
    if (test.help == ParentHelp)
      control->useParentHelp = true;
    if (test.help == NoCaption)
      control->SetCaptionType(CaptionNone);
    if (test.help == ButtonWithHelp || test.help == HiddenButtonWithHelp || test.help == ButtonWithoutHelp ||
        test.help == ButtonButProvider)
    {
      auto* button = new RCaptionButton("pin", RSharedContentData(), true, RBinding<uint8_t>(0));
      if (test.help != ButtonWithoutHelp)
        button->SetHelp("Keeps the window on top.");
      if (test.help == HiddenButtonWithHelp)
        button->SetFlags(RCaptionButton::FlagVisible, false);
      control->AddCaptionButton(button);
      // A control that provides help itself does not look at its buttons and children.
      control->helpProvider = test.help == ButtonButProvider;
    }
    if (test.help == ChildWithHelp || test.help == HiddenChildWithHelp || test.help == ChildProvider)
    {
      auto* inner = new RControl(control, "inner");
      if (test.help == ChildProvider)
        inner->helpProvider = true;
      else
        inner->SetHelp("Inner help.");
      inner->visible = test.help != HiddenChildWithHelp;
    }
    // The decision is made during layout, not while reading. Buttons, children and help therefore
    // have to be in place before this call.
    control->UpdateLayout();
    EXPECT_EQ((control->captionFlags & 0x08) != 0, test.kept);
    delete control;
  }
}

TEST_F(RControlXml, CaptionTypeAfterCaptionWins)
{
  RControl* control = Child();
  RXmlItem item;
  // The element names captiontype first, yet small wins. A caption alone selects CaptionNormal, so
  // the reader has to apply the type after the caption, whatever the order in the element.
  control->LoadFromXml(Element(item, {{"captiontype", "small"}, {"caption", "Title"}}));
  EXPECT_EQ(control->caption, "Title");
  EXPECT_EQ(control->captionType, CaptionSmall);
}

TEST_F(RControlXml, ClientLayoutReplacesTheParentsClientControl)
{
  RControl* old = Child("old");
  RControl* next = Child("next");
  window->SetClientControl(old);
  // Both marks are cleared first so that finding them set afterwards can be credited to the change
  // of client control.
  old->arranged = next->arranged = false;
  RXmlItem item;
  // Unlike the flags that take the lowest bit, clientlayout accepts 2 as set.
  next->LoadFromXml(Element(item, {{"clientlayout", "2"}}));
  EXPECT_EQ(window->clientControl, next);
  EXPECT_TRUE(old->arranged);
  EXPECT_TRUE(next->arranged);
  // A top-level window has no parent to take it.
  RXmlItem top;
  window->LoadFromXml(Element(top, {{"clientlayout", "1"}}));
  EXPECT_EQ(window->clientControl, next);
}

// Builds a control for a "control" element and reads it; records every call.
struct Built
{
  RControl* parent;
  std::string element;
  void* context;
};
// Both callbacks append to this list, and SetUp empties it so that calls from one test do not show
// up in the next.
std::vector<Built> built;

void BuildControl(RControl* parent, RXmlItem& element, void* context)
{
  // The call is recorded before the element is read. Reading hands nested elements to the registry
  // and so comes back here, and this order puts a parent ahead of its descendants.
  built.push_back({parent, Utf8(element.GetName()), context});
  auto* control = new RControl(parent, "");
  control->LoadFromXml(element);
}

// Creates no control, so a marker element shows up in the list of calls but not among the parent's
// children.
void Record(RControl* parent, RXmlItem& element, void* context)
{
  built.push_back({parent, Utf8(element.GetName()), context});
}

class RControlXmlChildren : public RControlXml
{
protected:
  void SetUp() override
  {
    RControlXml::SetUp();
    built.clear();
    RXmlInterfaceRegistry::Register("control", BuildControl);
    // Registered as Marker, removed as marker and written as MARKER in a document below: the
    // registry looks names up without regard to case.
    RXmlInterfaceRegistry::Register("Marker", Record);
  }
  void TearDown() override
  {
    // Registering null removes the entry, so the callbacks do not stay behind for later tests.
    RXmlInterfaceRegistry::Register("control", nullptr);
    RXmlInterfaceRegistry::Register("marker", nullptr);
    RControlXml::TearDown();
  }
};

TEST_F(RControlXmlChildren, ChildElementsAreBuiltInDocumentOrder)
{
  RXmlItem document;
  // The element named unknown has no entry in the registry. It is passed over with everything
  // inside it, so the control called hidden is not built.
  ASSERT_TRUE(LoadText(document,
                       "<control id=\"panel\" sizex=\"120\">"
                       "<MARKER/><unknown id=\"skipped\"><control id=\"hidden\"/></unknown>"
                       "<control id=\"a\" posx=\"5\"><control id=\"a1\" caption=\"Inner\"/></control>"
                       "<control id=\"b\" visible=\"0\"/><marker/>"
                       "</control>"));
  RControl* panel = Child();
  // The root element is read directly into an existing control and does not pass through the
  // registry, so it has no entry in the list of calls.
  panel->LoadFromXml(document);
  EXPECT_EQ(panel->name, "panel");
  EXPECT_EQ(panel->width, 120);
  ASSERT_EQ(panel->GetChildCount(), 2);
  RControl* a = panel->GetChild(0);
  RControl* b = panel->GetChild(1);
  EXPECT_EQ(a->name, "a");
  EXPECT_EQ(a->x, 5);
  ASSERT_EQ(a->GetChildCount(), 1);
  EXPECT_EQ(a->GetChild(0)->name, "a1");
  EXPECT_EQ(a->GetChild(0)->caption, "Inner");
  EXPECT_EQ(b->name, "b");
  EXPECT_FALSE(b->visible);
  // The third entry is a1 with parent a, placed ahead of b, because a is read completely before
  // its next sibling starts. Element names keep the spelling of the document.
  const std::vector<std::pair<RControl*, std::string>> expected = {
    {panel, "MARKER"}, {panel, "control"}, {a, "control"}, {panel, "control"}, {panel, "marker"}};
  ASSERT_EQ(built.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
  {
    EXPECT_EQ(built[i].parent, expected[i].first) << i;
    EXPECT_EQ(built[i].element, expected[i].second) << i;
    EXPECT_EQ(built[i].context, nullptr) << i;
  }
}

TEST_F(RControlXmlChildren, ATreeSavedAsTextReadsBackTheSame)
{
  RXmlItem written;
  written.name = "control";
  written.SetAttribute("id", "outer");
  written.SetAttribute("caption", RString::FromText("A & <b> \"quoted\""));
  // The lowest int32_t is written as a difference because 2147483648 does not fit an int literal.
  written.SetAttributeInt("posy", -2147483647 - 1);
  RXmlItem* inner = written.GetOrAddSubItem("control");
  inner->SetAttribute("id", "inner");
  inner->SetAttribute("controltype", "edit");
  inner->SetAttributeInt("layoutratiox", 2147483647);
  RXmlItem document;
  // The caption holds an ampersand, angle brackets and quotes, so it survives only if saving
  // escapes them and loading undoes that.
  ASSERT_TRUE(LoadText(document, SaveText(written, false)));
  RControl* outer = Child();
  outer->LoadFromXml(document);
  EXPECT_EQ(outer->name, "outer");
  EXPECT_EQ(Utf8(outer->caption), "A & <b> \"quoted\"");
  // The position comes back held at the geometry limit, while the ratio below keeps its full
  // 2147483647, since ratios are bounded by the int32_t range alone.
  EXPECT_EQ(outer->y, -RControlGeometryLimit);
  ASSERT_EQ(outer->GetChildCount(), 1);
  EXPECT_EQ(outer->GetChild(0)->name, "inner");
  EXPECT_EQ(outer->GetChild(0)->controlType, ControlTypeEdit);
  EXPECT_EQ(outer->GetChild(0)->layoutRatioX, 2147483647);
}

TEST_F(RControlXmlChildren, AWindowBuiltFromTextIsPaintedWhereItsElementsSay)
{
  RXmlItem document;
  ASSERT_TRUE(LoadText(document,
                       "<control id=\"panel\" controltype=\"Panel\" posx=\"10\" posy=\"10\" sizex=\"200\" sizey=\"120\">"
                       "<control id=\"ok\" controltype=\"button\" posx=\"20\" posy=\"30\" sizex=\"60\" sizey=\"24\"/>"
                       "<control id=\"gone\" controltype=\"button\" visible=\"0\" posx=\"100\" posy=\"30\" "
                       "sizex=\"60\" sizey=\"24\"/>"
                       "<control id=\"bare\" controltype=\"empty\" posx=\"100\" posy=\"70\" sizex=\"60\" sizey=\"24\"/>"
                       "</control>"));
  Child()->LoadFromXml(document);
  window->ShowWindow();
  Pump();
  // Free children count from their parent's client area, which starts below the caption.
  struct Probe
  {
    int32_t x, y;
    RColor color;
  };
  const RColor panel = RTestStyle::ColorFor(ControlTypePanel, 0);
  const RColor button = RTestStyle::ColorFor(ControlTypeButton, RDrawStateEnabled);
  const RColor frame = RTestStyle::ColorFor(ControlTypeWindow, 0);
  // The probes sit on edges. The panel covers x 10 to 209 and y 30 to 149, its posy 10 being moved
  // down by the caption. The button starts 20 and 30 further in and covers 30 to 89 and 60 to 83,
  // so 90, 84 is panel again. The last two points lie in the hidden control and in the one of type
  // empty, where the panel shows through.
  for (const Probe& probe : {Probe{10, 30, panel}, Probe{209, 149, panel}, Probe{210, 150, frame},
                             Probe{30, 60, button}, Probe{89, 83, button}, Probe{90, 84, panel},
                             Probe{130, 70, panel}, Probe{130, 110, panel}})
    EXPECT_EQ(RWin32TestDriver::ReadWindowPixel(window->Handle(), probe.x, probe.y), Bgra(probe.color))
      << probe.x << "," << probe.y;
  // The picture is for looking at; no check depends on it.
  SaveWindowPicture(window->Handle(), "windowing-window-from-xml.png");
}

TEST_F(RControlXml, AContentControlReadsItsAttributesAndContentFromOneElement)
{
  auto* control = new RControlContent(window.get(), "content", RSharedContentData(RString::FromText("old"), 0));
  RXmlItem item;
  // One call reads both the control's own attributes and its content. The font reaches both
  // places, and right,top becomes 2 + 4 = 6.
  control->LoadFromXml(Element(
    item, {{"id", "label"}, {"posx", "9"}, {"font", "bold"}, {"text", "Cutoff"}, {"alignment", "right,top"}}));
  EXPECT_EQ(control->name, "label");
  EXPECT_EQ(control->x, 9);
  EXPECT_EQ(control->font, StdFontBold);
  // The content is fetched after loading, so the text Cutoff shows that the old content given to
  // the constructor was replaced.
  const RSharedContentData content = control->GetContent();
  EXPECT_EQ(content.GetText(), "Cutoff");
  EXPECT_EQ(content->font, StdFontBold);
  EXPECT_EQ(int32_t(content->alignment), 6);
}

}  // namespace
