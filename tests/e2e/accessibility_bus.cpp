// The session bus and the AT-SPI launcher, each a child of the test.
#include "accessibility_bus.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Generous for the sanitizer build on a loaded machine.
constexpr auto BusStartTimeout = 30s;

// The session bus's configuration, its socket in `runtimeDir`: anyone of
// this user may talk to anyone and own any name; no service directories.
std::string SessionBusConfig(const std::string& runtimeDir) {
  return R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" +
         runtimeDir + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
}

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  // Only a whole line: the daemon may still be writing it.
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  const auto end = text.find('\n');
  return end == std::string::npos ? std::string() : text.substr(0, end);
}

} // namespace

TAccessibilityBus::TAccessibilityBus(const std::string& logDir) {
  std::filesystem::create_directories(logDir);
  char pattern[] = "/tmp/bv-a11y-XXXXXX";
  if (!mkdtemp(pattern)) {
    throw std::runtime_error("cannot make a runtime directory under /tmp");
  }
  runtimeDir_ = pattern;

  // A session bus that starts nothing on demand: the launcher runs only as
  // the child started here, never as one the bus would start for a caller.
  const std::string config = runtimeDir_ + "/session.conf";
  std::ofstream(config) << SessionBusConfig(runtimeDir_);
  TSpawnOptions daemon;
  daemon.Environment = CleanEnvironment({"XDG_RUNTIME_DIR=" + runtimeDir_});
  const std::string addressPath = logDir + "/session-bus.address";
  daemon.StdoutPath = addressPath;
  daemon.StderrPath = logDir + "/session-bus.log";
  sessionBus_ = std::make_unique<TProcess>(
      std::vector<std::string>{"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile",
                               "--print-address=1"},
      daemon);
  const auto deadline = std::chrono::steady_clock::now() + BusStartTimeout;
  while ((address_ = FirstLine(addressPath)).empty()) {
    if (std::chrono::steady_clock::now() >= deadline || !sessionBus_->Running()) {
      throw std::runtime_error("the session bus did not start; see " + daemon.StderrPath);
    }
    std::this_thread::sleep_for(20ms);
  }

  TSpawnOptions launcher;
  launcher.Environment = ClientEnvironment();
  launcher.StdoutPath = logDir + "/at-spi-bus-launcher.log";
  launcher.StderrPath = logDir + "/at-spi-bus-launcher.log";
  launcher_ = std::make_unique<TProcess>(
      std::vector<std::string>{"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"},
      launcher);
  // The launcher takes its name on the session bus at once and tells the
  // accessibility bus's address once that bus runs (an empty one before).
  while (accessibilityAddress_.empty()) {
    const TCommandResult reply =
        RunCommand({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"},
                   ClientEnvironment(), 10s);
    const auto open = reply.Out.find("string \"");
    if (reply.Succeeded() && open != std::string::npos) {
      const auto first = open + 8;
      accessibilityAddress_ = reply.Out.substr(first, reply.Out.find('"', first) - first);
      if (!accessibilityAddress_.empty()) {
        break;
      }
    }
    if (std::chrono::steady_clock::now() >= deadline || !launcher_->Running()) {
      throw std::runtime_error("the AT-SPI bus launcher did not start; see " + launcher.StderrPath);
    }
    std::this_thread::sleep_for(50ms);
  }
}

TAccessibilityBus::~TAccessibilityBus() {
  launcher_.reset();
  sessionBus_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(runtimeDir_, ignored);
}

TEnvironment TAccessibilityBus::ClientEnvironment() const {
  // An empty AT_SPI_BUS_ADDRESS counts as none: the accessibility bus is
  // asked of the session bus.
  return CleanEnvironment({"DBUS_SESSION_BUS_ADDRESS=" + address_,
                           "AT_SPI_BUS_ADDRESS=", "XDG_RUNTIME_DIR=" + runtimeDir_});
}

TEnvironment TAccessibilityBus::ProgramEnvironment(bool forced) const {
  // Qt 6.4 registers its application only when it found the accessibility
  // bus through the session bus; an AT_SPI_BUS_ADDRESS given outright turns
  // accessibility on but registers nothing, so none is given.
  TEnvironment environment{"DBUS_SESSION_BUS_ADDRESS=" + address_, "AT_SPI_BUS_ADDRESS="};
  if (forced) {
    environment.push_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
  }
  return environment;
}

void TAccessibilityBus::StartServicesOn(const std::string& displayEntry) const {
  const std::string display = displayEntry.substr(displayEntry.find('=') + 1);
  const TCommandResult reply = RunCommand(
      {"dbus-send", "--bus=" + accessibilityAddress_, "--print-reply",
       "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
       "org.freedesktop.DBus.UpdateActivationEnvironment", "dict:string:string:DISPLAY," + display},
      ClientEnvironment(), 10s);
  if (!reply.Succeeded()) {
    throw std::runtime_error("the accessibility bus took no display: " + reply.Err);
  }
}

std::optional<bool> TAccessibilityBus::AccessibilityEnabled() const {
  const TCommandResult reply = RunCommand(
      {"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
       "org.freedesktop.DBus.Properties.Get", "string:org.a11y.Status", "string:IsEnabled"},
      ClientEnvironment(), 10s);
  if (!reply.Succeeded()) {
    return std::nullopt;
  }
  if (reply.Out.find("boolean true") != std::string::npos) {
    return true;
  }
  if (reply.Out.find("boolean false") != std::string::npos) {
    return false;
  }
  return std::nullopt;
}

TCommandResult TAccessibilityBus::Read(const std::vector<std::string>& arguments,
                                       std::chrono::milliseconds timeout) const {
  std::vector<std::string> command{"/usr/bin/python3", E2E_ACCESSIBLE_FIELD_READER};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunCommand(command, ClientEnvironment(), timeout);
}

std::unique_ptr<TProcess> TAccessibilityBus::StartReader(const std::vector<std::string>& arguments,
                                                         const std::string& outPath,
                                                         const std::string& errPath) const {
  std::vector<std::string> command{"/usr/bin/python3", E2E_ACCESSIBLE_FIELD_READER};
  command.insert(command.end(), arguments.begin(), arguments.end());
  TSpawnOptions options;
  options.Environment = ClientEnvironment();
  options.StdoutPath = outPath;
  options.StderrPath = errPath;
  return std::make_unique<TProcess>(command, options);
}
