// X11 presenter over xcb, with xkbcommon for the keyboard map.

#include "platform/x11/RX11Presenter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "foundation/RUtf8.h"
#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32TestDriver.h"

// What the connecting thread learnt from the display, handed to the presenter as a whole. The
// destructor lets go in order of dependence: the key state before its keymap, the keymap before
// its context, the connection last. It copes with a half-filled record, because MakeSetup gives up
// at several points by simply dropping it.
struct RX11Presenter::Setup {
  xcb_connection_t* connection = nullptr;
  uint32_t root = 0;
  uint32_t visual = 0;
  // In bytes, though the display counts in units of four. It bounds the bands of Put, and half of
  // it bounds a clipboard piece.
  uint32_t maxRequestBytes = 0;
  bool shm = false;
  bool shmFd = false;  // the display maps segments from a file descriptor (MIT-SHM 1.2)
  bool shape = false;
  uint8_t bitmapBitOrder = XCB_IMAGE_ORDER_LSB_FIRST;
  uint8_t bitmapPad = 32;
  uint32_t wmProtocols = 0, wmDeleteWindow = 0, netWmName = 0, utf8String = 0, motifHints = 0;
  uint32_t clipboard = 0, targets = 0, transfer = 0, incr = 0, text = 0, textPlain = 0, textPlainUtf8 = 0;
  uint32_t xembedInfo = 0, xembed = 0;
  uint32_t windowType = 0, typePopupMenu = 0, typeDropDownMenu = 0, typeToolTip = 0, typeDialog = 0;
  uint32_t wmState = 0, workArea = 0;
  int32_t screenWidth = 0, screenHeight = 0;
  xkb_context* xkbContext = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* keyState = nullptr;

  ~Setup() {
    if (keyState) xkb_state_unref(keyState);
    if (keymap) xkb_keymap_unref(keymap);
    if (xkbContext) xkb_context_unref(xkbContext);
    if (connection) xcb_disconnect(connection);
  }
};

namespace {

// Waits at most until deadline for the reply to request; null on time-out or error.
void* WaitReply(xcb_connection_t* c, unsigned int request, std::chrono::steady_clock::time_point deadline) {
  // Requests wait in xcb's output buffer until they are flushed; without this the display might
  // not have the question whose answer is awaited.
  xcb_flush(c);
  for (;;) {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply(c, request, &reply, &error)) {
      // The request is over whether a reply or an error came. The error is null on success, and
      // freeing null does nothing; after an error the reply is null, which callers treat like a
      // time-out.
      std::free(error);
      return reply;
    }
    if (xcb_connection_has_error(c)) return nullptr;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return nullptr;
    // Sleeps in slices of at most 50 ms. A reply that another thread has already read into xcb's
    // queue does not make the descriptor readable, so one long sleep could miss it until the
    // deadline.
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(std::min<int64_t>(left.count(), 50)));
  }
}

// Gives the reply an owner that ends it with free, since xcb allocates replies with malloc. The
// type named must be the reply type of the request; the cast checks nothing.
template <typename Reply>
std::unique_ptr<Reply, void (*)(void*)> Wait(xcb_connection_t* c, unsigned int request,
                                              std::chrono::steady_clock::time_point deadline) {
  return {static_cast<Reply*>(WaitReply(c, request, deadline)), std::free};
}

// The reply to request once it has come, which ends the request (0); null while it is on its
// way, for no request (0) and for an error. Never waits.
template <typename Reply>
std::unique_ptr<Reply, void (*)(void*)> TakeReply(xcb_connection_t* c, unsigned int& request) {
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  // A return of 0 means nothing has come, and the number is kept for the next call. Once it
  // returns 1 the number must go, even for an error, because the answer to a request can be
  // fetched only once.
  if (!request || !xcb_poll_for_reply(c, request, &reply, &error)) return {nullptr, std::free};
  request = 0;
  std::free(error);
  return {static_cast<Reply*>(reply), std::free};
}

// Connects and asks what the presenter needs; everything blocking happens here.
std::unique_ptr<RX11Presenter::Setup> MakeSetup(const std::string& display, bool sharedMemory,
                                                std::chrono::steady_clock::time_point deadline) {
  auto setup = std::make_unique<RX11Presenter::Setup>();
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(display.c_str(), &screenNumber);
  setup->connection = c;
  // xcb_connect returns an object even when it fails, so a null test would not do. The connection
  // is already in setup, whose destructor disconnects it on this and the later early returns.
  if (xcb_connection_has_error(c)) return nullptr;
  const xcb_setup_t* info = xcb_get_setup(c);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(info);
  // The number comes from the display's name, as the 1 in ":0.1". The walk stops at the end of the
  // list, and a display with fewer screens is then refused.
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) return nullptr;
  const xcb_screen_t* screen = screens.data;
  // Pixels go to the display just as they lie in memory, without conversion. That holds only if
  // the root is 24 bits deep, its visual is true colour with red in bits 16 to 23 and blue in bits
  // 0 to 7, a pixel of that depth takes 32 bits, and images are little-endian. Anything else fails
  // the attempt here instead of showing wrong colours.
  if (screen->root_depth != 24) return nullptr;
  bool trueColour = false;
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
      if (visuals.data->visual_id == screen->root_visual)
        trueColour = visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visuals.data->red_mask == 0xFF0000 &&
                     visuals.data->green_mask == 0xFF00 && visuals.data->blue_mask == 0xFF;
  bool bpp32 = false;
  for (auto formats = xcb_setup_pixmap_formats_iterator(info); formats.rem; xcb_format_next(&formats))
    if (formats.data->depth == 24) bpp32 = formats.data->bits_per_pixel == 32;
  if (!trueColour || !bpp32 || info->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return nullptr;
  setup->root = screen->root;
  setup->visual = screen->root_visual;
  setup->screenWidth = screen->width_in_pixels;
  setup->screenHeight = screen->height_in_pixels;
  setup->bitmapBitOrder = info->bitmap_format_bit_order;
  setup->bitmapPad = info->bitmap_format_scanline_pad;
  setup->maxRequestBytes = xcb_get_maximum_request_length(c) * 4;

  // Names and fields below pair up by position: a new atom goes to the same place in both lists.
  // The assertion catches a difference in length, not one in order.
  const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME", "UTF8_STRING",
                         "_MOTIF_WM_HINTS", "CLIPBOARD", "TARGETS", "RX11_SELECTION",
                         "INCR", "TEXT", "text/plain", "text/plain;charset=utf-8", "_XEMBED_INFO", "_XEMBED",
                         "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                         "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_DIALOG", "WM_STATE", "_NET_WORKAREA"};
  uint32_t* atoms[] = {&setup->wmProtocols, &setup->wmDeleteWindow, &setup->netWmName, &setup->utf8String,
                       &setup->motifHints, &setup->clipboard, &setup->targets, &setup->transfer,
                       &setup->incr, &setup->text, &setup->textPlain, &setup->textPlainUtf8,
                       &setup->xembedInfo, &setup->xembed, &setup->windowType, &setup->typePopupMenu,
                       &setup->typeDropDownMenu, &setup->typeToolTip, &setup->typeDialog, &setup->wmState,
                       &setup->workArea};
  constexpr int kAtoms = static_cast<int>(std::size(names));
  static_assert(std::size(names) == std::size(atoms));
  xcb_intern_atom_cookie_t cookies[kAtoms];
  // The questions all go out before the first answer is awaited, so 21 atoms cost about one round
  // trip and not 21.
  for (int i = 0; i < kAtoms; ++i) cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
  const xcb_query_extension_reply_t* shapeExtension = xcb_get_extension_data(c, &xcb_shape_id);
  setup->shape = shapeExtension && shapeExtension->present;
  const xcb_query_extension_reply_t* shmExtension = xcb_get_extension_data(c, &xcb_shm_id);
  // Stays zero where the extension is missing, and a sequence of 0 then means that no question was
  // asked.
  xcb_shm_query_version_cookie_t shmCookie{};
  if (shmExtension && shmExtension->present) shmCookie = xcb_shm_query_version(c);
  for (int i = 0; i < kAtoms; ++i) {
    auto reply = Wait<xcb_intern_atom_reply_t>(c, cookies[i].sequence, deadline);
    if (!reply) return nullptr;
    *atoms[i] = reply->atom;
  }
  if (shmCookie.sequence)
    if (auto version = Wait<xcb_shm_query_version_reply_t>(c, shmCookie.sequence, deadline)) {
      // shm says that the display offers shared memory and that the caller allowed it; shmFd
      // speaks of the display alone. Whoever wants to pass descriptors therefore has to test both,
      // as MapsMemoryFiles does.
      setup->shm = sharedMemory;
      setup->shmFd = version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2);
    }

  // The keyboard map is optional. If one of these steps fails, the connection is still returned
  // with keyState null, and Key then does no more than let go of held buttons and modifiers.
  setup->xkbContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (setup->xkbContext &&
      xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                  XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
    const int32_t device = xkb_x11_get_core_keyboard_device_id(c);
    if (device >= 0) setup->keymap = xkb_x11_keymap_new_from_device(setup->xkbContext, c, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (setup->keymap) setup->keyState = xkb_x11_state_new_from_device(setup->keymap, c, device);
  }
  return setup;
}

// Connection attempts under way (0 or 1); the attempt's thread clears it. [any thread]
std::atomic<int32_t> gAttempts{0};

// Shared by the caller and the connecting thread through a shared_ptr, so the last of them to
// leave frees it. The mutex guards the flags and setup.
struct PendingSetup {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool abandoned = false;  // the caller gave up waiting
  std::unique_ptr<RX11Presenter::Setup> setup;
};

// Letters and digits become their capital ASCII codes, which are also their virtual keys: a gives
// 0x41. F1 to F12 run on from VK_F1, so F10 gives 0x70 + 9 = 0x79. 0 means that there is no
// counterpart here; Key then passes the key on only if it types text.
int32_t VirtualKey(xkb_keysym_t sym) {
  if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return static_cast<int32_t>('A' + (sym - XKB_KEY_a));
  if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return static_cast<int32_t>('A' + (sym - XKB_KEY_A));
  if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return static_cast<int32_t>('0' + (sym - XKB_KEY_0));
  if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12) return static_cast<int32_t>(VK_F1 + (sym - XKB_KEY_F1));
  switch (sym) {
    case XKB_KEY_Return: case XKB_KEY_KP_Enter: return VK_RETURN;
    case XKB_KEY_Escape: return VK_ESCAPE;
    case XKB_KEY_BackSpace: return VK_BACK;
    case XKB_KEY_Tab: case XKB_KEY_ISO_Left_Tab: return VK_TAB;
    case XKB_KEY_space: return VK_SPACE;
    case XKB_KEY_Left: return VK_LEFT;
    case XKB_KEY_Right: return VK_RIGHT;
    case XKB_KEY_Up: return VK_UP;
    case XKB_KEY_Down: return VK_DOWN;
    case XKB_KEY_Home: return VK_HOME;
    case XKB_KEY_End: return VK_END;
    case XKB_KEY_Prior: return VK_PRIOR;
    case XKB_KEY_Next: return VK_NEXT;
    case XKB_KEY_Delete: return VK_DELETE;
    case XKB_KEY_Insert: return VK_INSERT;
    case XKB_KEY_Shift_L: return VK_LSHIFT;
    case XKB_KEY_Shift_R: return VK_RSHIFT;
    case XKB_KEY_Control_L: return VK_LCONTROL;
    case XKB_KEY_Control_R: return VK_RCONTROL;
    case XKB_KEY_Alt_L: return VK_LMENU;
    case XKB_KEY_Alt_R: case XKB_KEY_ISO_Level3_Shift: return VK_RMENU;
    default: return 0;
  }
}

