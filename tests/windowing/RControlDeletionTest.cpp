// Handlers that delete their control, an ancestor or the whole window while an event is
// routed: the routing reads nothing of what is gone, and the window goes on working.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RWindowTestSupport.h"

namespace {

using Driver = RWin32TestDriver;

enum class Victim
{
  // The ancestor is the panel that holds both buttons, so deleting it takes b2 along; deleting the
  // window takes everything.
  Self,
  Ancestor,
  Window
};

// A button that deletes one control when it processes one kind of event.
class RDeletingControl : public RLoggingControl
{
public:
  using RLoggingControl::RLoggingControl;
  // On the chosen event it returns without calling the base class, which would work on a deleted
  // object. Other events are logged as usual.
  int32_t ProcessEvent(RSystemEvent* event) override
  {
    if (event->type == deleteOn && victim)
    {
      // Nothing of this control is read after the deletion: it may be among the deleted.
      RControl* const gone = victim;
      const int32_t result = answer;
      // Cleared before the deletion, so that an event sent to this control while it is being torn
      // down cannot start a second one.
      victim = nullptr;
      // The fixture owns the window through a unique_ptr. It must give up ownership first, or
      // TearDown would delete the window again.
      if (gone == window)
        releaseWindow();
      delete gone;
      return result;
    }
    return RLoggingControl::ProcessEvent(event);
  }

  // Nothing is deleted until both this and the victim are set.
  int32_t deleteOn = -1;
  RControl* victim = nullptr;
  // What the handler returns after the deletion: the cases run with 0, named "Passed", and with 1,
  // named "Taken", as routing may continue differently after each.
  int32_t answer = 0;
  std::function<void()> releaseWindow;
};

struct DeletionCase
{
  // Points into the strings kept by Cases(), which must stay where they are.
  const char* name;
  int32_t deleteOn;
  Victim victim;
  int32_t answer;
};

// The window at (100, 100); the panel at window (10, 30); b1 at window (20, 40) and b2 at
// window (130, 40), both 100 x 40.
class RControlDeletion : public RWindowSystemTest, public ::testing::WithParamInterface<DeletionCase>
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    window = std::make_unique<RTestWindow>(100, 100, 300, 200);
    panel = AddTestPanel(window.get(), true);
    // Positions are relative to the panel: 100 + 10 + 10 puts its left edge at screen x 120 and
    // 100 + 30 + 10 its top at 140, so the point (130, 150) used below hits it.
    b1 = new RDeletingControl(panel, "b1", 10, 10, 100, 40);
    b2 = new RLoggingControl(panel, "b2", 120, 10, 100, 40);
    window->ShowWindow();
    Pump();
  }
  void TearDown() override
  {
    window.reset();
    RWindowSystemTest::TearDown();
  }

  std::unique_ptr<RTestWindow> window;
  RLoggingControl* panel = nullptr;
  RDeletingControl* b1 = nullptr;
  RLoggingControl* b2 = nullptr;

  void Provoke(int32_t type);
};

// What makes b1 process each kind of event.
void RControlDeletion::Provoke(int32_t type)
{
  switch (type)
  {
    case RSystemEvent::LeftButtonDown: Driver::PressButton(Driver::Left, 130, 150); break;
    case RSystemEvent::LeftButtonUp:
      Driver::PressButton(Driver::Left, 130, 150);
      Driver::ReleaseButton(Driver::Left, 130, 150);
      break;
    case RSystemEvent::RightButtonDown: Driver::PressButton(Driver::Right, 130, 150); break;
    case RSystemEvent::LeftDoubleClick:
      Driver::Click(Driver::Left, 130, 150);
      Driver::Click(Driver::Left, 130, 150);
      break;
    case RSystemEvent::MouseMove:
      Driver::MoveMouse(130, 150);
      // The first move must be delivered by itself, so that the second one arrives with the
      // pointer already over b1.
      Pump();
      Driver::MoveMouse(135, 152);
      break;
    case RSystemEvent::MouseWheel: Driver::Wheel(-120, 130, 150); break;
    case RSystemEvent::MouseEnter: Driver::MoveMouse(130, 150); break;
    case RSystemEvent::MouseLeave:
      Driver::MoveMouse(130, 150);
      Pump();
      // Screen x 250 lies in b2, which starts at 230, so the pointer goes straight from one button
      // to the other.
      Driver::MoveMouse(250, 150);
      break;
    case RSystemEvent::KeyDown:
    case RSystemEvent::KeyUp:
      // Both cases send the full stroke. For KeyDown the release then arrives with b1 already
      // gone.
      Driver::KeyDown(65);
      Driver::KeyUp(65);
      break;
    case RSystemEvent::Character: Driver::TypeCharacter(u'a'); break;
    case RSystemEvent::FocusLost:
      // Tab moves the focus on from b1, which makes it lose the focus.
      Driver::KeyDown(9);
      Driver::KeyUp(9);
      break;
    default: break;
  }
}

