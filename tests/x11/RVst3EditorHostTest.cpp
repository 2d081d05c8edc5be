// The plug-in installed by "cmake --install" into a temporary home, opened in the public VST 3
// SDK's own editor host where that tool lies beside the project, on a private Xvfb: the editor
// shows in the host's window, a click and a drag reach it, and the host ends soon after its
// window is closed.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "X11TestSupport.h"
#include "graphics/bitmap/RImageFiles.h"
#include "support/TempFolder.h"
#include "windowing/win32/RWindowPicture.h"

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Image = RWin32TestDriver::Image;

#ifdef KELVANE_VST3_EDITORHOST_DIR
const fs::path editorHostFolder = KELVANE_VST3_EDITORHOST_DIR;
#else
// With no folder given by the build the path stays empty, and SetUp skips on that before it looks
// for the script.
const fs::path editorHostFolder;
#endif

// Where the AGC switch lies in the editor's window: the bottom row's first button.
constexpr int32_t kSwitchX = 34, kSwitchFromBottom = 18;

// Two processes meet in this fixture: child is the editor host, started through its script, while
// host is the test's own X connection, which finds windows, fakes input and reads pixels. The
// window numbers are 0 until FindEditor has returned true, so pictures and moves must wait for it.
class RVst3EditorHost : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A skip leaves SetUp at once but TearDown still runs, so child and host must keep defaults
    // that it can tell from real ones.
    if (editorHostFolder.empty() || !fs::exists(editorHostFolder / "run-editorhost.sh"))
      GTEST_SKIP() << "no VST 3 editor host beside the project (or a sanitizer build, which it cannot load)";
    if (RXvfb::Display().empty())
      GTEST_SKIP() << "no Xvfb";
    // XDG_DATA_HOME is dropped and HOME redirected for the install, as for the editor host later,
    // so that both use the temporary home and not the user's.
    const std::string install = "env -u XDG_DATA_HOME HOME='" + home.GetPath() + "' cmake --install '" +
                                KELVANE_BINARY_DIR + "' > '" + home.Path("install.log") + "' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << "cmake --install failed";
    host = xcb_connect(RXvfb::Display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(host));
    screen = xcb_setup_roots_iterator(xcb_get_setup(host)).data;
  }
  void TearDown() override
  {
    // Only a child not yet reaped is left here. The test for a positive number matters: kill with
    // -1 would signal every process the user may signal.
    if (child > 0)
    {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    if (host)
      xcb_disconnect(host);
  }
  void StartEditorHost()
  {
    const std::string bundle = home.Path(".vst3/RKelvane.vst3");
    const std::string log = home.Path("editorhost.log");
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
      ::setenv("DISPLAY", RXvfb::Display().c_str(), 1);
      ::setenv("HOME", home.GetPath().c_str(), 1);
      ::unsetenv("XDG_DATA_HOME");
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // Both output streams go to the log, because the test later searches it for the host's
      // messages.
      dup2(out, 1);
      dup2(out, 2);
      const std::string script = (editorHostFolder / "run-editorhost.sh").string();
      execlp("bash", "bash", script.c_str(), bundle.c_str(), static_cast<char*>(nullptr));
      // Reached only if bash could not be started. _exit leaves without running the exit handlers
      // and stream flushes copied from the test process.
      _exit(127);
    }
  }
  std::string Log() const
  {
    std::ifstream file(home.Path("editorhost.log"));
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // The host's top-level window and, inside the window it hands the view, the editor's.
  bool FindEditor()
  {
    // The walk goes exactly three levels below the root and takes the first viewable window there.
    // Viewable means that its ancestors are mapped too. A window that vanishes during the walk
    // gives no attributes and is passed over.
    for (uint32_t top : x11test::Children(host, screen->root))
      for (uint32_t frame : x11test::Children(host, top))
        for (uint32_t editor : x11test::Children(host, frame))
        {
          auto* attributes = xcb_get_window_attributes_reply(host, xcb_get_window_attributes(host, editor), nullptr);
          const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
          std::free(attributes);
          if (viewable)
          {
            topWindow = top;
            editorWindow = editor;
            return true;
          }
        }
    return false;
  }
  template <typename Done>
  bool WaitUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10))
  {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline)
    {
      // Polling stops at the first success and does not call done again, which the waitpid check
      // relies on: a child can be reaped only once.
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look after the deadline counts a condition that came true during the final sleep.
    return done();
  }
  Image SwitchPicture()
  {
    const Image all = x11test::Screenshot(host, editorWindow);
    Image part;
    part.width = 60;
    part.height = 24;
    for (int32_t y = 0; y < part.height; ++y)
      for (int32_t x = 0; x < part.width; ++x)
      {
        // The part is centred on the switch: columns 4 to 63 and, in an editor 300 high, rows 270
        // to 293. Points outside the picture become opaque black, so two parts always have the
        // same size to compare.
        const int32_t sx = kSwitchX - 30 + x, sy = all.height - kSwitchFromBottom - 12 + y;
        part.pixels.push_back(sx >= 0 && sy >= 0 && sx < all.width && sy < all.height
                                  ? all.pixels[size_t(sy) * all.width + sx]
                                  : 0xFF000000u);
      }
    return part;
  }
  // Root coordinates of a point of the editor's window.
  void MoveInEditor(int32_t x, int32_t y)
  {
    // The place is asked for at each move, so it holds wherever the host has put its window. The
    // point may lie outside the editor.
    auto* origin = xcb_translate_coordinates_reply(
        host, xcb_translate_coordinates(host, editorWindow, screen->root, int16_t(x), int16_t(y)), nullptr);
    ASSERT_NE(origin, nullptr);
    x11test::FakeMove(host, screen->root, origin->dst_x, origin->dst_y);
    std::free(origin);
    xcb_flush(host);
  }
  void Button(bool press)
  {
    xcb_test_fake_input(host, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    x11test::Sync(host);
  }
  // Whether another client holds the pointer: our own grab is refused then.
  bool PointerHeldByAnother()
  {
    auto* reply = xcb_grab_pointer_reply(host,
                                         xcb_grab_pointer(host, 0, screen->root, 0, XCB_GRAB_MODE_ASYNC,
                                                          XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                         nullptr);
    const bool held = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    // A grab that succeeds must be given back at once, or the test itself would keep the pointer
    // from the editor.
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS)
      xcb_ungrab_pointer(host, XCB_CURRENT_TIME);
    std::free(reply);
    x11test::Sync(host);
    return held;
  }
  bool SwitchChangedFrom(const Image& before)
  {
    // The repaint comes from another process at its own time, so the picture is taken again until
    // a pixel differs or 3 s have passed.
    return WaitUntil([&] { return x11test::Differences(SwitchPicture(), before) > 0; }, std::chrono::seconds(3));
  }

  TempFolder home{"kelvane-editorhost"};
  xcb_connection_t* host = nullptr;
  xcb_screen_t* screen = nullptr;
  pid_t child = -1;
  uint32_t topWindow = 0, editorWindow = 0;
};

