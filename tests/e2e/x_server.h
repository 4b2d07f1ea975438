// A private X server for one test: Xvfb on a display it picks itself, so
// tests can run side by side and never meet a display someone else uses;
// pictures of its screen, and requests to it whose answers the tests wait
// for.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.h"
#include "root_grab.h"
#include "screen_image.h"
#include "screen_reading.h"

// Xlib's connection, without Xlib's macros in every test.
struct _XDisplay;

// The screen's size in pixels, and its depth in bits per pixel: 24, or
// fewer for a screen the program cannot draw on, which gives no
// screenshots.
struct TScreenSize {
  int Width = 800, Height = 700;
  int Depth = 24;
};

class TXServer {
public:
  // Starts Xvfb with a screen of `screen` (800 x 700, 24-bit unless said),
  // no TCP, never resetting between clients, and waits until it
  // has told its display number (it does so once it accepts clients). The
  // server's output goes to `logPath`. Throws std::runtime_error on failure.
  explicit TXServer(const std::string& logPath, TScreenSize screen = {});

  // ":N"
  const std::string& Display() const { return display_; }
  // The environment for a client of this server.
  TEnvironment ClientEnvironment(const TEnvironment& extra = {}) const;
  // The screen's size, as the server was started with.
  TScreenSize ScreenSize() const { return screen_; }

  // The root window as it is on the screen, 8 bits per channel, read over a
  // connection kept open for it: a small part of what a screenshot tool's
  // run costs, for the tests look at the screen many times a second while
  // they wait. The picture is kept here until the next one. Throws
  // std::runtime_error when the server gives none or not at 24 bits.
  const TImage& Screenshot() const;

  // Asks for `window` to be `width` x `height`, as a client other than its
  // owner, and waits up to `timeout` for the answer: the ConfigureNotify
  // the window gets next, real when it was resized, or the window
  // manager's synthetic one when it keeps the size (ICCCM 4.1.5). The
  // window's box on the screen as the answer gives it, border excluded;
  // nothing when no answer came.
  std::optional<TRect> RequestSize(unsigned long window, int width, int height,
                                   std::chrono::milliseconds timeout) const;

  // Closes this process's connection to the server, then sends the server
  // `signal`, as a shutdown (SIGTERM) or a crash (SIGKILL, SIGSEGV) ends it.
  // A connection the server cuts would end this process at its next use,
  // through Xlib's handler: nothing that reads the screen or asks for a
  // size may be used afterwards, and every other connection of this
  // process to the server must be closed before.
  void Kill(int signal);

private:
  struct TCloseDisplay {
    void operator()(_XDisplay* display) const;
  };

  std::string display_;
  std::unique_ptr<TProcess> server_;
  std::unique_ptr<_XDisplay, TCloseDisplay> connection_;
  // Ends before the connection it grabs through.
  std::unique_ptr<TRootGrab> grab_;
  TScreenSize screen_;
  // The last screenshot.
  mutable TImage lastImage_;
};