// One unit for each byte is room enough: a one-byte character gives one unit, and a four-byte one
// gives a surrogate pair. The decoder's count then trims the string.
std::u16string Utf16(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  out.resize(static_cast<size_t>(
      Utf8Decode(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), out.data())));
  return out;
}

// Reserves the worst case first and trims to what the encoder wrote.
std::string Utf8(const std::u16string& text) {
  const auto count = static_cast<int32_t>(text.size());
  std::string out(static_cast<size_t>(Utf8EncodedCapacity(count)), '\0');
  out.resize(static_cast<size_t>(Utf8Encode(text.data(), count, reinterpret_cast<uint8_t*>(out.data()))));
  return out;
}

// Reckons with the server's idea of where the window is, which can lag behind the display after a
// host has moved; FollowInput sets that right.
POINT ScreenPoint(HWND hwnd, int32_t x, int32_t y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

// Clipboard text is bounded both ways; what is larger than one piece goes in pieces (INCR),
// each of which the other side must take within the time-out.
constexpr size_t kClipboardLimit = size_t(16) << 20;
// 256 KiB. A text of 1 MiB goes in four pieces and a closing empty one, provided half a request of
// the display holds that much.
constexpr size_t kPieceLimit = size_t(256) << 10;
// For the owner's first answer; the calling thread stands still for this long at most, with the
// presenter's mutex held.
constexpr auto kFirstAnswerTimeOut = std::chrono::milliseconds(500);
constexpr auto kPieceTimeOut = std::chrono::milliseconds(1000);
// For a whole incoming text, counted from its start. Each piece renews the one-second limit but
// not this one, so an owner that trickles pieces cannot hold the caller for longer.
constexpr auto kIncomingTimeOut = std::chrono::milliseconds(5000);
// Each transfer keeps its own copy of the text, so with the limit above they hold at most 8 x 16 =
// 128 MiB.
constexpr size_t kMaxOutgoing = 8;

// The embedding protocol: our window in a host's announces its version and whether it is to be
// mapped; the host's messages carry the time, the message and its details.
constexpr uint32_t kXEmbedVersion = 0;
constexpr uint32_t kXEmbedMapped = 1;
// The numbers are those of the embedding protocol; they arrive in the second 32-bit word of the
// client message, after the time.
enum XEmbedMessage : uint32_t {
  XEmbedEmbeddedNotify = 0,
  XEmbedWindowActivate = 1,
  XEmbedWindowDeactivate = 2,
  XEmbedFocusIn = 4,
  XEmbedFocusOut = 5,
};

// Questions about a host's windows before a window of ours is shown there.
constexpr auto kHostQueryTimeOut = std::chrono::milliseconds(250);
// A host's window is looked for at most this many levels below the root.
constexpr int32_t kHostDepth = 16;
// Windows owned by windows owned by an editor are followed this far back to it.
constexpr int32_t kOwnerChainLimit = 64;

// Destroyed windows remembered for their requests' late failures.
constexpr size_t kDestroyedKept = 64;
// Asked for when a window of ours is made. Setting a mask replaces this client's earlier one on
// the window, so RequestorMask has to give these events again whenever it changes the mask of one
// of our windows.
constexpr uint32_t kEventMask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS |
                                XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE |
                                XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_LEAVE_WINDOW;

// The window's background as a pixel of the 24-bit visual, which takes the surface's
// BGRA words without their alpha.
uint32_t BackPixel(const RWin32PresentedWindow& info) { return info.background & 0xFFFFFFu; }

}  // namespace

// Null for a missing display name, an attempt still under way, a time-out or a display whose pixel
// format does not fit. On success the screen has been described to the window server and the
// presenter is registered with it, so calls from the server may arrive from then on. The caller
// owns the result; destroying it ends the registration.
std::unique_ptr<RX11Presenter> RX11Presenter::Connect(const char* display, int32_t timeoutMs, bool sharedMemory) {
  const char* name = display ? display : std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  // The connection is made on a thread of its own, so that a display that
  // does not answer costs the caller timeoutMs at most.
  // An earlier attempt still hanging on a display that does not answer: no second one.
  int32_t idle = 0;
  // Turns 0 into 1 in a single step, so that of two threads calling at once only one starts an
  // attempt.
  if (!gAttempts.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) return nullptr;
  auto pending = std::make_shared<PendingSetup>();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Detached, with the record, the name and the deadline held by value: if the caller gives up
  // first, nothing the thread uses goes away with it.
  std::thread([pending, target = std::string(name), deadline, sharedMemory] {
    auto setup = MakeSetup(target, sharedMemory, deadline);
    std::lock_guard<std::mutex> lock(pending->mutex);
    // Nobody will take this connection any more, so it is closed here, on the thread that nobody
    // waits for.
    if (pending->abandoned) setup.reset();
    pending->setup = std::move(setup);
    // The attempt is over before the caller hears of it, so that its next Connect may start one.
    gAttempts.store(0, std::memory_order_release);
    pending->finished = true;
    pending->done.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(pending->mutex);
  // The condition covers a thread that finished before the wait began as well as a wake-up without
  // cause. abandoned is set under the same mutex that the thread takes to deliver, so the setup is
  // either delivered or dropped, never both.
  if (!pending->done.wait_until(lock, deadline, [&] { return pending->finished; })) {
    pending->abandoned = true;
    return nullptr;
  }
  if (!pending->setup) return nullptr;
  std::unique_ptr<RX11Presenter> presenter(new RX11Presenter(std::move(pending->setup)));
  presenter->ShareScreen(deadline);
  RWin32SetPresenter(presenter.get());
  return presenter;
}

// connection and shmAvailable are read out of setup, so setup has to stay declared before them in
// the class.
RX11Presenter::RX11Presenter(std::unique_ptr<Setup> made)
    : setup(std::move(made)), connection(setup->connection), shmAvailable(setup->shm) {
  gc = xcb_generate_id(connection);
  const uint32_t noExposures = 0;
  xcb_create_gc(connection, gc, setup->root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  selectionWindow = xcb_generate_id(connection);
  // A window that is never mapped: it owns the clipboard for us and receives other programs' text.
  // Incoming pieces are announced as changes of its property, hence this event.
  const uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, selectionWindow, setup->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &propertyChanges);
  xcb_flush(connection);
}

RX11Presenter::~RX11Presenter() {
  // Done first, so that the window server is not left with a pointer to an object that is being
  // taken down.
  RWin32SetPresenter(nullptr);
  std::lock_guard<std::recursive_mutex> lock(mutex);
  for (auto& [hwnd, p] : windows) {
    const Presented* parent = p.parent ? Find(p.parent) : nullptr;
    // The display destroys a window's children with it, so only the outermost of our windows are
    // named; asking for a child as well would fail. The host's own windows stay, and so do ids the
    // display has already destroyed.
    if (!p.foreign && p.alive && (!parent || parent->foreign)) xcb_destroy_window(connection, p.xid);
    if (p.surfaceSeg) xcb_shm_detach(connection, p.surfaceSeg);
    FreePixels(p);
  }
  for (auto& [handle, cursor] : cursors) xcb_free_cursor(connection, cursor);
  xcb_free_gc(connection, gc);
  xcb_destroy_window(connection, selectionWindow);
  // Events that ReceiveSelection set aside and no Poll has handled since; xcb left them to us to
  // free.
  for (void* event : deferred) std::free(event);
  xcb_flush(connection);
}

// Stays true after a Connect that timed out until its thread is through; a further Connect returns
// null in the meantime.
bool RX11Presenter::ConnectionPending() { return gAttempts.load(std::memory_order_acquire) != 0; }

int32_t RX11Presenter::FileDescriptor() const { return xcb_get_file_descriptor(connection); }

void RX11Presenter::Flush() { xcb_flush(connection); }

// The display works through requests in order, so an answer to this small question shows that
// everything sent before it has been dealt with. False when the time runs out or the connection
// has failed.
bool RX11Presenter::Sync(int32_t timeoutMs) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  return Wait<xcb_get_input_focus_reply_t>(connection, xcb_get_input_focus(connection).sequence, deadline) != nullptr;
}

// The pointer leads into the windows map and ends when Forget erases the entry. After calls that
// can change the map, look the window up again.
RX11Presenter::Presented* RX11Presenter::Find(HWND hwnd) {
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : &it->second;
}

// Still finds a window that the display has destroyed, until Forget drops its record; check alive
// before sending a request for it.
RX11Presenter::Presented* RX11Presenter::FindX(uint32_t xid) {
  for (auto& [hwnd, p] : windows)
    if (p.xid == xid) return &p;
  return nullptr;
}

// 0 for a window that has not been presented yet; asking does not present it.
uint32_t RX11Presenter::XWindowOf(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  const Presented* p = Find(hwnd);
  return p ? p->xid : 0;
}

HWND RX11Presenter::AdoptForeignWindow(uint32_t xid, int32_t timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::lock_guard<std::recursive_mutex> lock(mutex);
  const auto geometryCookie = xcb_get_geometry(connection, xid);
  const auto originCookie = xcb_translate_coordinates(connection, xid, setup->root, 0, 0);
  auto geometry = Wait<xcb_get_geometry_reply_t>(connection, geometryCookie.sequence, deadline);
  auto origin = Wait<xcb_translate_coordinates_reply_t>(connection, originCookie.sequence, deadline);
  if (!geometry || !origin) return nullptr;
  // Tells of its moves, resizes and destruction. Event masks are kept for each client, so what the
  // host itself listens for on its window is unaffected.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, xid, XCB_CW_EVENT_MASK, &mask);
  Flush();
  const RECT rect{origin->dst_x, origin->dst_y, origin->dst_x + geometry->width, origin->dst_y + geometry->height};
  const HWND proxy = RWin32RegisterForeignWindow(xid, rect);
  if (!proxy) return nullptr;
  // hosts knows the proxy from here on, while windows gets an entry for it only once something
  // inside is presented. Code that handles a proxy has to allow for its being in the first map
  // alone.
  Host& host = hosts[proxy];
  host.xid = xid;
  WatchAncestors(host, deadline);
  Flush();
  return proxy;
}

// Climbs from the host's window to the last one below the root and listens for structure changes
// on each. The host's inner window gets no event of its own when an outer one is moved or
// unmapped, so these are the only sign. A time-out or the level limit leaves a shorter list.
void RX11Presenter::WatchAncestors(Host& host, std::chrono::steady_clock::time_point deadline) {
  std::vector<uint32_t> before;
  // Taken out first, so that Watched sees only the new path when the masks are worked out below.
  before.swap(host.ancestors);
  uint32_t at = host.xid;
  for (int32_t level = 0; level < kHostDepth; ++level) {
    auto tree = Wait<xcb_query_tree_reply_t>(connection, xcb_query_tree(connection, at).sequence, deadline);
    if (!tree || !tree->parent || tree->parent == setup->root) break;
    at = tree->parent;
    // Its events are asked for before its parent is: a reparenting after that is heard.
    host.ancestors.push_back(at);
    SelectEvents(at);
  }
  // Windows no longer above a host's window go back to the mask their other uses call for, which
  // may be none.
  for (const uint32_t xid : before)
    if (!Watched(xid)) SelectEvents(xid);
  // What changed before the events were asked for is asked of the display.
  host.recheck = true;
}

bool RX11Presenter::Host::Concerns(uint32_t window) const {
  return window == xid || std::find(ancestors.begin(), ancestors.end(), window) != ancestors.end();
}

bool RX11Presenter::Watched(uint32_t xid) const {
  return std::any_of(hosts.begin(), hosts.end(), [&](const auto& entry) { return entry.second.Concerns(xid); });
}

// Works the mask out anew from each use we have for the window, because setting one replaces the
// last. The request is checked and its answer discarded: the window may be gone already, and the
// error then neither reaches Handle nor counts in errors.
void RX11Presenter::SelectEvents(uint32_t xid) {
  const bool transferring =
      std::any_of(outgoing.begin(), outgoing.end(), [&](const Outgoing& o) { return o.requestor == xid; });
  const uint32_t mask = RequestorMask(xid, transferring);
  xcb_discard_reply(connection,
                    xcb_change_window_attributes_checked(connection, xid, XCB_CW_EVENT_MASK, &mask).sequence);
}

// Unanswered questions are discarded so that xcb does not keep answers nobody will fetch. The
// ancestors are moved out and the entry erased before the masks are set, since Watched must no
// longer find this host by then. An unknown proxy is ignored.
void RX11Presenter::DropHost(HWND proxy) {
  const auto it = hosts.find(proxy);
  if (it == hosts.end()) return;
  const std::vector<uint32_t> ancestors = std::move(it->second.ancestors);
  if (it->second.asking) xcb_discard_reply(connection, it->second.asking);
  if (it->second.locating) xcb_discard_reply(connection, it->second.locating);
  hosts.erase(it);
  for (const uint32_t xid : ancestors)
    if (!Watched(xid)) SelectEvents(xid);
}

// Called by Poll once the events are through. Handle only sets rewalk, moved and recheck, so a
// burst of events while a window is dragged leads to one question and not dozens. The walk may
// wait, up to 250 ms for the hosts together; the other answers are picked up by later calls.
void RX11Presenter::FollowHosts() {
  const auto deadline = std::chrono::steady_clock::now() + kHostQueryTimeOut;
  for (auto& [proxy, host] : hosts)
    if (host.rewalk) {
      host.rewalk = false;
      WatchAncestors(host, deadline);
    }
  // Where the hosts' windows moved to: the answers that came, then the questions of new moves.
  for (auto& [proxy, host] : hosts)
    if (const auto origin = TakeReply<xcb_translate_coordinates_reply_t>(connection, host.locating))
      MoveProxy(proxy, origin->dst_x, origin->dst_y);
  // At most one question for each host is on its way. A move heard meanwhile leaves moved set, and
  // it is asked about once the earlier answer has come.
  for (auto& [proxy, host] : hosts)
    if (host.moved && !host.locating) {
      host.moved = false;
      host.locating = xcb_translate_coordinates(connection, host.xid, setup->root, 0, 0).sequence;
    }
  // The answers that came; no waiting for those still on their way.
  std::vector<std::pair<HWND, bool>> changed;
  for (auto& [proxy, host] : hosts) {
    if (!host.asking) continue;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(connection, host.asking, &reply, &error)) continue;
    host.asking = 0;
    std::free(error);  // the window is gone: its destruction says so
    std::unique_ptr<xcb_get_window_attributes_reply_t, void (*)(void*)> attributes(
        static_cast<xcb_get_window_attributes_reply_t*>(reply), std::free);
    if (!attributes) continue;
    // Viewable means that the window and all those around it are mapped, so a host that unmaps
    // only an outer window is noticed too.
    const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    if (viewable == host.viewable) continue;
    host.viewable = viewable;
    // Only noted here: ShowWindow runs after the loops over hosts, so nothing it sets off can
    // disturb them.
    changed.emplace_back(proxy, viewable);
  }
  // A change since the question was asked is asked about again once it is answered.
  for (auto& [proxy, host] : hosts)
    if (host.recheck && !host.asking) {
      host.recheck = false;
      host.asking = xcb_get_window_attributes(connection, host.xid).sequence;
    }
  // While the host's window is not on the display, the server's windows in it are hidden too,
  // so that they paint nothing for nobody; on it again, they paint afresh.
  for (const auto& [proxy, viewable] : changed) {
    // A proxy whose window the display has destroyed stays hidden. One without an entry has had
    // nothing presented in it yet and is still switched, so that windows shown in it later start
    // out right.
    if (const Presented* p = Find(proxy); p && !p->alive) continue;
    ShowWindow(proxy, viewable ? SW_SHOWNA : SW_HIDE);
    if (viewable) RepaintInside(proxy);
  }
}

