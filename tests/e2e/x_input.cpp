// Pointer input through XTEST; keys, window searches and window management
// through libxdo, each window operation waited for until it shows, within
// a time limit.
#include "x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
extern "C" {
#include <xdo.h>
}
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "x_error_trap.h"

namespace {

// How long a button stays down in a click.
constexpr auto ButtonHeld = std::chrono::milliseconds(12);
// How long a move may take to show in the server's pointer position.
constexpr auto MoveTimeout = std::chrono::seconds(5);
// How long a window operation may take to show.
constexpr auto SyncTimeout = std::chrono::seconds(15);
// libxdo's wait between a key sequence's events is half of this (in
// microseconds): 20 ms after each press and each release.
constexpr useconds_t KeyDelay = 40000;

std::string DisplayOf(const TEnvironment& environment) {
  for (const std::string& entry : environment) {
    if (entry.rfind("DISPLAY=", 0) == 0) {
      return entry.substr(8);
    }
  }
  throw std::runtime_error("no DISPLAY in the environment given for input");
}

std::string Named(TWindowId window) {
  std::ostringstream name;
  name << "window 0x" << std::hex << window;
  return name.str();
}

// Throws unless every part of "alt+F4" names a key: libxdo skips a name it
// does not know and sends the rest.
void CheckKeyNames(const std::string& sequence) {
  std::istringstream parts(sequence);
  for (std::string part; std::getline(parts, part, '+');) {
    bool known = XStringToKeysym(part.c_str()) != NoSymbol;
    for (const char** alias = xdo_get_symbol_map(); !known && *alias != nullptr; alias += 2) {
      known = part == *alias;
    }
    if (!known) {
      throw std::runtime_error("no key named '" + part + "' in '" + sequence + "'");
    }
  }
}

// A window's map state; nothing once it is gone.
std::optional<int> MapState(Display* display, Window window) {
  TXErrorTrap trap(display);
  XWindowAttributes attributes;
  const bool got = XGetWindowAttributes(display, window, &attributes) != 0;
  if (trap.Caught() || !got) {
    return std::nullopt;
  }
  return attributes.map_state;
}

} // namespace

void TXdo::TCloseDisplay::operator()(_XDisplay* display) const {
  XCloseDisplay(display);
}

void TXdo::TFreeXdo::operator()(xdo* xdo) const {
  xdo_free(xdo);
}

TXdo::TXdo(TEnvironment display) {
  const std::string name = DisplayOf(display);
  input_.reset(XOpenDisplay(name.c_str()));
  if (!input_) {
    throw std::runtime_error("cannot open display " + name + " for input");
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (XTestQueryExtension(input_.get(), &event, &error, &major, &minor) == False) {
    throw std::runtime_error("display " + name + " has no XTEST extension");
  }
  xdo_.reset(xdo_new_with_opened_display(input_.get(), name.c_str(), 0));
  if (!xdo_) {
    throw std::runtime_error("libxdo cannot work on display " + name);
  }
  // libxdo's own messages on standard error say nothing that the results
  // do not: a window gone, an unknown key name.
  xdo_->quiet = 1;
}

TXdo::~TXdo() = default;

TPoint TXdo::Pointer() const {
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int mask = 0;
  XQueryPointer(input_.get(), DefaultRootWindow(input_.get()), &root, &child, &rootX, &rootY,
                &windowX, &windowY, &mask);
  return {rootX, rootY};
}

void TXdo::MoveTo(TPoint at) const {
  // Warped; the server has the new position once the warp is synced, and
  // the poll only makes sure.
  XWarpPointer(input_.get(), None, DefaultRootWindow(input_.get()), 0, 0, 0, 0, at.X, at.Y);
  XSync(input_.get(), False);
  if (!PollUntil([&] { return Pointer() == at; }, MoveTimeout)) {
    const TPoint there = Pointer();
    throw std::runtime_error("the pointer stays at (" + std::to_string(there.X) + ", " +
                             std::to_string(there.Y) + "), not moved to (" + std::to_string(at.X) +
                             ", " + std::to_string(at.Y) + ")");
  }
}

void TXdo::Button(int button, bool down) const {
  XTestFakeButtonEvent(input_.get(), static_cast<unsigned>(button), down ? True : False,
                       CurrentTime);
  XSync(input_.get(), False);
}

void TXdo::Click(int button) const {
  Button(button, true);
  std::this_thread::sleep_for(ButtonHeld);
  Button(button, false);
}

void TXdo::DoubleClick(int gapMs) const {
  Button(1, true);
  std::this_thread::sleep_for(ButtonHeld);
  Button(1, false);
  std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
  Click();
}

void TXdo::Press() const {
  Button(1, true);
}

void TXdo::Release() const {
  Button(1, false);
}

void TXdo::Keys(const std::vector<std::string>& keys) const {
  for (const std::string& key : keys) {
    CheckKeyNames(key);
    if (xdo_send_keysequence_window(xdo_.get(), CURRENTWINDOW, key.c_str(), KeyDelay) !=
        XDO_SUCCESS) {
      throw std::runtime_error("libxdo could not send the keys " + key);
    }
  }
  XSync(input_.get(), False);
}

std::vector<TWindowId> TXdo::Search(const std::string& pattern, bool byClass) const {
  xdo_search_t search{};
  if (byClass) {
    search.winclassname = pattern.c_str();
    search.searchmask = SEARCH_CLASSNAME;
  } else {
    search.winname = pattern.c_str();
    search.searchmask = SEARCH_NAME;
  }
  search.searchmask |= SEARCH_ONLYVISIBLE;
  search.only_visible = 1;
  search.max_depth = -1;
  search.require = xdo_search_t::SEARCH_ANY;
  Window* found = nullptr;
  unsigned int count = 0;
  {
    // A window that goes away while the search looks at it is left out;
    // the others are still found.
    TXErrorTrap trap(input_.get());
    xdo_search_windows(xdo_.get(), &search, &found, &count);
  }
  std::vector<TWindowId> ids(found, found + count);
  std::free(found);
  return ids;
}

std::vector<TWindowId> TXdo::WaitForWindows(const std::string& titleRegex, int timeoutMs) const {
  std::vector<TWindowId> ids;
  PollUntil(
      [&] {
        ids = Search(titleRegex, false);
        return !ids.empty();
      },
      std::chrono::milliseconds(timeoutMs));
  return ids;
}

std::vector<TWindowId> TXdo::VisibleWindowsOfClass(const std::string& className) const {
  return Search(className, true);
}

TRect TXdo::Geometry(TWindowId window) const {
  const std::optional<TRect> box = GeometryIfThere(window);
  if (!box) {
    throw std::runtime_error("no geometry of " + Named(window) + ": it is gone");
  }
  return *box;
}

// Asked of Xlib itself: libxdo's xdo_get_window_location frees the
// children list of a failed XQueryTree, which it never set, when the
// window is gone meanwhile.
std::optional<TRect> TXdo::GeometryIfThere(TWindowId window) const {
  Display* display = input_.get();
  TXErrorTrap trap(display);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 || trap.Caught()) {
    return std::nullopt;
  }
  // A top-level window's place is its own when its parent is the root, and
  // its inside's place on the root when a frame holds it.
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned childCount = 0;
  const bool queried =
      XQueryTree(display, window, &root, &parent, &children, &childCount) != 0 && !trap.Caught();
  if (children) {
    XFree(children);
  }
  if (!queried) {
    return std::nullopt;
  }
  int x = attributes.x, y = attributes.y;
  if (parent != attributes.root) {
    Window child = 0;
    if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child) ||
        trap.Caught()) {
      return std::nullopt;
    }
  }
  return TRect{x, y, x + attributes.width, y + attributes.height};
}

