#pragma once

#include <cstdint>

#include "foundation/RString.h"

class RBitmap;

// The optional ".dirsettings" file of a browsed folder: an XML document whose root element may
// name a standard font in "font". The file is untrusted: only a regular file of at most
// FolderSettingsLimit bytes is read, and anything unreadable gives -1 (the style's font).
// [GUI thread]
constexpr int32_t FolderSettingsLimit = 16 * 1024;

// The font named by a settings document already in memory; -1 when it names none.
int32_t ParseFolderFont(const char* bytes, int32_t size);
// The font of the folder's ".dirsettings", or -1.
int32_t LoadFolderFont(const RString& folder);

// The optional ".directoryicon" picture of a browsed folder: a PNG or TGA image shown for the
// folder and the folders below it. Untrusted like ".dirsettings": only a regular file of at most
// FolderPictureLimit bytes whose header names at most FolderPictureSideLimit pixels a side is
// decoded; the picture is scaled to FolderPictureSize. Any fault gives false.
constexpr int32_t FolderPictureLimit = 256 * 1024;
constexpr int32_t FolderPictureSideLimit = 512;
constexpr int32_t FolderPictureSize = 16;

// The picture of image bytes already in memory.
bool ParseFolderPicture(const char* bytes, int32_t size, RBitmap& picture);
// The picture of the folder's own ".directoryicon".
bool LoadFolderPicture(const RString& folder, RBitmap& picture);