TEST_F(RVst3EditorHost, ShowsTheEditorTakesClicksAndDragsAndEndsWhenItsWindowCloses)
{
  StartEditorHost();
  ASSERT_TRUE(WaitUntil([&] { return FindEditor(); })) << Log();
  // Painted: the editor's pixels are not all one colour.
  Image shown;
  ASSERT_TRUE(WaitUntil([&] {
    shown = x11test::Screenshot(host, editorWindow);
    // An empty picture skips the loop and counts as unpainted, so front() is never asked of it.
    for (uint32_t p : shown.pixels)
      if (p != shown.pixels.front())
        return true;
    return false;
  })) << Log();
  EXPECT_GE(shown.width, 450);
  RImageFiles::SavePNGFile(RWindowPictureBitmap(shown), (fs::path(KELVANE_BINARY_DIR) / "kelvane-editorhost.png").c_str());

  // A click toggles the switch.
  const Image before = SwitchPicture();
  const int32_t switchY = shown.height - kSwitchFromBottom;
  MoveInEditor(kSwitchX, switchY);
  Button(true);
  Button(false);
  // The pointer leaves for the top right corner, so that a look the switch may have only under the
  // pointer does not pass for a toggle.
  MoveInEditor(shown.width - 2, 2);
  EXPECT_TRUE(SwitchChangedFrom(before)) << "the click did not reach the editor";

  // A drag: the editor holds the pointer from the press, follows it away and back, and lets go
  // at the release over the switch, which toggles it again.
  const Image clicked = SwitchPicture();
  MoveInEditor(kSwitchX, switchY);
  Button(true);
  EXPECT_TRUE(WaitUntil([&] { return PointerHeldByAnother(); }, std::chrono::seconds(3)));
  // The farthest point is step 8, 200 to the right of the switch and 40 above it.
  for (int32_t step = 1; step <= 8; ++step)
  {
    MoveInEditor(kSwitchX + step * 25, switchY - step * 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Counting down to 0 brings the pointer back to the very point of the press, so the release
  // falls on the switch.
  for (int32_t step = 7; step >= 0; --step)
  {
    MoveInEditor(kSwitchX + step * 25, switchY - step * 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Button(false);
  EXPECT_TRUE(WaitUntil([&] { return !PointerHeldByAnother(); }, std::chrono::seconds(3)));
  MoveInEditor(shown.width - 2, 2);
  EXPECT_TRUE(SwitchChangedFrom(clicked)) << "the drag did not reach the editor";
  RImageFiles::SavePNGFile(RWindowPictureBitmap(x11test::Screenshot(host, editorWindow)),
                           (fs::path(KELVANE_BINARY_DIR) / "kelvane-editorhost-clicked.png").c_str());

  // Closing the window as a window manager does ends the host.
  xcb_intern_atom_reply_t* protocols = xcb_intern_atom_reply(host, xcb_intern_atom(host, 0, 12, "WM_PROTOCOLS"), nullptr);
  xcb_intern_atom_reply_t* deleteWindow =
      xcb_intern_atom_reply(host, xcb_intern_atom(host, 0, 16, "WM_DELETE_WINDOW"), nullptr);
  ASSERT_NE(protocols, nullptr);
  ASSERT_NE(deleteWindow, nullptr);
  xcb_client_message_event_t close{};
  close.response_type = XCB_CLIENT_MESSAGE;
  close.format = 32;
  close.window = topWindow;
  close.type = protocols->atom;
  // The message type names the protocol family, the first data word the request within it and the
  // second its time.
  close.data.data32[0] = deleteWindow->atom;
  close.data.data32[1] = XCB_CURRENT_TIME;
  std::free(protocols);
  std::free(deleteWindow);
  const auto closed = Clock::now();
  // With an empty event mask the server delivers the message to the client that created the
  // window, here the top-level one and not the editor's.
  xcb_send_event(host, 0, topWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
  x11test::Sync(host);
  int status = 0;
  // WNOHANG lets the wait poll; the call that finds the host ended also reaps it and fills status.
  const bool ended = WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, std::chrono::seconds(10));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closed).count();
  ASSERT_TRUE(ended) << "the host still runs " << took << " ms after its window closed\n" << Log();
  // The number is no longer ours once reaped, and TearDown must not signal it. If the host had not
  // ended, the assertion above would have left child set for TearDown to kill.
  child = -1;
  // The host ends on its own, not by a signal, and content: the view's removal succeeded.
  EXPECT_TRUE(WIFEXITED(status)) << Log();
  // An exit code exists only after a normal exit; -1 stands for an end by signal and cannot equal
  // 0.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << Log();
  EXPECT_EQ(Log().find("Removing PlugView failed"), std::string::npos) << Log();
  std::printf("the editor host ended %lld ms after its window closed, status %d\n", static_cast<long long>(took),
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  EXPECT_EQ(Log().find("XEMBED"), std::string::npos) << Log();
}
}  // namespace
