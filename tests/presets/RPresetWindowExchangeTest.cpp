// The automatic online exchange when the preset window opens, against a loopback server: it
// runs in the background, and the open window shows what it added once it is done.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "foundation/RBackgroundWork.h"
#include "styles/GeneratedStylesSupport.h"
#include "tests/presets/PresetExchangeTestSupport.h"
#include "tests/presets/PresetWindowTestSupport.h"

namespace
{
using namespace ExchangeTest;

// Presets the server publishes: one at the top, one in folder "F".
const char* const kPublished =
  "<p><preset name=\"N\" v=\"n\" ExchangeIndex=\"0\"/>"
  "<Directory Name=\"F\"><preset name=\"M\" v=\"m\" ExchangeIndex=\"0\"/></Directory></p>";

// Serves like Serve, each answer held until released (or the server stops).
LoopbackServer::Handler Holding(const std::atomic<bool>& released, const std::string& receiveReply)
{
  const LoopbackServer::Handler serve = Serve(receiveReply);
  return [&released, serve](int socket, const std::string& request, LoopbackServer& self) {
    while (!released && !self.Stopping())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    serve(socket, request, self);
  };
}

class RPresetWindowExchange : public RPresetWindowTest
{
protected:
  void SetUp() override
  {
    RPresetWindowTest::SetUp();
    manager.SetCurrentPresetIndex(-1);
  }
  void TearDown() override
  {
    released = true;
    Settle();
    RPresetWindowTest::TearDown();
  }

  static RString Address(int32_t port)
  {
    return RString::FromText(("http://127.0.0.1:" + std::to_string(port) + "/ronlinepresetexchange.php").c_str());
  }
  // A file due for an exchange with P1 at the top and Q in folder "F".
  void WriteDueFile()
  {
    WriteFile("<RTestpresets LastOnlineExchange=\"2020-01-01 00:00:00\"><preset name=\"P1\" v=\"1\"/>"
              "<Directory Name=\"F\"><preset name=\"Q\" v=\"q\"/></Directory></RTestpresets>");
  }
  // The exchange's work has returned and its finish has run on this thread.
  void Settle()
  {
    EXPECT_TRUE(RWaitForBackgroundWork(20000));
    Pump();
  }
  static size_t Receives(LoopbackServer& server)
  {
    size_t count = 0;
    for (const std::string& request : server.Requests())
      count += Field(request, "cmd") == "receive" ? 1 : 0;
    return count;
  }
  static RPresetTreeItem* Folder(RPresetWindow* shown, const char* name)
  {
    for (int32_t i = 0; i < shown->rootNode->GetChildCount(); ++i)
      if (Utf8(shown->rootNode->GetChild(i)->name) == name)
        return shown->rootNode->GetChild(i);
    return nullptr;
  }
  static std::string SelectedFolderName(RPresetWindow* shown)
  {
    RPresetTreeItem* node = shown->folderTree->GetSelected();
    return node == shown->rootNode ? "Default" : node ? Utf8(node->name) : "none";
  }

  // What the window shows once painted, as a picture beside the build's styles folder.
  void Picture(RPresetWindow* shown, const char* name)
  {
    RWin32TestDriver::AdvanceClock(200);
    shown->Redraw();
    Pump();
    SaveWindowPicture(HandleOf(shown), (std::filesystem::path(GeneratedStyles::Folder).parent_path() / name).string().c_str());
  }

  std::atomic<bool> released{false};
};

TEST_F(RPresetWindowExchange, PresetsTheExchangeAddsAreShownAndAFailureOnlyLeavesThemOut)
{
  LoopbackServer server(Serve(Ok(Hex(ExchangeTest::Deflate("<p><preset name=\"N\" v=\"n\" ExchangeIndex=\"0\"/></p>")))));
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
    const size_t before = server.Requests().size();
    RPresetWindow* shown = Open();
    Settle();
    ASSERT_TRUE(IsWindowVisible(HandleOf(shown)));
    EXPECT_EQ(Rows(shown), c.rows);
    EXPECT_EQ(Describe(shown->presets).find("N=n") != std::string::npos, c.rows.size() == 2);
    EXPECT_EQ(server.Requests().size() > before, std::string(c.what) == "due");
    // The window's next write keeps what the exchange added.
    Press(shown, FolderButton(shown, "add"), {Typing("F")});
    EXPECT_EQ(FileContent(), c.rows.size() == 2 ? "P1=1 N=n [F:]" : "P1=1 [F:]");
  }
}

