#include "windowing/events/ROnKeyboardShortcut.h"

#include <gtest/gtest.h>

#include <vector>

#include "windowing/events/RSystemEvent.h"

namespace {

struct Listener : REventTarget
{
  int32_t OnShortcut(ROnKeyboardShortcutParams* params)
  {
    calls.push_back(*params);
    return 0;
  }
  std::vector<ROnKeyboardShortcutParams> calls;
};

RSystemEvent Key(int32_t code, uint8_t state)
{
  RSystemEvent event;
  event.type = RSystemEvent::KeyDown;
  event.keyCode = code;
  event.state = state;
  event.x = 3;
  event.y = 4;
  return event;
}

TEST(ROnKeyboardShortcut, ModifiersMatchExactlyOrAtLeast)
{
  const struct
  {
    bool atLeast;
    uint8_t state;
    bool matches;
  } cases[] = {
      {true, 0x10, true},  {true, 0x50, true},   {true, 0x11, true}, {true, 0x40, false},
      {false, 0x10, true}, {false, 0x50, false}, {false, 0x11, true},  // the mouse bits are masked
  };
  for (const auto& c : cases)
  {
    Listener listener;
    REventProcessor processor;
    ROnKeyboardShortcut event;
    event.AddShortcut(83, 0x10, c.atLeast, false, 1, 2, &listener, &Listener::OnShortcut);
    EXPECT_EQ(event.PostShortcut(&processor, nullptr, false, Key(83, c.state)), c.matches)
        << c.atLeast << " " << int(c.state);
    EXPECT_EQ(processor.GetQueuedCount(), c.matches ? 1 : 0);
    processor.DispatchEvents();
    ASSERT_EQ(listener.calls.size(), c.matches ? 1u : 0u);
    if (c.matches)
    {
      EXPECT_EQ(listener.calls[0].data1, 1);
      EXPECT_EQ(listener.calls[0].data2, 2);
      EXPECT_EQ(listener.calls[0].modifiers, c.state);
      EXPECT_EQ(listener.calls[0].x, 3);
    }
  }
}

TEST(ROnKeyboardShortcut, OnlyMatchingEntriesRunEachWithItsValues)
{
  Listener listener;
  REventProcessor processor;
  ROnKeyboardShortcut event;
  event.AddShortcut(83, 0x10, true, false, 1, 0, &listener, &Listener::OnShortcut);
  event.AddShortcut(84, 0x10, true, false, 2, 0, &listener, &Listener::OnShortcut);
  event.AddShortcut(83, 0x10, true, true, 3, 0, &listener, &Listener::OnShortcut);
  event.AddShortcut(83, 0x10, false, false, 4, 0, &listener, &Listener::OnShortcut);
  EXPECT_FALSE(event.PostShortcut(&processor, nullptr, false, Key(85, 0x10)));
  EXPECT_TRUE(event.PostShortcut(&processor, nullptr, false, Key(83, 0x10)));
  processor.DispatchEvents();
  ASSERT_EQ(listener.calls.size(), 2u);
  EXPECT_EQ(listener.calls[0].data1, 1);
  EXPECT_EQ(listener.calls[1].data1, 4);
  // Key releases ask without posting; here the state is compared unmasked.
  EXPECT_TRUE(event.HasShortcut(83, 0x10));
  EXPECT_FALSE(event.HasShortcut(83, 0x11 & 0x01));
  EXPECT_TRUE(event.HasPreprocessShortcut(83, 0x11));
  EXPECT_FALSE(event.HasPreprocessShortcut(84, 0x10));
}

} // namespace
