// The display the program reaches, by the name a user can look up, and the
// one line the program ends with when it cannot go on with it.
#include "platform/display_name.h"

#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

} // namespace

bool OnX11() {
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool OnWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

std::string DisplayName(TDisplayKind kind) {
  if (kind == TDisplayKind::X11) {
    const std::string display = Variable("DISPLAY");
    return display.empty() ? "an X display (DISPLAY is not set)" : "X display " + display;
  }
  const std::string display = Variable("WAYLAND_DISPLAY");
  return "Wayland display " + (display.empty() ? std::string("wayland-0") : display);
}

void EndWithLine(const std::string& program, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", program.c_str(), line.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}
