// Bounded random replies of the maker's web server, served on loopback: reading one fails
// only with an RException and never keeps more than the limit.

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "editor/web/RMakerWebServer.h"
#include "foundation/RException.h"
#include "io/RMemoryStream.h"
#include "io/net/RHTTPStream.h"
#include "support/SeededRandom.h"
#include "tests/io/LoopbackServer.h"

namespace
{
const char* const kReplies[] = {
    "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nOK\n7.11\n",
    "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nOK\n",
    "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:1/x\r\n\r\n",
    "HTTP/1.0 500 Internal Server Error\r\n\r\n<b>error</b>",
};

const char* const kPieces[] = {"\r\n", "\n", "HTTP/1.0 ", "200", "302", "Location: ", "Content-Length: 99999999999\r\n",
                               ":", " ", "OK", "\xff", "\0"};
}  // namespace

TEST(RMakerWebReplyFuzzTest, MutatedRepliesFailOnlyWithRExceptionsWithinTheLimit)
{
  std::mutex mutex;
  std::string reply;
  LoopbackServer server([&](int socket, const std::string&, LoopbackServer&) {
    std::string sent;
    {
      std::lock_guard<std::mutex> guard(mutex);
      sent = reply;
    }
    LoopbackServer::Send(socket, sent);
  });
  RWebRequestLimits limits;
  limits.maxReplyBytes = 256;
  limits.waitMilliseconds = 500;
  limits.totalMilliseconds = 1000;
  const uint32_t fuzzSeed = FuzzSeed(20261227);
  int32_t read = 0, failed = 0;
  for (int32_t round = 0; round < 300; ++round)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    std::string text = MutateText(random, kReplies[random.Below(std::size(kReplies))], kPieces);
    if (random.Below(4) == 0)
      text.append(size_t(random.Below(600)), 'x');  // past the limit, at times
    {
      std::lock_guard<std::mutex> guard(mutex);
      reply = text;
    }
    try
    {
      RHTTPStream http;
      http.SetLimits(limits);
      http.OpenGet(RString("127.0.0.1"), RString("/updatecheck.php"), nullptr, server.Port());
      RMemoryStream body;
      ReadMakerWebReply(http, body, limits);
      EXPECT_LE(body.GetSize(), limits.maxReplyBytes);
      body.LoadLine();
      ++read;
    }
    catch (const RException&)
    {
      ++failed;
    }
  }
  EXPECT_GT(read, 20);
  EXPECT_GT(failed, 20);
}