// Collects the windows below the proxy level by level: the list grows while it is walked, until no
// window names a listed one as its parent. Entry 0 is the proxy, which has no pixels of ours, so
// invalidating starts at 1.
void RX11Presenter::RepaintInside(HWND proxy) {
  std::vector<HWND> inside{proxy};
  for (size_t i = 0; i < inside.size(); ++i)
    for (const auto& [hwnd, p] : windows)
      if (p.parent == inside[i]) inside.push_back(hwnd);
  for (size_t i = 1; i < inside.size(); ++i) InvalidateRect(inside[i], nullptr, FALSE);
}

// Takes our windows out of the host's window and stops watching it. Only the direct children are
// destroyed by name, as deeper ones go with them; Forget then drops the records of both. The
// server's own windows are not destroyed here.
void RX11Presenter::WithdrawFromForeignWindow(HWND proxy) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  const Presented* foreign = Find(proxy);
  if (!foreign || !foreign->foreign) {
    DropHost(proxy);
    Flush();
    return;
  }
  // Gathered before anything is dropped, because Forget erases from the map walked here.
  std::vector<HWND> inside;
  for (auto& [hwnd, p] : windows)
    if (p.parent == proxy) inside.push_back(hwnd);
  for (HWND hwnd : inside) {
    Presented* p = Find(hwnd);
    // Checked, and the answer dropped: the host may have destroyed its window, and ours, first.
    if (p && p->alive) xcb_discard_reply(connection, xcb_destroy_window_checked(connection, p->xid).sequence);
    Forget(hwnd);
  }
  DropHost(proxy);
  Flush();
}

// Describes the X screen to the window server as one monitor, with the whole screen as work area
// unless the window manager names a smaller one.
void RX11Presenter::ShareScreen(std::chrono::steady_clock::time_point deadline) {
  RECT screen{0, 0, setup->screenWidth, setup->screenHeight};
  RECT work = screen;
  // The window manager's work area of the first desktop, where it says one.
  const auto cookie = xcb_get_property(connection, 0, setup->root, setup->workArea, XCB_ATOM_CARDINAL, 0, 4);
  if (auto reply = Wait<xcb_get_property_reply_t>(connection, cookie.sequence, deadline))
    if (reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 16) {
      // Four 32-bit numbers: x, y, width and height. 0, 28, 1920, 1052 becomes a rectangle from
      // (0, 28) to (1920, 1080).
      const auto* area = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
      const RECT said{static_cast<LONG>(area[0]), static_cast<LONG>(area[1]), static_cast<LONG>(area[0] + area[2]),
                      static_cast<LONG>(area[1] + area[3])};
      // An empty area, or one reaching beyond the screen, is ignored and the whole screen stands.
      // Numbers too large for LONG turn negative in the cast and fail here too.
      if (said.left >= 0 && said.top >= 0 && said.right <= screen.right && said.bottom <= screen.bottom &&
          said.right > said.left && said.bottom > said.top)
        work = said;
    }
  RWin32TestDriver::SetMonitors({{screen, work}});
}

// The atom for a pop-up's kind, or 0 for an ordinary window. Callers also use it as a test:
// windows with a kind are placed by us and bypass the window manager.
uint32_t RX11Presenter::PopUpType(RWin32WindowRole role) const {
  switch (role) {
    case RWin32WindowRole::PopupMenu: return setup->typePopupMenu;
    case RWin32WindowRole::DropDownMenu: return setup->typeDropDownMenu;
    case RWin32WindowRole::ToolTip: return setup->typeToolTip;
    default: return 0;
  }
}

// Finds the host's window that owner belongs to. A parentless window that is no live host's proxy
// leads on to its owner, and the step limit ends the climb even if owners should form a ring.
// Failing that, it takes the first live host's window in the map, and null when there is none. The
// result belongs to the map, like that of Find.
RX11Presenter::Presented* RX11Presenter::HostOf(HWND owner) {
  // Up through parents and owners: a window of a window of the editor (the message over its
  // progress window) is the editor's host's too.
  HWND at = owner;
  for (int32_t step = 0; at && step < kOwnerChainLimit; ++step) {
    RWin32PresentedWindow info;
    if (!RWin32DescribeWindow(at, info)) break;
    if (!info.parent) {
      if (Presented* p = Find(at); p && p->foreign && p->alive) return p;
      at = info.owner;
    } else {
      at = info.parent;
    }
  }
  // No owner in a host's window: the host's window we present in, if any.
  for (auto& [hwnd, p] : windows)
    if (p.foreign && p.alive) return &p;
  return nullptr;
}

// Climbs from xid to the window the window manager knows. Without a marked window the outermost
// one below the root is returned. If the time or the level limit runs out on the way, it is the
// last window reached, and 0 if not even the first answered.
uint32_t RX11Presenter::HostTopLevel(uint32_t xid, std::chrono::steady_clock::time_point deadline) {
  uint32_t below = 0;
  for (int32_t level = 0; level < kHostDepth && xid && xid != setup->root; ++level) {
    // Asks for no bytes of the property, as its type alone is enough: a property that is not set
    // answers with the type None.
    const auto stateCookie = xcb_get_property(connection, 0, xid, setup->wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0);
    const auto treeCookie = xcb_query_tree(connection, xid);
    auto state = Wait<xcb_get_property_reply_t>(connection, stateCookie.sequence, deadline);
    auto tree = Wait<xcb_query_tree_reply_t>(connection, treeCookie.sequence, deadline);
    if (!state || !tree) return below;
    // The window manager's state marks the window it manages.
    if (state->type != XCB_NONE) return xid;
    below = xid;
    xid = tree->parent;
  }
  return below;
}

// Leaves rect untouched on failure, so a caller can fill in a fallback beforehand, as PlaceInHost
// does with the host's rectangle.
bool RX11Presenter::RootRect(uint32_t xid, RECT& rect, std::chrono::steady_clock::time_point deadline) {
  const auto geometryCookie = xcb_get_geometry(connection, xid);
  const auto originCookie = xcb_translate_coordinates(connection, xid, setup->root, 0, 0);
  auto geometry = Wait<xcb_get_geometry_reply_t>(connection, geometryCookie.sequence, deadline);
  auto origin = Wait<xcb_translate_coordinates_reply_t>(connection, originCookie.sequence, deadline);
  if (!geometry || !origin) return false;
  rect = RECT{origin->dst_x, origin->dst_y, origin->dst_x + geometry->width, origin->dst_y + geometry->height};
  return true;
}

