// weston with its X11 back end and the pixman renderer (no GPU needed), one
// output as large as the X screen, configured from a file of its own.
#include "weston.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

constexpr const char* SocketName = "wayland-e2e";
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
  const TCommandResult size =
      RunCommand({"xdotool", "getdisplaygeometry"}, server.ClientEnvironment(), StartTimeout);
  int width = 0, height = 0;
  if (!size.Succeeded() || std::sscanf(size.Out.c_str(), "%d %d", &width, &height) != 2) {
    throw std::runtime_error("no screen size from xdotool getdisplaygeometry: " + size.Err);
  }
  TSpawnOptions options;
  options.Environment = server.ClientEnvironment({"XDG_RUNTIME_DIR=" + runtimeDir_});
  options.StdoutPath = log_;
  options.StderrPath = log_;
  weston_ = std::make_unique<TProcess>(
      std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman",
                               "--width=" + std::to_string(width),
                               "--height=" + std::to_string(height),
                               std::string("--socket=") + SocketName, "--config=" + config},
      options);
  // weston opens its socket once its output is there; clients that connect
  // before the shell has started wait for it.
  const std::filesystem::path socket = std::filesystem::path(runtimeDir_) / SocketName;
  const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
  while (!std::filesystem::is_socket(socket)) {
    if (!weston_->Running() || std::chrono::steady_clock::now() >= deadline) {
      throw std::runtime_error("weston did not open its socket; see " + log_);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TWeston::~TWeston() {
  weston_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(runtimeDir_, ignored);
}

TEnvironment TWeston::ClientEnvironment(const TEnvironment& extra) const {
  TEnvironment mine{std::string("WAYLAND_DISPLAY=") + SocketName, "XDG_RUNTIME_DIR=" + runtimeDir_,
                    "QT_QPA_PLATFORM=wayland"};
  mine.insert(mine.end(), extra.begin(), extra.end());
  return CleanEnvironment(mine);
}
