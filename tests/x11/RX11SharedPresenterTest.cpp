// The presenter the embedded editors share: none without a display, one connection for all
// its users, gone with the last of them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "X11TestSupport.h"
#include "platform/x11/RX11Presenter.h"
#include "platform/x11/RX11SharedPresenter.h"
#include "windowing/RWindowTestSupport.h"

namespace
{
// Checks the counted lifetime of the shared presenter through its static calls, with the process's
// DISPLAY variable as input. Each test sets DISPLAY itself before its first Acquire, and the
// fixture puts the saved value back afterwards. Acquires and releases must balance within a test,
// since the presenter is shared state that outlives the fixture.
class RX11SharedPresenting : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    const char* saved = std::getenv("DISPLAY");
    // getenv gives null for an unset variable, which a std::string must not be built from.
    savedDisplay = saved != nullptr ? saved : "";
  }
  void TearDown() override
  {
    ::setenv("DISPLAY", savedDisplay.c_str(), 1);
    RWindowSystemTest::TearDown();
  }
  std::string savedDisplay;
};

TEST_F(RX11SharedPresenting, WithoutADisplayThereIsNone)
{
  for (const char* display : {"", ":"})
  {
    ::setenv("DISPLAY", display, 1);
    EXPECT_EQ(RX11SharedPresenter::Acquire(300), nullptr) << display;
    EXPECT_EQ(RX11SharedPresenter::Current(), nullptr) << display;
    // A release without a user changes nothing.
    RX11SharedPresenter::Release();
    EXPECT_EQ(RX11SharedPresenter::Current(), nullptr) << display;
  }
}

TEST_F(RX11SharedPresenting, ItsUsersShareOneConnectionThatGoesWithTheLast)
{
  if (RXvfb::Display().empty())
    GTEST_SKIP() << "no Xvfb";
  ::setenv("DISPLAY", RXvfb::Display().c_str(), 1);
  // Taken as a baseline, so errors counted before this test don't fail the comparison at its end.
  const int32_t errors = RX11SharedPresenter::ErrorCount();
  RX11Presenter* first = RX11SharedPresenter::Acquire();
  ASSERT_NE(first, nullptr);
  // Now two users: the first release below leaves the presenter, the second ends it.
  EXPECT_EQ(RX11SharedPresenter::Acquire(), first);
  EXPECT_EQ(RX11SharedPresenter::Current(), first);
  RX11SharedPresenter::Release();
  EXPECT_EQ(RX11SharedPresenter::Current(), first);
  RX11SharedPresenter::Release();
  EXPECT_EQ(RX11SharedPresenter::Current(), nullptr);
  // A third release for two acquires; the next Acquire must still succeed.
  RX11SharedPresenter::Release();
  // A later user connects anew.
  ASSERT_NE(RX11SharedPresenter::Acquire(), nullptr);
  EXPECT_EQ(RX11SharedPresenter::Current()->ErrorCount(), 0);
  RX11SharedPresenter::Release();
  EXPECT_EQ(RX11SharedPresenter::Current(), nullptr);
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errors);
}
}  // namespace
