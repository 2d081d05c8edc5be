#pragma once

#include <cstdint>

#include "foundation/RSharedBuffer.h"
#include "foundation/RString.h"

class RMemoryStream;

// The system clipboard without an owner window: bytes, text and memory streams under a
// format. Every failure throws RException with the message and the system's error text.
// [GUI thread]

// An empty buffer leaves the clipboard as it was.
void SetClipboardBuffer(uint32_t format, const RSharedBuffer& buffer);
// The whole memory block of the format, which may be longer than what was put there.
void GetClipboardBuffer(uint32_t format, RSharedBuffer& buffer);
// UTF-16 with a terminating zero under the Unicode text format.
void SetClipboardText(const RString& text);
// The Unicode text up to its first zero, else the 8-bit text with each byte a character.
RString GetClipboardText();
// The stream's bytes up to its length; a stream of length 0 leaves the clipboard as it was.
void SetClipboardStream(RMemoryStream& stream, uint32_t format);
void GetClipboardStream(uint32_t format, RMemoryStream& stream);
// The same name always gives the same number; 0 when it fails.
uint32_t RegisterPrivateClipboardFormat(const RString& name);

// The private formats of colours and of copied plug-in settings.
constexpr const char* RClipboardColorFormat = "OstrevoColor";
constexpr const char* RClipboardPluginSettingsFormat = "RAudioPluginSettings";
