#pragma once
// Presents the window server's windows on an X11 display through xcb: each
// presented window becomes an X window (a child of a host's foreign window, or
// top-level and transient for its owner), painted from the server's pixels,
// with the display's input turned into the server's input. Never waits on the
// display beyond a bounded time; with no display there is no presenter.
// Every call: [GUI thread], the one that drives the server's windows.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/RWin32Presenter.h"

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

class RX11Presenter : public RWin32Presenter {
public:
  // Connects to the display (null: $DISPLAY) and registers with the server;
  // null when there is none, it does not answer within timeoutMs or its
  // screen is not 24-bit true colour. Pixels go through shared memory where
  // the display offers it and sharedMemory allows it.
  static std::unique_ptr<RX11Presenter> Connect(const char* display, int32_t timeoutMs = 2000,
                                                bool sharedMemory = true);
  // Whether an attempt that timed out still waits on its display; Connect
  // answers null at once until it ends. [any thread]
  static bool ConnectionPending();
  // Unregisters, destroys the X windows it made and disconnects.
  ~RX11Presenter() override;

  // The connection's file descriptor, for a host loop to watch.
  int32_t FileDescriptor() const;
  // Turns the events that have arrived into the server's input; never waits.
  void Poll();
  // Waits at most timeoutMs until the display has handled every request sent;
  // false on time-out.
  bool Sync(int32_t timeoutMs);

  // A proxy window in the server for the foreign X window xid, geometry asked
  // with a bounded wait; null when the window cannot be had.
  HWND AdoptForeignWindow(uint32_t xid, int32_t timeoutMs = 1000);
  // Destroys the X windows presented inside the proxy of a foreign window and
  // forgets them, before the server's windows leave it; a foreign window that
  // is already gone (with ours in it) costs no error.
  void WithdrawFromForeignWindow(HWND proxy);
  // The X window presenting hwnd, 0 for none.
  uint32_t XWindowOf(HWND hwnd);
  bool UsesSharedMemory() const { return shmAvailable; }
  // X errors the display has reported for our requests.
  int32_t ErrorCount() const { return errors; }

  void WindowShown(HWND hwnd, bool visible) override;
  void WindowMoved(HWND hwnd, const RECT& screenRect) override;
  void WindowUpdated(HWND hwnd, const RECT& area, const uint32_t* pixels, int32_t width, int32_t height) override;
  // The display maps the surface's memory file and takes the area from there: no pixel is copied.
  void WindowUpdatedInFile(HWND hwnd, const RECT& area, const uint32_t* pixels, int32_t width, int32_t height,
                           int memoryFile) override;
  // Where the display maps segments from file descriptors and shared memory is in use.
  bool MapsMemoryFiles() const override;
  void WindowDestroyed(HWND hwnd) override;
  void WindowTitled(HWND hwnd, const std::u16string& title) override;
  void CursorChanged(HCURSOR cursor) override;
  void CaptureChanged(HWND hwnd) override;
  void FocusChanged(HWND focus, HWND active) override;
  void WindowShaped(HWND hwnd) override;
  void ClipboardChanged(const std::u16string& text) override;
  bool ClipboardText(std::u16string& text) override;
  int32_t ClipboardOffersText() override;

  struct Setup;

private:
  struct Presented {
    HWND hwnd = nullptr;
    HWND parent = nullptr;  // the server parent, when presented
    uint32_t xid = 0;
    uint32_t xparent = 0;
    bool foreign = false;
    bool embedded = false;  // a child of a host's window, which may speak the embedding protocol
    bool mapped = false;
    bool alive = true;  // false once the display destroyed it (with a host's window)
    int32_t x = 0, y = 0, width = 0, height = 0;
    // The window's last pixels, top-down BGRA; in shared memory when shmSeg != 0.
    uint32_t* pixels = nullptr;
    std::vector<uint32_t> ownPixels;
    int32_t shmId = -1;
    uint32_t shmSeg = 0;
    size_t mappedBytes = 0;  // pixels mapped from a memory file handed to the display, else 0
    // The server's surface of the window as the display maps it from its memory file, when it
    // does; then that, not pixels, is what the display shows.
    uint32_t surfaceSeg = 0;
    uint64_t surfaceFile = 0;  // the memory file's inode
    int32_t surfaceWidth = 0, surfaceHeight = 0;
  };

