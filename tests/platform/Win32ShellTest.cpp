// Clipboard, dropped files, file icons, monitors and message boxes of the Win32 stand-in.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "support/RWin32Recorder.h"

namespace {

using Driver = RWin32TestDriver;

class Win32Shell : public ::testing::Test {
protected:
  void SetUp() override { RWin32Recorder::Start(); }
  void TearDown() override { Driver::Reset(); }
};

void Put(UINT format, const void* data, size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  std::memcpy(GlobalLock(memory), data, size);
  GlobalUnlock(memory);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  ASSERT_EQ(SetClipboardData(format, memory), memory);
  CloseClipboard();
}

std::vector<uint8_t> Take(UINT format) {
  std::vector<uint8_t> out;
  if (!OpenClipboard(nullptr)) return out;
  if (HANDLE memory = GetClipboardData(format)) {
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(memory));
    out.assign(bytes, bytes + GlobalSize(memory));
    GlobalUnlock(memory);
  }
  CloseClipboard();
  return out;
}

TEST_F(Win32Shell, ClipboardKeepsFormatsAndOffersTextInBothForms) {
  const UINT color = RegisterClipboardFormatW(u"OstrevoColor");
  EXPECT_GE(color, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatW(u"OstrevoColor"), color);
  EXPECT_NE(RegisterClipboardFormatW(u"RAudioPluginSettings"), color);
  char16_t name[32];
  EXPECT_EQ(GetClipboardFormatNameW(color, name, 32), 12);
  EXPECT_EQ(std::u16string(name), u"OstrevoColor");

  const uint8_t data[] = {1, 2, 3, 0, 5};
  Put(color, data, sizeof data);
  EXPECT_EQ(Take(color), std::vector<uint8_t>(data, data + 5));
  EXPECT_TRUE(Take(CF_UNICODETEXT).empty());  // EmptyClipboard dropped nothing else, there was nothing

  const char ansi[] = "Hi\xE9";
  Put(CF_TEXT, ansi, sizeof ansi);
  EXPECT_TRUE(Take(color).empty());
  EXPECT_EQ(Take(CF_UNICODETEXT), (std::vector<uint8_t>{'H', 0, 'i', 0, 0xE9, 0, 0, 0}));
  const char16_t wide[] = u"A\u20AC";
  Put(CF_UNICODETEXT, wide, sizeof wide);
  EXPECT_EQ(Take(CF_TEXT), (std::vector<uint8_t>{'A', '?', 0}));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(Win32Shell, ClipboardMustBeOpenAndCanBeHeldElsewhere) {
  SetLastError(0);
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  EXPECT_FALSE(CloseClipboard());
  Driver::LockClipboard(true);
  EXPECT_FALSE(OpenClipboard(nullptr));
  Driver::LockClipboard(false);
  ASSERT_TRUE(OpenClipboard(nullptr));
  bool otherOpened = true;
  std::thread other([&] { otherOpened = OpenClipboard(nullptr) != FALSE; });
  other.join();
  EXPECT_FALSE(otherOpened);
  CloseClipboard();
  std::thread later([&] {
    otherOpened = OpenClipboard(nullptr) != FALSE;
    CloseClipboard();
  });
  later.join();
  EXPECT_TRUE(otherOpened);
}

TEST_F(Win32Shell, DroppedFilesReachTheFirstAcceptingWindow) {
  HWND top = RWin32Recorder::Create(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND child = RWin32Recorder::Create(10, 10, 20, 20, WS_CHILD | WS_VISIBLE, top);
  EXPECT_EQ(Driver::DropFiles(15, 15, {u"/a"}), nullptr);
  DragAcceptFiles(top, TRUE);
  const std::vector<std::u16string> files{u"/tmp/one.wav", u"", u"/tmp/three.wav"};
  ASSERT_EQ(Driver::DropFiles(15, 16, files), top);
  RWin32Recorder::Get().Clear();
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, top);
  HDROP drop = reinterpret_cast<HDROP>(msg.wParam);
  EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 3u);
  char16_t buffer[1024];
  EXPECT_EQ(DragQueryFileW(drop, 0, buffer, 1024), 12u);
  EXPECT_EQ(std::u16string(buffer), u"/tmp/one.wav");
  EXPECT_EQ(DragQueryFileW(drop, 1, buffer, 1024), 0u);  // an unreadable name
  EXPECT_EQ(DragQueryFileW(drop, 2, nullptr, 0), 14u);
  EXPECT_EQ(DragQueryFileW(drop, 2, buffer, 5), 4u);  // cut to the buffer
  EXPECT_EQ(std::u16string(buffer), u"/tmp");
  EXPECT_EQ(DragQueryFileW(drop, 3, buffer, 1024), 0u);
  POINT p;
  ASSERT_TRUE(DragQueryPoint(drop, &p));
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(p.y, 16);
  DragFinish(drop);
  EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 0u);
  DragAcceptFiles(child, TRUE);
  EXPECT_EQ(Driver::DropFiles(15, 15, files), child);
}

