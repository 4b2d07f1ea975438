// Pointer input through XTEST, and xdotool command lines for the keys and
// the window operations the tests use.
#include "xdotool.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// Xlib's macro, not TCommandResult's member.
#undef Status
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// This limit goes to each single xdotool run. WaitForWindows hands it to every search of its poll,
// so it stands apart from the timeout that method's caller gives.
constexpr auto CommandTimeout = std::chrono::seconds(20);
// How long a button stays down in a click.
constexpr auto ButtonHeld = std::chrono::milliseconds(12);
// How long a move may take to show in the server's pointer position.
constexpr auto MoveTimeout = std::chrono::seconds(5);

// Takes the first entry that begins with "DISPLAY=". Searching backwards from position 0 can match
// only at the very start, so an entry such as "WAYLAND_DISPLAY=..." is passed over.
std::string DisplayOf(const TEnvironment& environment) {
  for (const std::string& entry : environment) {
    if (entry.rfind("DISPLAY=", 0) == 0) {
      // "DISPLAY=" has 8 characters, so "DISPLAY=:7" gives ":7".
      return entry.substr(8);
    }
  }
  throw std::runtime_error("no DISPLAY in the environment given for input");
}

// Reads one decimal window id per line and keeps their order.
std::vector<TWindowId> Ids(const std::string& text) {
  std::vector<TWindowId> ids;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // std::stoul throws on an empty string, so blank lines are skipped.
    if (!line.empty()) {
      ids.push_back(std::stoul(line));
    }
  }
  return ids;
}

// "X=..", "Y=..", "WIDTH=..", "HEIGHT=.." lines of getwindowgeometry --shell.
TRect ParseGeometry(const std::string& shell) {
  // A field that the text does not name stays 0.
  int x = 0, y = 0, width = 0, height = 0;
  std::istringstream lines(shell);
  std::string line;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) {
      continue;
    }
    const std::string name = line.substr(0, eq);
    // The number is read before the name is looked at, so each line with a '=' needs a number
    // after it, even one whose name is not used here; otherwise std::stoi throws.
    const int value = std::stoi(line.substr(eq + 1));
    if (name == "X") {
      x = value;
    } else if (name == "Y") {
      y = value;
    } else if (name == "WIDTH") {
      width = value;
    } else if (name == "HEIGHT") {
      height = value;
    }
  }
  // The last two values are edges, not sizes: X=10 with WIDTH=300 gives 310, one past the window's
  // last column.
  return {x, y, x + width, y + height};
}

} // namespace

// Treats any unsuccessful run as an error. The methods for which a failed run is an ordinary
// answer, such as no match or no such window, call RunCommand themselves instead.
std::string TXdo::Run(const std::vector<std::string>& words) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), words.begin(), words.end());
  const TCommandResult result = RunCommand(argv, display_, CommandTimeout);
  if (!result.Succeeded()) {
    std::string line;
    for (const std::string& word : words) {
      line += " " + word;
    }
    throw std::runtime_error("xdotool" + line + ": " + DescribeStatus(result.Status) + " " +
                             result.Err);
  }
  return result.Out;
}

void TXdo::TCloseDisplay::operator()(_XDisplay* display) const {
  XCloseDisplay(display);
}