TEST_F(RPresetWindowExchange, TheWindowOpensBeforeTheServerAnswersAndShowsItsPresetsAfter)
{
  LoopbackServer server(Holding(released, Ok(Hex(ExchangeTest::Deflate(kPublished)))));
  WriteDueFile();
  manager.OnlineExchangeAddress = Address(server.Port());
  RPresetWindow* shown = Open();
  // Open and usable while the server still holds its answer.
  EXPECT_FALSE(RWaitForBackgroundWork(50));
  ASSERT_TRUE(IsWindowVisible(HandleOf(shown)));
  EXPECT_EQ(Rows(shown), std::vector<std::string>{"P1"});
  ClickFolder(shown, Folder(shown, "F"));
  ClickRow(shown, 0);
  EXPECT_EQ(Rows(shown), std::vector<std::string>{"Q"});
  Picture(shown, "presets-window-before-exchange.png");

  released = true;
  Settle();
  // The file as read again, with the folder and row the user had chosen.
  EXPECT_EQ(Describe(shown->presets), "P1=1 [F: Q=q M=m] N=n");
  EXPECT_EQ(SelectedFolderName(shown), "F");
  EXPECT_EQ(Rows(shown), (std::vector<std::string>{"Q", "M"}));
  EXPECT_EQ(shown->presetList->GetCurrent(), 0);
  EXPECT_EQ(Receives(server), 1u);
  Picture(shown, "presets-window-after-exchange.png");
  // The rows are the new tree's: loading one applies it.
  ClickRow(shown, 1, true);
  EXPECT_EQ(owner.loaded, std::vector<std::string>{"M=m"});
}

TEST_F(RPresetWindowExchange, AWindowDeletedBeforeTheAnswerIsLeftAloneAndAReopenedOneShowsTheOutcome)
{
  LoopbackServer server(Holding(released, Ok(Hex(ExchangeTest::Deflate(kPublished)))));
  WriteDueFile();
  manager.OnlineExchangeAddress = Address(server.Port());
  Open();
  delete manager.presetWindow;
  manager.presetWindow = nullptr;
  // Opened again while the exchange runs: it waits for that one rather than asking again.
  RPresetWindow* reopened = Open();
  EXPECT_EQ(Rows(reopened), std::vector<std::string>{"P1"});

  released = true;
  Settle();
  EXPECT_EQ(Receives(server), 1u);
  EXPECT_EQ(Rows(reopened), (std::vector<std::string>{"P1", "N"}));
  EXPECT_EQ(FileContent(), "P1=1 [F: Q=q M=m] N=n");
  // The recorded exchange holds off the next opening.
  Open();
  Settle();
  EXPECT_EQ(Receives(server), 1u);
}

TEST_F(RPresetWindowExchange, AnAnswerDuringACommandIsTakenWhenTheCommandEnds)
{
  LoopbackServer server(Holding(released, Ok(Hex(ExchangeTest::Deflate(kPublished)))));
  WriteDueFile();
  manager.OnlineExchangeAddress = Address(server.Port());
  RPresetWindow* shown = Open();
  ClickFolder(shown, Folder(shown, "F"));
  // The exchange ends while the folder name is asked; the new folder goes into "F" all the same.
  const RDialogScript::Step typing = Typing("G");
  Press(shown, FolderButton(shown, "add"), {[&](RControl* dialog) {
          released = true;
          EXPECT_TRUE(RWaitForBackgroundWork(20000));
          typing(dialog);
        }});
  Settle();
  EXPECT_EQ(FileContent(), "P1=1 [F: Q=q [G:] M=m] N=n");
  EXPECT_EQ(Describe(shown->presets), "P1=1 [F: Q=q [G:] M=m] N=n");
  // The new folder stays selected.
  EXPECT_EQ(SelectedFolderName(shown), "G");
}

}  // namespace
