// The update check against a loopback server in normal and hostile forms, its boxes answered
// through the window server.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "editor/web/RUpdateCheck.h"
#include "tests/editor/web/WebTestSupport.h"

namespace
{
using namespace WebTest;

const char* const NoUpdates = "No new updates have been found.";
const char* const NoConnection = "Couldn't connect to Ostrevo server. Please check your internet connection.";

std::string Newer(const std::string& version)
{
  return "There is a newer version " + version + " available. Would you like to proceed to the download page?";
}

class RUpdateCheckTest : public WebCommandTest
{
};

TEST_F(RUpdateCheckTest, TheReplyDecidesTheMessage)
{
  const ServerCase cases[] = {
      {"the same version", Replying(ExchangeTest::Ok("OK\n7.10\n")), "Information", NoUpdates},
      {"lower-case OK and carriage returns", Replying(ExchangeTest::Ok("ok\r\n7.10\r\n")), "Information", NoUpdates},
      {"another first word", Replying(ExchangeTest::Ok("Maintenance\n7.20\n")), "Information", NoUpdates},
      {"an older version", Replying(ExchangeTest::Ok("OK\n7.0\n")), "Question", Newer("7.0")},
      {"markup in the version", Replying(ExchangeTest::Ok("OK\n<b>8.0</b>\n")), "Question", Newer("<b>8.0</b>")},
      {"no second line", Replying(ExchangeTest::Ok("OK\n")), "Error", NoConnection},
      {"an empty body", Replying(ExchangeTest::Ok("")), "Error", NoConnection},
      {"a silent server", Silent(), "Error", NoConnection},
      {"an endless reply", Endless(), "Error", NoConnection},
      {"a redirection elsewhere", RedirectElsewhere(), "Error", NoConnection},
  };
  for (const ServerCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    const auto requests = RunCase(c, [&] { CheckForUpdates(owner.get(), QuickLimits()); }, {Answer(1)});
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].substr(0, requests[0].find('\n')), "GET /updatecheck.php?cmd=check&product=RKelvane HTTP/1.0");
  }
  EXPECT_EQ(Opened(0), "");
}

TEST_F(RUpdateCheckTest, AnUnreachableServerGivesTheConnectionMessage)
{
  UseServer(LoopbackServer::ClosedPort());
  Run([&] { CheckForUpdates(owner.get(), QuickLimits()); }, {Answer()});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, NoConnection);
}

TEST_F(RUpdateCheckTest, YesOpensTheDownloadPageAndNoNothing)
{
  LoopbackServer server(Replying(ExchangeTest::Ok("OK\n7.20\n")));
  UseServer(server.Port());
  Run([&] { CheckForUpdates(owner.get(), QuickLimits()); }, {Answer(1)});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Opened(300), "");

  Run([&] { CheckForUpdates(owner.get(), QuickLimits()); }, {Answer(0)});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, Newer("7.20"));
  EXPECT_EQ(Opened(5000), "http://127.0.0.1:" + std::to_string(server.Port()) +
                              "/updatecheck.php?cmd=redirect&product=RKelvane\n");
}
TEST_F(RUpdateCheckTest, TheCheckReturnsBeforeTheServerAnswers)
{
  std::atomic<bool> answer{false};
  std::atomic<bool> asked{false};
  LoopbackServer server([&](int socket, const std::string&, LoopbackServer& self) {
    asked = true;
    while (!answer && !self.Stopping())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    LoopbackServer::Send(socket, ExchangeTest::Ok("OK\n7.10\n"));
  });
  UseServer(server.Port());
  RWebRequestLimits limits;  // the full waits of a real request
  CheckForUpdates(owner.get(), limits);
  // Back on the GUI thread while the server still holds its answer.
  EXPECT_FALSE(answer.load());
  EXPECT_FALSE(RWaitForBackgroundWork(50));
  answer = true;
  Run([] {}, {Answer()});
  EXPECT_TRUE(asked.load());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, NoUpdates);
}
}  // namespace