// The name is read from display_ because the parameter has already been moved from. If a check
// below throws, input_ is already a complete member and closes whatever connection it holds.
TXdo::TXdo(TEnvironment display) : display_(std::move(display)) {
  const std::string name = DisplayOf(display_);
  input_.reset(XOpenDisplay(name.c_str()));
  if (!input_) {
    throw std::runtime_error("cannot open display " + name + " for input");
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (XTestQueryExtension(input_.get(), &event, &error, &major, &minor) == False) {
    throw std::runtime_error("display " + name + " has no XTEST extension");
  }
}

TXdo::~TXdo() = default;

// This is a round trip to the server, so the answer reflects requests sent earlier on this
// connection. Xlib wants a place for each of the other results, though only the root coordinates
// are used.
TPoint TXdo::Pointer() const {
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int mask = 0;
  XQueryPointer(input_.get(), DefaultRootWindow(input_.get()), &root, &child, &rootX, &rootY,
                &windowX, &windowY, &mask);
  return {rootX, rootY};
}

// With no source window the warp does not depend on where the pointer is, and with the root window
// as destination the coordinates are absolute.
void TXdo::MoveTo(TPoint at) const {
  // Warped, as xdotool moves it; the server has the new position once the
  // warp is synced, and the poll only makes sure.
  XWarpPointer(input_.get(), None, DefaultRootWindow(input_.get()), 0, 0, 0, 0, at.X, at.Y);
  XSync(input_.get(), False);
  if (!PollUntil([&] { return Pointer() == at; }, MoveTimeout)) {
    // Asked again, so that the message gives the position after the wait ran out.
    const TPoint there = Pointer();
    throw std::runtime_error("the pointer stays at (" + std::to_string(there.X) + ", " +
                             std::to_string(there.Y) + "), not moved to (" + std::to_string(at.X) +
                             ", " + std::to_string(at.Y) + ")");
  }
}

void TXdo::Button(int button, bool down) const {
  // The last argument of the XTEST call is a delay in milliseconds; CurrentTime is 0, so the event
  // goes out at once.
  XTestFakeButtonEvent(input_.get(), static_cast<unsigned>(button), down ? True : False,
                       CurrentTime);
  // Without the sync the event could sit in Xlib's buffer while Click sleeps, and down and up
  // would reach the server together.
  XSync(input_.get(), False);
}

void TXdo::Click(int button) const {
  Button(button, true);
  std::this_thread::sleep_for(ButtonHeld);
  Button(button, false);
}

// The gap runs from the first release to the second press, so the two presses are ButtonHeld
// longer apart: a gap of 100 puts at least 112 ms between them.
void TXdo::DoubleClick(int gapMs) const {
  Button(1, true);
  std::this_thread::sleep_for(ButtonHeld);
  Button(1, false);
  std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
  Click();
}

// The button stays down until Release, so a MoveTo in between drags.
void TXdo::Press() const {
  Button(1, true);
}

void TXdo::Release() const {
  Button(1, false);
}

// All keys go into one xdotool run, which spaces them by 40 ms.
void TXdo::Keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> words{"key", "--delay", "40"};
  words.insert(words.end(), keys.begin(), keys.end());
  Run(words);
}

std::vector<TWindowId> TXdo::WaitForWindows(const std::string& titleRegex, int timeoutMs) const {
  std::vector<TWindowId> ids;
  PollUntil(
      [&] {
        // Exit status 1 just means "none yet".
        const TCommandResult found = RunCommand(
            {"xdotool", "search", "--onlyvisible", "--name", titleRegex}, display_, CommandTimeout);
        // Each round replaces the list, so after a timeout it is empty, and the result of
        // PollUntil need not be looked at.
        ids = found.Succeeded() ? Ids(found.Out) : std::vector<TWindowId>{};
        return !ids.empty();
      },
      std::chrono::milliseconds(timeoutMs));
  return ids;
}

// Searches once, without waiting. A run that fails for whatever reason looks the same as no match.
std::vector<TWindowId> TXdo::VisibleWindowsOfClass(const std::string& className) const {
  const TCommandResult found = RunCommand(
      {"xdotool", "search", "--onlyvisible", "--classname", className}, display_, CommandTimeout);
  return found.Succeeded() ? Ids(found.Out) : std::vector<TWindowId>{};
}

TRect TXdo::Geometry(TWindowId window) const {
  return ParseGeometry(Run({"getwindowgeometry", "--shell", std::to_string(window)}));
}

std::optional<TRect> TXdo::GeometryIfThere(TWindowId window) const {
  const TCommandResult result =
      RunCommand({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)}, display_,
                 CommandTimeout);
  if (!result.Succeeded()) {
    return std::nullopt;
  }
  return ParseGeometry(result.Out);
}

// With --sync xdotool returns only after the change has taken place, here and in the two methods
// below, so the next step can rely on it.
void TXdo::Focus(TWindowId window) const {
  Run({"windowfocus", "--sync", std::to_string(window)});
}

void TXdo::Unmap(TWindowId window) const {
  Run({"windowunmap", "--sync", std::to_string(window)});
}

void TXdo::Map(TWindowId window) const {
  Run({"windowmap", "--sync", std::to_string(window)});
}
