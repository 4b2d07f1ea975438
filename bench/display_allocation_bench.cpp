// Heap allocations of the whole process, all threads, per real click and per
// tick of the window shown on a display: on Wayland, a weston nested in a
// private Xvfb (the default), or straight on the Xvfb with
// QT_QPA_PLATFORM=xcb. The clicks are the X server's (XTEST), so that they
// come through the window system as a user's do; a click is counted from
// its press until the client area has been repainted and flushed, a tick
// of a full, mixed field from the call of Timer1Timer until the same. On
// Wayland the same is
// counted once more on a window whose frame was dragged by its
// bottom-right corner first, the way a user tries to resize it: the window
// keeps its size, and clicks and ticks after the drag may allocate no more
// than before it. Every heap allocation is counted (heap_count).
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "bench_support.h"
#include "drawing_support.h"
#include "heap_count.h"
#include "screen_reading.h"
#include "simulation/world.h"
#include "weston.h"
#include "window/Unit1.h"
#include "x_input.h"
#include "x_server.h"

#ifndef BENCH_ARTIFACT_DIR
#error "BENCH_ARTIFACT_DIR must name the directory for the servers' logs"
#endif

namespace {

// The display the window shows on, and the pointer on it.
struct TDisplaySession {
  std::unique_ptr<TXServer> Server;
  std::unique_ptr<TWeston> Weston;
  std::unique_ptr<TXdo> Xdo;
};
TDisplaySession Session;

// A click and a tick after the drag may allocate at most this many more
// than before it, on average.
constexpr double MostExtra = 1;

// The figures without a drag, once they have run.
std::optional<double> PlainPerClick, PlainPerTick;

// Runs the event loop for `ms` milliseconds.
void Pump(int ms) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

// Counts the mouse presses that reach a window's contents.
class TPressCount final : public QObject {
public:
  explicit TPressCount(QWindow& window) : window_(window) { window_.installEventFilter(this); }
  ~TPressCount() override { window_.removeEventFilter(this); }
  int Presses = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    Presses += watched == &window_ && event->type() == QEvent::MouseButtonPress ? 1 : 0;
    return false;
  }

private:
  QWindow& window_;
};

// Drags the window's frame by its bottom-right corner, inwards in small
// steps as a hand does (the window may lie against the screen's edge), the
// event loop running throughout so that the window sees the press while the
// button is down. False when the press reached the window's contents
// rather than its frame.
bool DragCorner(TForm1& form, TPoint client) {
  TPressCount contents(*form.Window()->windowHandle());
  const TXdo& xdo = *Session.Xdo;
  // The corner pixel of the frame that lies around the client area (the
  // menu bar above it): past the client area's last column and row.
  const TPoint corner{client.X + ClientWidth + 1, client.Y + ClientHeight + 1};
  xdo.MoveTo(corner);
  Pump(200);
  xdo.Press();
  Pump(200);
  for (int step = 1; step <= 5; ++step) {
    xdo.MoveTo({corner.X - 5 * step, corner.Y - 5 * step});
    Pump(100);
  }
  xdo.Release();
  Pump(300);
  return contents.Presses == 0;
}

// Clicks the cell through the X server and runs the event loop until the
// click has edited it and the client area has been repainted after that;
// false when that did not come within a second or two.
bool ClickedAndPainted(TForm1& form, TPaintWatch& watch, std::int32_t col, std::int32_t row) {
  const std::int32_t kind = form.World.KindGrid(col, row);
  Session.Xdo->Click();
  QElapsedTimer waited;
  waited.start();
  while (form.World.KindGrid(col, row) == kind) {
    if (waited.elapsed() > 1000) {
      return false;
    }
    QCoreApplication::processEvents();
  }
  return watch.WaitPaintedAfter(watch.Paints());
}