  // A host's window we present in, with the windows around it up to the root: unmapping any of
  // them (a window manager iconifying the host's top-level window) takes ours off the display.
  struct Host {
    uint32_t xid = 0;
    std::vector<uint32_t> ancestors;  // its parent first, up to the root's child
    bool viewable = true;  // as the display last said; assumed so until asked
    bool recheck = false;  // one of them was mapped, unmapped or destroyed since
    unsigned int asking = 0;  // the question of its map state on its way, 0 for none
    bool rewalk = false;  // one of them was reparented since
    bool moved = false;  // one of them was moved or reparented since its place was last asked
    unsigned int locating = 0;  // the question of its place on the root on its way, 0 for none
    // Whether window is the host's window or one on its way to the root.
    bool Concerns(uint32_t window) const;
  };

  explicit RX11Presenter(std::unique_ptr<Setup> setup);
  Presented* Find(HWND hwnd);
  Presented* FindX(uint32_t xid);
  Presented* Ensure(HWND hwnd);
  uint32_t ParentXid(const RWin32PresentedWindow& info, HWND& serverParent);
  uint32_t TransientXid(HWND owner);
  // A top-level window's kind and the window it is transient for, by its role and owner.
  void SetBelonging(Presented& p, const RWin32PresentedWindow& info);
  // The server's monitor: the display's screen, with the window manager's work area on it.
  void ShareScreen(std::chrono::steady_clock::time_point deadline);
  // The window type of a pop-up the display places itself; 0 for windows the manager places.
  uint32_t PopUpType(RWin32WindowRole role) const;
  // The host's window a top-level window belongs to: its owner's, or that of the window that
  // owns its owner and so on, else the one we present in; null outside a host.
  Presented* HostOf(HWND owner);
  // The host's top-level window around its window xid: the first on the way to the root that
  // a window manager manages, else the root's child; 0 when not known in time.
  uint32_t HostTopLevel(uint32_t xid, std::chrono::steady_clock::time_point deadline);
  // The window's rectangle in root coordinates; false when not known in time.
  bool RootRect(uint32_t xid, RECT& rect, std::chrono::steady_clock::time_point deadline);
  // The proxy of the host's window takes the place the display gives the host's window on the
  // root, as the server places what is inside it by the proxy.
  void MoveProxy(HWND proxy, int32_t x, int32_t y);
  // Input at (rootX, rootY) on the display reached the server's window hwnd at `at`: where hwnd
  // is inside a host's window that has moved since, its proxy follows at once, and at becomes
  // the display's point.
  void FollowInput(HWND hwnd, int32_t rootX, int32_t rootY, POINT& at);
  // Before a top-level window of a host's editor is mapped: the proxy of the host's window
  // follows where the host's window is now; a pop-up moves with it and stays on the work area;
  // a new dialog is centred on the host's top-level window.
  void PlaceInHost(HWND hwnd, bool first);
  void Place(Presented& p, const RWin32PresentedWindow& info);
  void ResizePixels(Presented& p, int32_t width, int32_t height);
  void AllocatePixels(Presented& p);
  void FreePixels(Presented& p);
  void Put(Presented& p, int32_t x, int32_t y, int32_t width, int32_t height);
  // The display maps the surface in memoryFile for the window (at once when it does already);
  // false when it cannot.
  bool MapSurface(Presented& p, int memoryFile, int32_t width, int32_t height);
  // The display lets go of the window's surface; the window's own pixels become the surface's.
  void UnmapSurface(Presented& p, const uint32_t* pixels, int32_t width, int32_t height);
  void SetTitle(Presented& p, const std::u16string& title);
  // The embedding protocol's property: its version, and mapped while the window is shown.
  void SetEmbedInfo(const Presented& p);
  // Whether the display's keyboard focus is on a window of ours (not a host's).
  bool KeyboardIsOurs();
  // A message of the embedding protocol from the host's window.
  void XEmbedMessage(const Presented& p, uint32_t message);
  void Shape(Presented& p, const RWin32PresentedWindow& info);
  void Forget(HWND hwnd);
  // Hears of the changes of the windows around the host's window, from its parent up to the
  // root's child, and no longer of those that left its way there.
  void WatchAncestors(Host& host, std::chrono::steady_clock::time_point deadline);
  // Whether xid is a host's window or one around it.
  bool Watched(uint32_t xid) const;
  // Tells the display again which events we want of a window of another client's; a window
  // already gone costs no error.
  void SelectEvents(uint32_t xid);
  void DropHost(HWND proxy);
  // After the events: where a host's window may have changed its viewability or its place on the
  // root, asks the display (answered by a later call, never waited for), hides the proxy while it
  // is not viewable and repaints what is inside once it is again, and moves the proxy where the
  // host's window now is.
  void FollowHosts();
  // Everything presented inside the proxy paints afresh.
  void RepaintInside(HWND proxy);
  void Handle(const void* event);
  void Key(const void* event, bool press);
  void Reconcile(uint16_t state, int32_t x, int32_t y);
  uint32_t CursorFor(HCURSOR cursor);
  void Flush();
  void AnswerSelection(const void* request);
  // A piece of text going out in pieces: the requestor deleted its property.
  void SendNextPiece(uint32_t requestor, uint32_t property);
  void EndTransfer(std::ptrdiff_t index);
  // Transfers whose requestor took no piece within the time-out are given up.
  void DropStalledTransfers();
  size_t PieceSize() const;
  uint32_t RequestorMask(uint32_t xid, bool transferring);
  // Asks the clipboard's owner for target and reads the answer, in pieces when it sends it so;
  // false when refused, not answered in time, or larger than the limit.
  bool ReceiveSelection(uint32_t target, std::string& bytes, uint32_t& type, uint8_t& format);
  // Reads and deletes our transfer property, appending its bytes.
  bool ReadTransfer(std::chrono::steady_clock::time_point deadline, std::string& bytes, uint32_t& type,
                    uint8_t& format);
  const void* NextEvent();  // deferred events first

