// xdotool command lines for the input and window operations the tests use.
#include "xdotool.h"

#include <chrono>
#include <sstream>
#include <stdexcept>

namespace {

constexpr auto CommandTimeout = std::chrono::seconds(20);

std::vector<TWindowId> Ids(const std::string& text) {
  std::vector<TWindowId> ids;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty()) {
      ids.push_back(std::stoul(line));
    }
  }
  return ids;
}

// "X=..", "Y=..", "WIDTH=..", "HEIGHT=.." lines of getwindowgeometry --shell.
TRect ParseGeometry(const std::string& shell) {
  int x = 0, y = 0, width = 0, height = 0;
  std::istringstream lines(shell);
  std::string line;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) {
      continue;
    }
    const std::string name = line.substr(0, eq);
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
  return {x, y, x + width, y + height};
}

} // namespace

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

TPoint TXdo::Pointer() const {
  const std::string shell = Run({"getmouselocation", "--shell"});
  TPoint at;
  std::istringstream lines(shell);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("X=", 0) == 0) {
      at.X = std::stoi(line.substr(2));
    } else if (line.rfind("Y=", 0) == 0) {
      at.Y = std::stoi(line.substr(2));
    }
  }
  return at;
}

void TXdo::MoveTo(TPoint at) const {
  // --sync waits for the pointer to leave where it was, which it never does
  // when it is already at the target.
  if (!pointer_) {
    pointer_ = Pointer();
  }
  if (*pointer_ == at) {
    return;
  }
  Run({"mousemove", "--sync", std::to_string(at.X), std::to_string(at.Y)});
  pointer_ = at;
}

void TXdo::Click(int button) const {
  // Without --delay, xdotool waits 100 ms after the click for a next one.
  Run({"click", "--delay", "0", std::to_string(button)});
}

void TXdo::DoubleClick(int gapMs) const {
  Run({"click", "--repeat", "2", "--delay", std::to_string(gapMs), "1"});
}

void TXdo::Press() const {
  Run({"mousedown", "1"});
}

void TXdo::Release() const {
  Run({"mouseup", "1"});
}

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
        ids = found.Succeeded() ? Ids(found.Out) : std::vector<TWindowId>{};
        return !ids.empty();
      },
      std::chrono::milliseconds(timeoutMs));
  return ids;
}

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

void TXdo::Focus(TWindowId window) const {
  Run({"windowfocus", "--sync", std::to_string(window)});
}

void TXdo::Unmap(TWindowId window) const {
  Run({"windowunmap", "--sync", std::to_string(window)});
}

void TXdo::Map(TWindowId window) const {
  Run({"windowmap", "--sync", std::to_string(window)});
}
