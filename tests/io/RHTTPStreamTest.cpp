/*
 * Drives the HTTP client stream against loopback servers that answer with canned replies, and
 * checks both sides: what the stream reports and the request text the server recorded. The server
 * comes first, because its port goes into the open call. SendRequest then reads the reply's header
 * and follows a redirection within the budget it is given, and only after it are status, headers
 * and body asked for. The last two tests need no server and check the encoders and the URL parser
 * directly.
 */
#include "io/net/RHTTPStream.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "support/HeldMemory.h"
#include "support/ProcessorTime.h"
#include "tests/io/LoopbackServer.h"
#include "tests/io/StreamTestSupport.h"

namespace
{
// The text is captured by value because the handler runs later, when the argument may be gone. The
// request is ignored, so each connection gets the same reply.
LoopbackServer::Handler Reply(const std::string& reply)
{
  return [reply](int socket, const std::string&, LoopbackServer&) { LoopbackServer::Send(socket, reply); };
}

RAttributeList Fields(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
  RAttributeList list;
  for (const auto& pair : pairs)
    list.Add(new RAttribute{RString(pair.first), RString(pair.second)});
  return list;
}

// Reads until a call gives fewer than 64 bytes, which covers the negative result at the end too. A
// short read in mid-body would end it early, so this suits small replies sent at once.
std::string Body(RHTTPStream& stream)
{
  std::string body;
  char buffer[64];
  for (int i = 0; i < 1000; ++i)
  {
    const int32_t n = stream.Read(buffer, sizeof buffer);
    if (n > 0)
      body.append(buffer, static_cast<size_t>(n));
    if (n < static_cast<int32_t>(sizeof buffer))
      break;
  }
  return body;
}

std::string HostLine(uint16_t port)
{
  return "Host: 127.0.0.1:" + std::to_string(port) + "\n";
}

// count header lines "X-i: vvv...", each with a value of length bytes.
std::string HeaderLines(int32_t count, size_t length)
{
  std::string lines;
  for (int32_t i = 0; i < count; ++i)
    lines += "X-" + std::to_string(i) + ": " + std::string(length, 'v') + "\r\n";
  return lines;
}
}  // namespace

TEST(RHTTPStreamTest, GetSendsEncodedQueryAndReadsReply)
{
  // The spaces around yes and the changed case of the names looked up below show that values are
  // trimmed and names match in either case.
  LoopbackServer server(Reply("HTTP/1.0 200 OK\r\nContent-Length: 5\r\nX-Test:  yes \r\n\r\nhello"));
  RHTTPStream stream;
  const RAttributeList fields = Fields({{"x", "1"}, {"y", "a&b"}});
  stream.OpenGet(RString("127.0.0.1"), RString("/a b"), &fields, server.Port());
  ASSERT_TRUE(stream.SendRequest(1));
  EXPECT_EQ(stream.GetStatusCode(), 200);
  EXPECT_EQ(Narrow(stream.GetStatusText()), "OK");
  EXPECT_EQ(stream.GetSize(), 5);
  EXPECT_EQ(Narrow(stream.GetHeader(RString("x-test"))), "yes");
  EXPECT_EQ(Narrow(stream.GetHeader(RString("CONTENT-LENGTH"))), "5");
  ExpectRException([&] { stream.GetHeader(RString("Missing")); }, "Requested HTTP header not found.", 513);
  EXPECT_EQ(Body(stream), "hello");
  char byte;
  // Past the end of the body Read gives -1, not 0.
  EXPECT_EQ(stream.Read(&byte, 1), -1);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The space in the path is escaped, and so is the & in the field's value, which would otherwise
  // read as the start of another field.
  EXPECT_EQ(requests[0], "GET /a%20b?x=1&y=a%26b HTTP/1.0\n" + HostLine(server.Port()) + "Connection: Close\n\n");
}

