#include "io/net/RHTTPStream.h"

#include <chrono>
#include <string>

#include "tests/io/LoopbackServer.h"
#include "tests/io/StreamTestSupport.h"

namespace
{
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
}  // namespace

TEST(RHTTPStreamTest, GetSendsEncodedQueryAndReadsReply)
{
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
  EXPECT_EQ(stream.Read(&byte, 1), -1);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], "GET /a%20b?x=1&y=a%26b HTTP/1.0\n" + HostLine(server.Port()) + "Connection: Close\n\n");
}

TEST(RHTTPStreamTest, GetWithoutFieldsSendsNoQuery)
{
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
  LoopbackServer server(Reply("HTTP/1.1 404 Not Found\r\ncontent-length: 42\r\n\r\nmissing"));
  RHTTPStream stream;
  RAttributeList fields = Fields({{"x", "1"}, {"y", "a&b"}});
  fields.Add(new RAttribute{RString("name"), RString(u"K\u00E9 l")});
  stream.OpenPost(RString("127.0.0.1"), RString("/submit"), &fields, server.Port());
  EXPECT_FALSE(stream.SendRequest(1));
  EXPECT_EQ(stream.GetStatusCode(), 404);
  EXPECT_EQ(Narrow(stream.GetStatusText()), "Not Found");
  EXPECT_EQ(stream.GetSize(), 42);
  EXPECT_EQ(Body(stream), "missing");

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
    LoopbackServer server(Reply(std::string(c.line) + "\r\nLocation: /elsewhere\r\n\r\n"));
    RHTTPStream stream;
    stream.OpenGet(RString("127.0.0.1"), RString("/"), nullptr, server.Port());
    EXPECT_EQ(stream.SendRequest(0), c.success) << c.line;
    EXPECT_EQ(stream.GetStatusCode(), c.status);
    EXPECT_EQ(Narrow(stream.GetStatusText()), c.text);
  }
}

TEST(RHTTPStreamTest, FollowsOneRedirectionToTheSameHost)
{
  LoopbackServer target(Reply("HTTP/1.0 200 OK\r\n\r\ndone"));
  const std::string location = "http://127.0.0.1:" + std::to_string(target.Port()) + "/new/place";
  LoopbackServer origin(Reply("HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n"));
  RHTTPStream stream;
  const RAttributeList fields = Fields({{"q", "1"}});
  stream.OpenGet(RString("127.0.0.1"), RString("/old"), &fields, origin.Port());
  ASSERT_TRUE(stream.SendRequest(1));
  EXPECT_EQ(Body(stream), "done");
  EXPECT_EQ(Narrow(stream.GetPath()), "/new/place");
  EXPECT_EQ(stream.GetPort(), target.Port());
  // Both replies' headers stay; the redirection's Location is among them.
  EXPECT_EQ(Narrow(stream.GetHeader(RString("location"))), location);
  ASSERT_EQ(target.Requests().size(), 1u);
  EXPECT_EQ(target.Requests()[0], "GET /new/place HTTP/1.0\n" + HostLine(target.Port()) + "Connection: Close\n\n");
}

TEST(RHTTPStreamTest, RelativeRedirectionResolvesAgainstThePath)
{
  int served = 0;
  LoopbackServer server([&served](int socket, const std::string&, LoopbackServer&) {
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

TEST(RHTTPStreamTest, RedirectionsAwayFromTheHostAreNotFollowed)
{
  LoopbackServer other(Reply("HTTP/1.0 200 OK\r\n\r\nshould not be reached"));
  const std::string port = std::to_string(other.Port());
  for (const std::string& location : {"http://localhost:" + port + "/x", "https://127.0.0.1:" + port + "/x",
                                      "ftp://127.0.0.1:" + port + "/x"})
  {
    LoopbackServer origin(Reply("HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n"));
    RHTTPStream stream;
    stream.OpenGet(RString("127.0.0.1"), RString("/"), nullptr, origin.Port());
    EXPECT_FALSE(stream.SendRequest(1)) << location;
    EXPECT_EQ(stream.GetStatusCode(), 302);
  }
  EXPECT_TRUE(other.Requests().empty());
}

TEST(RHTTPStreamTest, MalformedRepliesFailClearly)
{
  struct Case { std::string reply; const char* message; };
  const Case cases[] = {
      {"", "Invalid HTTP reply header."},
      {"HTTP/1.0-200-OK\r\n\r\n", "Invalid HTTP reply header line."},
      {"HTTP/1.0 200 OK\r\n", "RHTTPStream reading HTTP reply header."},
      {"HTTP/1.0 200 OK\r\nServer: x\r\n", "RHTTPStream reading HTTP reply header."},
      {"HTTP/1.0 200 OK\r\nno colon here\r\n\r\n", "RHTTPStream invalid HTTP reply header line."},
      {"HTTP/1.0 301 Moved\r\nServer: x\r\n\r\n", "Requested HTTP header not found."},
      {"HTTP/1.0 200 OK\r\nX-Big: " + std::string(100000, 'a') + "\r\n\r\n", "HTTP reply header line is too long."},
      {"HTTP/1.0 200 OK\r\n" + [] {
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

TEST(RHTTPStreamTest, SilentServerTimesOut)
{
  LoopbackServer server([](int, const std::string&, LoopbackServer& self) { self.Hang(); });
  RHTTPStream stream;
  stream.SetTimeout(300);
  stream.OpenGet(RString("127.0.0.1"), RString("/"), nullptr, server.Port());
  const auto start = std::chrono::steady_clock::now();
  ExpectRException([&] { stream.SendRequest(1); }, "The network connection timed out.", 512);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(RHTTPStreamTest, Encodings)
{
  struct Case { const char16_t* text; const char* url; const char* path; };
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
    uint16_t port = 1;
    ParseURL(RString(c.url), host, path, port);
    EXPECT_EQ(Narrow(host), c.host) << c.url;
    EXPECT_EQ(Narrow(path), c.path) << c.url;
    EXPECT_EQ(port, c.port) << c.url;
  }
  RString host, path;
  uint16_t port;
  EXPECT_THROW(ParseURL(RString("http://h:70000/"), host, path, port), RException);
}
