// The clipboard with registered formats, and the global memory it holds.

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32Server.h"

namespace {

uintptr_t Key(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }

RWin32ServerGlobal* FindGlobal(RWin32Server& s, HGLOBAL memory) {
  auto it = s.globals.find(Key(memory));
  return it == s.globals.end() ? nullptr : &it->second;
}

bool OpenedHere(RWin32Server& s) {
  if (s.clipboardOpen && s.clipboardThread == RWin32Server::ThreadId()) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

HGLOBAL NewGlobal(RWin32Server& s, std::vector<uint8_t> data) {
  const uintptr_t key = s.NewHandle();
  s.globals[key].data = std::move(data);
  return reinterpret_cast<HGLOBAL>(key);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<uint8_t> data;
  try {
    data.assign(static_cast<size_t>(bytes), 0);
  } catch (const std::exception&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return NewGlobal(s, std::move(data));
}

void* GlobalLock(HGLOBAL memory) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerGlobal* g = FindGlobal(s, memory);
  if (!g) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (g->data.empty()) return nullptr;
  ++g->locks;
  return g->data.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerGlobal* g = FindGlobal(s, memory);
  if (!g || g->locks == 0) return FALSE;
  return --g->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerGlobal* g = FindGlobal(s, memory);
  return g ? g->data.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!FindGlobal(s, memory)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return memory;
  }
  s.globals.erase(Key(memory));
  return nullptr;
}

BOOL OpenClipboard(HWND) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  if (s.clipboardLocked || (s.clipboardOpen && s.clipboardThread != RWin32Server::ThreadId())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A display's clipboard held by another program comes in first.
  std::u16string text;
  bool fromDisplay = false;
  if (RWin32Presenter* p = s.clipboardOpen ? nullptr : s.presenter) {
    lock.unlock();
    fromDisplay = p->ClipboardText(text);
    lock.lock();
    if (s.clipboardOpen && s.clipboardThread != RWin32Server::ThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  if (fromDisplay) {
    for (auto& [format, memory] : s.clipboard) s.globals.erase(Key(memory));
    s.clipboard.clear();
    std::vector<uint8_t> wide((text.size() + 1) * 2, 0);
    std::memcpy(wide.data(), text.data(), text.size() * 2);
    s.clipboard[CF_UNICODETEXT] = NewGlobal(s, std::move(wide));
  }
  s.clipboardOpen = true;
  s.clipboardThread = RWin32Server::ThreadId();
  s.clipboardChanged = false;
  return TRUE;
}

BOOL CloseClipboard() {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  if (!OpenedHere(s)) return FALSE;
  s.clipboardOpen = false;
  s.clipboardThread = 0;
  RWin32Presenter* p = s.clipboardChanged ? s.presenter : nullptr;
  s.clipboardChanged = false;
  if (!p) return TRUE;
  std::u16string text;
  const RWin32ServerGlobal* wide = nullptr;
  const RWin32ServerGlobal* narrow = nullptr;
  if (auto it = s.clipboard.find(CF_UNICODETEXT); it != s.clipboard.end()) wide = FindGlobal(s, it->second);
  if (auto it = s.clipboard.find(CF_TEXT); it != s.clipboard.end()) narrow = FindGlobal(s, it->second);
  if (wide) {
    const auto& bytes = wide->data;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
      if (!c) break;
      text.push_back(c);
    }
  } else if (narrow) {
    for (uint8_t c : narrow->data) {
      if (!c) break;
      text.push_back(c);
    }
  }
  lock.unlock();
  p->ClipboardChanged(text);
  return TRUE;
}

BOOL EmptyClipboard() {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!OpenedHere(s)) return FALSE;
  for (auto& [format, memory] : s.clipboard) s.globals.erase(Key(memory));
  s.clipboard.clear();
  s.clipboardChanged = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE memory) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!OpenedHere(s)) return nullptr;
  if (!memory || !FindGlobal(s, memory)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (auto it = s.clipboard.find(format); it != s.clipboard.end() && it->second != memory)
    s.globals.erase(Key(it->second));
  s.clipboard[format] = memory;
  s.clipboardChanged = true;
  return memory;
}

HANDLE GetClipboardData(UINT format) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!OpenedHere(s)) return nullptr;
  if (auto it = s.clipboard.find(format); it != s.clipboard.end()) return it->second;
  // Text is offered in both forms, converted on request.
  if (format == CF_UNICODETEXT) {
    auto it = s.clipboard.find(CF_TEXT);
    if (it == s.clipboard.end()) return nullptr;
    const auto& bytes = FindGlobal(s, it->second)->data;
    std::vector<uint8_t> wide;
    size_t n = 0;
    while (n < bytes.size() && bytes[n]) ++n;
    wide.resize((n + 1) * 2, 0);
    for (size_t i = 0; i < n; ++i) wide[i * 2] = bytes[i];
    return s.clipboard[CF_UNICODETEXT] = NewGlobal(s, std::move(wide));
  }
  if (format == CF_TEXT) {
    auto it = s.clipboard.find(CF_UNICODETEXT);
    if (it == s.clipboard.end()) return nullptr;
    const auto& bytes = FindGlobal(s, it->second)->data;
    std::vector<uint8_t> narrow;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
      if (!c) break;
      narrow.push_back(c < 256 ? static_cast<uint8_t>(c) : '?');
    }
    narrow.push_back(0);
    return s.clipboard[CF_TEXT] = NewGlobal(s, std::move(narrow));
  }
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  // Text on a display's clipboard held by another program is asked of the display; an open
  // clipboard already took it in.
  if (format == CF_TEXT || format == CF_UNICODETEXT)
    if (RWin32Presenter* p = s.clipboardOpen ? nullptr : s.presenter) {
      lock.unlock();
      const int32_t offers = p->ClipboardOffersText();
      if (offers >= 0) return offers ? TRUE : FALSE;
      lock.lock();
    }
  if (s.clipboard.count(format)) return TRUE;
  if (format == CF_TEXT) return s.clipboard.count(CF_UNICODETEXT) ? TRUE : FALSE;
  if (format == CF_UNICODETEXT) return s.clipboard.count(CF_TEXT) ? TRUE : FALSE;
  return FALSE;
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  const std::u16string key = RWin32ServerLower(name);
  if (auto it = s.formatIds.find(key); it != s.formatIds.end()) return it->second;
  const UINT id = s.nextFormat++;
  s.formatIds[key] = id;
  s.formatNames[id] = name;
  return id;
}

int32_t GetClipboardFormatNameW(UINT format, LPWSTR buffer, int32_t maxCount) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.formatNames.find(format);
  if (it == s.formatNames.end() || !buffer || maxCount <= 0) return 0;
  const int32_t n = std::min<int32_t>(maxCount - 1, static_cast<int32_t>(it->second.size()));
  std::copy_n(it->second.data(), n, buffer);
  buffer[n] = 0;
  return n;
}
