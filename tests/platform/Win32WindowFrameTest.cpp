// Style changes, first sizes, hit testing, resizing from a border and help requests of the
// Win32 stand-in.

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/RWin32Server.h"
#include "support/RWin32RecorderTest.h"

namespace {

using Driver = RWin32TestDriver;

using Win32WindowFrame = RWin32RecorderTest;

TEST_F(Win32WindowFrame, StyleChangesAreAnnouncedAndMayBeAdjusted) {
  HWND hwnd = RWin32Recorder::Create(0, 0, 40, 40, WS_POPUP);
  rec.Clear();
  // The procedure drops WS_MAXIMIZEBOX from every new style.
  rec.hook = [](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message != WM_STYLECHANGING || static_cast<int32_t>(static_cast<int64_t>(wParam)) != GWL_STYLE) return false;
    reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew &= ~WS_MAXIMIZEBOX;
    result = 0;
    return true;
  };
  const LONG old = SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(WS_CHILD | WS_MAXIMIZEBOX | WS_SYSMENU));
  EXPECT_EQ(static_cast<DWORD>(old), WS_POPUP);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), WS_CHILD | WS_SYSMENU);
  const auto records = rec.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].message, WM_STYLECHANGING);
  EXPECT_EQ(records[1].message, WM_STYLECHANGED);
  EXPECT_EQ(static_cast<int32_t>(static_cast<int64_t>(records[1].wParam)), GWL_STYLE);

  rec.Clear();
  rec.hook = nullptr;
  SetWindowLongW(hwnd, GWL_EXSTYLE, static_cast<LONG>(WS_EX_TOOLWINDOW));
  EXPECT_EQ(rec.Messages(), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)), WS_EX_TOOLWINDOW);
}

TEST_F(Win32WindowFrame, HiddenWindowLearnsItsSizeBeforeItsFirstPaint) {
  HWND hwnd = RWin32Recorder::Create(30, 40, 50, 60);
  SetWindowPos(hwnd, nullptr, 0, 0, 70, 80, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  rec.Clear();
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  RWin32Recorder::Pump();
  auto messages = rec.Messages(hwnd);
  std::erase_if(messages, [](UINT m) { return m == WM_ERASEBKGND; });
  // Moved and sized while hidden already: nothing more is sent on showing.
  EXPECT_EQ(messages, (std::vector<UINT>{WM_SHOWWINDOW, WM_PAINT}));

  HWND fresh = RWin32Recorder::Create(30, 40, 50, 60);
  rec.Clear();
  ShowWindow(fresh, SW_SHOWNOACTIVATE);
  RWin32Recorder::Pump();
  const auto records = rec.Records();
  std::vector<RWin32Record> own;
  for (const auto& r : records)
    if (r.hwnd == fresh && r.message != WM_ERASEBKGND) own.push_back(r);
  ASSERT_EQ(own.size(), 4u);
  EXPECT_EQ(own[1].message, WM_SIZE);
  EXPECT_EQ(own[1].lParam, MAKELPARAM(50, 60));
  EXPECT_EQ(own[2].message, WM_MOVE);
  EXPECT_EQ(own[2].lParam, MAKELPARAM(30, 40));
  EXPECT_EQ(own[3].message, WM_PAINT);
}

// Answers a border code for the outer 5 pixels on the right and at the bottom.
bool BorderHitTest(HWND hwnd, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  if (message == WM_SIZING) {
    // Never narrower than 60 pixels.
    RECT* r = reinterpret_cast<RECT*>(lParam);
    if (r->right - r->left < 60) r->right = r->left + 60;
    result = TRUE;
    return true;
  }
  if (message != WM_NCHITTEST) return false;
  RECT w;
  GetWindowRect(hwnd, &w);
  const int32_t x = static_cast<int16_t>(lParam & 0xFFFF), y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
  const bool right = x >= w.right - 5, bottom = y >= w.bottom - 5;
  result = right && bottom ? HTBOTTOMRIGHT : right ? HTRIGHT : bottom ? HTBOTTOM : HTCLIENT;
  return true;
}

TEST_F(Win32WindowFrame, PressOnABorderResizesThroughSizing) {
  HWND hwnd = RWin32Recorder::Create(100, 100, 100, 80);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  RWin32Recorder::Pump();
  rec.hook = &BorderHitTest;
  rec.Clear();
  Driver::PressButton(Driver::Left, 198, 178);
  RWin32Recorder::Pump();  // pending moves would merge across the press
  Driver::MoveMouse(218, 188);
  RWin32Recorder::Pump();
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.right - r.left, 120);
  EXPECT_EQ(r.bottom - r.top, 90);
  Driver::MoveMouse(120, 190);  // the procedure keeps the width at 60
  RWin32Recorder::Pump();
  Driver::ReleaseButton(Driver::Left, 120, 190);
  RWin32Recorder::Pump();
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.right - r.left, 60);
  EXPECT_EQ(r.bottom - r.top, 92);
  const auto messages = rec.Messages(hwnd);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_SIZING), 3);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_LBUTTONDOWN), 0);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_LBUTTONUP), 0);
  EXPECT_EQ(GetCapture(), nullptr);

  // Inside, the press is client input again.
  rec.Clear();
  Driver::Click(Driver::Left, 110, 110);
  RWin32Recorder::Pump();
  EXPECT_EQ(rec.Messages(hwnd), (std::vector<UINT>{WM_NCHITTEST, WM_MOUSEMOVE, WM_NCHITTEST, WM_LBUTTONDOWN,
                                                   WM_NCHITTEST, WM_LBUTTONUP}));
}

