// Start-up time and memory of the program next to a minimal Qt Widgets
// window, on the X server named by DISPLAY (an Xvfb that runs no window
// manager):
//
//   bench_startup [Google Benchmark's options] MINIMAL PROGRAM
//
// Each repetition is one round: both are spawned in turn, the order reversed
// every other round. For each, it watches the root window for MapNotify,
// takes the monotonic clock, spawns it, and stops the clock on the event
// that maps a top-level window titled "Form1" whose _NET_WM_PID is the
// child's. The event is read straight off the X connection, so the figure
// is good to well under a millisecond. 500 ms later, time for the first
// paint, it reads the child's VmRSS from /proc, then ends it. The time is
// the program's; the counters hold the minimal window's figures and the
// ratios program/minimal of the round. One unrecorded round comes first,
// then 7, and the medians of their figures. That is done twice: once with
// the program's time held to its goal, once with its memory; each prints
// its median ratio beside the goal.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

#include "bench_support.h"
#include "resident_memory.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto MapTimeout = std::chrono::seconds(20);

// What a run holds to its goal, as the ratio program/minimal of a round.
enum class TFigure { Time, Memory };
// The program may take 5 % longer than the minimal window to show and hold
// 7 % more memory once shown.
constexpr double TimeGoal = 1.05;
constexpr double MemoryGoal = 1.07;

// What a run of one program measured.
struct TRun {
  double Seconds = 0; // from spawn to the MapNotify of its window
  double RssMiB = 0;
  int Width = 0;
  int Height = 0;
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "bench_startup: %s\n", message.c_str());
  std::exit(1);
}

template <class T>
struct TFreeDeleter {
  void operator()(T* p) const { std::free(p); }
};
template <class T>
using TReply = std::unique_ptr<T, TFreeDeleter<T>>;

class TXConnection {
public:
  TXConnection() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_) != 0) {
      Fail("cannot connect to the X server named by DISPLAY");
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    netWmPid_ = Atom("_NET_WM_PID");
    xcb_flush(connection_);
  }
  TXConnection(const TXConnection&) = delete;
  TXConnection& operator=(const TXConnection&) = delete;
  ~TXConnection() { xcb_disconnect(connection_); }

  // Throws away events that came before a run.
  void Drain() {
    while (auto* event = xcb_poll_for_event(connection_)) {
      std::free(event);
    }
  }

  // The next window mapped as a child of the root, with the time its event
  // was read; nullopt once `deadline` passes.
  std::optional<std::pair<xcb_window_t, Clock::time_point>> NextMap(Clock::time_point deadline) {
    for (;;) {
      while (auto* event = xcb_poll_for_event(connection_)) {
        const auto now = Clock::now();
        const bool map = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        const xcb_window_t window =
            map ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
        std::free(event);
        if (map) {
          return std::pair{window, now};
        }
      }
      if (xcb_connection_has_error(connection_) != 0) {
        Fail("lost the X connection");
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) {
        return std::nullopt;
      }
      pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&descriptor, 1, static_cast<int>(left.count()));
    }
  }

  std::string Title(xcb_window_t window) {
    TReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                               nullptr));
    if (!reply || reply->format != 8) {
      return {};
    }
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
  }

  long Pid(xcb_window_t window) {
    TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, netWmPid_, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) {
      return -1;
    }
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  }

  std::pair<int, int> Size(xcb_window_t window) {
    TReply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    return reply ? std::pair{int{reply->width}, int{reply->height}} : std::pair{0, 0};
  }

private:
  xcb_atom_t Atom(const char* name) {
    TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    if (!reply) {
      Fail(std::string("cannot intern ") + name);
    }
    return reply->atom;
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t netWmPid_ = 0;
};

// The children get this process's environment less QT_QPA_PLATFORM, so they
// come up on the X server whatever the caller's shell says.
std::vector<char*> ChildEnvironment() {
  std::vector<char*> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "QT_QPA_PLATFORM=", 16) != 0) {
      environment.push_back(*entry);
    }
  }
  environment.push_back(nullptr);
  return environment;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

TRun RunOnce(TXConnection& x, std::string path) {
  x.Drain();
  std::vector<char*> environment = ChildEnvironment();
  char* argv[] = {path.data(), nullptr};

  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environment.data());
  if (spawned != 0) {
    Fail("cannot start " + path + ": " + std::strerror(spawned));
  }

  const auto deadline = start + MapTimeout;
  for (;;) {
    const auto mapped = x.NextMap(deadline);
    if (!mapped) {
      Stop(pid);
      Fail(path + " mapped no window titled Form1 in time");
    }
    const auto [window, at] = *mapped;
    if (x.Title(window) != "Form1" || x.Pid(window) != pid) {
      continue;
    }
    TRun run;
    run.Seconds = std::chrono::duration<double>(at - start).count();
    std::tie(run.Width, run.Height) = x.Size(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (waitpid(pid, nullptr, WNOHANG) != 0) {
      Fail(path + " exited after showing its window");
    }
    run.RssMiB = static_cast<double>(ResidentKiB(pid)) / 1024.0;
    Stop(pid);
    return run;
  }
}

// The two executables, from the command line.
std::string MinimalPath;
std::string ProgramPath;

// One round. Every other one spawns the program first, so that neither is
// always the one that finds the caches as the other left them.
void StartUp(benchmark::State& state, TFigure figure) {
  static TXConnection x;
  static int round = 0;
  for (auto _ : state) {
    const bool minimalFirst = round++ % 2 == 0;
    const TRun first = RunOnce(x, minimalFirst ? MinimalPath : ProgramPath);
    const TRun second = RunOnce(x, minimalFirst ? ProgramPath : MinimalPath);
    const TRun& minimal = minimalFirst ? first : second;
    const TRun& program = minimalFirst ? second : first;
    state.SetIterationTime(program.Seconds);
    state.counters["program_MiB"] = program.RssMiB;
    state.counters["minimal_ms"] = minimal.Seconds * 1000;
    state.counters["minimal_MiB"] = minimal.RssMiB;
    state.counters["time_ratio"] = program.Seconds / minimal.Seconds;
    state.counters["memory_ratio"] = program.RssMiB / minimal.RssMiB;
    state.counters["width"] = program.Width;
    state.counters["height"] = program.Height;
    state.counters["minimal_width"] = minimal.Width;
    state.counters["minimal_height"] = minimal.Height;
    if (figure == TFigure::Time) {
      ReportRatio(state, program.Seconds, minimal.Seconds, TimeGoal,
                  "time against the minimal window");
    } else {
      ReportRatio(state, program.RssMiB, minimal.RssMiB, MemoryGoal,
                  "memory against the minimal window");
    }
  }
}

BENCHMARK_CAPTURE(StartUp, time, TFigure::Time)
    ->Iterations(1)
    ->Repetitions(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartUp, memory, TFigure::Memory)
    ->Iterations(1)
    ->Repetitions(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  // The last two arguments name the executables; the rest go to Google
  // Benchmark.
  if (argc < 3 || argv[argc - 2][0] == '-' || argv[argc - 1][0] == '-') {
    Fail("usage: bench_startup [Google Benchmark's options] MINIMAL PROGRAM");
  }
  MinimalPath = argv[argc - 2];
  ProgramPath = argv[argc - 1];
  // Line by line, so the children's messages on stderr land between rows.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return RunBenchmarks(argc - 2, argv, {}, 0.001);
}