TEST(RHTTPStreamTest, GetWithoutFieldsSendsNoQuery)
{
  // Header lines ended by a bare \n have to be accepted as well.
  LoopbackServer server(Reply("HTTP/1.0 200 OK\n\n"));
  RHTTPStream stream;
  stream.OpenGet(RString("127.0.0.1"), RString("/plain"), nullptr, server.Port());
  EXPECT_TRUE(stream.SendRequest(1));
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(Body(stream), "");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0], "GET /plain HTTP/1.0\n" + HostLine(server.Port()) + "Connection: Close\n\n");
}

TEST(RHTTPStreamTest, PostSendsEncodedFormBody)
{
  // The reply announces 42 bytes but sends 7. GetSize repeats the announced figure, while Read
  // delivers what came and raises nothing, so the size does not prove that a body is complete.
  LoopbackServer server(Reply("HTTP/1.1 404 Not Found\r\ncontent-length: 42\r\n\r\nmissing"));
  RHTTPStream stream;
  RAttributeList fields = Fields({{"x", "1"}, {"y", "a&b"}});
  fields.Add(new RAttribute{RString("name"), RString(u"K\u00E9 l")});
  stream.OpenPost(RString("127.0.0.1"), RString("/submit"), &fields, server.Port());
  // An error status gives false, not an exception, and the status, text and body stay readable.
  EXPECT_FALSE(stream.SendRequest(1));
  EXPECT_EQ(stream.GetStatusCode(), 404);
  EXPECT_EQ(Narrow(stream.GetStatusText()), "Not Found");
  EXPECT_EQ(stream.GetSize(), 42);
  EXPECT_EQ(Body(stream), "missing");

  // The accented letter goes out as its UTF-8 bytes C3 A9, each escaped. Content-Length counts the
  // escaped text, 28 bytes here, not the characters of the fields.
  const std::string body = "x=1&y=a%26b&name=K%C3%A9%20l";
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0], "POST /submit HTTP/1.0\nContent-Type: application/x-www-form-urlencoded\n"
                                  "Content-Length: " + std::to_string(body.size()) + "\n" +
                                      HostLine(server.Port()) + "Connection: Close\n\n" + body);
}

TEST(RHTTPStreamTest, StatusDecidesSuccess)
{
  struct Case { const char* line; int32_t status; const char* text; bool success; };
  const Case cases[] = {
      {"HTTP/1.0 200 OK", 200, "OK", true},
      {"HTTP/1.0 204 No Content", 204, "No Content", true},
      {"HTTP/1.1 404 Not Found", 404, "Not Found", false},
      {"HTTP/1.0 500", 500, "", false},
      {"HTTP/1.0 302 Found", 302, "Found", false},  // redirection without budget
  };
  for (const Case& c : cases)
  {
    // Each reply carries a Location, which must not change the outcome of a 200 or a 404.
    LoopbackServer server(Reply(std::string(c.line) + "\r\nLocation: /elsewhere\r\n\r\n"));
    RHTTPStream stream;
    stream.OpenGet(RString("127.0.0.1"), RString("/"), nullptr, server.Port());
    EXPECT_EQ(stream.SendRequest(0), c.success) << c.line;
    EXPECT_EQ(stream.GetStatusCode(), c.status);
    EXPECT_EQ(Narrow(stream.GetStatusText()), c.text);
  }
}

TEST(RHTTPStreamTest, FollowsOneRedirectionToTheSameHostAndPort)
{
  std::string location;
  int served = 0;
  // location is captured by reference because the port in it is known only once the server exists.
  // It has to be filled in before the first request makes the handler read it.
  LoopbackServer server([&](int socket, const std::string&, LoopbackServer&) {
    LoopbackServer::Send(socket, served++ == 0 ? "HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n"
                                               : "HTTP/1.0 200 OK\r\n\r\ndone");
  });
  location = "http://127.0.0.1:" + std::to_string(server.Port()) + "/new/place";
  RHTTPStream stream;
  const RAttributeList fields = Fields({{"q", "1"}});
  stream.OpenGet(RString("127.0.0.1"), RString("/old"), &fields, server.Port());
  ASSERT_TRUE(stream.SendRequest(1));
  EXPECT_EQ(Body(stream), "done");
  EXPECT_EQ(Narrow(stream.GetPath()), "/new/place");
  EXPECT_EQ(stream.GetPort(), server.Port());
  // Both replies' headers stay; the redirection's Location is among them.
  EXPECT_EQ(Narrow(stream.GetHeader(RString("location"))), location);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The new request goes by Location alone: the first one's query, q=1, is not added again.
  EXPECT_EQ(requests[1], "GET /new/place HTTP/1.0\n" + HostLine(server.Port()) + "Connection: Close\n\n");
}

