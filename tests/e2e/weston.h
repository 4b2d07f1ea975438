// A private Wayland compositor for one test: weston nested in the test's X
// server as one X window over its whole screen. The pointer that TXdo
// moves on the X server reaches a Wayland client through weston, and what
// weston shows is in the X server's screenshots, its own drawing of the
// pointer among it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "process.h"
#include "screen_image.h"
#include "screen_reading.h"
#include "x_server.h"

// The shell's background, as its configuration sets it: the colour of the
// screen where no window is.
inline constexpr TRgb WestonBackground{0x7a, 0x8a, 0x6a};

// The name of weston's socket, its clients' WAYLAND_DISPLAY.
inline constexpr const char* WestonSocket = "wayland-e2e";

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
  // Sends weston `signal`, as a shutdown (SIGTERM) or a crash (SIGKILL,
  // SIGSEGV) ends it.
  void Kill(int signal);

private:
  void Start(const TXServer& server, const std::string& dir);

  // A private directory of its own under /tmp for the socket: a socket's
  // path may be no longer than 107 bytes, which a test's artifact
  // directory can exceed.
  std::string runtimeDir_;
  std::string log_;
  std::unique_ptr<TProcess> weston_;
};

// Weston's pointer on its screen, where the program's window has its client
// area at `client`. The window fits on the screen and leaves at least some
// 50 pixels free on one side each way, so the corner farthest from it is
// bare screen.

// The screen corner farthest from the window: where the pointer is parked,
// its drawing covering nothing that is read.
TPoint ParkingCorner(const TImage& screen, TPoint client);
// A spot to show the pointer on: a little way in from a corner, the
// farthest first, with bare screen all around it and clear of the pointer
// parked in the farthest corner. Nothing when no corner is bare.
std::optional<TPoint> BarePointerSpot(const TImage& screen, TPoint client);
// Whether the pointer shows with its tip at `spot` (its arrow below and
// right of it).
bool ShowsPointerAt(const TImage& screen, TPoint spot);
// Whether something covers the screen around `spot` that is not the tip of
// a pointer at it.
bool CoveredAround(const TImage& screen, TPoint spot);
// What the screen showed instead of the pointer at `spot`, `before` and
// after it was moved there: the bare screen there, and what weston drew in
// the screen's top rows in those columns, where a weston that misplaces
// its pointer draws it (see ProgramTest::SetUp).
std::string MissingPointer(const TImage& before, const TImage& after, TPoint spot);
