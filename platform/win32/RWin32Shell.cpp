// shell32 of the window server: dropped files and file icons.

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32Server.h"

HICON RWin32ServerMakeFileIcon(bool folder, int32_t size);

namespace {

uintptr_t Key(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }

// UTF-16 path to UTF-8, with '\' read as '/'.
std::string ToPath(LPCWSTR path) {
  std::string out;
  for (size_t i = 0; path[i]; ++i) {
    uint32_t c = path[i];
    if (c >= 0xD800 && c < 0xDC00 && path[i + 1] >= 0xDC00 && path[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (path[i + 1] - 0xDC00);
      ++i;
    }
    if (c == '\\') c = '/';
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) return;
  if (accept) w->exStyle |= WS_EX_ACCEPTFILES;
  else w->exStyle &= ~WS_EX_ACCEPTFILES;
}

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT count) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.drops.find(Key(drop));
  if (it == s.drops.end()) return 0;
  const auto& files = it->second;
  if (index == 0xFFFFFFFF) return static_cast<UINT>(files.size());
  if (index >= files.size()) return 0;
  const std::u16string& name = files[index];
  if (!buffer) return static_cast<UINT>(name.size());
  if (count == 0) return 0;
  const UINT n = std::min<UINT>(count - 1, static_cast<UINT>(name.size()));
  std::copy_n(name.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.dropPoints.find(Key(drop));
  if (it == s.dropPoints.end() || !point) return FALSE;
  *point = it->second;
  return TRUE;
}

void DragFinish(HDROP drop) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.drops.erase(Key(drop));
  s.dropPoints.erase(Key(drop));
}

ULONG_PTR SHGetFileInfoW(LPCWSTR path, DWORD, SHFILEINFOW* info, UINT infoSize, UINT flags) {
  if (!path || !info || infoSize < sizeof(HICON) + 2 * sizeof(DWORD)) return 0;
  struct stat st;
  if (stat(ToPath(path).c_str(), &st) != 0) return 0;
  const bool folder = S_ISDIR(st.st_mode);
  info->hIcon = nullptr;
  info->iIcon = folder ? 1 : 0;
  info->dwAttributes = 0;
  if (infoSize >= sizeof(SHFILEINFOW)) {
    info->szDisplayName[0] = 0;
    info->szTypeName[0] = 0;
  }
  if (flags & SHGFI_ICON) info->hIcon = RWin32ServerMakeFileIcon(folder, (flags & SHGFI_SMALLICON) ? 16 : 32);
  return 1;
}
