// Xvfb started with -displayfd: it writes the display number it chose to a
// pipe when it is ready.
#include "x_server.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Closes a descriptor on every way out.
struct TFd {
  int Fd = -1;
  ~TFd() {
    if (Fd >= 0) {
      close(Fd);
    }
  }
};

// Reads the display number line; gives up after `timeout` or when the
// server closes the pipe without writing one (it failed to start).
std::string ReadDisplayNumber(int fd, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string text;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      throw std::runtime_error("Xvfb did not report a display in time");
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) {
      throw std::runtime_error("poll: " + std::string(std::strerror(errno)));
    }
    if ((p.revents & (POLLIN | POLLHUP)) != 0) {
      char buffer[32];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n == 0) {
        throw std::runtime_error("Xvfb exited before reporting a display");
      }
      if (n > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  text.resize(text.find('\n'));
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    throw std::runtime_error("Xvfb reported no display number: '" + text + "'");
  }
  return text;
}

} // namespace

TXServer::TXServer(const std::string& logPath, TScreenSize screen) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  }
  TFd readEnd{ends[0]};
  TFd writeEnd{ends[1]};
  TSpawnOptions options;
  options.Environment = CleanEnvironment({});
  options.StdoutPath = logPath;
  options.StderrPath = logPath;
  options.InheritedFd = writeEnd.Fd;
  server_ = std::make_unique<TProcess>(
      // -noreset: by default the server resets whenever its last client
      // leaves, and a client connecting just then (the program, while an
      // xdotool call ends) is turned away.
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(writeEnd.Fd), "-screen", "0",
                               std::to_string(screen.Width) + "x" + std::to_string(screen.Height) +
                                   "x24",
                               "-nolisten", "tcp", "-noreset"},
      options);
  // Only the server may hold the write end, or the read below never sees
  // the end of a server that died.
  close(writeEnd.Fd);
  writeEnd.Fd = -1;
  display_ = ":" + ReadDisplayNumber(readEnd.Fd, std::chrono::seconds(20));
}

TEnvironment TXServer::ClientEnvironment(const TEnvironment& extra) const {
  TEnvironment environment = CleanEnvironment(extra);
  environment.push_back("DISPLAY=" + display_);
  return environment;
}
