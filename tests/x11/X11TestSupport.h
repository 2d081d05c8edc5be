#pragma once
// A private Xvfb display for the suites that present windows on X11, started
// once per test program; suites skip when none can start.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "controls/menu/RMenu.h"
#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32Presenter.h"
#include "platform/win32/RWin32TestDriver.h"
#include "platform/x11/RX11Presenter.h"
#include "windowing/win32/RWindowSystemMSWindows.h"

class RXvfb
{
public:
  // The display name, empty when no Xvfb could start.
  static const std::string& Display()
  {
    static RXvfb server;
    return server.display;
  }

private:
  RXvfb()
  {
    int fds[2];
    if (pipe(fds) != 0)
      return;
    pid = fork();
    if (pid == 0)
    {
      close(fds[0]);
      // The server goes with the test program, however that ends, and keeps none of its output.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const std::string fd = std::to_string(fds[1]);
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2048x1536x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid < 0)
    {
      close(fds[0]);
      return;
    }
    // The server writes its display number once it listens.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline)
    {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0)
        continue;
      char c = 0;
      if (read(fds[0], &c, 1) != 1)
        break;
      if (c == '\n')
        break;
      number.push_back(c);
    }
    close(fds[0]);
    if (number.empty())
    {
      Stop();
      return;
    }
    display = ":" + number;
  }
  ~RXvfb() { Stop(); }
  void Stop()
  {
    if (pid > 0)
    {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }

  pid_t pid = -1;
  std::string display;
};

// openbox on the program's display for the program's life; Running is false when it does not start.
class ROpenbox
{
public:
  static bool Running()
  {
    static ROpenbox manager;
    return manager.running;
  }

private:
  ROpenbox()
  {
    if (RXvfb::Display().empty())
      return;
    pid = fork();
    if (pid == 0)
    {
      ::setenv("DISPLAY", RXvfb::Display().c_str(), 1);
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "w", stderr);
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid < 0)
      return;
    // The manager announces itself on the root window.
    xcb_connection_t* c = xcb_connect(RXvfb::Display().c_str(), nullptr);
    const uint32_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 24, "_NET_SUPPORTING_WM_CHECK"), nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!running && std::chrono::steady_clock::now() < deadline && waitpid(pid, nullptr, WNOHANG) == 0)
    {
      auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
      running = reply && xcb_get_property_value_length(reply) == 4;
      std::free(reply);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::free(atom);
    xcb_disconnect(c);
  }
  ~ROpenbox()
  {
    if (pid > 0)
    {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }

  pid_t pid = -1;
  bool running = false;
};

// What a host's own connection reads from the display and sends it, for the suites' checks.
namespace x11test
{
// Waits until the display handled every request of the connection.
inline void Sync(xcb_connection_t* connection)
{
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// A host's top-level window of width x height at (x, y), a dark grey, telling its owner of its
// changes; not yet mapped.
inline uint32_t MakeHostWindow(xcb_connection_t* connection, const xcb_screen_t* screen, int16_t x, int16_t y,
                               uint16_t width = 600, uint16_t height = 400)
{
  const uint32_t window = xcb_generate_id(connection);
  const uint32_t values[] = {0x303030, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, x, y, width, height, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  return window;
}

// A window of a host's of width x height at (x, y) in parent, a lighter grey; not yet mapped.
inline uint32_t MakeChildWindow(xcb_connection_t* connection, const xcb_screen_t* screen, uint32_t parent, int16_t x,
                                int16_t y, uint16_t width, uint16_t height)
{
  const uint32_t window = xcb_generate_id(connection);
  const uint32_t values[] = {0x505050};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, parent, x, y, width, height, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
  return window;
}

// As Linux hosts embed an editor: the window they hand over is made at the root's corner
// (MakeChildWindow of the root, 1 x 1), and once the editor is in it, they put it into a window
// of theirs at (x, y), sized and mapped.
inline void PutIntoHostWindow(xcb_connection_t* connection, uint32_t window, uint32_t parent, int16_t x, int16_t y,
                              uint16_t width, uint16_t height)
{
  xcb_reparent_window(connection, window, parent, x, y);
  const uint32_t size[] = {width, height};
  xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  xcb_map_window(connection, window);
  Sync(connection);
}

// Destroys the host's window and disconnects, when connected.
inline void CloseHost(xcb_connection_t*& connection, uint32_t window)
{
  if (!connection)
    return;
  xcb_destroy_window(connection, window);
  xcb_disconnect(connection);
  connection = nullptr;
}

inline uint32_t Atom(xcb_connection_t* connection, const char* name)
{
  auto* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
  const uint32_t atom = reply ? reply->atom : 0;
  std::free(reply);
  return atom;
}

// The property's bytes, empty when it has none.
inline std::string Property(xcb_connection_t* connection, uint32_t xid, uint32_t name)
{
  auto* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, xid, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
  std::string value;
  if (reply)
    value.assign(static_cast<const char*>(xcb_get_property_value(reply)), size_t(xcb_get_property_value_length(reply)));
  std::free(reply);
  return value;
}

// The property's first 32-bit value, 0 when it has none.
inline uint32_t PropertyWord(xcb_connection_t* connection, uint32_t xid, uint32_t name)
{
  const std::string value = Property(connection, xid, name);
  uint32_t word = 0;
  if (value.size() >= 4)
    std::memcpy(&word, value.data(), 4);
  return word;
}

// The window's rectangle in root coordinates; empty when it cannot be read.
inline RECT RootRect(xcb_connection_t* connection, uint32_t root, uint32_t xid)
{
  RECT r{};
  auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xid), nullptr);
  auto* origin =
      xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, xid, root, 0, 0), nullptr);
  if (geometry && origin)
    r = RECT{origin->dst_x, origin->dst_y, origin->dst_x + geometry->width, origin->dst_y + geometry->height};
  std::free(geometry);
  std::free(origin);
  return r;
}

