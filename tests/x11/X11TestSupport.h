#pragma once
// A private Xvfb display for the suites that present windows on X11, started
// once per test program; suites skip when none can start.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <string>

class RXvfb
{
public:
  // The display name, empty when no Xvfb could start.
  static const std::string& Display()
  {
    static RXvfb server;
    return server.display;
  }

private:
  RXvfb()
  {
    int fds[2];
    if (pipe(fds) != 0)
      return;
    pid = fork();
    if (pid == 0)
    {
      close(fds[0]);
      // The server goes with the test program, however that ends, and keeps none of its output.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const std::string fd = std::to_string(fds[1]);
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2048x1536x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid < 0)
    {
      close(fds[0]);
      return;
    }
    // The server writes its display number once it listens.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline)
    {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0)
        continue;
      char c = 0;
      if (read(fds[0], &c, 1) != 1)
        break;
      if (c == '\n')
        break;
      number.push_back(c);
    }
    close(fds[0]);
    if (number.empty())
    {
      Stop();
      return;
    }
    display = ":" + number;
  }
  ~RXvfb() { Stop(); }
  void Stop()
  {
    if (pid > 0)
    {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }

  pid_t pid = -1;
  std::string display;
};