// Does nothing when the proxy is already there, so a move learnt twice, from input and from
// FollowHosts, is carried out once.
void RX11Presenter::MoveProxy(HWND proxy, int32_t x, int32_t y) {
  RWin32PresentedWindow info;
  if (!RWin32DescribeWindow(proxy, info) || (info.screenRect.left == x && info.screenRect.top == y)) return;
  SetWindowPos(proxy, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// An input event gives the pointer both in its window and on the root. at is the server's
// reckoning of the first; if the two differ, the host has moved without our knowing, and the proxy
// moves by the difference. With a proxy at (100, 100), at being (110, 110) and the root saying
// (160, 130), it goes to (150, 120), and at becomes the root's point.
void RX11Presenter::FollowInput(HWND hwnd, int32_t rootX, int32_t rootY, POINT& at) {
  if (at.x == rootX && at.y == rootY) return;
  for (HWND inside = hwnd;;) {
    RWin32PresentedWindow info;
    if (!RWin32DescribeWindow(inside, info)) return;
    if (!info.parent) {
      const Presented* proxy = Find(inside);
      // Only windows inside a host's are corrected. For a top-level window of ours at stays as the
      // server reckoned it.
      if (!proxy || !proxy->foreign || inside == hwnd) return;
      MoveProxy(inside, info.screenRect.left + rootX - at.x, info.screenRect.top + rootY - at.y);
      at = POINT{rootX, rootY};
      return;
    }
    inside = info.parent;
  }
}

// Places a top-level window that belongs to a host's editor, before it is mapped. Pop-ups move
// along with the host each time they are shown; a dialog is centred only when first is set, and on
// later showings it stays where it was. If the host's window does not answer, nothing is moved.
void RX11Presenter::PlaceInHost(HWND hwnd, bool first) {
  RWin32PresentedWindow info;
  if (!RWin32DescribeWindow(hwnd, info)) return;
  Presented* host = HostOf(info.owner);
  if (!host) return;
  // Copied out, so that the pointer into the map is not used again after windows have been moved.
  const HWND proxy = host->hwnd;
  const uint32_t hostXid = host->xid;
  const auto deadline = std::chrono::steady_clock::now() + kHostQueryTimeOut;
  RECT hostRect{};
  RWin32PresentedWindow proxyInfo;
  if (!RootRect(hostXid, hostRect, deadline) || !RWin32DescribeWindow(proxy, proxyInfo)) return;
  // The host's window may have moved since it was adopted (a window manager places it): the
  // proxy follows, and what was placed by the old position moves with it.
  const int32_t dx = hostRect.left - proxyInfo.screenRect.left, dy = hostRect.top - proxyInfo.screenRect.top;
  if (dx || dy) MoveProxy(proxy, hostRect.left, hostRect.top);
  RECT r = info.screenRect;
  const int32_t width = r.right - r.left, height = r.bottom - r.top;
  if (PopUpType(info.role)) {
    // info was read before the proxy moved, so the shift is added here. A menu placed at x 140 for
    // a proxy at 100 goes to 190 when the host turns out to be at 150.
    r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  } else if (first) {
    // A new dialog: centred on the host's top-level window.
    RECT top = hostRect;
    if (const uint32_t topXid = HostTopLevel(hostXid, deadline)) RootRect(topXid, top, deadline);
    // Half of what is left over on each side: with a host from 100 to 900 and a width of 300, (100
    // + 900 - 300) / 2 = 350, which leaves 250 on both sides.
    r.left = (top.left + top.right - width) / 2;
    r.top = (top.top + top.bottom - height) / 2;
    r.right = r.left + width;
    r.bottom = r.top + height;
  } else {
    return;
  }
  // Kept on the work area of the monitor it is on.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& work = monitor.rcWork;
    // The far edge is pulled in first and the near edge has the last word, so a window larger than
    // the work area keeps its top left corner in view.
    r.left = std::max<LONG>(std::min<LONG>(r.left, work.right - width), work.left);
    r.top = std::max<LONG>(std::min<LONG>(r.top, work.bottom - height), work.top);
  }
  if (r.left != info.screenRect.left || r.top != info.screenRect.top)
    SetWindowPos(hwnd, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Presents the parent first if need be, and its parents in turn, since Ensure calls back here;
// this can add entries to windows. serverParent is null on return when the window goes on the
// root.
uint32_t RX11Presenter::ParentXid(const RWin32PresentedWindow& info, HWND& serverParent) {
  serverParent = info.parent;
  if (info.parent)
    if (Presented* parent = Ensure(info.parent)) return parent->xid;
  serverParent = nullptr;
  return setup->root;
}

// Climbs from a control to the parentless window around it, because a transient hint has to name a
// top-level window. 0 when there is no owner or it has not been presented.
uint32_t RX11Presenter::TransientXid(HWND owner) {
  for (HWND at = owner; at;) {
    RWin32PresentedWindow info;
    if (!RWin32DescribeWindow(at, info)) return 0;
    if (!info.parent) {
      const Presented* p = Find(at);
      return p ? p->xid : 0;
    }
    at = info.parent;
  }
  return 0;
}

// Returns the window's record and makes the X window on first use, without mapping it. For a
// host's window only a record is made, as that window exists already and is not ours to change.
// Null when the server does not know hwnd.
RX11Presenter::Presented* RX11Presenter::Ensure(HWND hwnd) {
  if (Presented* p = Find(hwnd)) return p;
  RWin32PresentedWindow info;
  if (!RWin32DescribeWindow(hwnd, info)) return nullptr;
  if (info.foreign) {
    Presented& f = windows[hwnd];
    f.hwnd = hwnd;
    f.xid = static_cast<uint32_t>(info.foreign);
    f.foreign = true;
    f.mapped = true;
    return &f;
  }
  HWND serverParent = nullptr;
  // Asked before the entry for hwnd is made, as it can enter and create the parents.
  const uint32_t xparent = ParentXid(info, serverParent);
  Presented& p = windows[hwnd];
  p.hwnd = hwnd;
  p.parent = serverParent;
  p.xparent = xparent;
  p.xid = xcb_generate_id(connection);
  // X positions count from the parent, so a child uses its client rectangle and a top-level window
  // its place on the screen.
  const RECT r = serverParent ? info.clientRect : info.screenRect;
  p.x = r.left;
  p.y = r.top;
  // X refuses windows without width or height, while the server may well have empty ones; those
  // are presented as 1 x 1.
  p.width = std::max<int32_t>(1, r.right - r.left);
  p.height = std::max<int32_t>(1, r.bottom - r.top);
  // The window shows its style's background from the moment it is mapped, not black.
  const uint32_t values[] = {BackPixel(info), 0, kEventMask};
  destroyed.erase(std::remove(destroyed.begin(), destroyed.end(), p.xid), destroyed.end());  // an id given again
  xcb_create_window(connection, 24, p.xid, xparent, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y),
                    static_cast<uint16_t>(p.width), static_cast<uint16_t>(p.height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, setup->visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values);
  if (!serverParent) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, p.xid, setup->wmProtocols, XCB_ATOM_ATOM, 32, 1,
                        &setup->wmDeleteWindow);
    // The style draws its own frame: no decorations from the window manager.
    if (!(info.style & WS_CAPTION)) {
      // The first word says that only the decorations are spoken of, and the third asks for none;
      // the other words are then not looked at.
      const uint32_t hints[5] = {2, 0, 0, 0, 0};
      xcb_change_property(connection, XCB_PROP_MODE_REPLACE, p.xid, setup->motifHints, setup->motifHints, 32, 5, hints);
    }
    SetTitle(p, info.title);
  }
  if (serverParent)
    if (const Presented* parent = Find(serverParent); parent && parent->foreign) {
      p.embedded = true;
      SetEmbedInfo(p);
    }
  // A window made after the last CursorChanged would otherwise show its parent's cursor.
  if (currentCursor) xcb_change_window_attributes(connection, p.xid, XCB_CW_CURSOR, &currentCursor);
  if (info.hasShape) Shape(p, info);
  // Width and height are set already, but pixels is still null, and that is what makes this call
  // allocate.
  ResizePixels(p, p.width, p.height);
  return &p;
}

// Writes the kind of window and whom it belongs to. It has to run before the window is mapped: the
// display looks at override-redirect only when mapping, and window managers read the other hints
// then. Both properties are deleted when they do not apply, since an earlier showing may have left
// them.
void RX11Presenter::SetBelonging(Presented& p, const RWin32PresentedWindow& info) {
  uint32_t transient = TransientXid(info.owner);
  const uint32_t type = PopUpType(info.role);
  // Pop-ups are the display's to place, not the window manager's.
  const uint32_t overrideRedirect = type ? 1 : 0;
  xcb_change_window_attributes(connection, p.xid, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
  if (type) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, p.xid, setup->windowType, XCB_ATOM_ATOM, 32, 1, &type);
  } else if (const Presented* host = HostOf(info.owner)) {
    // A window of a host's editor is a dialog of the host's own window.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, p.xid, setup->windowType, XCB_ATOM_ATOM, 32, 1,
                        &setup->typeDialog);
    const auto deadline = std::chrono::steady_clock::now() + kHostQueryTimeOut;
    // The owner found above is at best the host's inner window, which the window manager does not
    // manage; its top-level window takes that place when it is found.
    if (const uint32_t top = HostTopLevel(host->xid, deadline)) transient = top;
  } else {
    xcb_delete_property(connection, p.xid, setup->windowType);
  }
  if (transient)
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, p.xid, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                        &transient);
  else
    xcb_delete_property(connection, p.xid, XCB_ATOM_WM_TRANSIENT_FOR);
}

// Cuts the window to the server's region; without one, a mask of None makes it rectangular again.
// The request promises that the rectangles are sorted in bands from top to bottom and left to
// right within each, so info.shape has to come in that order.
void RX11Presenter::Shape(Presented& p, const RWin32PresentedWindow& info) {
  if (!setup->shape) return;
  if (!info.hasShape) {
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, p.xid, 0, 0, XCB_NONE);
    return;
  }
  std::vector<xcb_rectangle_t> rects;
  for (const RECT& r : info.shape)
    rects.push_back({static_cast<int16_t>(r.left), static_cast<int16_t>(r.top), static_cast<uint16_t>(r.right - r.left),
                     static_cast<uint16_t>(r.bottom - r.top)});
  xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, p.xid, 0, 0,
                       static_cast<uint32_t>(rects.size()), rects.data());
}

void RX11Presenter::WindowShaped(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  Presented* p = Find(hwnd);
  RWin32PresentedWindow info;
  if (!p || p->foreign || !p->alive || !RWin32DescribeWindow(hwnd, info)) return;
  Shape(*p, info);
  Flush();
}

// Tells an embedding host whether our window wants to be mapped. It reads p.mapped, so callers
// change that first.
void RX11Presenter::SetEmbedInfo(const Presented& p) {
  const uint32_t info[2] = {kXEmbedVersion, p.mapped ? kXEmbedMapped : 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, p.xid, setup->xembedInfo, setup->xembedInfo, 32, 2, info);
}

void RX11Presenter::XEmbedMessage(const Presented& p, uint32_t message) {
  const HWND hwnd = p.hwnd;
  const HWND focus = GetFocus();
  const bool focusInside = focus == hwnd || IsChild(hwnd, focus);
  switch (message) {
    // Hosts say these as their window's keyboard comes and goes, also when it goes to ours (a
    // press in the editor): the server's activation follows the clicks themselves.
    case XEmbedEmbeddedNotify:
    case XEmbedWindowActivate:
    case XEmbedWindowDeactivate: break;
    case XEmbedFocusIn:
      // Not from a window of ours that has it (an open menu, a dialog).
      if (!focus) SetFocus(hwnd);
      break;
    case XEmbedFocusOut:
      // Not when the display's keyboard went to a window of ours (a click in the editor).
      if (focusInside && !KeyboardIsOurs()) SetFocus(nullptr);
      break;
    default: break;
  }
}

// Asks the display, waiting up to 250 ms; no answer counts as no. A host's window does not count
// as ours, even though it has a record.
bool RX11Presenter::KeyboardIsOurs() {
  const auto deadline = std::chrono::steady_clock::now() + kHostQueryTimeOut;
  auto focus = Wait<xcb_get_input_focus_reply_t>(connection, xcb_get_input_focus(connection).sequence, deadline);
  const Presented* p = focus ? FindX(focus->focus) : nullptr;
  return p && !p->foreign;
}

void RX11Presenter::SetTitle(Presented& p, const std::u16string& title) {
  const std::string text = Utf8(title);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, p.xid, setup->netWmName, setup->utf8String, 8,
                      static_cast<uint32_t>(text.size()), text.data());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, p.xid, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<uint32_t>(text.size()), text.data());
}

// mappedBytes tells the two kinds of shared memory apart: it is the length to unmap for a memory
// file and 0 for a System V segment. The fields are reset, so a second call does nothing. Width
// and height stay, which ResizePixels relies on.
void RX11Presenter::FreePixels(Presented& p) {
  if (p.shmSeg) {
    xcb_shm_detach(connection, p.shmSeg);
    if (p.mappedBytes)
      munmap(p.pixels, p.mappedBytes);
    else
      shmdt(p.pixels);
    p.shmSeg = 0;
    p.mappedBytes = 0;
  }
  p.ownPixels.clear();
  p.ownPixels.shrink_to_fit();
  p.pixels = nullptr;
}