TEST_F(Win32WindowFrame, HitTestAnsweringNowhereDropsTheInput) {
  HWND hwnd = RWin32Recorder::Create(0, 0, 50, 50);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  RWin32Recorder::Pump();
  rec.hook = [](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_NCHITTEST) return false;
    result = HTNOWHERE;
    return true;
  };
  rec.Clear();
  Driver::Click(Driver::Left, 10, 10);
  RWin32Recorder::Pump();
  EXPECT_EQ(rec.Messages(hwnd), (std::vector<UINT>{WM_NCHITTEST, WM_NCHITTEST, WM_NCHITTEST}));
}

TEST_F(Win32WindowFrame, F1AsksForHelp) {
  HWND hwnd = RWin32Recorder::Create(0, 0, 50, 50);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  RWin32Recorder::Pump();
  rec.Clear();
  Driver::MoveMouse(20, 30);
  Driver::KeyDown(VK_F1);
  Driver::KeyUp(VK_F1);
  RWin32Recorder::Pump();
  const auto records = rec.Records();
  const auto help = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.message == WM_HELP; });
  ASSERT_NE(help, records.end());
  EXPECT_EQ(help->hwnd, hwnd);
  EXPECT_EQ(std::prev(help)->message, static_cast<UINT>(WM_KEYDOWN));
  // Other keys ask nothing.
  rec.Clear();
  Driver::KeyDown('A');
  RWin32Recorder::Pump();
  const auto messages = rec.Messages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_HELP), 0);
}

}  // namespace

namespace {

// Painting a whole window and reading one pixel back.
uint32_t PaintAndRead(HWND hwnd, COLORREF color, int32_t x, int32_t y) {
  RECT client{};
  GetClientRect(hwnd, &client);
  HDC dc = GetDC(hwnd);
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  ReleaseDC(hwnd, dc);
  return Driver::ReadWindowPixel(hwnd, x, y) & 0x00FFFFFF;
}

}  // namespace

TEST_F(Win32WindowFrame, HugeSizesAreClampedAndLeaveAUsableWindow) {
  struct Case {
    int32_t x, y, width, height;
  };
  // Sizes whose pixels cannot be had, whose byte counts overflow 32 bits, and places far out.
  const Case cases[] = {{0, 0, 100000, 100000},       {0, 0, INT32_MAX, 3},         {0, 0, 1 << 30, 1 << 30},
                        {INT32_MAX, INT32_MAX, 5000, 5000}, {-INT32_MAX, 0, INT32_MAX, INT32_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    HWND created = RWin32Recorder::Create(c.x, c.y, c.width, c.height);
    ASSERT_NE(created, nullptr);
    HWND resized = RWin32Recorder::Create(0, 0, 40, 30);
    SetWindowPos(resized, nullptr, c.x, c.y, c.width, c.height, SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND hwnd : {created, resized}) {
      RECT r{};
      GetWindowRect(hwnd, &r);
      EXPECT_LE(int64_t{r.right} - r.left, RWin32MaxWindowSide);
      EXPECT_LE(int64_t{r.bottom} - r.top, RWin32MaxWindowSide);
      EXPECT_GE(r.right, r.left);
      EXPECT_GE(r.bottom, r.top);
      PaintAndRead(hwnd, RGB(1, 2, 3), 0, 0);  // draws into whatever surface it has
      // Back to a small size, the window has pixels again.
      SetWindowPos(hwnd, nullptr, 0, 0, 20, 10, SWP_NOZORDER | SWP_NOACTIVATE);
      EXPECT_EQ(PaintAndRead(hwnd, RGB(10, 20, 30), 19, 9), 0x0A141Eu);
    }
    DestroyWindow(created);
    DestroyWindow(resized);
  }
}