TEST_P(RControlDeletion, RoutingSurvivesTheHandler)
{
  const DeletionCase& c = GetParam();
  // To gain the focus later b1 must not have it now, so b2 starts with it and Shift+Tab leads back
  // to b1.
  if (c.deleteOn == RSystemEvent::FocusGot)
    b2->SetFocus();
  else
    b1->SetFocus();
  Pump();
  // Armed only after the focus events of the setup have been pumped, so these cannot trigger the
  // deletion.
  b1->deleteOn = c.deleteOn;
  b1->answer = c.answer;
  b1->victim = c.victim == Victim::Self ? static_cast<RControl*>(b1) : c.victim == Victim::Ancestor ? static_cast<RControl*>(panel) : window.get();
  b1->releaseWindow = [this] { (void)window.release(); };
  // Kept in a local because b1 may be gone by the time it is checked.
  RControl* const victim = b1->victim;
  if (c.deleteOn == RSystemEvent::FocusGot)
  {
    Driver::KeyDown(16);
    Driver::KeyDown(9);
    Driver::KeyUp(9);
    Driver::KeyUp(16);
  }
  else
    Provoke(c.deleteOn);
  Pump();
  // The press cases leave a button held down. Releasing it now also sends an event to where the
  // deleted control was.
  Driver::ReleaseButton(Driver::Left, 130, 150);
  Driver::ReleaseButton(Driver::Right, 130, 150);
  Pump();
  // Shows that the event really reached the handler; without a deletion the remaining checks would
  // prove nothing.
  ASSERT_FALSE(RControl::IsAlive(victim));
  EXPECT_FALSE(RControl::IsAlive(b1));
  if (c.victim == Victim::Window)
  {
    EXPECT_EQ(Driver::WindowCount(), 0);
    return;
  }
  // The rest of the window still routes: b2 takes a click and the focus.
  if (c.victim == Victim::Self)
  {
    // Only possible when b1 alone was deleted, as b2 dies with the panel.
    Driver::Click(Driver::Left, 240, 150);
    Pump();
    EXPECT_EQ(b2->clicks.size(), 1u);
    EXPECT_TRUE(b2->IsFocused());
  }
  // Leaving the window and pressing Tab make it use its notes of the hovered and the focused
  // control, which must no longer name a deleted one.
  Driver::MoveMouse(900, 900);
  Driver::KeyDown(9);
  Driver::KeyUp(9);
  Pump();
  EXPECT_EQ(GetCapture(), nullptr);
}

// Crosses 13 events with 3 victims and 2 answers, which gives 78 cases.
std::vector<DeletionCase> Cases()
{
  const std::pair<const char*, int32_t> events[] = {
    {"Press", RSystemEvent::LeftButtonDown},      {"Release", RSystemEvent::LeftButtonUp},
    {"RightPress", RSystemEvent::RightButtonDown}, {"DoubleClick", RSystemEvent::LeftDoubleClick},
    {"Move", RSystemEvent::MouseMove},             {"Wheel", RSystemEvent::MouseWheel},
    {"Enter", RSystemEvent::MouseEnter},           {"Leave", RSystemEvent::MouseLeave},
    {"KeyDown", RSystemEvent::KeyDown},            {"KeyUp", RSystemEvent::KeyUp},
    {"Character", RSystemEvent::Character},        {"FocusLost", RSystemEvent::FocusLost},
    {"FocusGot", RSystemEvent::FocusGot}};
  const std::pair<const char*, Victim> victims[] = {
    {"Self", Victim::Self}, {"Ancestor", Victim::Ancestor}, {"Window", Victim::Window}};
  std::vector<DeletionCase> cases;
  static std::vector<std::string> names;
  // The cases hold pointers into these strings. The vector is static so that they outlive the
  // call, and has its full room reserved because growing would move the strings and leave earlier
  // pointers dangling.
  names.reserve(std::size(events) * std::size(victims) * 2);
  for (const auto& [eventName, type] : events)
    for (const auto& [victimName, victim] : victims)
      for (int32_t answer = 0; answer < 2; ++answer)
      {
        // Gives names such as "PressSelfPassed", made of letters only, as test names may not
        // contain spaces or punctuation.
        names.push_back(std::string(eventName) + victimName + (answer ? "Taken" : "Passed"));
        cases.push_back({names.back().c_str(), type, victim, answer});
      }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Handlers, RControlDeletion, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DeletionCase>& info) { return std::string(info.param.name); });

}  // namespace
