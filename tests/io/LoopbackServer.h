#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A TCP server on 127.0.0.1 (port chosen by the system) run by one thread. Each accepted
// connection optionally has its request read (up to the empty line and a Content-Length
// body), then goes to the handler, then is closed. Every wait is bounded.
class LoopbackServer
{
public:
  using Handler = std::function<void(int socket, const std::string& request, LoopbackServer& server)>;

  explicit LoopbackServer(Handler handler, bool readRequest = true) : handler(std::move(handler)), readRequest(readRequest)
  {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 8);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    worker = std::thread([this] { Run(); });
  }

  ~LoopbackServer()
  {
    stopping = true;
    worker.join();
    ::close(listener);
  }

  uint16_t Port() const { return port; }
  bool Stopping() const { return stopping; }

  std::vector<std::string> Requests()
  {
    std::lock_guard<std::mutex> guard(mutex);
    return requests;
  }

  static void Send(int socket, const std::string& data)
  {
    size_t sent = 0;
    while (sent < data.size())
    {
      const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0)
        return;
      sent += static_cast<size_t>(n);
    }
  }

  // Keeps the connection open without a word until the server stops (at most 60 s).
  void Hang()
  {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!stopping && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  // Keeps the connection open, reading and dropping what comes, until the client closes it or
  // the server stops (at most 60 s): a server that keeps its connections alive.
  void HoldUntilClosed(int socket)
  {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!stopping && std::chrono::steady_clock::now() < deadline)
    {
      pollfd entry{socket, POLLIN, 0};
      if (::poll(&entry, 1, 20) <= 0)
        continue;
      char buffer[4096];
      if (::recv(socket, buffer, sizeof buffer, 0) <= 0)
        return;
    }
  }

  // A port with nobody listening on 127.0.0.1.
  static uint16_t ClosedPort()
  {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
  }

private:
  void Run()
  {
    // Bounded: the tests stop the server within seconds; 30 s is a hard ceiling.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!stopping && std::chrono::steady_clock::now() < deadline)
    {
      pollfd entry{listener, POLLIN, 0};
      if (::poll(&entry, 1, 20) <= 0)
        continue;
      const int connection = ::accept(listener, nullptr, nullptr);
      if (connection < 0)
        continue;
      std::string request;
      if (readRequest)
        request = ReadRequest(connection);
      {
        std::lock_guard<std::mutex> guard(mutex);
        requests.push_back(request);
      }
      handler(connection, request, *this);
      ::close(connection);
    }
  }

  // Reads up to the blank line and the announced body, for at most 3 s and 1 MiB.
  std::string ReadRequest(int connection)
  {
    std::string data;
    size_t bodyNeeded = std::string::npos;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (data.size() < (1u << 20) && std::chrono::steady_clock::now() < deadline && !stopping)
    {
      const size_t headerEnd = data.find("\n\n");
      if (headerEnd != std::string::npos)
      {
        if (bodyNeeded == std::string::npos)
        {
          bodyNeeded = 0;
          const size_t field = data.find("Content-Length: ");
          if (field != std::string::npos && field < headerEnd)
            bodyNeeded = std::stoul(data.substr(field + 16));
        }
        if (data.size() >= headerEnd + 2 + bodyNeeded)
          break;
      }
      pollfd entry{connection, POLLIN, 0};
      if (::poll(&entry, 1, 20) <= 0)
        continue;
      char buffer[4096];
      const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0)
        break;
      data.append(buffer, static_cast<size_t>(n));
    }
    return data;
  }

  Handler handler;
  bool readRequest;
  int listener = -1;
  uint16_t port = 0;
  std::atomic<bool> stopping{false};
  std::mutex mutex;
  std::vector<std::string> requests;
  std::thread worker;
};
