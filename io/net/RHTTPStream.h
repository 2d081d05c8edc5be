#pragma once

#include <cstdint>

#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "io/net/RTCPClient.h"

// Bounds of one request: each connect, send and receive wait, and the whole request from
// connecting to its last byte.
struct RHTTPLimits
{
  int32_t waitMilliseconds = 10000;
  int32_t totalMilliseconds = 30000;
};

// One HTTP/1.0 request (GET with a query or POST with a form body) over a TCP client;
// after SendRequest the connection stands at the start of the body, which Read delivers
// until the server closes, or up to its Content-length when the reply gives one. Form fields
// are percent-encoded (UTF-8). A redirection is followed only to the same host and port over
// plain HTTP. The reply is received in blocks; its header's lines, their length and the
// whole header are bounded.
// [any thread; one thread at a time] Every network wait is bounded by the socket time-out.
class RHTTPStream : public RTCPClient
{
public:
  static constexpr int32_t MaxHeaderLineBytes = 4096;
  static constexpr int32_t MaxHeaderLines = 128;
  static constexpr int32_t MaxHeaderBytes = 64 << 10;  // of one reply, line ends included
  enum { MethodGet = 0, MethodPost = 1 };

  RHTTPStream();
  ~RHTTPStream() override;

  // Connect at once; fields may be null.
  void OpenGet(const RString& host, const RString& path, const RAttributeList* fields, uint16_t port);
  void OpenPost(const RString& host, const RString& path, const RAttributeList* fields, uint16_t port);
  // Sends the request and reads the reply header, following up to budget redirections;
  // true for a final status 200-299.
  bool SendRequest(int32_t redirectBudget);
  // Throws "Requested HTTP header not found." (code 513); the latest reply's value wins.
  RString GetHeader(const RString& name) const;
  // The reply's Content-length, 0 when there is none.
  int64_t GetSize() override;
  // The body: what the header's block brought along first, then the socket; -1 once the
  // server closed or the Content-length has been delivered.
  int32_t Read(void* buffer, int32_t size) override;
  virtual void AddHeader(const RString& name, const RString& value);
  // Every later wait is bounded by the limits, the whole run counting from now.
  void SetLimits(const RHTTPLimits& limits);

  int32_t GetStatusCode() const { return m_statusCode; }
  const RString& GetStatusText() const { return m_statusText; }
  const RString& GetHost() const { return m_host; }
  const RString& GetPath() const { return m_path; }
  const RString& GetQuery() const { return m_query; }
  uint16_t GetPort() const { return m_port; }
  const RAttributeList& GetHeaders() const { return m_headers; }

private:
  void Open(int32_t method, const RString& host, const RString& path, uint16_t port);
  void ReadReplyHeader(RString& location);
  // False when the connection ended before any byte of a line; headerRoom is what the
  // reply's header may still take.
  bool ReadHeaderLine(RString& line, int32_t& headerRoom);
  // Refills the block; false once the connection ended.
  bool ReceiveBlock();

  RAttributeList m_headers;
  RString m_host;
  RString m_path;
  RString m_query;
  uint16_t m_port = 0;
  RMemoryStream m_body;
  int64_t m_contentLength = 0;
  int32_t m_statusCode = -1;
  RString m_statusText;
  int32_t m_method = MethodGet;
  // Received bytes not yet taken, and what is left of a body of known length (-1: unknown).
  uint8_t m_block[4096];
  int32_t m_blockStart = 0;
  int32_t m_blockEnd = 0;
  int64_t m_bodyLeft = -1;
};

// Every character but a-z, A-Z and 0-9 as "%XX" of its UTF-8 bytes.
RString URLEncode(const RString& text);
// UTF-8 bytes 0-32 and 128-255 as "%XX"; everything else stays.
RString EncodeRequestPath(const RString& text);
// Splits "scheme://host:port/path"; no path gives "/", no or zero port gives 80.
// A port above 65535 throws "Invalid port in URL \"{0}\"." (code 2).
void ParseURL(const RString& url, RString& host, RString& path, uint16_t& port);