  std::recursive_mutex mutex;
  std::unique_ptr<Setup> setup;
  xcb_connection_t* connection = nullptr;
  uint32_t gc = 0;
  bool shmAvailable = false;
  int32_t errors = 0;
  // Our windows the display has said are destroyed, latest last: requests that reached them
  // after another client destroyed them (the host's window with ours inside) fail harmlessly.
  std::deque<uint32_t> destroyed;
  std::map<HWND, Presented> windows;
  std::map<HWND, Host> hosts;  // by proxy
  std::map<HCURSOR, uint32_t> cursors;
  uint32_t currentCursor = 0;
  std::set<uint8_t> keysDown;  // key codes sent as key presses
  uint32_t focusAsked = 0;  // the X window a press asked the keyboard for, until it comes
  uint32_t selectionWindow = 0;  // owns the clipboard selection, receives pasted text
  bool ownsClipboard = false;
  std::string clipboardText;  // UTF-8, what we offer while we own the selection
  std::deque<void*> deferred;  // events read while waiting for the selection
  struct Outgoing {
    uint32_t requestor = 0;
    uint32_t property = 0;
    uint32_t target = 0;
    std::string data;
    size_t sent = 0;
    bool finished = false;
    std::chrono::steady_clock::time_point deadline;
  };
  std::vector<Outgoing> outgoing;  // texts going out in pieces
};