void TXdo::Await(TWindowId window, const std::string& lacks,
                 const std::function<bool()>& shown) const {
  if (!PollUntil(shown, SyncTimeout)) {
    throw std::runtime_error(Named(window) + " " + lacks + " after " +
                             std::to_string(SyncTimeout.count()) + " s");
  }
}

void TXdo::Ask(TWindowId window, const std::string& what, const std::function<int()>& ask) const {
  TXErrorTrap trap(input_.get());
  if (ask() != XDO_SUCCESS || trap.Caught()) {
    throw std::runtime_error("could not " + what + " " + Named(window));
  }
}

void TXdo::Focus(TWindowId window) const {
  Ask(window, "give the keyboard focus to", [&] { return xdo_focus_window(xdo_.get(), window); });
  Await(window, "has no keyboard focus", [&] {
    Window focused = 0;
    xdo_get_focused_window(xdo_.get(), &focused);
    return focused == window;
  });
}

void TXdo::Unmap(TWindowId window) const {
  Ask(window, "unmap", [&] { return xdo_unmap_window(xdo_.get(), window); });
  Await(window, "is still mapped",
        [&] { return MapState(input_.get(), window) == std::optional<int>(IsUnmapped); });
}

void TXdo::Map(TWindowId window) const {
  Ask(window, "map", [&] { return xdo_map_window(xdo_.get(), window); });
  Await(window, "is not viewable",
        [&] { return MapState(input_.get(), window) == std::optional<int>(IsViewable); });
}

void TXdo::Move(TWindowId window, int x, int y) const {
  const TRect before = Geometry(window);
  Ask(window, "move", [&] { return xdo_move_window(xdo_.get(), window, x, y); });
  Await(window, "has not moved", [&] {
    const std::optional<TRect> now = GeometryIfThere(window);
    return now && (now->Left != before.Left || now->Top != before.Top);
  });
}

void TXdo::Minimize(TWindowId window) const {
  Ask(window, "ask the window manager to iconify",
      [&] { return xdo_minimize_window(xdo_.get(), window); });
  Await(window, "is still mapped",
        [&] { return MapState(input_.get(), window) == std::optional<int>(IsUnmapped); });
}

void TXdo::Activate(TWindowId window) const {
  // libxdo asks only a window manager that supports _NET_ACTIVE_WINDOW.
  Ask(window, "ask the window manager to activate",
      [&] { return xdo_activate_window(xdo_.get(), window); });
  Await(window, "is not the active window", [&] {
    Window active = 0;
    return xdo_get_active_window(xdo_.get(), &active) == XDO_SUCCESS && active == window;
  });
}
