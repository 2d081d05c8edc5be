// The automatic online exchange when the preset window opens, against a loopback server.

#include "tests/presets/PresetExchangeTestSupport.h"
#include "tests/presets/PresetWindowTestSupport.h"

namespace
{
using namespace ExchangeTest;

class RPresetWindowExchange : public RPresetWindowTest
{
protected:
  static RString Address(int32_t port)
  {
    return RString::FromText(("http://127.0.0.1:" + std::to_string(port) + "/ronlinepresetexchange.php").c_str());
  }
};

TEST_F(RPresetWindowExchange, PresetsTheExchangeAddsAreShownAndAFailureOnlyLeavesThemOut)
{
  LoopbackServer server(Serve(Ok(Hex(Deflate("<p><preset name=\"N\" v=\"n\" ExchangeIndex=\"0\"/></p>")))));
  struct Case
  {
    const char* what;
    int32_t port;
    const char* last;  // "LastOnlineExchange" of the file
    std::vector<std::string> rows;
  };
  const Case cases[] = {
    {"due", server.Port(), "2020-01-01 00:00:00", {"P1", "N"}},
    {"not due", server.Port(), "2999-01-01 00:00:00", {"P1"}},
    {"unreachable", LoopbackServer::ClosedPort(), "2020-01-01 00:00:00", {"P1"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    WriteFile(std::string("<RTestpresets LastOnlineExchange=\"") + c.last + "\"><preset name=\"P1\" v=\"1\"/></RTestpresets>");
    manager.OnlineExchangeAddress = Address(c.port);
    manager.SetCurrentPresetIndex(-1);
    const size_t before = server.Requests().size();
    RPresetWindow* shown = Open();
    ASSERT_TRUE(IsWindowVisible(HandleOf(shown)));
    EXPECT_EQ(Rows(shown), c.rows);
    EXPECT_EQ(Describe(shown->presets).find("N=n") != std::string::npos, c.rows.size() == 2);
    EXPECT_EQ(server.Requests().size() > before, std::string(c.what) == "due");
    // The window's next write keeps what the exchange added.
    Press(shown, FolderButton(shown, "add"), {Typing("F")});
    EXPECT_EQ(FileContent(), c.rows.size() == 2 ? "P1=1 N=n [F:]" : "P1=1 [F:]");
  }
}

}  // namespace