void RX11Presenter::ResizePixels(Presented& p, int32_t width, int32_t height) {
  if (p.pixels && p.width == width && p.height == height) return;
  // What stays of the old pixels is kept until the server repaints.
  std::vector<uint32_t> old;
  const int32_t oldWidth = p.width, oldHeight = p.height;
  // Copied aside, because FreePixels ends the memory and the new block has another row length.
  if (p.pixels) old.assign(p.pixels, p.pixels + static_cast<size_t>(oldWidth) * oldHeight);
  FreePixels(p);
  p.width = width;
  p.height = height;
  AllocatePixels(p);
  // Row by row, as the step from row to row has changed: going from 300 x 200 to 400 x 150 keeps
  // 300 columns of 150 rows, and the 100 new columns stay zero.
  for (int32_t y = 0; y < std::min(oldHeight, height) && !old.empty(); ++y)
    std::memcpy(p.pixels + static_cast<size_t>(y) * width, old.data() + static_cast<size_t>(y) * oldWidth,
                static_cast<size_t>(std::min(oldWidth, width)) * 4);
}

// Tries a memory file passed to the display, then a System V segment, then plain memory whose
// bytes go through the connection. Each failure on our side falls through to the next. A refusal
// by the display comes later, as an error in Handle, and makes further calls start at plain
// memory.
void RX11Presenter::AllocatePixels(Presented& p) {
  const size_t bytes = static_cast<size_t>(p.width) * p.height * 4;
  if (shmAvailable && bytes && setup->shmFd) {
    // The descriptor travels with the request, so the display maps the memory whenever it gets
    // to it, even after we have let go of it.
    const int fd = memfd_create("kelvane-window-pixels", MFD_CLOEXEC);
    void* at = MAP_FAILED;
    // Growing a new memory file fills it with zeroes, so nothing needs clearing here.
    if (fd >= 0 && ftruncate(fd, static_cast<off_t>(bytes)) == 0)
      at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (at != MAP_FAILED) {
      p.shmSeg = xcb_generate_id(connection);
      xcb_shm_attach_fd(connection, p.shmSeg, fd, 0);  // xcb closes fd once sent
      p.pixels = static_cast<uint32_t*>(at);
      p.mappedBytes = bytes;
      return;
    }
    // Reached only when the mapping failed; once attached, the descriptor is xcb's to close.
    if (fd >= 0) close(fd);
  }
  if (shmAvailable && bytes) {
    // The segment goes when both sides have let go of it. The display must attach it before
    // we let go, which a display without descriptor passing does not confirm.
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* at = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
    // Marked for removal at once, so that the segment does not outlive us after a crash. Linux
    // still lets the display attach a segment so marked while we are attached.
    if (id >= 0) shmctl(id, IPC_RMID, nullptr);
    if (at != reinterpret_cast<void*>(-1)) {
      p.shmSeg = xcb_generate_id(connection);
      xcb_shm_attach(connection, p.shmSeg, static_cast<uint32_t>(id), 0);
      p.pixels = static_cast<uint32_t*>(at);
      std::memset(p.pixels, 0, bytes);
      return;
    }
  }
  p.ownPixels.assign(static_cast<size_t>(p.width) * p.height, 0);
  p.pixels = p.ownPixels.data();
}

// Sends one rectangle of the window to the display, cut to the window's size. The source is the
// painter's own memory file if the display maps it, else our shared memory, else the bytes
// themselves. Nothing is sent for an unmapped window; WindowShown sends the whole when it maps
// one.
void RX11Presenter::Put(Presented& p, int32_t x, int32_t y, int32_t width, int32_t height) {
  x = std::max(0, x);
  y = std::max(0, y);
  width = std::min(width, p.width - x);
  height = std::min(height, p.height - y);
  if (p.surfaceSeg) {
    // The painter's file can be smaller than the window after a resize, until the next update
    // brings a new one; the display must not be asked to read beyond it.
    width = std::min(width, p.surfaceWidth - x);
    height = std::min(height, p.surfaceHeight - y);
    if (width <= 0 || height <= 0 || !p.mapped) return;
    xcb_shm_put_image(connection, p.xid, gc, static_cast<uint16_t>(p.surfaceWidth),
                      static_cast<uint16_t>(p.surfaceHeight), static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), static_cast<int16_t>(x),
                      static_cast<int16_t>(y), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, p.surfaceSeg, 0);
    return;
  }
  if (width <= 0 || height <= 0 || !p.pixels || !p.mapped) return;
  if (p.shmSeg) {
    xcb_shm_put_image(connection, p.xid, gc, static_cast<uint16_t>(p.width), static_cast<uint16_t>(p.height),
                      static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), static_cast<int16_t>(x), static_cast<int16_t>(y), 24,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, p.shmSeg, 0);
    return;
  }
  // Bands of rows that fit one request.
  const uint32_t rowBytes = static_cast<uint32_t>(width) * 4;
  // 64 bytes are set aside for the request's own fields. With requests of up to 262140 bytes and a
  // width of 800, (262140 - 64) / 3200 gives 81 rows to a band. A band has at least one row, so
  // the loop always moves on.
  const int32_t rows = std::max<int32_t>(1, static_cast<int32_t>((setup->maxRequestBytes - 64) / rowBytes));
  std::vector<uint32_t> band;
  for (int32_t top = y; top < y + height; top += rows) {
    const int32_t n = std::min(rows, y + height - top);
    // The request wants its rows without gaps, while those of the window are p.width apart, so
    // they are gathered here first.
    band.resize(static_cast<size_t>(width) * n);
    for (int32_t r = 0; r < n; ++r)
      std::memcpy(band.data() + static_cast<size_t>(r) * width, p.pixels + static_cast<size_t>(top + r) * p.width + x,
                  rowBytes);
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, p.xid, gc, static_cast<uint16_t>(width),
                  static_cast<uint16_t>(n), static_cast<int16_t>(x), static_cast<int16_t>(top), 0, 24,
                  rowBytes * static_cast<uint32_t>(n), reinterpret_cast<const uint8_t*>(band.data()));
  }
}

void RX11Presenter::WindowShown(HWND hwnd, bool visible) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  if (!visible) {
    Presented* p = Find(hwnd);
    if (p && !p->foreign && p->mapped && p->alive) xcb_unmap_window(connection, p->xid);
    // Noted for a host's window too, though that one is not unmapped: it is the host's to show and
    // hide.
    if (p) p->mapped = false;
    if (p && p->embedded && p->alive) SetEmbedInfo(*p);
    Flush();
    return;
  }
  // Remembered before Ensure makes an entry: the first showing places a dialog, and a later one
  // has to refresh the background.
  const bool known = Find(hwnd) != nullptr;
  Presented* p = Ensure(hwnd);
  if (!p || p->foreign || p->mapped || !p->alive) return;
  {
    // Pixels painted while the window was not presented or not mapped, or the background
    // where it has not painted yet.
    const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(hwnd);
    // Copied only if the sizes agree, since the whole image is taken in one go and its rows must
    // have the same length.
    if (image.width == p->width && image.height == p->height)
      std::memcpy(p->pixels, image.pixels.data(), image.pixels.size() * 4);
  }
  if (!p->parent) {
    // Whose it is, as it is shown now: the window it belongs to may differ from the last time.
    if (RWin32PresentedWindow info; RWin32DescribeWindow(hwnd, info)) SetBelonging(*p, info);
    PlaceInHost(hwnd, !known);
    // Placing can move windows in the server, and its calls may come back here, so the entry is
    // looked up again.
    p = Find(hwnd);
    if (!p) return;
  }
  if (known)
    if (RWin32PresentedWindow info; RWin32DescribeWindow(hwnd, info)) {
      const uint32_t pixel = BackPixel(info);
      xcb_change_window_attributes(connection, p->xid, XCB_CW_BACK_PIXEL, &pixel);
    }
  // Set before the next steps, because SetEmbedInfo reports this flag and Put sends nothing
  // without it.
  p->mapped = true;
  if (p->embedded) SetEmbedInfo(*p);
  xcb_map_window(connection, p->xid);
  Put(*p, 0, 0, p->width, p->height);
  Flush();
}

// The rectangle passed is not used; parent and place are asked of the server, so that a change of
// parent shows as well. Windows not presented yet are left alone, as Ensure reads their place when
// its time comes.
void RX11Presenter::WindowMoved(HWND hwnd, const RECT&) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  Presented* p = Find(hwnd);
  RWin32PresentedWindow info;
  if (!p || !p->alive || !RWin32DescribeWindow(hwnd, info)) return;
  if (p->foreign) return;
  HWND serverParent = nullptr;
  const uint32_t xparent = ParentXid(info, serverParent);
  p = Find(hwnd);
  const RECT r = serverParent ? info.clientRect : info.screenRect;
  const int32_t width = std::max<int32_t>(1, r.right - r.left), height = std::max<int32_t>(1, r.bottom - r.top);
  // Done before the comparison of positions below, since those now count from the new parent.
  if (xparent != p->xparent) {
    xcb_reparent_window(connection, p->xid, xparent, static_cast<int16_t>(r.left), static_cast<int16_t>(r.top));
    p->xparent = xparent;
    p->parent = serverParent;
  }
  // Compares with what was last sent, so an unchanged place costs no request. The new size is
  // recorded at once; when the display reports it, Handle finds nothing different and does not set
  // it again.
  if (r.left != p->x || r.top != p->y || width != p->width || height != p->height) {
    const uint32_t values[] = {static_cast<uint32_t>(r.left), static_cast<uint32_t>(r.top),
                               static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    xcb_configure_window(connection, p->xid,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    p->x = r.left;
    p->y = r.top;
    ResizePixels(*p, width, height);
  }
  Flush();
}

// pixels is the whole surface of width x height, of which only area is copied and sent. The copy
// outlives the call, so later exposures can be answered without asking the server to paint.
void RX11Presenter::WindowUpdated(HWND hwnd, const RECT& area, const uint32_t* pixels, int32_t width, int32_t height) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  Presented* p = Find(hwnd);
  if (!p || p->foreign || !p->alive || width <= 0 || height <= 0) return;
  // The surface's size decides the buffer's, so that the row length is the same on both sides of
  // the copy below.
  ResizePixels(*p, width, height);
  const int32_t left = std::max<int32_t>(0, area.left), top = std::max<int32_t>(0, area.top);
  const int32_t right = std::min(width, static_cast<int32_t>(area.right));
  const int32_t bottom = std::min(height, static_cast<int32_t>(area.bottom));
  if (right <= left || bottom <= top) return;
  for (int32_t y = top; y < bottom; ++y)
    std::memcpy(p->pixels + static_cast<size_t>(y) * width + left, pixels + static_cast<size_t>(y) * width + left,
                static_cast<size_t>(right - left) * 4);
  Put(*p, left, top, right - left, bottom - top);
  Flush();
}

// Both are needed: the display has to take descriptors, and shared memory must be allowed and not
// have failed since.
bool RX11Presenter::MapsMemoryFiles() const { return shmAvailable && setup->shmFd; }