// The window's map state; 0xFF when it cannot be read.
inline uint8_t MapState(xcb_connection_t* connection, uint32_t xid)
{
  auto* attributes = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, xid), nullptr);
  const uint8_t state = attributes ? attributes->map_state : uint8_t(0xFF);
  std::free(attributes);
  return state;
}

// A message to the window manager about a top-level window, as a pager or xdotool sends it
// (WM_CHANGE_STATE 3 iconifies, _NET_ACTIVE_WINDOW 2 restores and raises).
inline void AskManager(xcb_connection_t* connection, uint32_t root, uint32_t window, const char* type, uint32_t first)
{
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom(connection, type);
  message.data.data32[0] = first;
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

// The close request a window manager sends a client's window (its close button, Alt+F4).
inline void AskToClose(xcb_connection_t* connection, uint32_t window)
{
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom(connection, "WM_PROTOCOLS");
  message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

inline bool OverrideRedirect(xcb_connection_t* connection, uint32_t xid)
{
  auto* attributes = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, xid), nullptr);
  const bool set = attributes && attributes->override_redirect;
  std::free(attributes);
  return set;
}

// A top-level window of the server owned by owner, at a screen rectangle, shown as the role.
inline HWND ShowPopUp(HWND owner, RWin32WindowRole role, int32_t x, int32_t y, int32_t width, int32_t height)
{
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  // A light body, as a menu's, so that pictures show the pop-up.
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = u"RTestPopUp";
  RegisterClassExW(&wc);
  const HWND popup =
      CreateWindowExW(0, u"RTestPopUp", u"", WS_POPUP, x, y, width, height, owner, nullptr, nullptr, nullptr);
  RWin32SetWindowRole(popup, role);
  ShowWindow(popup, SW_SHOWNA);
  return popup;
}

// A menu of a window with two items, the second opening a submenu: a pop-up that opens at the
// pointer, as a box's menu does, and one it places beside itself.
class RMenuWithSubmenu
{
public:
  explicit RMenuWithSubmenu(RControl* window) : menu(window, "Menu"), submenu(new RMenu(nullptr, "Submenu"))
  {
    menu.AddItem(Item("First", 1));
    submenu->AddItem(Item("Inner", 3));
    RMenuItem* second = Item("Second", 2);
    second->SetSubmenu(submenu, true);
    menu.AddItem(second);
  }
  ~RMenuWithSubmenu() { menu.CloseWithOwnedWindows(); }
  // The menu at the pointer for the box, the submenu beside its item.
  void Open(RControl* box)
  {
    menu.ShowModeless(box);
    menu.OpenSubmenuOf(1);
  }
  // Whether both are on the display (the submenu shows last).
  bool Shown(RX11Presenter& presenter, xcb_connection_t* connection)
  {
    menuXid = presenter.XWindowOf(RWindowSystemMSWindows::GetDescriptor(&menu)->hwnd);
    submenuXid = presenter.XWindowOf(RWindowSystemMSWindows::GetDescriptor(submenu)->hwnd);
    return menuXid != 0 && submenuXid != 0 && MapState(connection, submenuXid) == XCB_MAP_STATE_VIEWABLE;
  }
  // As the display shows them: the menu at the point, the submenu beside the menu's second item.
  void ExpectPlaced(xcb_connection_t* connection, uint32_t root, POINT at)
  {
    const RECT placed = RootRect(connection, root, menuXid), beside = RootRect(connection, root, submenuXid);
    ::testing::Test::RecordProperty("menu", std::to_string(placed.left) + "," + std::to_string(placed.top) +
                                                " at " + std::to_string(at.x) + "," + std::to_string(at.y));
    ::testing::Test::RecordProperty("submenu", std::to_string(beside.left) + "," + std::to_string(beside.top));
    EXPECT_EQ(placed.left, at.x);
    EXPECT_EQ(placed.top, at.y);
    EXPECT_EQ(beside.left, placed.right);
    EXPECT_EQ(beside.top, placed.top + menu.GetItemRect(1).y1);
  }

private:
  static RMenuItem* Item(const char* text, int32_t identifier)
  {
    return new RMenuItem(RSharedContentData(RString(text), 24), identifier);
  }
  RMenu menu;
  RMenu* submenu;  // owned by the menu's second item
  uint32_t menuXid = 0, submenuXid = 0;
};

