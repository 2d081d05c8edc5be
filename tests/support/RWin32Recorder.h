#pragma once
// Test windows of the Win32 stand-in that record every message they get.

#include <mutex>
#include <vector>

#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32TestDriver.h"

struct RWin32Record {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class RWin32Recorder {
public:
  static RWin32Recorder& Get() {
    static RWin32Recorder recorder;
    return recorder;
  }

  // Resets the server and registers the classes "Recorder" and "RecorderDbl" (CS_DBLCLKS).
  static void Start() {
    RWin32TestDriver::Reset();
    Get().Clear();
    for (const auto& [name, style] : {std::pair{u"Recorder", 0u}, std::pair{u"RecorderDbl", CS_DBLCLKS}}) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.style = style;
      wc.lpfnWndProc = &Proc;
      wc.lpszClassName = name;
      RegisterClassExW(&wc);
    }
  }

  static HWND Create(int32_t x, int32_t y, int32_t w, int32_t h, DWORD style = WS_POPUP, HWND parent = nullptr,
                     const char16_t* cls = u"Recorder") {
    return CreateWindowExW(0, cls, u"test", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
  }

  // Messages in arrival order, of one window or all.
  std::vector<UINT> Messages(HWND hwnd = nullptr) {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<UINT> out;
    for (const auto& r : records)
      if (!hwnd || r.hwnd == hwnd) out.push_back(r.message);
    return out;
  }
  std::vector<RWin32Record> Records() {
    std::lock_guard<std::mutex> lock(mutex);
    return records;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    records.clear();
  }

  // Optional per-message answer; returns true when it handled the message.
  using Hook = bool (*)(HWND, UINT, WPARAM, LPARAM, LRESULT&);
  Hook hook = nullptr;

  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    RWin32Recorder& r = Get();
    {
      std::lock_guard<std::mutex> lock(r.mutex);
      r.records.push_back({hwnd, message, wParam, lParam});
    }
    LRESULT result = 0;
    if (r.hook && r.hook(hwnd, message, wParam, lParam, result)) return result;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  // Dispatches everything queued now; returns the messages taken.
  static std::vector<UINT> Pump() {
    std::vector<UINT> taken;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      taken.push_back(msg.message);
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return taken;
  }

private:
  std::mutex mutex;
  std::vector<RWin32Record> records;
};
