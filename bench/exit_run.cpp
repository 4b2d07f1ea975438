// Starting the program as the end-to-end session does, closing its window
// and judging the exit; on a failure, keeping what shows why.
#include "exit_run.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

#include "compositor_close.h"
#include "process.h"
#include "screen_image.h"
#include "screen_reading.h"
#include "wayland_leak_options.h"
#include "wayland_reading.h"
#include "weston.h"
#include "x_close.h"
#include "x_server.h"
#include "xdotool.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// Generous for the sanitizer build.
constexpr auto ShowTimeout = 30s;
constexpr int MenuCaptionCount = 7;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The start of what a stream got, on one line.
std::string Excerpt(std::string text) {
  constexpr std::size_t Shown = 160;
  const bool cut = text.size() > Shown;
  text.resize(std::min(text.size(), Shown));
  for (char& c : text) {
    c = c == '\n' ? '|' : c;
  }
  return "\"" + text + (cut ? "...\"" : "\"");
}

// The screen's corner farthest from the middle of the client area: the
// window leaves it bare, so weston's pointer there covers nothing read.
TPoint FarthestCorner(const TImage& screen, TPoint client) {
  return {client.X + ClientWidth / 2 < screen.Width() / 2 ? screen.Width() - 1 : 0,
          client.Y + ClientHeight / 2 < screen.Height() / 2 ? screen.Height() - 1 : 0};
}

// Every thread's stack, by gdb when there is one, else the kernel's word
// for what each thread waits in.
void KeepStacks(pid_t pid, const std::string& dir) {
  std::ofstream out(dir + "/stacks.txt");
  if (FoundOnPath("gdb")) {
    const TCommandResult gdb =
        RunCommand({"gdb", "-p", std::to_string(pid), "-batch", "-ex", "thread apply all bt"},
                   CleanEnvironment({}), 120s);
    out << gdb.Out << gdb.Err;
    return;
  }
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    out << task.path().filename().string() << " " << ReadFile(task.path() / "comm") << "  wchan "
        << ReadFile(task.path() / "wchan") << "\n  syscall " << ReadFile(task.path() / "syscall");
  }
}

// Xlib is not made thread-safe here; runs side by side take turns with it.
std::mutex xlibTurn;

class TRun {
public:
  TRun(const std::string& program, TCloseWay way, const std::string& dir)
      : program_(program), way_(way), dir_(dir) {}
  // Never throws: the harness's own trouble is a failure too.
  TRunOutcome Go() {
    try {
      Steps();
    } catch (const std::exception& error) {
      Fail(std::string("the run could not go on: ") + error.what());
    }
    return outcome_;
  }

private:
  void Steps();
  void Fail(const std::string& what) { outcome_.Failures.push_back(what); }
  // Waits until the window shows its client area and its menu captions, as
  // a user sees it; false (a failure said) when it does not.
  bool WaitForWindow();
  // Gives the close, and sets closing_ to just before the act that gives
  // it (the click, the key press, the message sent), so that the exit time
  // includes the act's own. Empty when it was given, otherwise why not.
  std::string Close();
  // Whether weston draws its pointer at `at`, the screen having been
  // `parked` with the pointer elsewhere. A weston nested in a loaded X
  // server now and then keeps its own pointer on another row than the X
  // server's for a whole session (see ProgramTest::SetUp), and a click
  // there would miss the button.
  bool PointerShownAt(TPoint at, const TImage& parked);
  void Judge(int status, bool onTime);
  std::string KeepScreen(const std::string& step);

  const std::string& program_;
  TCloseWay way_;
  const std::string& dir_;
  TRunOutcome outcome_;
  std::unique_ptr<TXServer> server_;
  std::unique_ptr<TXdo> xdo_;
  std::unique_ptr<TWeston> weston_;
  std::unique_ptr<TProcess> process_;
  TWindowId window_ = 0;
  TPoint client_;
  TClock::time_point closing_;
  TImage last_;
};

void TRun::Steps() {
  server_ = std::make_unique<TXServer>(dir_ + "/xvfb.log");
  xdo_ = std::make_unique<TXdo>(server_->ClientEnvironment());
  // As the end-to-end session runs it: no session bus (Qt just does
  // without), scale 1 whatever the caller has.
  TEnvironment extra{"DBUS_SESSION_BUS_ADDRESS=disabled:", "QT_SCALE_FACTOR=1"};
  TSpawnOptions spawn;
  if (OnWayland(way_)) {
    extra.push_back(WaylandLeakOptions());
    weston_ = std::make_unique<TWeston>(*server_, dir_);
    spawn.Environment = weston_->ClientEnvironment(extra);
    // weston puts its pointer in the middle of the screen, where the window
    // may come.
    xdo_->MoveTo({0, 0});
  } else {
    const std::string runtime = dir_ + "/runtime";
    std::filesystem::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    extra.push_back("XDG_RUNTIME_DIR=" + runtime);
    spawn.Environment = server_->ClientEnvironment(extra);
  }
  spawn.StdoutPath = dir_ + "/program.out";
  spawn.StderrPath = dir_ + "/program.err";
  process_ = std::make_unique<TProcess>(std::vector<std::string>{program_}, spawn);

  if (!WaitForWindow()) {
    return;
  }
  if (const std::string refused = Close(); !refused.empty()) {
    if (outcome_.SetAside.empty()) {
      Fail("the close could not be given: " + refused);
    }
    return;
  }
  outcome_.ActTime = TMilliseconds(TClock::now() - closing_);
  const std::optional<int> status = process_->WaitForExit(HangLimit);
  if (!status) {
    KeepStacks(process_->Pid(), dir_);
    Fail("still running " + std::to_string(HangLimit.count() / 1000) +
         " s after the close (stacks.txt, " + KeepScreen("hang") + ")");
    process_->Stop();
  } else {
    outcome_.ExitTime = TMilliseconds(TClock::now() - closing_);
    Judge(*status, *outcome_.ExitTime <= ExitLimit);
  }
  if (const std::string out = ReadFile(spawn.StdoutPath); !out.empty()) {
    Fail("printed on stdout: " + Excerpt(out));
  }
  if (const std::string err = ReadFile(spawn.StderrPath); !err.empty()) {
    Fail("printed on stderr: " + Excerpt(err));
  }
  if (way_ == TCloseWay::CompositorRequest) {
    const int sent = CompositorClosesSent(weston_->LogPath());
    if (sent != 1) {
      Fail("weston's log records " + std::to_string(sent) + " close requests sent, not 1");
    }
  }
}

