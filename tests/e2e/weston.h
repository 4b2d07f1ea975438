// A private Wayland compositor for one test: weston nested in the test's X
// server as one X window over its whole screen. The pointer that xdotool
// moves on the X server reaches a Wayland client through weston, and what
// weston shows is in the X server's screenshots.
#pragma once

#include <memory>
#include <string>

#include "process.h"
#include "screen_image.h"
#include "x_server.h"

// The shell's background, as its configuration sets it: the colour of the
// screen where no window is.
inline constexpr TRgb WestonBackground{0x7a, 0x8a, 0x6a};

class TWeston {
public:
  // Starts weston on `server` with its desktop shell, its configuration
  // and log in `dir`; returns once its socket takes clients. The shell has
  // no panel, a plain background, no animations and no screen blanking.
  // Throws std::runtime_error when weston does not come up.
  TWeston(const TXServer& server, const std::string& dir);
  // Ends weston, then removes its runtime directory.
  ~TWeston();

  // The environment for a Qt client of this compositor. It names no X
  // display, so a program that cannot reach weston fails rather than
  // showing up on the X server.
  TEnvironment ClientEnvironment(const TEnvironment& extra = {}) const;
  const std::string& LogPath() const { return log_; }

private:
  void Start(const TXServer& server, const std::string& dir);

  // A private directory of its own under /tmp for the socket: a socket's
  // path may be no longer than 107 bytes, which a test's artifact
  // directory can exceed.
  std::string runtimeDir_;
  std::string log_;
  std::unique_ptr<TProcess> weston_;
};
