#pragma once
// The maker's web server as a loopback server, a stand-in for the desktop's opener, and the
// windows a command shows answered as a user would, through the window server.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/caption/RCaptionButtonRow.h"
#include "controls/edit/REdit.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "editor/web/RMakerWebServer.h"
#include "foundation/RBackgroundWork.h"
#include "presets/RPresetExchange.h"
#include "styles/GeneratedStylesSupport.h"
#include "support/TempFolder.h"
#include "tests/io/LoopbackServer.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/presets/PresetExchangeTestSupport.h"
#include "tests/windowing/RWindowTestSupport.h"

namespace WebTest
{
using Driver = RWin32TestDriver;

// A click at the middle of a control, through the window server; a control's window
// position counts from its window's outer corner.
inline void ClickOn(RControl* control)
{
  RControl* top = control->GetWindow() ? control->GetWindow() : control;
  RECT r{};
  GetWindowRect(HandleOf(top), &r);
  Driver::AdvanceClock(600);
  Driver::Click(Driver::Left, r.left + control->windowX + control->width / 2, r.top + control->windowY + control->height / 2);
  top->ProcessPendingMessages();
}

// Replaces the field's text (a window may offer what was typed last) by typing.
inline void TypeInto(REdit* field, const std::string& text)
{
  ClickOn(field);
  for (int32_t i = field->GetText().GetLength(); i > 0; --i)
  {
    Driver::KeyDown(VK_DELETE);
    Driver::KeyUp(VK_DELETE);
    Driver::KeyDown(VK_BACK);
    Driver::KeyUp(VK_BACK);
  }
  for (char c : text)
    Driver::TypeCharacter(char16_t(static_cast<unsigned char>(c)));
  field->ProcessPendingMessages();
}

// Short waits, so that hostile servers end the test quickly.
// What a loaded machine may add to a request's bound: the script's windows and the turns of
// the loop around the request (a server's hang outlasts it).
constexpr int32_t LoadedMachineMilliseconds = 10000;

inline RWebRequestLimits QuickLimits()
{
  RWebRequestLimits limits;
  limits.waitMilliseconds = 800;
  limits.totalMilliseconds = 1500;
  limits.maxReplyBytes = 4096;
  return limits;
}

// Reply forms of the server.
inline LoopbackServer::Handler Replying(const std::string& reply)
{
  return [reply](int socket, const std::string&, LoopbackServer&) { LoopbackServer::Send(socket, reply); };
}
inline LoopbackServer::Handler Silent()
{
  return [](int, const std::string&, LoopbackServer& server) { server.Hang(); };
}
// A body that never ends, until the client gives up.
inline LoopbackServer::Handler Endless()
{
  return [](int socket, const std::string&, LoopbackServer& server) {
    LoopbackServer::Send(socket, "HTTP/1.0 200 OK\r\n\r\nOK\n");
    const std::string block(4096, 'x');
    while (!server.Stopping() && ::send(socket, block.data(), block.size(), MSG_NOSIGNAL) > 0)
    {
    }
  };
}
inline LoopbackServer::Handler RedirectElsewhere()
{
  return Replying("HTTP/1.0 302 Found\r\nLocation: http://elsewhere.invalid/page.php\r\n\r\n");
}

// A form of the server and the message box a command ends with.
struct ServerCase
{
  const char* what;
  LoopbackServer::Handler server;
  const char* title;
  std::string message;
};

// One message box as the script met it.
struct Box
{
  std::string title, message;
};

// The window system in the Silver style with an owner window, the maker's server on a
// loopback port, an opener that records what it is given, and a script of user actions.
class WebCommandTest : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    // The Silver style is the window system's own, as the product's style is.
    looks = new GeneratedStyles::ValuedStyle;
    ASSERT_EQ(GeneratedStyles::Load(*looks, GeneratedStyles::Silver), "");
    StartWindows(looks, nullptr);
    Driver::SetVirtualClock(1000);
    RCaptionButtonRow::Install();
    owner = std::make_unique<RTestWindow>(20, 20, 300, 200);
    owner->ShowWindow();
    Pump();
    savedServer = GetPresetExchangeServer();
    const char* path = std::getenv("PATH");
    savedPath = path ? path : "";
    std::filesystem::create_directories(bin.Path("bin"));
    std::ofstream(bin.Path("bin/xdg-open")) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << bin.Path("opened.tmp")
                                             << "\"\nmv \"" << bin.Path("opened.tmp") << "\" \"" << bin.Path("opened")
                                             << "\"\n";
    ::chmod(bin.Path("bin/xdg-open").c_str(), 0755);
    ::setenv("PATH", (bin.Path("bin") + ":/usr/bin:/bin").c_str(), 1);
  }
  void TearDown() override
  {
    SetPresetExchangeServer(savedServer);
    ::setenv("PATH", savedPath.c_str(), 1);
    owner.reset();
    RWindowSystemTest::TearDown();
  }
  void UseServer(uint16_t port)
  {
    SetPresetExchangeServer(RString::FromText(("127.0.0.1:" + std::to_string(port)).c_str()));
  }
  // A step that notes the message box and clicks its button of the index (the first when it
  // has no such button).
  RDialogScript::Step Answer(int32_t button = 0)
  {
    return [this, button](RControl* dialog) {
      auto* box = dynamic_cast<RMessageDialogWindow*>(dialog);
      ASSERT_NE(box, nullptr) << "no message box";
      boxes.push_back({Utf8(box->caption), Utf8(box->info->GetContent().GetText())});
      Driver::AdvanceClock(600);
      ClickOn(box->buttons[button] != nullptr ? box->buttons[button] : box->buttons[0]);
      box->ProcessPendingMessages();
    };
  }
  // Runs the command while the script acts on the windows it shows.
  void Run(const std::function<void()>& command, std::vector<RDialogScript::Step> steps)
  {
    boxes.clear();
    script.Start(owner.get(), std::move(steps));
    command();
    // A request runs in the background; its box comes when the loop turns after it.
    EXPECT_TRUE(RWaitForBackgroundWork(QuickLimits().totalMilliseconds + LoadedMachineMilliseconds));
    Pump();
    EXPECT_TRUE(script.Done());
  }
  // Runs the command against the case's server: it ends within the request's bound (and the
  // time the script takes) with the case's box. Answers the requests the server received.
  std::vector<std::string> RunCase(const ServerCase& c, const std::function<void()>& command,
                                   std::vector<RDialogScript::Step> steps)
  {
    LoopbackServer server(c.server);
    UseServer(server.Port());
    const auto start = std::chrono::steady_clock::now();
    Run(command, std::move(steps));
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(QuickLimits().totalMilliseconds + LoadedMachineMilliseconds));
    EXPECT_EQ(boxes.size(), 1u);
    if (!boxes.empty())
    {
      EXPECT_EQ(boxes[0].title, c.title);
      EXPECT_EQ(boxes[0].message, c.message);
    }
    return server.Requests();
  }
  // What the opener received, once it has run; empty when it did not run in time.
  std::string Opened(int milliseconds)
  {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!std::filesystem::exists(bin.Path("opened")) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream file(bin.Path("opened"));
    std::stringstream text;
    text << file.rdbuf();
    std::filesystem::remove(bin.Path("opened"));
    return text.str();
  }

  GeneratedStyles::ValuedStyle* looks = nullptr;
  std::unique_ptr<RTestWindow> owner;
  TempFolder bin{"kelvane-web"};
  RDialogScript script;
  std::vector<Box> boxes;
  RString savedServer;
  std::string savedPath;
};
}  // namespace WebTest