TEST(RHTTPStreamTest, RelativeRedirectionResolvesAgainstThePath)
{
  int served = 0;
  LoopbackServer server([&served](int socket, const std::string&, LoopbackServer&) {
    // From /dir/sub/page the last part is dropped, .. removes sub, and the rest is added to /dir/,
    // giving /dir/other?x=2. The method stays POST.
    LoopbackServer::Send(socket, served++ == 0 ? "HTTP/1.0 301 Moved\r\nLocation: ../other?x=2\r\n\r\n"
                                               : "HTTP/1.0 200 OK\r\n\r\nsecond");
  });
  RHTTPStream stream;
  stream.OpenPost(RString("127.0.0.1"), RString("/dir/sub/page"), nullptr, server.Port());
  ASSERT_TRUE(stream.SendRequest(1));
  EXPECT_EQ(Body(stream), "second");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].substr(0, requests[1].find('\n')), "POST /dir/other?x=2 HTTP/1.0");
}

// Another host, scheme or port is another server: a form posted there would go where the
// caller never sent it.
TEST(RHTTPStreamTest, RedirectionsAwayFromTheHostOrPortAreNotFollowed)
{
  LoopbackServer other(Reply("HTTP/1.0 200 OK\r\n\r\nshould not be reached"));
  const std::string port = std::to_string(other.Port());
  // The first three change the host or the scheme besides the port, the last two the port alone.
  for (const std::string& location : {"http://localhost:" + port + "/x", "https://127.0.0.1:" + port + "/x",
                                      "ftp://127.0.0.1:" + port + "/x", "http://127.0.0.1:" + port + "/x",
                                      "HTTP://127.0.0.1:" + port})
  {
    LoopbackServer origin(Reply("HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n"));
    RHTTPStream stream;
    stream.OpenGet(RString("127.0.0.1"), RString("/"), nullptr, origin.Port());
    // The budget of 1 would allow a redirection, so it is the target that stops it. The caller
    // gets false and the 302 itself.
    EXPECT_FALSE(stream.SendRequest(1)) << location;
    EXPECT_EQ(stream.GetStatusCode(), 302);
  }
  EXPECT_TRUE(other.Requests().empty());
}

TEST(RHTTPStreamTest, MalformedRepliesFailClearly)
{
  struct Case { std::string reply; const char* message; };
  // The 301 without a Location fails in the header lookup, since following it needs that header.
  // X-Big with 4100 letters makes a line of 4107 bytes, past the bound, while lines of about 4005
  // are accepted in the next test.
  const Case cases[] = {
      {"", "Invalid HTTP reply header."},
      {"HTTP/1.0-200-OK\r\n\r\n", "Invalid HTTP reply header line."},
      {"HTTP/1.0 200 OK\r\n", "RHTTPStream reading HTTP reply header."},
      {"HTTP/1.0 200 OK\r\nServer: x\r\n", "RHTTPStream reading HTTP reply header."},
      {"HTTP/1.0 200 OK\r\nno colon here\r\n\r\n", "RHTTPStream invalid HTTP reply header line."},
      {"HTTP/1.0 301 Moved\r\nServer: x\r\n\r\n", "Requested HTTP header not found."},
      {"HTTP/1.0 200 OK\r\nX-Big: " + std::string(100000, 'a') + "\r\n\r\n", "HTTP reply header line is too long."},
      {"HTTP/1.0 200 OK\r\nX-Big: " + std::string(4100, 'a') + "\r\n\r\n", "HTTP reply header line is too long."},
      {"HTTP/1.0 200 OK\r\n" + HeaderLines(17, 4000) + "\r\n", "HTTP reply header is too long."},
      {"HTTP/1.0 200 OK\r\n" + [] {
         // These 1000 short lines come to only 9,890 bytes, far below totals accepted elsewhere,
         // so it is their number that is refused.
         std::string lines;
         for (int i = 0; i < 1000; ++i)
           lines += "X-" + std::to_string(i) + ": v\r\n";
         return lines;
       }() + "\r\n",
       "HTTP reply header has too many lines."},
  };
  for (const Case& c : cases)
  {
    LoopbackServer server(Reply(c.reply));
    RHTTPStream stream;
    stream.OpenGet(RString("127.0.0.1"), RString("/"), nullptr, server.Port());
    ExpectRException([&] { stream.SendRequest(1); }, c.message, 513);
  }
}

