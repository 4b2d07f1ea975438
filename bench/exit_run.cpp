// Starting the program in the end-to-end tests' session, closing its window
// and judging the exit; on a failure, keeping what shows why.
#include "exit_run.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

#include "compositor_close.h"
#include "process.h"
#include "program_session.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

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

// A core file the kernel wrote into `dir`, the program's working directory
// (as the kernel's core pattern "core" puts it); empty when there is none.
std::string CoreFileIn(const std::string& dir) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name == "core" || name.rfind("core.", 0) == 0) {
      return entry.path().string();
    }
  }
  return {};
}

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
  // Starts the session, gives the close and waits for the exit; the
  // session's end check (see ~TProgramSession) adds what it finds wrong.
  void Steps();
  void Fail(const std::string& what) { outcome_.Failures.push_back(what); }
  // Gives the close, and sets closing_ to just before the act that gives
  // it (the click, the key press, the message sent), so that the exit time
  // includes the act's own. Empty when it was given, otherwise why not.
  std::string Close(TProgramSession& session);
  // The exit time against ExitLimit, and a signal's core. The status itself
  // is the session's end check's.
  void Judge(int status);
  std::string KeepScreen(TProgramSession& session, const std::string& step);

  const std::string& program_;
  TCloseWay way_;
  const std::string& dir_;
  TRunOutcome outcome_;
  TClock::time_point closing_;
};

void TRun::Steps() {
  TProgramSession session(dir_,
                          {.Display = OnWayland(way_) ? TDisplay::Wayland : TDisplay::X11,
                           .Program = program_,
                           .ReportEndDefect = [this](const std::string& what) { Fail(what); }});
  if (way_ == TCloseWay::TitleBarButton) {
    // A weston that misplaces its pointer does so for the whole session
    // (see ProgramTest::SetUp), and the click would miss the button.
    if (const std::string misplaced = session.PointerMisplaced(); !misplaced.empty()) {
      // Named without its directory, which the soak renames.
      outcome_.SetAside =
          "weston does not draw its pointer where it was moved (pointer-misplaced.png)";
      return;
    }
  }
  if (const std::string refused = Close(session); !refused.empty()) {
    Fail("the close could not be given: " + refused);
    return;
  }
  outcome_.ActTime = TMilliseconds(TClock::now() - closing_);
  const std::optional<int> status = session.Program().WaitForExit(HangLimit);
  if (!status) {
    KeepStacks(session.Program().Pid(), dir_);
    Fail("still running " + std::to_string(HangLimit.count() / 1000) +
         " s after the close (stacks.txt, " + KeepScreen(session, "hang") + ")");
    session.Program().Stop();
  } else {
    outcome_.ExitTime = TMilliseconds(TClock::now() - closing_);
    Judge(*status);
  }
  if (const std::string out = session.ProgramStdout(); !out.empty()) {
    Fail("printed on stdout: " + Excerpt(out));
  }
  if (way_ == TCloseWay::CompositorRequest) {
    const int sent = CompositorClosesSent(session.WestonLogPath());
    if (sent != 1) {
      Fail("weston's log records " + std::to_string(sent) + " close requests sent, not 1");
    }
  }
}

std::string TRun::Close(TProgramSession& session) {
  switch (way_) {
  case TCloseWay::TitleBarButton: {
    // The title bar read with weston's pointer parked out of the way.
    const std::optional<TPoint> button = session.CloseButton();
    if (!button) {
      return "no title bar with buttons above the menu bar (title-bar.png)";
    }
    session.Xdo().MoveTo(*button);
    closing_ = TClock::now();
    session.Xdo().Click();
    return {};
  }
  case TCloseWay::CompositorRequest:
    closing_ = TClock::now();
    return RequestCompositorClose(session.Xdo());
  case TCloseWay::WmDeleteWindow:
    closing_ = TClock::now();
    return session.Close();
  }
  return "no such way to close";
}

void TRun::Judge(int status) {
  if (WIFSIGNALED(status)) {
    const std::string core = CoreFileIn(dir_);
    Fail(DescribeStatus(status) + (core.empty() ? ", no core file" : ", core dumped: " + core));
  }
  if (*outcome_.ExitTime > ExitLimit) {
    std::ostringstream late;
    late.precision(0);
    late << std::fixed << "exited " << outcome_.ExitTime->count() << " ms after the close, over "
         << ExitLimit.count();
    Fail(late.str());
  }
}

std::string TRun::KeepScreen(TProgramSession& session, const std::string& step) {
  try {
    session.Shot();
    return session.Keep(step);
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
  // The program, weston and the X server end with the session, in that
  // order.
  return TRun(program, way, dir).Go();
}
