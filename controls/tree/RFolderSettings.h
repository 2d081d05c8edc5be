#pragma once

#include <cstdint>

#include "foundation/RString.h"

// The optional ".dirsettings" file of a browsed folder: an XML document whose root element may
// name a standard font in "font". The file is untrusted: only a regular file of at most
// FolderSettingsLimit bytes is read, and anything unreadable gives -1 (the style's font).
// [GUI thread]
constexpr int32_t FolderSettingsLimit = 16 * 1024;

// The font named by a settings document already in memory; -1 when it names none.
int32_t ParseFolderFont(const char* bytes, int32_t size);
// The font of the folder's ".dirsettings", or -1.
int32_t LoadFolderFont(const RString& folder);