// Lets the display map the painter's memory file itself, so an update needs no copy on our side.
// The file is known by its inode together with the size of the surface; if both are as before, the
// mapping in place is used again. False leaves it to the caller to copy pixels instead.
bool RX11Presenter::MapSurface(Presented& p, int memoryFile, int32_t width, int32_t height) {
  struct stat file {};
  if (fstat(memoryFile, &file) != 0) return false;
  const uint64_t inode = static_cast<uint64_t>(file.st_ino);
  if (p.surfaceSeg && p.surfaceFile == inode && p.surfaceWidth == width && p.surfaceHeight == height) return true;
  // xcb closes the descriptor it sends, and the painter still needs its own, so a duplicate goes
  // out.
  const int lent = fcntl(memoryFile, F_DUPFD_CLOEXEC, 0);
  if (lent < 0) return false;
  if (p.surfaceSeg) xcb_shm_detach(connection, p.surfaceSeg);
  p.surfaceSeg = xcb_generate_id(connection);
  // xcb closes the descriptor once sent; the display keeps its own mapping while attached.
  xcb_shm_attach_fd(connection, p.surfaceSeg, lent, 1);
  p.surfaceFile = inode;
  p.surfaceWidth = width;
  p.surfaceHeight = height;
  return true;
}

// Returns to pixels of our own. Ours were not kept up while the display read the painter's file,
// so the whole surface is copied and not just the area that changed.
void RX11Presenter::UnmapSurface(Presented& p, const uint32_t* pixels, int32_t width, int32_t height) {
  if (!p.surfaceSeg) return;
  xcb_shm_detach(connection, p.surfaceSeg);
  p.surfaceSeg = 0;
  ResizePixels(p, width, height);
  if (p.pixels && pixels) std::memcpy(p.pixels, pixels, static_cast<size_t>(width) * height * 4);
}

// Like WindowUpdated, but the display reads the painter's file and nothing is copied. If that
// cannot be done it falls back to the copy; the nested call takes the mutex again, which a
// recursive one allows.
void RX11Presenter::WindowUpdatedInFile(HWND hwnd, const RECT& area, const uint32_t* pixels, int32_t width,
                                        int32_t height, int memoryFile) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  Presented* p = Find(hwnd);
  if (!p || p->foreign || !p->alive || width <= 0 || height <= 0) return;
  if (!MapsMemoryFiles() || !MapSurface(*p, memoryFile, width, height)) {
    UnmapSurface(*p, pixels, width, height);
    WindowUpdated(hwnd, area, pixels, width, height);
    return;
  }
  const int32_t left = std::max<int32_t>(0, area.left), top = std::max<int32_t>(0, area.top);
  const int32_t right = std::min(width, static_cast<int32_t>(area.right));
  const int32_t bottom = std::min(height, static_cast<int32_t>(area.bottom));
  if (right <= left || bottom <= top) return;
  Put(*p, left, top, right - left, bottom - top);
  Flush();
}

// Drops the records and memory of a window and of those below it, but destroys nothing on the
// display; callers do that first. The windows are all gathered before the first is erased, because
// the map cannot be walked while entries go.
void RX11Presenter::Forget(HWND hwnd) {
  std::vector<HWND> gone{hwnd};
  for (size_t i = 0; i < gone.size(); ++i)
    for (auto& [child, p] : windows)
      if (p.parent == gone[i]) gone.push_back(child);
  for (HWND h : gone)
    if (Presented* p = Find(h)) {
      if (p->surfaceSeg) xcb_shm_detach(connection, p->surfaceSeg);
      FreePixels(*p);
      windows.erase(h);
    }
}

void RX11Presenter::WindowDestroyed(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  // Comes before the lookup, since a proxy can be in hosts without having an entry in windows. For
  // other windows it does nothing.
  DropHost(hwnd);
  Presented* p = Find(hwnd);
  if (!p) {
    Flush();
    return;
  }
  if (!p->foreign) {
    if (p->alive) xcb_destroy_window(connection, p->xid);
  } else {
    // The host's window stays; ours inside it go.
    for (auto& [child, c] : windows)
      if (c.parent == hwnd && c.alive) xcb_destroy_window(connection, c.xid);
  }
  Forget(hwnd);
  Flush();
}

void RX11Presenter::WindowTitled(HWND hwnd, const std::u16string& title) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  Presented* p = Find(hwnd);
  if (!p || p->foreign || p->parent || !p->alive) return;
  SetTitle(*p, title);
  Flush();
}

// Makes each cursor once and keeps it by its handle until the presenter ends. 0 stands for an
// image that cannot be read, is empty or is larger than 256 on a side; a window given 0 shows its
// parent's cursor.
uint32_t RX11Presenter::CursorFor(HCURSOR cursor) {
  if (auto it = cursors.find(cursor); it != cursors.end()) return it->second;
  RWin32TestDriver::IconImage image;
  if (!RWin32TestDriver::ReadIcon(cursor, image) || image.width <= 0 || image.height <= 0 || image.width > 256 ||
      image.height > 256)
    return 0;
  // Two-colour core cursor: dark pixels black, light ones white, the mask's holes clear.
  const int32_t pad = std::max<int32_t>(8, setup->bitmapPad);
  // Rows are filled up to the display's unit: 33 pixels with a unit of 32 bits take (33 + 31) / 32
  // = 2 units, that is 8 bytes.
  const int32_t stride = (image.width + pad - 1) / pad * pad / 8;
  std::vector<uint8_t> source(static_cast<size_t>(stride) * image.height), mask(source.size());
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      const size_t i = static_cast<size_t>(y) * image.width + x;
      const uint32_t c = image.color[i];
      // Weighs red 3, green 6 and blue 1 out of ten: pure green gives 153 and turns white, pure
      // red gives 76 and turns black.
      const int32_t luminance = (((c >> 16) & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + (c & 0xFF)) / 10;
      // The display says at which end of a byte the leftmost pixel lies: pixel 3 is 0x08 counted
      // from the low end and 0x10 from the high end.
      const uint8_t bit = static_cast<uint8_t>(setup->bitmapBitOrder == XCB_IMAGE_ORDER_LSB_FIRST ? 1 << (x & 7)
                                                                                                  : 0x80 >> (x & 7));
      const size_t at = static_cast<size_t>(y) * stride + x / 8;
      if (!image.mask[i]) mask[at] |= bit;
      if (luminance >= 128) source[at] |= bit;
    }
  uint32_t pixmaps[2] = {xcb_generate_id(connection), xcb_generate_id(connection)};
  const std::vector<uint8_t>* data[2] = {&source, &mask};
  const uint32_t bitmapGc = xcb_generate_id(connection);
  for (int i = 0; i < 2; ++i) {
    xcb_create_pixmap(connection, 1, pixmaps[i], setup->root, static_cast<uint16_t>(image.width),
                      static_cast<uint16_t>(image.height));
    // A graphics context serves only drawables of its own depth. The presenter's is 24 bits deep,
    // so a one-bit context is made on the first pixmap and used for both.
    if (i == 0) xcb_create_gc(connection, bitmapGc, pixmaps[0], 0, nullptr);
    xcb_put_image(connection, XCB_IMAGE_FORMAT_XY_PIXMAP, pixmaps[i], bitmapGc, static_cast<uint16_t>(image.width),
                  static_cast<uint16_t>(image.height), 0, 0, 0, 1, static_cast<uint32_t>(data[i]->size()),
                  data[i]->data());
  }
  const uint32_t id = xcb_generate_id(connection);
  // Source bits set: foreground (white); clear: background (black).
  xcb_create_cursor(connection, id, pixmaps[0], pixmaps[1], 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0,
                    static_cast<uint16_t>(image.hotspotX), static_cast<uint16_t>(image.hotspotY));
  // The cursor does not need its pixmaps once it is made, so they can go at once.
  xcb_free_gc(connection, bitmapGc);
  xcb_free_pixmap(connection, pixmaps[0]);
  xcb_free_pixmap(connection, pixmaps[1]);
  cursors[cursor] = id;
  return id;
}

void RX11Presenter::CursorChanged(HCURSOR cursor) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  const uint32_t id = cursor ? CursorFor(cursor) : 0;
  if (id == currentCursor) return;
  currentCursor = id;
  for (auto& [hwnd, p] : windows)
    if (!p.foreign && p.alive) xcb_change_window_attributes(connection, p.xid, XCB_CW_CURSOR, &id);
  Flush();
}

// While a window of ours has the capture, the pointer is grabbed for it, so that a drag still
// reports motion and release outside our windows. Without such a window the grab is given up. The
// display's answer is discarded; waiting for it would hold up the drag.
void RX11Presenter::CaptureChanged(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  Presented* p = hwnd ? Find(hwnd) : nullptr;
  if (p && !p->foreign && p->alive && p->mapped) {
    const auto cookie = xcb_grab_pointer(connection, 0, p->xid,
                                         XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                             XCB_EVENT_MASK_POINTER_MOTION,
                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                         XCB_CURRENT_TIME);
    xcb_discard_reply(connection, cookie.sequence);
  } else {
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
  }
  Flush();
}

void RX11Presenter::FocusChanged(HWND, HWND) {
  // The display gives the keyboard to the window clicked (see the button
  // press); moving it on the server's word alone could take it from the host.
}

// The event loop's one entry. Events come first, as they set the flags that FollowHosts acts on
// and move clipboard transfers along before stalled ones are dropped. The last flush sends what
// all of this queued.
void RX11Presenter::Poll() {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  if (xcb_connection_has_error(connection)) return;
  while (const void* event = NextEvent()) {
    Handle(event);
    std::free(const_cast<void*>(event));
  }
  FollowHosts();
  DropStalledTransfers();
  Flush();
}

void RX11Presenter::Key(const void* event, bool press) {
  const auto* key = static_cast<const xcb_key_press_event_t*>(event);
  POINT cursor{};
  GetCursorPos(&cursor);
  Reconcile(key->state, cursor.x, cursor.y);
  if (!setup->keyState) return;
  // The event carries the whole state, so nothing has to be tracked from key to key: bits 0 to 7
  // are the modifiers, bits 13 and 14 the keyboard layout in use.
  xkb_state_update_mask(setup->keyState, key->state & 0xFF, 0, 0, 0, 0, (key->state >> 13) & 3);
  const xkb_keycode_t code = key->detail;
  if (!press) {
    // A release is passed on only if the press was passed on as a key. Typed characters never
    // enter keysDown, so no KeyUp comes for them.
    if (keysDown.erase(key->detail)) {
      const xkb_keysym_t* syms = nullptr;
      const int n = xkb_keymap_key_get_syms_by_level(setup->keymap, code, 0, 0, &syms);
      if (const int32_t vk = n > 0 ? VirtualKey(syms[0]) : 0) RWin32TestDriver::KeyUp(vk);
    }
    return;
  }
  const xkb_keysym_t* syms = nullptr;
  // Looks at the first layout without modifiers, so the virtual key does not depend on Shift or on
  // the layout in use, and press and release of one key agree.
  const int n = xkb_keymap_key_get_syms_by_level(setup->keymap, code, 0, 0, &syms);
  const int32_t vk = n > 0 ? VirtualKey(syms[0]) : 0;
  char text[32] = {};
  xkb_state_key_get_utf8(setup->keyState, code, text, sizeof text);
  // Control and Alt make a command of a key even if it would type text: Alt with F still yields a
  // printable f, yet has to arrive as a key press.
  const bool commanded = key->state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
  const auto first = static_cast<unsigned char>(text[0]);
  // Printable text comes as typed characters, in the layout's own letters;
  // other keys and commands as key presses.
  if (first >= 0x20 && first != 0x7F && !commanded) {
    // A character outside the basic plane arrives as two calls, one for each half of its surrogate
    // pair.
    for (char16_t c : Utf16(text)) RWin32TestDriver::TypeCharacter(c);
    return;
  }
  if (!vk) return;
  keysDown.insert(key->detail);
  RWin32TestDriver::KeyDown(vk);
}

