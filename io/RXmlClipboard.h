#pragma once

#include <cstdint>

class RMemoryStream;
class RXmlItem;

// Clipboard transfer of the window system: defined there, used here. [GUI thread]
void SetClipboardBytes(int32_t format, RMemoryStream& stream);
void GetClipboardBytes(int32_t format, RMemoryStream& stream);

// An item as a tab-indented "utf-8" document under a clipboard format, and back. [GUI thread]
void SetClipboardXml(int32_t format, const RXmlItem& item);
void GetClipboardXml(int32_t format, RXmlItem& item);