inline std::vector<uint32_t> Children(xcb_connection_t* connection, uint32_t window)
{
  std::vector<uint32_t> out;
  if (auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr))
  {
    out.assign(xcb_query_tree_children(tree), xcb_query_tree_children(tree) + tree->children_len);
    std::free(tree);
  }
  return out;
}

// The window's pixels as the display shows them, opaque; empty when it cannot be read.
// shownOn: a root window, to read the window's area from it as the display shows it, with
// the windows that lie over it (a window's own image leaves those undefined).
inline RWin32TestDriver::Image Screenshot(xcb_connection_t* connection, uint32_t xid, uint32_t shownOn = 0)
{
  RWin32TestDriver::Image image;
  auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xid), nullptr);
  if (!geometry)
    return image;
  image.width = geometry->width;
  image.height = geometry->height;
  std::free(geometry);
  int16_t x = 0, y = 0;
  uint32_t source = xid;
  if (shownOn)
  {
    auto* at = xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, xid, shownOn, 0, 0),
                                               nullptr);
    if (!at)
      return {};
    x = at->dst_x;
    y = at->dst_y;
    source = shownOn;
    std::free(at);
  }
  auto* reply = xcb_get_image_reply(connection,
                                    xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, source, x, y,
                                                  static_cast<uint16_t>(image.width),
                                                  static_cast<uint16_t>(image.height), ~0u),
                                    nullptr);
  if (!reply)
    return {};
  const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
  image.pixels.assign(data, data + static_cast<size_t>(image.width) * image.height);
  std::free(reply);
  for (uint32_t& p : image.pixels)
    p |= 0xFF000000u;
  return image;
}

// Pixels that differ, alpha aside; -1 for images of different sizes or none.
inline int32_t Differences(const RWin32TestDriver::Image& a, const RWin32TestDriver::Image& b)
{
  if (a.width != b.width || a.height != b.height || a.pixels.empty())
    return -1;
  int32_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    n += (a.pixels[i] | 0xFF000000u) != (b.pixels[i] | 0xFF000000u);
  return n;
}

inline void FakeMove(xcb_connection_t* connection, uint32_t root, int32_t x, int32_t y)
{
  xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), 0);
}

inline void FakeButton(xcb_connection_t* connection, uint8_t button)
{
  xcb_test_fake_input(connection, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(connection);
}
// The key code and whether Shift is needed for a keysym of the display's keyboard map.
inline bool FindKey(xcb_connection_t* connection, uint32_t keysym, uint8_t& code, bool& shift)
{
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  auto* map = xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count),
                                             nullptr);
  if (!map)
    return false;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  bool found = false;
  for (int32_t k = 0; k < count && !found; ++k)
    for (int32_t level = 0; level < 2 && level < map->keysyms_per_keycode && !found; ++level)
      if (syms[k * map->keysyms_per_keycode + level] == keysym)
      {
        code = static_cast<uint8_t>(setup->min_keycode + k);
        shift = level == 1;
        found = true;
      }
  std::free(map);
  return found;
}

// Presses and releases the keys of the keysyms (Latin-1 characters are their own keysyms),
// with Shift where the map needs it; false when a key is not on the map.
inline bool FakeType(xcb_connection_t* connection, const std::u32string& keysyms)
{
  uint8_t shiftCode = 0;
  bool unused = false;
  if (!FindKey(connection, 0xFFE1, shiftCode, unused))  // Shift_L
    return false;
  for (char32_t c : keysyms)
  {
    uint8_t code = 0;
    bool shift = false;
    if (!FindKey(connection, c, code, shift))
      return false;
    if (shift)
      xcb_test_fake_input(connection, XCB_KEY_PRESS, shiftCode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    if (shift)
      xcb_test_fake_input(connection, XCB_KEY_RELEASE, shiftCode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }
  xcb_flush(connection);
  return true;
}

// A binary PPM file as opaque pixels; empty when it is not one.
inline RWin32TestDriver::Image ReadPpm(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int32_t width = 0, height = 0, maximum = 0;
  file >> magic >> width >> height >> maximum;
  file.get();
  RWin32TestDriver::Image image;
  if (!file || magic != "P6" || maximum != 255 || width <= 0 || height <= 0 || width > 8192 || height > 8192)
    return image;
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  if (!file.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size())))
    return image;
  image.width = width;
  image.height = height;
  for (size_t i = 0; i < rgb.size(); i += 3)
    image.pixels.push_back(0xFF000000u | uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
  return image;
}

// Runs a host's loop, step() after each round trip of the host's connection (whose events are
// dropped), until done() or 3 s; whether done() came true.
template <typename Step, typename Done>
bool ServiceUntil(xcb_connection_t* connection, Step step, Done done)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < deadline)
  {
    Sync(connection);
    step();
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
      std::free(event);
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Three rounds of the host's loop.
template <typename Step>
void Service(xcb_connection_t* connection, Step step)
{
  for (int i = 0; i < 3; ++i)
    ServiceUntil(connection, step, [] { return true; });
}
}  // namespace x11test