// Headers at and past their bounds, on a reply and on a redirection before it, cost little
// processor time: the reply is received in blocks, not a byte a call.
TEST(RHTTPStreamTest, LargeHeadersAreReadInBlocksWithinTheirBounds)
{
  struct Case
  {
    const char* what;
    std::string lines;
    const char* message;  // "" when the reply is taken
  };
  const Case cases[] = {
      {"15 lines of 4,000 bytes", HeaderLines(15, 4000), ""},
      {"126 lines of 8.2 kB", HeaderLines(126, 8150), "HTTP reply header line is too long."},
      {"17 lines of 4,000 bytes", HeaderLines(17, 4000), "HTTP reply header is too long."},
  };
  for (const Case& c : cases)
    for (const bool redirected : {false, true})
    {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(redirected);
      int served = 0;
      LoopbackServer server([&](int socket, const std::string&, LoopbackServer&) {
        // In the redirected runs the first reply carries the big header too, so an oversized one
        // is refused there and no second request is sent. In the accepted case both headers pass,
        // about 60,000 bytes each, though together they exceed what one reply may have: the bound
        // applies to each reply by itself.
        const bool redirection = redirected && served++ == 0;
        LoopbackServer::Send(socket, redirection ? "HTTP/1.0 302 Found\r\nLocation: /next\r\n" + c.lines + "\r\n"
                                                 : "HTTP/1.0 200 OK\r\n" + c.lines + "\r\nbody");
      });
      RHTTPStream stream;
      stream.OpenGet(RString("127.0.0.1"), RString("/"), nullptr, server.Port());
      const auto started = ThreadProcessorTime();
      if (*c.message)
        ExpectRException([&] { stream.SendRequest(1); }, c.message, 513);
      else
      {
        EXPECT_TRUE(stream.SendRequest(1));
        EXPECT_EQ(Body(stream), "body");
      }
      const double seconds = std::chrono::duration<double>(ThreadProcessorTime() - started).count();
      std::printf("[ figure ] %s%s: %.3f s of processor time\n", c.what, redirected ? " after a redirection" : "",
                  seconds);
      // Processor time leaves out waiting for the server, so the limit measures the work of
      // reading.
      EXPECT_LT(seconds, kSanitizedBuild ? 0.5 : 0.1);
    }
}