// Buttons and modifiers the server holds down that the display's event state says are up
// (their release went elsewhere, to a grab or another window) come up.
void RX11Presenter::Reconcile(uint16_t state, int32_t x, int32_t y) {
  struct Held {
    uint16_t mask;
    int32_t vk;
    RWin32TestDriver::Button button;
  };
  static const Held buttons[] = {{XCB_BUTTON_MASK_1, VK_LBUTTON, RWin32TestDriver::Left},
                                 {XCB_BUTTON_MASK_2, VK_MBUTTON, RWin32TestDriver::Middle},
                                 {XCB_BUTTON_MASK_3, VK_RBUTTON, RWin32TestDriver::Right}};
  // 0x8000 is the bit for a key that is down now. An event's state is the one just before it, so a
  // button being released still counts as held here and is not let go twice.
  for (const Held& b : buttons)
    if (!(state & b.mask) && (GetAsyncKeyState(b.vk) & 0x8000)) RWin32TestDriver::ReleaseButton(b.button, x, y);
  static const struct {
    uint16_t mask;
    int32_t vk, left, right;
  } modifiers[] = {{XCB_MOD_MASK_SHIFT, VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
                   {XCB_MOD_MASK_CONTROL, VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                   {XCB_MOD_MASK_1, VK_MENU, VK_LMENU, VK_RMENU}};
  for (const auto& m : modifiers)
    if (!(state & m.mask) && (GetAsyncKeyState(m.vk) & 0x8000)) {
      // The sides are let go first. The common code is asked about again afterwards and gets a
      // KeyUp of its own only if it is still down.
      if (GetAsyncKeyState(m.left) & 0x8000) RWin32TestDriver::KeyUp(m.left);
      if (GetAsyncKeyState(m.right) & 0x8000) RWin32TestDriver::KeyUp(m.right);
      if (GetAsyncKeyState(m.vk) & 0x8000) RWin32TestDriver::KeyUp(m.vk);
    }
}

void RX11Presenter::Handle(const void* any) {
  const auto* event = static_cast<const xcb_generic_event_t*>(any);
  // The top bit marks events that another client sent through the display; they are handled like
  // the display's own.
  const uint8_t type = event->response_type & 0x7F;
  auto hwndOf = [&](uint32_t xid, bool ownOnly) -> HWND {
    const Presented* p = FindX(xid);
    return p && !(ownOnly && p->foreign) ? p->hwnd : nullptr;
  };
  switch (type) {
    case 0: {
      const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
      // The display answers requests in order, so a window's destruction is heard before the
      // failures of requests that came after it.
      if ((error->error_code == XCB_WINDOW || error->error_code == XCB_DRAWABLE) &&
          std::find(destroyed.begin(), destroyed.end(), error->resource_id) != destroyed.end())
        break;
      ++errors;
      const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
      // A refused shared-memory request, such as an attach on a display across the network, makes
      // later AllocatePixels calls use plain memory.
      if (shm && error->major_code == shm->major_opcode) shmAvailable = false;
      break;
    }
    case XCB_EXPOSE: {
      const auto* e = reinterpret_cast<const xcb_expose_event_t*>(event);
      // Repaired from the pixels kept here, without asking the server to paint.
      if (Presented* p = FindX(e->window); p && !p->foreign) Put(*p, e->x, e->y, e->width, e->height);
      break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      const auto* e = reinterpret_cast<const xcb_button_press_event_t*>(event);
      const HWND hwnd = hwndOf(e->event, true);
      if (!hwnd) break;
      // at is brought into line with the root position before it is used, so that the releases
      // from Reconcile and the press itself land on the same point.
      POINT at = ScreenPoint(hwnd, e->event_x, e->event_y);
      FollowInput(hwnd, e->root_x, e->root_y, at);
      const bool press = type == XCB_BUTTON_PRESS;
      Reconcile(e->state, at.x, at.y);
      if (press) {
        // A window inside a host's is given the keyboard by no window manager, so the press asks
        // for it. focusAsked remembers the request, so that its answer can be told from a focus
        // that comes by itself.
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, e->event, e->time);
        focusAsked = e->event;
      }
      if (e->detail >= 1 && e->detail <= 3) {
        const RWin32TestDriver::Button button = e->detail == 1   ? RWin32TestDriver::Left
                                                : e->detail == 2 ? RWin32TestDriver::Middle
                                                                 : RWin32TestDriver::Right;
        if (press)
          RWin32TestDriver::PressButton(button, at.x, at.y);
        else
          RWin32TestDriver::ReleaseButton(button, at.x, at.y);
      } else if (press && (e->detail == 4 || e->detail == 5)) {
        // A turn of the wheel arrives as press and release of button 4 or 5. Only the press
        // counts, so each notch gives one WHEEL_DELTA.
        RWin32TestDriver::Wheel(e->detail == 4 ? WHEEL_DELTA : -WHEEL_DELTA, at.x, at.y);
      }
      break;
    }
    case XCB_MOTION_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_motion_notify_event_t*>(event);
      if (const HWND hwnd = hwndOf(e->event, true)) {
        POINT at = ScreenPoint(hwnd, e->event_x, e->event_y);
        FollowInput(hwnd, e->root_x, e->root_y, at);
        Reconcile(e->state, at.x, at.y);
        RWin32TestDriver::MoveMouse(at.x, at.y);
      }
      break;
    }
    case XCB_LEAVE_NOTIFY: {
      // The detail Inferior means that the pointer went into a child and has not left, and modes
      // other than normal come from grabs. While a window has the capture, positions outside still
      // matter, so the cursor stays then as well.
      const auto* e = reinterpret_cast<const xcb_leave_notify_event_t*>(event);
      // Out of our windows altogether: the server's cursor leaves them too.
      if (e->detail != XCB_NOTIFY_DETAIL_INFERIOR && e->mode == XCB_NOTIFY_MODE_NORMAL && hwndOf(e->event, true) &&
          !GetCapture())
        RWin32TestDriver::MoveMouse(-32000, -32000);
      break;
    }
    case XCB_FOCUS_OUT: {
      // A window pressed while it had the keyboard gets no answer: its request ends here.
      const auto* e = reinterpret_cast<const xcb_focus_out_event_t*>(event);
      if (e->detail != XCB_NOTIFY_DETAIL_POINTER && e->event == focusAsked) focusAsked = 0;
      break;
    }
    case XCB_KEY_PRESS: Key(event, true); break;
    case XCB_KEY_RELEASE: Key(event, false); break;
    case XCB_FOCUS_IN: {
      const auto* e = reinterpret_cast<const xcb_focus_in_event_t*>(event);
      // With this detail the window hears of the focus only because the pointer is over it; the
      // keyboard was not given to it.
      if (e->detail == XCB_NOTIFY_DETAIL_POINTER) break;
      // The answer to a press's request: the press itself gave the server's focus, perhaps
      // to a pop-up it opened since, which must keep it.
      if (e->event == focusAsked) {
        focusAsked = 0;
        break;
      }
      const HWND hwnd = hwndOf(e->event, true);
      if (!hwnd) break;
      // Not from a window of ours that has it: the click that opened a menu gives the display's
      // keyboard to the window clicked, and the menu keeps the focus.
      if (!GetFocus()) SetFocus(hwnd);
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
      // The host's window or one around it moved: where it now is on the root is asked after
      // the events.
      for (auto& [proxy, host] : hosts)
        if (host.Concerns(e->window)) host.moved = true;
      Presented* p = FindX(e->window);
      // A window manager may resize our top-level windows, and the host its own. Children of ours
      // are sized by the server alone, so reports about them are ignored.
      if (!p || p->parent) break;
      const HWND hwnd = p->hwnd;
      if (p->foreign) {
        // The host resized its window: the proxy follows, so that hit tests stay right.
        SetWindowPos(hwnd, nullptr, 0, 0, e->width, e->height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      } else if (e->width != p->width || e->height != p->height) {
        SetWindowPos(hwnd, nullptr, 0, 0, e->width, e->height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      break;
    }
    case XCB_UNMAP_NOTIFY:
    case XCB_MAP_NOTIFY: {
      // The host's window, or one around it: whether it is still on the display is asked
      // once the events are through.
      const uint32_t xid = type == XCB_MAP_NOTIFY ? reinterpret_cast<const xcb_map_notify_event_t*>(event)->window
                                                  : reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window;
      for (auto& [proxy, host] : hosts)
        if (host.Concerns(xid)) host.recheck = true;
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      // A window manager framed the host's top-level window, or the host moved its window: the
      // way to the root is walked again.
      const uint32_t xid = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
      for (auto& [proxy, host] : hosts)
        if (host.Concerns(xid)) host.rewalk = host.moved = true;
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
      HWND gone = nullptr;
      if (Presented* p = FindX(e->window)) {
        // From now on no request is sent for this id. The record stays until the server destroys
        // its window or the presenter withdraws it.
        p->alive = false;
        if (p->foreign) gone = p->hwnd;
      }
      std::vector<HWND> hostsGone;
      for (auto& [proxy, host] : hosts) {
        if (host.xid == e->window) hostsGone.push_back(proxy);
        host.ancestors.erase(std::remove(host.ancestors.begin(), host.ancestors.end(), e->window),
                             host.ancestors.end());
      }
      // Only after the loop, since DropHost erases from the map that was being walked.
      for (const HWND proxy : hostsGone) DropHost(proxy);
      // Keeps the last 64 ids, oldest out first. Ensure takes an id out again when xcb hands it
      // out for a new window, whose errors must count.
      if (destroyed.size() == kDestroyedKept) destroyed.pop_front();
      destroyed.push_back(e->window);
      // The host's window is gone for good: nothing inside it paints any more.
      if (gone) ShowWindow(gone, SW_HIDE);
      for (const HWND proxy : hostsGone)
        if (proxy != gone) ShowWindow(proxy, SW_HIDE);
      break;
    }
    case XCB_SELECTION_REQUEST: AnswerSelection(event); break;
    case XCB_PROPERTY_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      // By deleting the property the receiver says that it has taken the piece.
      if (e->state == XCB_PROPERTY_DELETE) SendNextPiece(e->window, e->atom);
      break;
    }
    case XCB_SELECTION_CLEAR: {
      const auto* e = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
      if (e->selection == setup->clipboard) ownsClipboard = false;
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto* e = reinterpret_cast<const xcb_client_message_event_t*>(event);
      // Only posted as WM_CLOSE: the window decides whether it closes, and nothing is destroyed
      // here.
      if (e->type == setup->wmProtocols && e->data.data32[0] == setup->wmDeleteWindow)
        if (const HWND hwnd = hwndOf(e->window, true)) PostMessageW(hwnd, WM_CLOSE, 0, 0);
      if (e->type == setup->xembed && e->format == 32)
        if (const Presented* p = FindX(e->window); p && p->embedded) XEmbedMessage(*p, e->data.data32[1]);
      break;
    }
    default: break;
  }
}

// Events set aside during a clipboard request are older than those still with xcb, so they go
// first and the order is kept.
const void* RX11Presenter::NextEvent() {
  if (!deferred.empty()) {
    void* event = deferred.front();
    deferred.pop_front();
    return event;
  }
  return xcb_poll_for_event(connection);
}

// Takes the clipboard for us; the text itself goes out only when another program asks, in
// AnswerSelection. While ownsClipboard is set, ClipboardText and ClipboardOffersText turn callers
// away, since the server's own clipboard then holds the text. A program that takes the clipboard
// over clears it through the selection-clear event.
void RX11Presenter::ClipboardChanged(const std::u16string& text) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  clipboardText = Utf8(text);
  xcb_set_selection_owner(connection, selectionWindow, setup->clipboard, XCB_CURRENT_TIME);
  ownsClipboard = true;
  Flush();
}

// Half a request leaves ample room for the request's own fields: a display that takes 262140 bytes
// gets pieces of at most 131070.
size_t RX11Presenter::PieceSize() const {
  return std::min(kPieceLimit, static_cast<size_t>(setup->maxRequestBytes) / 2);
}

// The events we want of a requestor's window while it takes pieces, and afterwards.
uint32_t RX11Presenter::RequestorMask(uint32_t xid, bool transferring) {
  uint32_t mask = 0;
  // The window asking may be one of ours or a host's that we watch. Those events must survive the
  // transfer, so they are part of the mask both during and after it.
  if (const Presented* p = FindX(xid)) mask = p->foreign ? uint32_t(XCB_EVENT_MASK_STRUCTURE_NOTIFY) : kEventMask;
  if (!mask && Watched(xid)) mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  if (xid == selectionWindow) mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  return transferring ? mask | XCB_EVENT_MASK_PROPERTY_CHANGE : mask;
}

// Writes the answer into a property of the window that asked and then sends it a notice. The
// notice goes out on a refusal too, with None as its property, because the other side waits for
// it.
void RX11Presenter::AnswerSelection(const void* any) {
  const auto* request = static_cast<const xcb_selection_request_event_t*>(any);
  // Older programs leave the property empty; by convention the answer then goes under the target's
  // name.
  uint32_t property = request->property ? request->property : request->target;
  const bool textTarget = request->target == setup->utf8String || request->target == XCB_ATOM_STRING;
  if (request->selection != setup->clipboard || !ownsClipboard) {
    property = XCB_NONE;
  } else if (request->target == setup->targets) {
    const uint32_t offered[] = {setup->targets, setup->utf8String, XCB_ATOM_STRING};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32, 3,
                        offered);
  } else if (textTarget) {
    std::string text = clipboardText;
    if (request->target == XCB_ATOM_STRING) {
      // Latin-1 for the old form.
      std::string latin;
      // Units above 255 become question marks, so a character made of a surrogate pair gives two.
      for (char16_t c : Utf16(clipboardText)) latin.push_back(c < 256 ? static_cast<char>(c) : '?');
      text.swap(latin);
    }
    // A second request for the same property of the same window would mix its pieces with those of
    // the transfer under way, so it is refused.
    const bool known = std::any_of(outgoing.begin(), outgoing.end(), [&](const Outgoing& o) {
      return o.requestor == request->requestor && o.property == property;
    });
    if (text.size() > kClipboardLimit || known) {
      property = XCB_NONE;
    } else if (text.size() <= PieceSize()) {
      xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, request->target, 8,
                          static_cast<uint32_t>(text.size()), text.data());
    } else if (outgoing.size() >= kMaxOutgoing) {
      property = XCB_NONE;
    } else {
      // In pieces: the size announced under INCR, then one piece each time the requestor
      // deletes the property, ending with an empty one.
      const uint32_t mask = RequestorMask(request->requestor, true);
      // Asked for before the size is announced; otherwise the receiver could delete the property
      // before we listen, and the first piece would never go.
      xcb_change_window_attributes(connection, request->requestor, XCB_CW_EVENT_MASK, &mask);
      const uint32_t size = static_cast<uint32_t>(text.size());
      xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, setup->incr, 32, 1, &size);
      outgoing.push_back(Outgoing{request->requestor, property, request->target, std::move(text), 0, false,
                                  std::chrono::steady_clock::now() + kPieceTimeOut});
    }
  } else {
    property = XCB_NONE;
  }
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request->time;
  notify.requestor = request->requestor;
  notify.selection = request->selection;
  notify.target = request->target;
  notify.property = property;
  // With an empty event mask the display delivers this to the client that made the window,
  // whatever events it has selected.
  xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
  Flush();
}