TEST_F(Win32Shell, MonitorsAndWorkAreas) {
  Driver::SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1040}}});
  struct Case {
    POINT point;
    DWORD flags;
    int32_t expectedLeft;  // -1: no monitor
  };
  const Case cases[] = {{{100, 100}, MONITOR_DEFAULTTONEAREST, 0},   {{2000, 500}, MONITOR_DEFAULTTONEAREST, 1920},
                        {{5000, 500}, MONITOR_DEFAULTTONEAREST, 1920}, {{5000, 500}, MONITOR_DEFAULTTOPRIMARY, 0},
                        {{5000, 500}, MONITOR_DEFAULTTONULL, -1},      {{-50, 2000}, MONITOR_DEFAULTTONEAREST, 0}};
  for (const Case& c : cases) {
    HMONITOR monitor = MonitorFromPoint(c.point, c.flags);
    if (c.expectedLeft < 0) {
      EXPECT_EQ(monitor, nullptr);
      continue;
    }
    MONITORINFO info{sizeof info, {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfoW(monitor, &info));
    EXPECT_EQ(info.rcWork.left, c.expectedLeft) << c.point.x;
    EXPECT_EQ(info.rcWork.bottom, 1040);
    EXPECT_EQ(info.dwFlags, c.expectedLeft == 0 ? MONITORINFOF_PRIMARY : 0u);
  }
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.right, 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3840);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  Driver::SetSystemMetric(SM_CYDLGFRAME, 0);
  EXPECT_EQ(GetSystemMetrics(SM_CYDLGFRAME), 0);
  // A maximised window covers the work area of its monitor.
  HWND hwnd = RWin32Recorder::Create(2000, 100, 300, 200, WS_POPUP);
  ShowWindow(hwnd, SW_MAXIMIZE);
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 1920);
  EXPECT_EQ(r.bottom, 1040);
  EXPECT_TRUE(IsZoomed(hwnd));
  ShowWindow(hwnd, SW_RESTORE);
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 2000);
  EXPECT_EQ(r.right, 2300);
}

TEST_F(Win32Shell, MessageBoxesTakeQueuedAnswersThenTheDefaultButton) {
  Driver::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"Save?", u"Kelvane", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"Save?", u"Kelvane", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBoxW(nullptr, u"Save?", nullptr, MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, u"Fatal", nullptr, MB_OK | MB_ICONWARNING), IDOK);
  const auto boxes = Driver::MessageBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].text, u"Save?");
  EXPECT_EQ(boxes[0].caption, u"Kelvane");
  EXPECT_EQ(boxes[3].type, MB_OK | MB_ICONWARNING);
  EXPECT_EQ(boxes[3].answer, IDOK);
}

TEST_F(Win32Shell, FileIconsHaveMasksAndNoAlpha) {
  SHFILEINFOW info{};
  ASSERT_NE(SHGetFileInfoW(u"\\tmp\\", 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON), 0u);
  ASSERT_NE(info.hIcon, nullptr);
  ICONINFO parts{};
  ASSERT_TRUE(GetIconInfo(info.hIcon, &parts));
  BITMAP bm{};
  GetObjectW(parts.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 16);
  const Driver::Image color = Driver::ReadBitmap(parts.hbmColor);
  EXPECT_EQ(color.At(8, 8) >> 24, 0u);
  const Driver::Image mask = Driver::ReadBitmap(parts.hbmMask);
  EXPECT_NE(mask.At(0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(mask.At(8, 8) & 0xFFFFFF, 0u);
  DeleteObject(parts.hbmColor);
  DeleteObject(parts.hbmMask);
  EXPECT_TRUE(DestroyIcon(info.hIcon));
  EXPECT_FALSE(DestroyIcon(info.hIcon));
  EXPECT_EQ(SHGetFileInfoW(u"/no/such/file", 0, &info, sizeof info, SHGFI_ICON), 0u);
}

}  // namespace
