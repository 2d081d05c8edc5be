// The on/off state of toggling caption buttons in the window state: written under each
// button's identifier, read back into its own or its bound byte.

#include <memory>

#include "io/RXmlItem.h"
#include "windowing/control/RCaptionButton.h"
#include "RWindowTestSupport.h"

namespace
{
class ButtonWindow : public RWindow
{
public:
  ButtonWindow() : RWindow(RString("buttons"))
  {
    moveToScreenCenter = false;
    InitWindow(nullptr, "Buttons", true, RPoint2D{100, 100}, RPoint2D{300, 200});
    panel = new RControl(this, "panel");
    panel->collapsable = true;
    plain = new RControl(this, "plain");
  }
  RControl* panel;
  RControl* plain;
};

RCaptionButton* Toggle(const char* identifier, uint8_t* outside = nullptr, uint8_t own = 0)
{
  const RBinding<uint8_t> state = outside ? RBinding<uint8_t>::Bind(outside) : RBinding<uint8_t>(own);
  return new RCaptionButton(RString(identifier), RSharedContentData(RString(identifier), 0), true, state);
}
}  // namespace

class RCaptionButtonState : public RWindowSystemTest
{
protected:
  void TearDown() override
  {
    window.reset();
    RWindowSystemTest::TearDown();
  }
  std::unique_ptr<ButtonWindow> window = std::make_unique<ButtonWindow>();
};

TEST_F(RCaptionButtonState, TogglesAreWrittenAndReadUnderTheirIdentifiers)
{
  uint8_t outside = 2;
  RCaptionButton* bound = Toggle("Bypass", &outside);
  RCaptionButton* own = Toggle("Solo", nullptr, 0);
  auto* push = new RCaptionButton(RString("Push"), RSharedContentData(), false, RBinding<uint8_t>(1));
  window->panel->AddCaptionButton(bound);
  window->panel->AddCaptionButton(own);
  window->panel->AddCaptionButton(push);

  RXmlItem root;
  root.name = RString("ControlState");
  window->StoreState(root);
  RXmlItem* panel = root.FindSubItem(RString("panel"));
  ASSERT_NE(panel, nullptr);
  // A bound byte of 2 counts as on; a button that does not toggle keeps no state.
  EXPECT_EQ(panel->GetAttribute(RString("Bypass"), RString()), RString("1"));
  EXPECT_EQ(panel->GetAttribute(RString("Solo"), RString()), RString("0"));
  EXPECT_FALSE(panel->HasAttribute(RString("Push")));

  struct Case
  {
    const char* bypass;  // null: absent
    const char* solo;
    uint8_t outsideAfter;
    bool soloOn;
  };
  const Case cases[] = {
      // A byte that is on already keeps its value.
      {"0", "1", 0, true}, {"1", "0", 2, false}, {nullptr, nullptr, 2, false},
      {"abc", "7", 0, true},  // text that is no number reads as off; any other number is on
      {"-1", "0", 2, false},
  };
  for (const Case& c : cases)
  {
    outside = 2;
    own->SetOn(false);
    RXmlItem state;
    if (c.bypass)
      state.SetAttribute(RString("Bypass"), RString(c.bypass));
    if (c.solo)
      state.SetAttribute(RString("Solo"), RString(c.solo));
    window->panel->LoadState(state);
    EXPECT_EQ(outside, c.outsideAfter) << (c.bypass ? c.bypass : "absent");
    EXPECT_EQ(own->IsOn(), c.soloOn) << (c.solo ? c.solo : "absent");
  }

  // Without saveSubControlState the states are written but not read back.
  window->panel->saveSubControlState = false;
  RXmlItem off;
  off.SetAttribute(RString("Solo"), RString("1"));
  window->panel->LoadState(off);
  EXPECT_FALSE(own->IsOn());
  RXmlItem written;
  window->panel->StoreState(written);
  EXPECT_TRUE(written.HasAttribute(RString("Solo")));
}

TEST_F(RCaptionButtonState, StatesSurviveTheFileOnlyWhereAnElementIsKept)
{
  uint8_t onPanel = 1, onPlain = 1;
  window->panel->AddCaptionButton(Toggle("Bypass", &onPanel));
  // A child that keeps nothing else leaves no element: its button states are lost.
  window->plain->AddCaptionButton(Toggle("Lost", &onPlain));
  ASSERT_FALSE(window->StoreStateToFile());
  onPanel = 0;
  onPlain = 0;
  EXPECT_EQ(window->LoadStateFromFile(), 0);
  EXPECT_EQ(onPanel, 1);
  EXPECT_EQ(onPlain, 0);
}
