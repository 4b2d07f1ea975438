// weston with its X11 back end and the pixman renderer (no GPU needed), one
// output as large as the X screen, configured from a file of its own; its
// pointer read off the screen by its colours against the bare background.
#include "weston.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "compositor_close.h"

namespace {

constexpr const char* SocketName = WestonSocket;
constexpr auto StartTimeout = std::chrono::seconds(30);

// No panel and a flat background (WestonBackground), so the screen holds
// only the program's window; no animations, so a window shows at once in
// its place; no idle fade or lock screen on a slow run; no on-screen
// keyboard.
constexpr const char* Configuration = R"([core]
idle-time=0

[shell]
panel-position=none
background-color=0xff7a8a6a
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none

[input-method]
path=
)";

// The screen's four corners, the one farthest from the middle of the
// client area at `client` first and the nearest last.
std::vector<TPoint> CornersFarthestFirst(const TImage& screen, TPoint client) {
  const int middleX = client.X + ClientWidth / 2;
  const int middleY = client.Y + ClientHeight / 2;
  std::vector<TPoint> corners{{0, 0},
                              {screen.Width() - 1, 0},
                              {0, screen.Height() - 1},
                              {screen.Width() - 1, screen.Height() - 1}};
  const auto distance = [&](TPoint p) { return std::hypot(p.X - middleX, p.Y - middleY); };
  std::sort(corners.begin(), corners.end(),
            [&](TPoint a, TPoint b) { return distance(a) > distance(b); });
  return corners;
}

// How far in from its corner a spot is: clear of the pointer parked in the
// corner (weston's arrow is about 10 x 17 pixels) and of the window.
constexpr int SpotInset = 24;
// Around a spot, as offsets from it: the box that is bare screen before the
// pointer comes, and the part of it where the arrow's first pixels show,
// below and right of its tip.
constexpr TRect PointerBox{-8, -8, 12, 20};
constexpr TRect PointerTip{0, 0, 4, 8};

TRect Around(TPoint spot, const TRect& offsets) {
  return {spot.X + offsets.Left, spot.Y + offsets.Top, spot.X + offsets.Right,
          spot.Y + offsets.Bottom};
}

// The pixels in `box` that are not weston's background.
int Marked(const TImage& screen, const TRect& box) {
  int marked = 0;
  for (int y = box.Top; y < box.Bottom; ++y) {
    for (int x = box.Left; x < box.Right; ++x) {
      marked += screen.At(x, y) == WestonBackground ? 0 : 1;
    }
  }
  return marked;
}

std::string DescribeBox(const TRect& box) {
  return "(" + std::to_string(box.Left) + ", " + std::to_string(box.Top) + ") to (" +
         std::to_string(box.Right - 1) + ", " + std::to_string(box.Bottom - 1) + ")";
}

} // namespace

TWeston::TWeston(const TXServer& server, const std::string& dir) : log_(dir + "/weston.log") {
  // mkdtemp makes it with mode 0700, as a runtime directory must be.
  std::string runtime = "/tmp/bv-wayland-XXXXXX";
  if (mkdtemp(runtime.data()) == nullptr) {
    throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
  }
  runtimeDir_ = runtime;
  try {
    Start(server, dir);
  } catch (...) {
    weston_.reset();
    std::filesystem::remove_all(runtimeDir_);
    throw;
  }
}

void TWeston::Start(const TXServer& server, const std::string& dir) {
  const std::string config = dir + "/weston.ini";
  std::ofstream(config) << Configuration;
  // The output covers the X screen, whatever its size.
  const TScreenSize size = server.ScreenSize();
  TSpawnOptions options;
  TEnvironment extra{"XDG_RUNTIME_DIR=" + runtimeDir_};
  if (const auto closeBinding = WestonCloseBindingVariable()) {
    extra.push_back(*closeBinding);
  }
  options.Environment = server.ClientEnvironment(extra);
  options.StdoutPath = log_;
  options.StderrPath = log_;
  weston_ = std::make_unique<TProcess>(
      std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman",
                               "--width=" + std::to_string(size.Width),
                               "--height=" + std::to_string(size.Height),
                               std::string("--socket=") + SocketName, "--config=" + config},
      options);
  // weston opens its socket once its output is there; clients that connect
  // before the shell has started wait for it.
  const std::filesystem::path socket = std::filesystem::path(runtimeDir_) / SocketName;
  PollUntil([&] { return !weston_->Running() || std::filesystem::is_socket(socket); },
            StartTimeout);
  if (!std::filesystem::is_socket(socket)) {
    throw std::runtime_error("weston did not open its socket; see " + log_);
  }
  // The socket comes before weston's window is on the X screen. A pointer
  // moved before then leaves weston's own pointer on the screen's top row
  // for the whole session, wherever the X pointer goes afterwards: the
  // start waits until the shell's background shows in the screen's
  // corners, but for the one weston's pointer may cover.
  const auto background = [&] {
    const TImage& screen = server.Screenshot();
    const int right = screen.Width() - 1, bottom = screen.Height() - 1;
    const TPoint corners[] = {{0, 0}, {right, 0}, {0, bottom}, {right, bottom}};
    return std::count_if(std::begin(corners), std::end(corners), [&](TPoint corner) {
      return screen.At(corner.X, corner.Y) == WestonBackground;
    });
  };
  if (!PollUntil([&] { return background() >= 3; }, StartTimeout)) {
    throw std::runtime_error("weston's background does not show in the screen's corners; see " +
                             log_);
  }
}

TWeston::~TWeston() {
  weston_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(runtimeDir_, ignored);
}

void TWeston::Kill(int signal) {
  ::kill(weston_->Pid(), signal);
}

TEnvironment TWeston::ClientEnvironment(const TEnvironment& extra) const {
  TEnvironment mine{std::string("WAYLAND_DISPLAY=") + SocketName, "XDG_RUNTIME_DIR=" + runtimeDir_,
                    "QT_QPA_PLATFORM=wayland"};
  mine.insert(mine.end(), extra.begin(), extra.end());
  return CleanEnvironment(mine);
}

TPoint ParkingCorner(const TImage& screen, TPoint client) {
  return CornersFarthestFirst(screen, client).front();
}

std::optional<TPoint> BarePointerSpot(const TImage& screen, TPoint client) {
  for (const TPoint corner : CornersFarthestFirst(screen, client)) {
    const TPoint spot{corner.X == 0 ? SpotInset : corner.X - SpotInset,
                      corner.Y == 0 ? SpotInset : corner.Y - SpotInset};
    if (Marked(screen, Around(spot, PointerBox)) == 0) {
      return spot;
    }
  }
  return std::nullopt;
}

bool ShowsPointerAt(const TImage& screen, TPoint spot) {
  return Marked(screen, Around(spot, PointerTip)) > 0;
}

bool CoveredAround(const TImage& screen, TPoint spot) {
  return !ShowsPointerAt(screen, spot) && Marked(screen, Around(spot, PointerBox)) > 0;
}

std::string MissingPointer(const TImage& before, const TImage& after, TPoint spot) {
  const TRect top{spot.X, 0, spot.X + PointerBox.Right, 8};
  return "weston drew no pointer at (" + std::to_string(spot.X) + ", " + std::to_string(spot.Y) +
         "): the screen stayed bare at " + DescribeBox(Around(spot, PointerBox)) +
         ", and the screen's top rows in its columns, " + DescribeBox(top) + ", show " +
         std::to_string(Marked(after, top)) + " pixels that are not the background (" +
         std::to_string(Marked(before, top)) + " before the pointer moved)";
}