void Allocations(benchmark::State& state, bool dragFirst) {
  std::unique_ptr<TForm1> form = LaidOutForm(state);
  if (!form) {
    return;
  }
  TPaintWatch watch(*form);
  // Weston shows the window a little after Qt has exposed it. The pointer
  // waits in the screen's corner, off the client area's edges.
  Session.Xdo->MoveTo({0, 0});
  std::optional<TPoint> client;
  QElapsedTimer waited;
  waited.start();
  while (!(client = FindClientArea(Session.Server->Screenshot())) && waited.elapsed() < 5000) {
    Pump(50);
  }
  if (!client) {
    state.SkipWithError("the client area is not on the screen");
    return;
  }
  if (dragFirst && !DragCorner(*form, *client)) {
    state.SkipWithError("the press meant for the frame's corner reached the window's contents");
    return;
  }
  const TXdo& xdo = *Session.Xdo;
  // The first click gives the window the focus, which the drag's press
  // also does: the last cell clicked twice, uncounted.
  const TPoint last = DiscCentre(ColCount - 1, RowCount - 1);
  xdo.MoveTo(OnScreen(*client, last.X, last.Y));
  for (int twice = 0; twice < 2; ++twice) {
    if (!ClickedAndPainted(*form, watch, ColCount - 1, RowCount - 1)) {
      state.SkipWithError("a click on the last cell did not edit it and repaint the field");
      return;
    }
    Pump(500);
  }
  long clickAllocations = 0, tickAllocations = 0;
  std::int32_t cell = 0;
  for (auto _ : state) {
    const std::int32_t col = cell % ColCount;
    const std::int32_t row = cell / ColCount % RowCount;
    cell += 2;
    const TPoint centre = DiscCentre(col, row);
    state.PauseTiming();
    xdo.MoveTo(OnScreen(*client, centre.X, centre.Y));
    // The motion reaches the window before the count starts.
    Pump(30);
    state.ResumeTiming();
    {
      const THeapCount count;
      const bool clicked = ClickedAndPainted(*form, watch, col, row);
      clickAllocations += count.Allocations();
      if (!clicked) {
        state.SkipWithError(("a click on cell (" + std::to_string(col) + ", " +
                             std::to_string(row) + ") did not edit it and repaint the field")
                                .c_str());
        return;
      }
    }
    // The tick steps the full, mixed field, put in uncounted, so that it
    // repaints the whole field.
    state.PauseTiming();
    TWorld full = DenseMixedWorld();
    full.Generation = form->World.Generation;
    const bool shown = watch.Show(full, state);
    state.ResumeTiming();
    if (!shown) {
      return;
    }
    {
      const int paints = watch.Paints();
      const THeapCount count;
      form->Timer1Timer();
      const bool painted = watch.WaitPaintedAfter(paints);
      tickAllocations += count.Allocations();
      if (!painted) {
        state.SkipWithError("the client area was not repainted after a tick");
        return;
      }
    }
  }
  const double runs = static_cast<double>(state.iterations());
  const double perClick = static_cast<double>(clickAllocations) / runs;
  const double perTick = static_cast<double>(tickAllocations) / runs;
  state.counters["allocs_per_click"] = perClick;
  state.counters["allocs_per_tick"] = perTick;
  if (!dragFirst) {
    PlainPerClick = perClick;
    PlainPerTick = perTick;
    return;
  }
  if (!PlainPerClick || !PlainPerTick) {
    state.SkipWithError("the figures without a drag did not run");
    return;
  }
  if (perClick - *PlainPerClick > MostExtra || perTick - *PlainPerTick > MostExtra) {
    state.SkipWithError(("after the corner drag a click allocates " + std::to_string(perClick) +
                         " times and a tick " + std::to_string(perTick) + ", without it " +
                         std::to_string(*PlainPerClick) + " and " + std::to_string(*PlainPerTick) +
                         "; at most 1 more each")
                            .c_str());
  }
}

// Ends this process's own children by their PIDs, the last started (weston)
// first, and waits for each.
void EndChildren() {
  const pid_t parent = getpid();
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream file(entry.path() / "stat");
    std::string stat;
    std::getline(file, stat);
    // pid (name) state ppid ...: the name may hold spaces and parentheses.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) {
      continue;
    }
    std::istringstream rest(stat.substr(nameEnd + 1));
    std::string state;
    long ppid = 0;
    if (rest >> state >> ppid && ppid == parent) {
      children.push_back(static_cast<pid_t>(std::stol(stat)));
    }
  }
  std::sort(children.rbegin(), children.rend());
  for (const pid_t child : children) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
  }
}

bool OnX11() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return platform != nullptr && std::string(platform) == "xcb";
}

// Starts the X server, weston unless on X11, and the pointer; points Qt at
// the display through the environment.
void StartDisplay() {
  const std::string dir = std::string(BENCH_ARTIFACT_DIR) + "/display_allocations";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Session.Server = std::make_unique<TXServer>(dir + "/xvfb.log");
  Session.Xdo = std::make_unique<TXdo>(Session.Server->ClientEnvironment());
  TEnvironment environment;
  if (OnX11()) {
    environment = Session.Server->ClientEnvironment();
  } else {
    Session.Weston = std::make_unique<TWeston>(*Session.Server, dir);
    // Weston moves its pointer by the X pointer's moves, from its screen's
    // corner, where the X server's starts in the middle: the pointer goes
    // to the corner first, where both stop, and from there they agree.
    const TPoint spot{40, 40};
    for (const TPoint step : {TPoint{0, 0}, spot}) {
      Session.Xdo->MoveTo(step);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!PollUntil([&] { return ShowsPointerAt(Session.Server->Screenshot(), spot); },
                   std::chrono::seconds(3))) {
      throw std::runtime_error("weston drew no pointer where it was moved; see " +
                               SaveArtifact(Session.Server->Screenshot(), dir, "pointer"));
    }
    environment = Session.Weston->ClientEnvironment();
  }
  for (const std::string& variable : environment) {
    const std::size_t equals = variable.find('=');
    const std::string name = variable.substr(0, equals);
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "XDG_RUNTIME_DIR" ||
        name == "QT_QPA_PLATFORM") {
      setenv(name.c_str(), variable.substr(equals + 1).c_str(), 1);
    }
  }
}

BENCHMARK_CAPTURE(Allocations, plain, false)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  if (!OnX11()) {
    // Registered here, so that they run after the plain figures and only
    // where there is a frame to drag.
    benchmark::RegisterBenchmark("Allocations/after_corner_drag", Allocations, true)
        ->Iterations(100)
        ->Unit(benchmark::kMillisecond);
  }
  try {
    StartDisplay();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  // Qt runs in a child process, which ends without a teardown (Qt's
  // Wayland teardown may wait for ever; see platform/wayland_exit.h); the
  // servers end here once it has.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 1;
  }
  if (child == 0) {
    char* qtArgs[] = {argv[0], nullptr};
    int qtCount = 1;
    std::optional<QApplication> application;
    const int status = RunBenchmarks(argc, argv, [&] { application.emplace(qtCount, qtArgs); });
    std::fflush(nullptr);
    std::_Exit(status);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    std::perror("waitpid");
    return 1;
  }
  // The child has used the X connections opened here, which are out of
  // step with the server now: closed, they would end this process before
  // the servers. The servers are ended by their PIDs instead, and their
  // objects left as they are.
  EndChildren();
  Session.Xdo.release();
  Session.Weston.release();
  Session.Server.release();
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
