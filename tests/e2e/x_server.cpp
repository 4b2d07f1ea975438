// Xvfb started with -displayfd 1: it writes the display number it chose to
// its standard output, a pipe, when it is ready. Screenshots are the root
// window's pixels, as TRootGrab reads them, copied into a QImage.
#include "x_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <bit>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <stdexcept>

void TXServer::TCloseDisplay::operator()(_XDisplay* display) const {
  XCloseDisplay(display);
}

TXServer::TXServer(const std::string& logPath, TScreenSize screen) : screen_(screen) {
  TSpawnOptions options;
  options.Environment = CleanEnvironment({});
  options.StdoutToPipe = true;
  options.StderrPath = logPath;
  server_ = std::make_unique<TProcess>(
      // -noreset: by default the server resets whenever its last client
      // leaves, and a client connecting just then (the program, while a
      // short X tool's run ends) is turned away.
      std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0",
                               std::to_string(screen.Width) + "x" + std::to_string(screen.Height) +
                                   "x" + std::to_string(screen.Depth),
                               "-nolisten", "tcp", "-noreset"},
      options);
  const std::optional<std::string> number = server_->ReadLine(std::chrono::seconds(20));
  if (!number) {
    throw std::runtime_error(server_->Running() ? "Xvfb did not report a display in time"
                                                : "Xvfb exited before reporting a display");
  }
  if (number->empty() || number->find_first_not_of("0123456789") != std::string::npos) {
    throw std::runtime_error("Xvfb reported no display number: '" + *number + "'");
  }
  display_ = ":" + *number;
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
  // The server's screen is 24 bits deep (see the constructor): 32-bit
  // pixels, 8 bits a channel, laid out as QImage's 32-bit RGB.
  const int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (shot->bits_per_pixel != 32 || shot->byte_order != nativeOrder || shot->red_mask != 0xff0000 ||
      shot->green_mask != 0xff00 || shot->blue_mask != 0xff) {
    throw std::runtime_error("the screen of " + display_ + " is not 24-bit TrueColor");
  }
  // Copied out of the grab's buffer, which the next grab overwrites.
  lastImage_ = TImage(QImage(reinterpret_cast<const uchar*>(shot->data), shot->width, shot->height,
                             shot->bytes_per_line, QImage::Format_RGB32)
                          .copy());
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

void TXServer::Kill(int signal) {
  grab_.reset();
  connection_.reset();
  ::kill(server_->Pid(), signal);
}