bool TRun::WaitForWindow() {
  if (!OnWayland(way_)) {
    const auto windows = xdo_->WaitForWindows(
        "^Form1$", static_cast<int>(std::chrono::milliseconds(ShowTimeout).count()));
    if (windows.size() != 1) {
      Fail("expected one window titled Form1, found " + std::to_string(windows.size()) + " (" +
           KeepScreen("start") + ")");
      return false;
    }
    window_ = windows.front();
  }
  const auto deadline = TClock::now() + ShowTimeout;
  for (;;) {
    if (!process_->Running()) {
      Fail("ended before its window showed: " + DescribeStatus(*process_->WaitForExit(0ms)));
      return false;
    }
    last_ = TakeScreenshot(server_->ClientEnvironment());
    const std::optional<TPoint> found = FindClientArea(last_);
    if (found && MenuBarCaptions(last_, *found).size() == MenuCaptionCount) {
      client_ = *found;
      return true;
    }
    if (TClock::now() >= deadline) {
      Fail("no 677 x 545 client area with its menu captions on the screen (" + KeepScreen("start") +
           ")");
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
}

std::string TRun::Close() {
  switch (way_) {
  case TCloseWay::TitleBarButton: {
    // The title bar read with weston's pointer out of the way.
    xdo_->MoveTo(FarthestCorner(last_, client_));
    last_ = TakeScreenshot(server_->ClientEnvironment());
    const TImage parked = last_;
    const std::vector<TRect> marks = TitleBarMarks(parked, client_);
    // The title, then the buttons, the close button last.
    if (marks.size() < 2) {
      return "no title bar with buttons above the menu bar (" + KeepScreen("title-bar") + ")";
    }
    const TPoint button = marks.back().Centre();
    xdo_->MoveTo(button);
    if (!PointerShownAt(button, parked)) {
      // Named without its directory, which the soak renames.
      KeepScreen("pointer");
      outcome_.SetAside =
          "weston does not draw its pointer on the close button where it was moved (pointer.png)";
      return outcome_.SetAside;
    }
    closing_ = TClock::now();
    xdo_->Click();
    return {};
  }
  case TCloseWay::CompositorRequest:
    closing_ = TClock::now();
    return RequestCompositorClose(*xdo_);
  case TCloseWay::WmDeleteWindow: {
    const std::lock_guard turn(xlibTurn);
    closing_ = TClock::now();
    return RequestClose(server_->Display(), window_);
  }
  }
  return "no such way to close";
}

bool TRun::PointerShownAt(TPoint at, const TImage& parked) {
  // weston's arrow runs right and down from its tip, over the button's mark
  // and the title bar around it.
  constexpr int Reach = 8;
  const auto deadline = TClock::now() + 3s;
  for (;;) {
    last_ = TakeScreenshot(server_->ClientEnvironment());
    for (int y = at.Y; y < at.Y + Reach; ++y) {
      for (int x = at.X; x < at.X + Reach; ++x) {
        if (last_.At(x, y) != parked.At(x, y)) {
          return true;
        }
      }
    }
    if (TClock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
}

void TRun::Judge(int status, bool onTime) {
  if (WIFSIGNALED(status)) {
    Fail(DescribeStatus(status) + (WCOREDUMP(status) ? ", core dumped" : ", no core"));
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail(DescribeStatus(status));
  }
  if (!onTime) {
    std::ostringstream late;
    late.precision(0);
    late << std::fixed << "exited " << outcome_.ExitTime->count() << " ms after the close, over "
         << ExitLimit.count();
    Fail(late.str());
  }
}

std::string TRun::KeepScreen(const std::string& step) {
  try {
    last_ = TakeScreenshot(server_->ClientEnvironment());
    return SaveArtifact(last_, dir_, step);
  } catch (const std::exception& error) {
    return std::string("no screenshot: ") + error.what();
  }
}

} // namespace

bool OnWayland(TCloseWay way) {
  return way != TCloseWay::WmDeleteWindow;
}

const char* DisplayName(TCloseWay way) {
  return OnWayland(way) ? "Wayland" : "X11";
}

const char* CloseName(TCloseWay way) {
  switch (way) {
  case TCloseWay::TitleBarButton:
    return "title-bar close button";
  case TCloseWay::CompositorRequest:
    return "compositor close request";
  case TCloseWay::WmDeleteWindow:
    return "WM_DELETE_WINDOW";
  }
  return "?";
}

const char* Slug(TCloseWay way) {
  switch (way) {
  case TCloseWay::TitleBarButton:
    return "wayland-title-bar";
  case TCloseWay::CompositorRequest:
    return "wayland-compositor";
  case TCloseWay::WmDeleteWindow:
    return "x11-wm-delete";
  }
  return "?";
}

TRunOutcome RunOnce(const std::string& program, TCloseWay way, const std::string& dir) {
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  std::filesystem::create_directories(dir, ignored);
  // The program, weston and the X server end with the run, in that order.
  return TRun(program, way, dir).Go();
}
