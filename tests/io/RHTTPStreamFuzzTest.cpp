// Random replies for the HTTP client's reply reader, each sent in random pieces by a loopback
// server: every failure is an RException, a header is taken only within its bounds, and a body
// of known length is delivered exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>

#include "foundation/RException.h"
#include "io/net/RHTTPStream.h"
#include "support/ProcessorTime.h"
#include "support/SeededRandom.h"
#include "tests/io/LoopbackServer.h"

namespace
{
// A reply whose outcome is known: header lines of random lengths, some near the bound of a
// line, and a body with or without its length. fits tells whether the header is to be taken.
struct KnownReply
{
  std::string text;
  std::string body;  // what Read is to deliver
  bool fits = true;
};

KnownReply MakeReply(SeededRandom& random)
{
  KnownReply reply;
  reply.text = "HTTP/1.0 200 OK\r\n";
  const std::string body(random.Below(6000), 'b');
  const bool withLength = random.Below(2) == 0;
  const size_t length = withLength ? random.Below(body.size() + 10) : body.size();
  if (withLength)
    reply.text += "Content-Length: " + std::to_string(length) + "\r\n";
  const size_t lines = random.Below(24);
  for (size_t i = 0; i < lines; ++i)
  {
    const std::string name = "X-" + std::to_string(i) + ": ";
    const size_t value = random.Below(3) == 0 ? RHTTPStream::MaxHeaderLineBytes - 16 + random.Below(32) : random.Below(200);
    const std::string line = name + std::string(value, 'v');
    reply.fits = reply.fits && int32_t(line.size()) <= RHTTPStream::MaxHeaderLineBytes;
    reply.text += line + "\r\n";
  }
  reply.text += "\r\n";
  reply.fits = reply.fits && int64_t(reply.text.size()) <= RHTTPStream::MaxHeaderBytes;
  reply.text += body;
  reply.body = body.substr(0, std::min(length, body.size()));
  return reply;
}

const char* const kPieces[] = {"\r\n", "\n", ": ", "Content-Length: 3\r\n", "Location: /x\r\n", "HTTP/1.0 302 M\r\n",
                               "\r\n\r\n", "0123456789"};
}  // namespace

TEST(RHTTPStreamFuzzTest, RandomRepliesFailOnlyWithRExceptionsWithinTheBounds)
{
  const auto start = ProcessorTime();
  std::mutex mutex;
  std::string served;
  uint32_t pieceSeed = 0;
  // Every connection of a round gets the round's reply, a redirection's too.
  LoopbackServer server([&](int socket, const std::string&, LoopbackServer&) {
    std::string reply;
    uint32_t seed;
    {
      std::lock_guard<std::mutex> guard(mutex);
      reply = served;
      seed = pieceSeed;
    }
    SeededRandom pieces(seed);
    for (size_t at = 0; at < reply.size();)
    {
      const size_t size = 1 + pieces.Below(3000);
      LoopbackServer::Send(socket, reply.substr(at, size));
      at += size;
    }
  });
  const uint32_t fuzzSeed = FuzzSeed(20261229);
  int32_t taken = 0, refused = 0;
  for (uint32_t round = 0; round < 300; ++round)
  {
    SeededRandom random(RoundSeed(fuzzSeed, round));
    KnownReply reply = MakeReply(random);
    // Half the rounds send the reply edited at random, whose outcome is not known.
    const bool known = round % 2 == 0;
    if (!known)
      reply.text = MutateText(random, reply.text, kPieces);
    {
      std::lock_guard<std::mutex> guard(mutex);
      served = reply.text;
      pieceSeed = random.Next();
    }
    RHTTPStream stream;
    stream.SetTimeout(3000);
    try
    {
      stream.OpenGet(RString("127.0.0.1"), RString("/"), nullptr, server.Port());
      stream.SendRequest(1);
      EXPECT_LE(stream.GetHeaders().GetCount(), 2 * RHTTPStream::MaxHeaderLines);
      std::string body;
      char buffer[512];
      for (int32_t n; (n = stream.Read(buffer, sizeof buffer)) > 0;)
        body.append(buffer, size_t(n));
      EXPECT_TRUE(!known || reply.fits) << round;
      if (known)
      {
        EXPECT_TRUE(body == reply.body) << round;
      }
      if (stream.GetSize() > 0)
      {
        EXPECT_LE(int64_t(body.size()), stream.GetSize()) << round;
      }
      ++taken;
    }
    catch (const RException&)
    {
      EXPECT_TRUE(!known || !reply.fits) << round;
      ++refused;
    }
  }
  // Both outcomes are reached (the known replies alone see to that, for any seed).
  EXPECT_GT(taken, 30);
  EXPECT_GT(refused, 30);
  EXPECT_LT(ProcessorTime() - start, std::chrono::seconds(20));
}
