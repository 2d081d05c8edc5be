#include "io/net/RHTTPStream.h"

#include <algorithm>
#include <cstring>

#include "foundation/RChar.h"
#include "foundation/RException.h"
#include "foundation/RStringList.h"
#include "io/REncoding.h"
#include "io/RStreamMessage.h"
#include "io/RTextWriter.h"

namespace
{
[[noreturn]] void ThrowReply(const char* message)
{
  throw RException(RString(), StreamMessage(message), RException::HttpError);
}

bool IsAlphanumeric(uint8_t c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The UTF-8 bytes of text, those keep refuses as "%XX".
RString PercentEncoded(const RString& text, bool (*keep)(uint8_t))
{
  const RSharedBuffer bytes = text.ToUTF8(false);
  RString result;
  for (int32_t i = 0; i < bytes.GetSize(); ++i)
  {
    const uint8_t c = bytes.GetData()[i];
    if (keep(c))
    {
      const char16_t unit = c;
      result.AppendChars(&unit, 1);
    }
    else
    {
      const char16_t escape[3] = {u'%', char16_t(RChar::HexDigit(c >> 4)), char16_t(RChar::HexDigit(c))};
      result.AppendChars(escape, 3);
    }
  }
  return result;
}

// Leading decimal digits from index on, saturating; count receives how many there were.
int64_t LeadingNumber(const RString& text, int32_t index, int32_t maxDigits, int32_t& count)
{
  int64_t value = 0;
  count = 0;
  for (int32_t i = index; i < text.GetLength() && count < maxDigits && RChar::IsDigit(text.At(i)); ++i, ++count)
    value = value > (INT64_MAX - 9) / 10 ? INT64_MAX : value * 10 + (text.At(i) - u'0');
  return value;
}

RString Trimmed(const RString& text)
{
  return text.TrimCopy();
}

// The fields as name=value pairs joined by "&", both percent-encoded.
RString EncodeFields(const RAttributeList* fields)
{
  RString text;
  if (!fields)
    return text;
  for (int32_t i = 0; i < fields->GetCount(); ++i)
  {
    const RAttribute* field = (*fields)[i];
    if (i > 0)
      text.AppendText("&");
    text.Append(URLEncode(field->name));
    text.AppendText("=");
    text.Append(URLEncode(field->value));
  }
  return text;
}

// A relative location against the directory of the current path, "." and ".." resolved.
RString ResolveLocation(const RString& current, const RString& location)
{
  RString combined;
  if (location.GetLength() > 0 && location.At(0) == u'/')
    combined = location;
  else
  {
    const int32_t query = current.Find(u'?');
    const RString base = query >= 0 ? current.Mid(0, query) : current;
    const int32_t slash = base.FindReverse(u'/');
    combined = slash >= 0 ? base.Mid(0, slash + 1) : RString("/");
    combined.Append(location);
  }
  const int32_t query = combined.Find(u'?');
  const RString tail = query >= 0 ? combined.Mid(query, RString::WholeText) : RString();
  const RString path = query >= 0 ? combined.Mid(0, query) : combined;

  RStringList parts;
  path.Split(u'/', parts);
  RList<RString> kept;
  bool directory = false;
  for (int32_t i = 0; i < parts.GetCount(); ++i)
  {
    const RString& part = parts[i];
    directory = false;
    if (part.IsEmpty() || part == ".")
    {
      directory = i + 1 == parts.GetCount() && i > 0;
      continue;
    }
    if (part == "..")
    {
      if (kept.GetCount() > 0)
        kept.SetCount(kept.GetCount() - 1);
      directory = true;
      continue;
    }
    kept.Add(part);
  }
  RString result;
  for (int32_t i = 0; i < kept.GetCount(); ++i)
  {
    result.AppendText("/");
    result.Append(kept[i]);
  }
  if (result.IsEmpty() || directory)
    result.AppendText("/");
  result.Append(tail);
  return result;
}
}  // namespace

RString URLEncode(const RString& text)
{
  return PercentEncoded(text, IsAlphanumeric);
}

RString EncodeRequestPath(const RString& text)
{
  return PercentEncoded(text, [](uint8_t c) { return c > 32 && c < 128; });
}

void ParseURL(const RString& url, RString& host, RString& path, uint16_t& port)
{
  RString rest = url;
  const int32_t scheme = url.FindNoCase(RString("://"));
  if (scheme >= 0)
    rest = url.Mid(scheme + 3, RString::WholeText);
  const int32_t slash = rest.Find(u'/');
  if (slash >= 0)
  {
    host = rest.Mid(0, slash);
    path = rest.Mid(slash, RString::WholeText);
  }
  else
  {
    host = rest;
    path = RString("/");
  }
  port = 80;
  const int32_t colon = host.Find(u':');
  if (colon >= 0)
  {
    int32_t digits = 0;
    const int64_t value = LeadingNumber(host, colon + 1, 9, digits);
    if (value > 65535)
      throw RException(RString(), StreamMessage("Invalid port in URL \"{0}\".", url), RException::InvalidArgument);
    port = value == 0 ? 80 : uint16_t(value);
    host = host.Mid(0, colon);
  }
}

RHTTPStream::RHTTPStream() = default;

RHTTPStream::~RHTTPStream() = default;

void RHTTPStream::Open(int32_t method, const RString& host, const RString& path, uint16_t port)
{
  m_statusCode = -1;
  m_method = method;
  Connect(port, host);
  m_body.Clear();
  m_host = host;
  m_path = path;
  m_port = port != 0 ? port : m_remoteAddress.port;
  m_query = RString();
}

void RHTTPStream::OpenGet(const RString& host, const RString& path, const RAttributeList* fields, uint16_t port)
{
  Open(MethodGet, host, path, port);
  m_query = EncodeFields(fields);
}

void RHTTPStream::OpenPost(const RString& host, const RString& path, const RAttributeList* fields, uint16_t port)
{
  Open(MethodPost, host, path, port);
  if (fields)
  {
    RTextWriter writer(&m_body, RString("utf-8"));
    writer.Write(EncodeFields(fields));
    writer.Close();
  }
}

void RHTTPStream::SetLimits(const RHTTPLimits& limits)
{
  SetTimeout(limits.waitMilliseconds);
  SetDeadline(MonotonicMilliseconds() + limits.totalMilliseconds);
}

bool RHTTPStream::SendRequest(int32_t redirectBudget)
{
  // Each request has a connection of its own.
  m_blockStart = m_blockEnd = 0;
  m_bodyLeft = -1;
  RString request = RString(m_method == MethodPost ? "POST " : "GET ");
  request.Append(EncodeRequestPath(m_path));
  if (m_method == MethodGet && !m_query.IsEmpty())
  {
    request.AppendText("?");
    request.Append(m_query);
  }
  request.AppendText(" HTTP/1.0\n");
  const int64_t bodySize = m_body.GetSize();
  if (m_method == MethodPost)
  {
    request.AppendText("Content-Type: application/x-www-form-urlencoded\n");
    request.Append(RFormatter(RString("Content-Length: {0}\n")).ArgInteger(bodySize).GetResult());
  }
  request.Append(RFormatter(RString("Host: {0}:{1}\n")).ArgString(m_host).ArgInteger(m_port).GetResult());
  request.AppendText("Connection: Close\n\n");

  RTextWriter writer(this, RString("utf-8"));
  writer.Write(request);
  writer.Close();
  if (bodySize > 0)
  {
    m_body.Seek(0, kFromStart);
    m_body.CopyTo(*this);
  }

  RString location;
  ReadReplyHeader(location);

  if (redirectBudget >= 1 && m_statusCode / 100 == 3)
  {
    if (location.IsEmpty())
      ThrowReply("Requested HTTP header not found.");
    if (location.FindNoCase(RString("://")) >= 0)
    {
      RString host, path;
      uint16_t port = 80;
      // Only plain HTTP to the same host and port: anything else stays unfollowed, so that
      // no request goes to a server the caller did not name.
      if (RString::CompareNoCase(location.Mid(0, 7), RString("http://")) != 0)
        return false;
      ParseURL(location, host, path, port);
      if (RString::CompareNoCase(host, m_host) != 0 || port != m_port)
        return false;
      m_path = path;
    }
    else
    {
      m_path = ResolveLocation(m_path, location);
    }
    m_query = RString();
    Connect(m_port, m_host);
    return SendRequest(redirectBudget - 1);
  }
  return m_statusCode / 100 == 2;
}

void RHTTPStream::ReadReplyHeader(RString& location)
{
  RString line;
  int32_t headerRoom = MaxHeaderBytes;
  if (!ReadHeaderLine(line, headerRoom))
    ThrowReply("Invalid HTTP reply header.");
  const int32_t space = line.Find(u' ');
  if (space < 0)
    ThrowReply("Invalid HTTP reply header line.");
  int32_t digits = 0;
  m_statusCode = int32_t(LeadingNumber(line, space + 1, 3, digits));
  m_statusText = Trimmed(line.Mid(space + 4, RString::WholeText));
  m_contentLength = 0;
  bool haveLength = false;

  bool haveLocation = false;
  for (int32_t lines = 1;; ++lines)
  {
    if (lines > MaxHeaderLines)
      ThrowReply("HTTP reply header has too many lines.");
    if (!ReadHeaderLine(line, headerRoom))
      ThrowReply("RHTTPStream reading HTTP reply header.");
    if (line.IsEmpty())
      break;
    const int32_t colon = line.Find(u':');
    if (colon < 0)
      ThrowReply("RHTTPStream invalid HTTP reply header line.");
    const RString name = Trimmed(line.Mid(0, colon));
    const RString value = Trimmed(line.Mid(colon + 1, RString::WholeText));
    AddHeader(name, value);
    if (RString::CompareNoCase(name, RString("Content-length")) == 0)
    {
      m_contentLength = LeadingNumber(value, 0, 19, digits);
      haveLength = digits > 0;
    }
    if (RString::CompareNoCase(name, RString("Location")) == 0)
    {
      location = value;
      haveLocation = true;
    }
  }
  if (!haveLocation)
    location = RString();
  m_bodyLeft = haveLength ? m_contentLength : -1;
  // Stable, so the later of equal names stays behind the earlier one.
  std::stable_sort(m_headers.begin(), m_headers.end(), [](const RAttribute* a, const RAttribute* b) {
    return RString::CompareNoCase(a->name, b->name) < 0;
  });
}

bool RHTTPStream::ReceiveBlock()
{
  const int32_t n = ReceiveSome(m_block, int32_t(sizeof m_block));
  if (n <= 0)
    return false;
  m_blockStart = 0;
  m_blockEnd = n;
  return true;
}

bool RHTTPStream::ReadHeaderLine(RString& line, int32_t& headerRoom)
{
  uint8_t bytes[MaxHeaderLineBytes];
  int32_t count = 0;
  bool any = false;
  for (bool ended = false; !ended;)
  {
    if (m_blockStart == m_blockEnd && !ReceiveBlock())
      break;
    any = true;
    const uint8_t* start = m_block + m_blockStart;
    const int32_t available = m_blockEnd - m_blockStart;
    const void* feed = std::memchr(start, '\n', size_t(available));
    ended = feed != nullptr;
    const int32_t taken = ended ? int32_t(static_cast<const uint8_t*>(feed) - start) + 1 : available;
    m_blockStart += taken;
    headerRoom -= taken;
    if (headerRoom < 0)
      ThrowReply("HTTP reply header is too long.");
    for (int32_t i = 0; i < taken - (ended ? 1 : 0); ++i)
    {
      if (start[i] == '\r')
        continue;
      if (count == MaxHeaderLineBytes)
        ThrowReply("HTTP reply header line is too long.");
      bytes[count++] = start[i];
    }
  }
  if (!any)
    return false;
  RSharedBuffer buffer;
  buffer->Allocate(count);
  if (count > 0)
    std::memcpy(buffer.GetData(), bytes, size_t(count));
  line = REncoding::GetUTF8Codec()->Decode(buffer);
  return true;
}

int32_t RHTTPStream::Read(void* buffer, int32_t size)
{
  if (size <= 0)
    return 0;
  if (m_bodyLeft == 0)
    return -1;
  if (m_bodyLeft > 0 && size > m_bodyLeft)
    size = int32_t(m_bodyLeft);
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  int32_t got = std::min(size, m_blockEnd - m_blockStart);
  if (got > 0)
  {
    std::memcpy(bytes, m_block + m_blockStart, size_t(got));
    m_blockStart += got;
  }
  if (got < size)
  {
    const int32_t n = RSocketStream::Read(bytes + got, size - got);
    if (n > 0)
      got += n;
    else if (n < 0 && got == 0)
      return -1;
  }
  if (m_bodyLeft > 0)
    m_bodyLeft -= got;
  return got;
}

void RHTTPStream::AddHeader(const RString& name, const RString& value)
{
  m_headers.Add(new RAttribute{name, value});
}

RString RHTTPStream::GetHeader(const RString& name) const
{
  // Last of the equal names in the sorted list: the latest reply's field.
  int32_t low = 0, high = m_headers.GetCount();
  while (low < high)
  {
    const int32_t middle = (low + high) / 2;
    if (RString::CompareNoCase(m_headers[middle]->name, name) <= 0)
      low = middle + 1;
    else
      high = middle;
  }
  if (low == 0 || RString::CompareNoCase(m_headers[low - 1]->name, name) != 0)
    ThrowReply("Requested HTTP header not found.");
  return m_headers[low - 1]->value;
}

int64_t RHTTPStream::GetSize()
{
  return m_contentLength;
}
