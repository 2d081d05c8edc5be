#pragma once
// A loopback preset exchange server and the reply forms it sends.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "io/RMemoryStream.h"
#include "io/RZLibStream.h"
#include "presets/RPresetExchange.h"
#include "support/HeldMemory.h"
#include "support/ProcessorTime.h"
#include "tests/io/LoopbackServer.h"

namespace ExchangeTest
{
// Bytes as hexadecimal text, upper or lower case.
inline std::string Hex(const std::string& bytes, bool upper = true)
{
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes)
  {
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 15]);
  }
  return text;
}

inline std::string Unhex(const std::string& text)
{
  std::string bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    bytes.push_back(char(std::stoi(text.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The zlib stream of bytes given in pieces: count copies of piece after head, then tail.
inline std::string Deflate(const std::string& head, const std::string& piece = "", int64_t count = 0,
                           const std::string& tail = "")
{
  RMemoryStream target;
  {
    RZLibStream zlib(&target, RZLibStream::kCompress, 100);
    zlib.Write(head.data(), int32_t(head.size()));
    for (int64_t i = 0; i < count; ++i)
      zlib.Write(piece.data(), int32_t(piece.size()));
    zlib.Write(tail.data(), int32_t(tail.size()));
    zlib.Finish();
  }
  return std::string(reinterpret_cast<const char*>(target.GetData()), size_t(target.GetSize()));
}

inline std::string Inflate(const std::string& bytes)
{
  RMemoryStream source;
  source.Write(bytes.data(), int32_t(bytes.size()));
  source.Seek(0, RStream::kFromStart);
  RZLibStream zlib(&source, RZLibStream::kDecompress, 100);
  std::string text;
  char block[4096];
  for (int32_t n; (n = zlib.Read(block, sizeof block)) > 0;)
    text.append(block, size_t(n));
  return text;
}

inline std::string Ok(const std::string& body) { return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body; }

// Answers receive requests with the reply and send requests with the send reply.
inline LoopbackServer::Handler Serve(const std::string& receiveReply, const std::string& sendReply = Ok("OK\n"))
{
  return [receiveReply, sendReply](int socket, const std::string& request, LoopbackServer&) {
    LoopbackServer::Send(socket, request.find("cmd=send") != std::string::npos ? sendReply : receiveReply);
  };
}

// The form field's value in a request body, "" when absent.
inline std::string Field(const std::string& request, const std::string& key)
{
  const size_t body = request.find("\n\n");
  if (body == std::string::npos)
    return "";
  std::string form = "&";
  form.append(request, body + 2, std::string::npos);
  const size_t at = form.find("&" + key + "=");
  if (at == std::string::npos)
    return "";
  const size_t start = at + key.size() + 2;
  return form.substr(start, form.find('&', start) - start);
}

// The load bound of hostile inputs: a step holds less than 64 MB and takes less than 1 s of
// processor time (3 s under the sanitizer), measured from the object's construction.
struct LoadBoundMeasure
{
  HeldMemory held;
  std::chrono::nanoseconds started = ProcessorTime();

  void Check(const char* what, size_t inputBytes) const
  {
    const double seconds = std::chrono::duration<double>(ProcessorTime() - started).count();
    EXPECT_LT(held.Bytes(), int64_t(64) << 20);
    EXPECT_LT(seconds, kSanitizedBuild ? 3.0 : 1.0);
    std::printf("%s: %zu bytes, held %.1f MB, %.2f s\n", what, inputBytes, double(held.Bytes()) / (1 << 20), seconds);
  }
};

// Short waits, so that hostile servers end the test quickly.
inline RPresetExchangeLimits QuickLimits()
{
  RPresetExchangeLimits limits;
  limits.waitMilliseconds = 800;
  limits.totalMilliseconds = 1500;
  return limits;
}
}  // namespace ExchangeTest
