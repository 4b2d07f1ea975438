// Xvfb started with -displayfd: it writes the display number it chose to a
// pipe when it is ready. Screenshots are the root window's pixels, as
// TRootGrab reads them.
#include "x_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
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

void TXServer::TCloseDisplay::operator()(_XDisplay* display) const {
  XCloseDisplay(display);
}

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
                                   "x" + std::to_string(screen.Depth),
                               "-nolisten", "tcp", "-noreset"},
      options);
  // Only the server may hold the write end, or the read below never sees
  // the end of a server that died.
  close(writeEnd.Fd);
  writeEnd.Fd = -1;
  display_ = ":" + ReadDisplayNumber(readEnd.Fd, std::chrono::seconds(20));
  connection_.reset(XOpenDisplay(display_.c_str()));
  if (!connection_) {
    throw std::runtime_error("cannot open display " + display_ + " for screenshots");
  }
  if (screen.Depth == 24) {
    grab_ = std::make_unique<TRootGrab>(connection_.get());
  }
}

TEnvironment TXServer::ClientEnvironment(const TEnvironment& extra) const {
  TEnvironment environment = CleanEnvironment(extra);
  environment.push_back("DISPLAY=" + display_);
  return environment;
}

const TImage& TXServer::Screenshot() const {
  if (!grab_) {
    throw std::runtime_error("the screen of " + display_ + " is not 24-bit TrueColor");
  }
  const XImage* const shot = &grab_->Grab();
  const int width = shot->width;
  const int height = shot->height;
  // The server's screen is 24 bits deep (see the constructor): 32-bit
  // pixels, 8 bits a channel, read straight from the image.
  const int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (shot->bits_per_pixel != 32 || shot->byte_order != nativeOrder || shot->red_mask != 0xff0000 ||
      shot->green_mask != 0xff00 || shot->blue_mask != 0xff) {
    throw std::runtime_error("the screen of " + display_ + " is not 24-bit TrueColor");
  }
  // Rows as the server gave them last time are not converted again: while
  // a test waits, most of the screen stays as it was.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  const bool sameSize = lastImage_.Width() == width && lastImage_.Height() == height;
  if (!sameSize) {
    lastImage_ = TImage(width, height);
    lastPixels_.assign(rowBytes * static_cast<std::size_t>(height), 0);
  }
  for (int y = 0; y < height; ++y) {
    const char* given = shot->data + static_cast<std::ptrdiff_t>(y) * shot->bytes_per_line;
    char* kept = lastPixels_.data() + rowBytes * static_cast<std::size_t>(y);
    if (sameSize && std::memcmp(given, kept, rowBytes) == 0) {
      continue;
    }
    std::memcpy(kept, given, rowBytes);
    const auto* row = reinterpret_cast<const std::uint32_t*>(given);
    for (int column = 0; column < width; ++column) {
      const std::uint32_t pixel = row[column];
      lastImage_.Set(column, y,
                     {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                      static_cast<std::uint8_t>(pixel)});
    }
  }
  return lastImage_;
}

std::optional<TRect> TXServer::RequestSize(unsigned long window, int width, int height,
                                           std::chrono::milliseconds timeout) const {
  _XDisplay* const x = connection_.get();
  // Selected before the request, so that the answer cannot come unseen.
  XSelectInput(x, window, StructureNotifyMask);
  XResizeWindow(x, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(x);
  std::optional<TRect> answer;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    XEvent event;
    if (XCheckTypedWindowEvent(x, window, ConfigureNotify, &event) != 0) {
      const XConfigureEvent& configure = event.xconfigure;
      // A real one gives the place in the parent (the frame); the
      // window manager's gives it on the screen.
      int left = configure.x, top = configure.y;
      if (configure.send_event == 0) {
        Window child = 0;
        XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
      }
      answer = TRect{left, top, left + configure.width, top + configure.height};
      break;
    }
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
                               deadline - std::chrono::steady_clock::now())
                               .count();
    if (remaining <= 0) {
      break;
    }
    pollfd readable{ConnectionNumber(x), POLLIN, 0};
    poll(&readable, 1, static_cast<int>(remaining));
    // Reads what arrived into Xlib's queue.
    XEventsQueued(x, QueuedAfterReading);
  }
  XSelectInput(x, window, NoEventMask);
  XFlush(x);
  return answer;
}