// Runs for each property deletion we hear of and ignores those that belong to no transfer.
void RX11Presenter::SendNextPiece(uint32_t requestor, uint32_t property) {
  const auto it = std::find_if(outgoing.begin(), outgoing.end(), [&](const Outgoing& o) {
    return o.requestor == requestor && o.property == property;
  });
  if (it == outgoing.end()) return;
  if (it->finished) {
    // The empty piece was taken.
    EndTransfer(it - outgoing.begin());
    return;
  }
  // Becomes 0 when all has been sent, and the empty property then written marks the end. With full
  // pieces, 600 KiB go as 256, 256, 88 and 0.
  const size_t n = std::min(PieceSize(), it->data.size() - it->sent);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, it->target, 8, static_cast<uint32_t>(n),
                      it->data.data() + it->sent);
  it->sent += n;
  it->finished = n == 0;
  it->deadline = std::chrono::steady_clock::now() + kPieceTimeOut;
  if (it->finished) EndTransfer(it - outgoing.begin());
  Flush();
}

// Erases the transfer before looking for others to the same window. Only when there is none is the
// window's mask set back, since another transfer still needs to hear of deletions.
void RX11Presenter::EndTransfer(std::ptrdiff_t index) {
  const uint32_t requestor = outgoing[static_cast<size_t>(index)].requestor;
  outgoing.erase(outgoing.begin() + index);
  const bool more = std::any_of(outgoing.begin(), outgoing.end(), [&](const Outgoing& o) { return o.requestor == requestor; });
  if (!more) {
    const uint32_t mask = RequestorMask(requestor, false);
    xcb_change_window_attributes(connection, requestor, XCB_CW_EVENT_MASK, &mask);
  }
}

void RX11Presenter::DropStalledTransfers() {
  const auto now = std::chrono::steady_clock::now();
  // From the back, because EndTransfer erases at i and moves only entries that have been looked at
  // already.
  for (size_t i = outgoing.size(); i-- > 0;)
    if (outgoing[i].deadline < now) EndTransfer(static_cast<std::ptrdiff_t>(i));
}

// Appends the transfer property to bytes and deletes it in the same request, which is also what
// asks the owner for the next piece. The length is asked for in units of four bytes. What is
// longer than the limit leaves bytes_after above 0 and fails, and so does a sum of pieces beyond
// it.
bool RX11Presenter::ReadTransfer(std::chrono::steady_clock::time_point deadline, std::string& bytes, uint32_t& type,
                                 uint8_t& format) {
  const auto cookie = xcb_get_property(connection, 1, selectionWindow, setup->transfer, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                       static_cast<uint32_t>(kClipboardLimit / 4));
  auto reply = Wait<xcb_get_property_reply_t>(connection, cookie.sequence, deadline);
  if (!reply || reply->bytes_after > 0) return false;
  type = reply->type;
  format = reply->format;
  const int length = xcb_get_property_value_length(reply.get());
  bytes.append(static_cast<const char*>(xcb_get_property_value(reply.get())), static_cast<size_t>(length));
  return bytes.size() <= kClipboardLimit;
}

// Asks the clipboard's owner for target and waits for the data, whole or in pieces; on success
// type and format are those of the data. Refuses while we own the clipboard: the request would
// come back to this connection, where nobody answers while this call waits.
bool RX11Presenter::ReceiveSelection(uint32_t target, std::string& bytes, uint32_t& type, uint8_t& format) {
  if (ownsClipboard || xcb_connection_has_error(connection)) return false;
  // Asked of the owner, answered within a bounded time or not at all.
  const auto start = std::chrono::steady_clock::now();
  auto deadline = start + kFirstAnswerTimeOut;
  bytes.clear();
  // Answers that came too late for earlier requests go first.
  while (void* event = xcb_poll_for_event(connection)) {
    const auto* late = static_cast<const xcb_selection_notify_event_t*>(event);
    if ((late->response_type & 0x7F) == XCB_SELECTION_NOTIFY && late->requestor == selectionWindow)
      std::free(event);
    else
      deferred.push_back(event);
  }
  // Clears what an abandoned transfer may have left, so that it is not taken for the new answer.
  xcb_delete_property(connection, selectionWindow, setup->transfer);
  xcb_convert_selection(connection, selectionWindow, setup->clipboard, target, setup->transfer, XCB_CURRENT_TIME);
  Flush();
  bool incremental = false;
  for (;;) {
    while (void* event = xcb_poll_for_event(connection)) {
      const uint8_t kind = static_cast<const xcb_generic_event_t*>(event)->response_type & 0x7F;
      // Only an answer for this target counts: a late one to an earlier request for another
      // target is dropped.
      const auto* answer = static_cast<const xcb_selection_notify_event_t*>(event);
      if (kind == XCB_SELECTION_NOTIFY && answer->requestor == selectionWindow &&
          (incremental || answer->target != target)) {
        std::free(event);
        continue;
      }
      if (kind == XCB_SELECTION_NOTIFY && answer->requestor == selectionWindow) {
        const uint32_t property = static_cast<const xcb_selection_notify_event_t*>(event)->property;
        std::free(event);
        // None is the owner's refusal, for instance of a target it cannot supply.
        if (property == XCB_NONE || !ReadTransfer(deadline, bytes, type, format)) return false;
        if (type != setup->incr) return true;
        // Reading deleted the property, which asks the owner for the first piece.
        incremental = true;
        bytes.clear();
        // The next piece has a second to come, but the whole stays within five seconds of the
        // start.
        deadline = std::min(start + kIncomingTimeOut, std::chrono::steady_clock::now() + kPieceTimeOut);
        Flush();
        continue;
      }
      if (kind == XCB_PROPERTY_NOTIFY) {
        const auto* e = static_cast<const xcb_property_notify_event_t*>(event);
        if (e->window == selectionWindow) {
          // Our own transfer property: a new piece while reading in pieces, else nothing to keep.
          const bool piece = incremental && e->atom == setup->transfer && e->state == XCB_PROPERTY_NEW_VALUE;
          std::free(event);
          if (!piece) continue;
          const size_t before = bytes.size();
          uint32_t pieceType = 0;
          if (!ReadTransfer(deadline, bytes, pieceType, format)) return false;
          // Nothing was added: the empty piece that ends the transfer, so bytes is complete.
          if (bytes.size() == before) return true;
          type = pieceType;
          deadline = std::min(start + kIncomingTimeOut, std::chrono::steady_clock::now() + kPieceTimeOut);
          Flush();
          continue;
        }
      }
      // Kept for Poll in the order of arrival. Handling input here would call into the window
      // server in the middle of a clipboard request.
      deferred.push_back(event);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(connection)) return false;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(std::min<int64_t>(left.count(), 20)));
  }
}

// False while we own the clipboard ourselves, on a refusal, a time-out or data that does not come
// as bytes; text is changed only on success.
bool RX11Presenter::ClipboardText(std::u16string& text) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  std::string bytes;
  uint32_t type = 0;
  uint8_t format = 0;
  if (!ReceiveSelection(setup->utf8String, bytes, type, format) || format != 8) return false;
  text = Utf16(bytes);
  return true;
}

// -1 leaves the question to the server's own clipboard, 1 means that another program offers text,
// and 0 that it does not or did not say. Only the list of targets is fetched, not the text.
int32_t RX11Presenter::ClipboardOffersText() {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  if (ownsClipboard || xcb_connection_has_error(connection)) return -1;
  const auto deadline = std::chrono::steady_clock::now() + kFirstAnswerTimeOut;
  const auto cookie = xcb_get_selection_owner(connection, setup->clipboard);
  auto owner = Wait<xcb_get_selection_owner_reply_t>(connection, cookie.sequence, deadline);
  // Nobody else holds it (or the display does not say): the server's own clipboard stands.
  if (!owner || owner->owner == XCB_NONE || owner->owner == selectionWindow) return -1;
  std::string bytes;
  uint32_t type = 0;
  uint8_t format = 0;
  if (!ReceiveSelection(setup->targets, bytes, type, format) || format != 32) return 0;
  const uint32_t textual[] = {setup->utf8String, XCB_ATOM_STRING, setup->text, setup->textPlain, setup->textPlainUtf8};
  // The list is a run of four-byte atoms held as characters, so each is copied out instead of read
  // through a cast. Left-over bytes at the end are ignored.
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    uint32_t atom = 0;
    std::memcpy(&atom, bytes.data() + i, 4);
    if (std::find(std::begin(textual), std::end(textual), atom) != std::end(textual)) return 1;
  }
  return 0;
}