// A body of known length ends the read where it ends, though the server keeps the connection
// open: nothing waits for the time-out.
TEST(RHTTPStreamTest, ABodyOfKnownLengthEndsTheReadOnAConnectionKeptOpen)
{
  struct Case
  {
    const char* what;
    std::string header;
    std::string body;    // the bytes sent after the header
    std::string later;   // sent a moment after them
    std::string expected;
  };
  const Case cases[] = {
      {"the body with its header", "Content-Length: 5", "hello", "", "hello"},
      {"the body in two pieces", "content-length: 10", "hello", "world", "helloworld"},
      {"more than the length", "Content-Length: 2", "OK and more", "", "OK"},
      {"no body", "Content-Length: 0", "", "", ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    LoopbackServer server([&c](int socket, const std::string&, LoopbackServer& self) {
      LoopbackServer::Send(socket, "HTTP/1.0 200 OK\r\n" + c.header + "\r\n\r\n" + c.body);
      if (!c.later.empty())
      {
        // The pause lets the first piece arrive alone, so the reader has to wait for the rest
        // instead of ending at a short receive.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        LoopbackServer::Send(socket, c.later);
      }
      // With the connection held open, no close can mark the end of the body; only Content-Length
      // does.
      self.HoldUntilClosed(socket);
    });
    RHTTPStream stream;
    // Twice the 1500 ms allowed below: a read that waited for the time-out would break that limit,
    // while the 100 ms pause fits well within it.
    stream.SetTimeout(3000);
    stream.OpenGet(RString("127.0.0.1"), RString("/"), nullptr, server.Port());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(stream.SendRequest(1));
    std::string body;
    char buffer[256];
    // Body() could stop after hello, a short read, so this loop goes on until Read gives nothing.
    for (int32_t n; (n = stream.Read(buffer, sizeof buffer)) > 0;)
      body.append(buffer, size_t(n));
    EXPECT_EQ(body, c.expected);
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  }
}

TEST(RHTTPStreamTest, SilentServerTimesOut)
{
  LoopbackServer server([](int, const std::string&, LoopbackServer& self) { self.Hang(); });
  RHTTPStream stream;
  stream.SetTimeout(300);
  stream.OpenGet(RString("127.0.0.1"), RString("/"), nullptr, server.Port());
  const auto start = std::chrono::steady_clock::now();
  // A time-out carries code 512, while the malformed and oversized replies above carry 513, so a
  // caller can tell them apart.
  ExpectRException([&] { stream.SendRequest(1); }, "The network connection timed out.", 512);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(RHTTPStreamTest, Encodings)
{
  struct Case { const char16_t* text; const char* url; const char* path; };
  // URLEncode suits a single name or value, so it escapes separators too. EncodeRequestPath takes
  // a path with its query and leaves / ? & = and % alone, so an escape already present is not
  // escaped twice. Both turn text beyond ASCII into UTF-8 first: U+20AC becomes %E2%82%AC.
  const Case cases[] = {
      {u"abcXYZ019", "abcXYZ019", "abcXYZ019"},
      {u"a b&c=d/e", "a%20b%26c%3Dd%2Fe", "a%20b&c=d/e"},
      {u"/p?x=1&y=%", "%2Fp%3Fx%3D1%26y%3D%25", "/p?x=1&y=%"},
      {u"line\nfeed", "line%0Afeed", "line%0Afeed"},
      {u"caf\u00E9 \u20AC", "caf%C3%A9%20%E2%82%AC", "caf%C3%A9%20%E2%82%AC"},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(Narrow(URLEncode(RString(c.text))), c.url);
    EXPECT_EQ(Narrow(EncodeRequestPath(RString(c.text))), c.path);
  }
}

TEST(RHTTPStreamTest, ParseURL)
{
  struct Case { const char* url; const char* host; const char* path; uint16_t port; };
  // A missing path becomes /, and a query stays in the path. The scheme may be absent or in
  // capitals and is not among the results. In the cases without https, a port that is absent or 0
  // becomes 80.
  const Case cases[] = {
      {"http://example.com", "example.com", "/", 80},
      {"HTTP://example.com:8080/a/b?c=d", "example.com", "/a/b?c=d", 8080},
      {"example.com:0/x", "example.com", "/x", 80},
      {"example.com/", "example.com", "/", 80},
      {"https://h:443", "h", "/", 443},
  };
  for (const Case& c : cases)
  {
    RString host, path;
    // No case expects 1, so a port left unset would show.
    uint16_t port = 1;
    ParseURL(RString(c.url), host, path, port);
    EXPECT_EQ(Narrow(host), c.host) << c.url;
    EXPECT_EQ(Narrow(path), c.path) << c.url;
    EXPECT_EQ(port, c.port) << c.url;
  }
  RString host, path;
  uint16_t port;
  // 70000 does not fit in 16 bits; cut down unchecked it would become 4464 and pass for a valid
  // port.
  EXPECT_THROW(ParseURL(RString("http://h:70000/"), host, path, port), RException);
}
