#include "io/net/RTCPClient.h"

#include <chrono>
#include <string>
#include <thread>

#include "tests/io/LoopbackServer.h"
#include "tests/io/StreamTestSupport.h"

// A peer that sends one byte every 100 ms never trips the per-wait time-out; the deadline
// still ends the read.
namespace
{
void Trickle(int socket, const std::string&, LoopbackServer& self)
{
  for (int i = 0; i < 60 && !self.Stopping(); ++i)
  {
    LoopbackServer::Send(socket, "x");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}
}  // namespace

TEST(RSocketDeadlineTest, ADeadlineEndsATrickleThatEachWaitWouldAllow)
{
  LoopbackServer server(Trickle, false);
  RTCPClient client;
  client.SetTimeout(1000);
  client.Connect(server.Port(), RString("127.0.0.1"));
  const auto start = std::chrono::steady_clock::now();
  client.SetDeadline(RSocketStream::MonotonicMilliseconds() + 700);
  char buffer[64];
  ExpectRException([&] { client.Read(buffer, sizeof buffer); }, "The network connection timed out.", 512);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(600));
  EXPECT_LT(elapsed, std::chrono::milliseconds(1500));

  // Without one the same trickle is read to the end of the buffer.
  LoopbackServer other(Trickle, false);
  RTCPClient patient;
  patient.SetTimeout(1000);
  patient.Connect(other.Port(), RString("127.0.0.1"));
  EXPECT_EQ(patient.Read(buffer, 8), 8);
}
