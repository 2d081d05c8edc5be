#include "io/RXmlClipboard.h"

#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"

void SetClipboardXml(int32_t format, const RXmlItem& item)
{
  RMemoryStream stream;
  item.SaveToStream(stream, false, RString("utf-8"));
  SetClipboardBytes(format, stream);
}

void GetClipboardXml(int32_t format, RXmlItem& item)
{
  RMemoryStream stream;
  GetClipboardBytes(format, stream);
  stream.Seek(0, RStream::kFromStart);
  item.LoadFromStream(stream);
}
