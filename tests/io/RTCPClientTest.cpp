#include "io/net/RTCPClient.h"

#include <chrono>
#include <string>

#include "tests/io/LoopbackServer.h"
#include "tests/io/StreamTestSupport.h"

TEST(RTCPClientTest, ReadsUntilThePeerCloses)
{
  LoopbackServer server([](int socket, const std::string&, LoopbackServer&) { LoopbackServer::Send(socket, "0123456789"); },
                        false);
  RTCPClient client;
  client.Connect(server.Port(), RString("127.0.0.1"));
  EXPECT_FALSE(client.IsConnectionLost());
  EXPECT_EQ(Narrow(IPv4ToText(client.GetRemoteAddress().address)), "127.0.0.1");
  EXPECT_EQ(client.GetRemoteAddress().port, server.Port());
  EXPECT_EQ(client.GetRemoteAddress().resolved, 1);

  char buffer[4096];
  EXPECT_EQ(client.Read(buffer, sizeof buffer), 10);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  EXPECT_EQ(client.Read(buffer, sizeof buffer), -1);
  EXPECT_TRUE(client.IsConnectionLost());
  EXPECT_EQ(client.Read(buffer, 0), 0);
}

TEST(RTCPClientTest, WritesReachThePeerAndSeekSkipsForward)
{
  LoopbackServer server(
      [](int socket, const std::string&, LoopbackServer&) {
        // Echo what arrives until a '.' ends it.
        std::string data;
        char c;
        for (int i = 0; i < 1000 && ::recv(socket, &c, 1, 0) == 1 && c != '.'; ++i)
          data.push_back(c);
        LoopbackServer::Send(socket, data);
      },
      false);
  RTCPClient client;
  client.Connect(server.Port(), RString("localhost"));  // a name goes through the lookup
  EXPECT_EQ(client.GetRemoteAddress().address, htonl(INADDR_LOOPBACK));
  client.Write("", 0);
  client.Write("abcdefghij.", 11);
  client.Seek(5, RStream::kFromCurrent);
  char buffer[16];
  EXPECT_EQ(client.Read(buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), "fghij");
  ExpectRException([&] { client.Seek(0, RStream::kFromStart); }, "Service \"get stream position\" is not implemented.", 1);
}

TEST(RTCPClientTest, ClosedPortFailsWithAddressPortAndCode)
{
  const uint16_t port = LoopbackServer::ClosedPort();
  RTCPClient client;
  ExpectRException([&] { client.Connect(port, RString("127.0.0.1")); },
                "Could not connect to a TCP server (host 127.0.0.1, port " + std::to_string(port) + ", code -1).", 512);
  ExpectRException([&] { client.Write("x", 1); }, "Could not write to socket stream.", 512);
}

TEST(RTCPClientTest, StreamsWithoutSocketRefuse)
{
  RSocketStream stream;
  EXPECT_TRUE(stream.IsConnectionLost());
  ExpectRException([&] { stream.Write("", 0); }, "Could not write to socket stream.", 512);
  char buffer[4];
  ExpectRException([&] { stream.Read(buffer, 4); }, "The network socket stream has not been initialized.", 512);
  ExpectRException([&] { stream.GetSize(); }, "Service \"stream size detection\" is not implemented.", 1);
}

TEST(RTCPClientTest, SilentPeerTimesOutInsteadOfHanging)
{
  LoopbackServer server([](int, const std::string&, LoopbackServer& self) { self.Hang(); }, false);
  RTCPClient client;
  client.SetTimeout(200);
  client.Connect(server.Port(), RString("127.0.0.1"));
  const auto start = std::chrono::steady_clock::now();
  char buffer[16];
  ExpectRException([&] { client.Read(buffer, sizeof buffer); }, "The network connection timed out.", 512);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(150));
  EXPECT_LT(elapsed, std::chrono::seconds(3));
  EXPECT_EQ(RSocketStream().GetTimeout(), RSocketStream::DefaultTimeout);
}

TEST(RTCPClientTest, AddressTexts)
{
  struct Case { const char* text; bool isName; };
  for (const Case& c : {Case{"192.168.1.2", false}, Case{"127.0.0.1", false}, Case{"0.0.0.0", false},
                        Case{"255.255.255.255", false}, Case{"example.org", true}, Case{"1.2.3", true},
                        Case{"256.1.1.1", true}, Case{"", true}})
  {
    uint32_t address = 0;
    EXPECT_EQ(ParseIPv4Address(RString(c.text), address), c.isName) << c.text;
    if (!c.isName)
    {
      EXPECT_EQ(Narrow(IPv4ToText(address)), c.text);
    }
  }
  uint32_t address = 0;
  ParseIPv4Address(RString("10.20.30.40"), address);
  EXPECT_EQ(address & 0xFF, 10u);  // network order: first octet lowest
}
