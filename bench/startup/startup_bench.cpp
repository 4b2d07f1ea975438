// Start-up time and memory of window programs on the X server named by
// DISPLAY (an Xvfb that runs no window manager):
//
//   bench_startup [--runs N] [--settle-ms M] NAME=PROGRAM...
//
// For each run it watches the root window for MapNotify, takes the monotonic
// clock, spawns PROGRAM, and stops the clock on the event that maps a
// top-level window titled "Form1" whose _NET_WM_PID is the child's. The
// event is read straight off the X connection, so the figure is good to well
// under a millisecond. M ms later (500 by default, time for the first paint)
// it reads the child's VmRSS from /proc, then ends it.
//
// One unrecorded warm-up run of every program comes first, then N rounds
// (7 by default), each running every program once, the order reversed every
// other round. It prints each run, then the medians, and the ratios of every
// program to the first one named.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <xcb/xcb.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto MapTimeout = std::chrono::seconds(20);

struct TProgram {
  std::string Name;
  std::string Path;
  std::vector<double> Milliseconds;
  std::vector<double> RssMiB;
};

struct TRun {
  double Milliseconds = 0;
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
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) {
        return std::nullopt;
      }
      pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&descriptor, 1, static_cast<int>(left.count()));
    }
  }

  std::string Title(xcb_window_t window) {
    TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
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

// VmRSS of `pid` in MiB, -1 when it cannot be read.
double ResidentMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
  }
  return -1;
}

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

TRun RunOnce(TXConnection& x, const TProgram& program, int settleMs) {
  x.Drain();
  std::vector<char*> environment = ChildEnvironment();
  std::string path = program.Path;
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
      Fail(program.Name + " (" + path + ") mapped no window titled Form1 in time");
    }
    const auto [window, at] = *mapped;
    if (x.Title(window) != "Form1" || x.Pid(window) != pid) {
      continue;
    }
    TRun run;
    run.Milliseconds = std::chrono::duration<double, std::milli>(at - start).count();
    std::tie(run.Width, run.Height) = x.Size(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    if (waitpid(pid, nullptr, WNOHANG) != 0) {
      Fail(program.Name + " exited after showing its window");
    }
    run.RssMiB = ResidentMiB(pid);
    Stop(pid);
    return run;
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv) {
  int runs = 7;
  int settleMs = 500;
  std::vector<TProgram> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (arg == "--settle-ms" && i + 1 < argc) {
      settleMs = std::atoi(argv[++i]);
    } else if (const auto equals = arg.find('='); equals != std::string::npos && equals > 0) {
      programs.push_back({arg.substr(0, equals), arg.substr(equals + 1), {}, {}});
    } else {
      Fail("usage: bench_startup [--runs N] [--settle-ms M] NAME=PROGRAM...");
    }
  }
  if (programs.empty() || runs < 1 || settleMs < 0) {
    Fail("usage: bench_startup [--runs N] [--settle-ms M] NAME=PROGRAM...");
  }

  // Line by line, so the children's messages on stderr land between runs.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  TXConnection x;
  std::printf("spawn to MapNotify of the \"Form1\" window, and VmRSS %d ms after it\n", settleMs);
  for (const TProgram& program : programs) {
    const TRun run = RunOnce(x, program, settleMs);
    std::printf("  warm-up  %-10s %7.1f ms  %6.1f MiB  %dx%d\n", program.Name.c_str(),
                run.Milliseconds, run.RssMiB, run.Width, run.Height);
  }
  for (int round = 0; round < runs; ++round) {
    std::vector<TProgram*> order;
    for (TProgram& program : programs) {
      order.push_back(&program);
    }
    if (round % 2 != 0) {
      std::reverse(order.begin(), order.end());
    }
    for (TProgram* program : order) {
      const TRun run = RunOnce(x, *program, settleMs);
      program->Milliseconds.push_back(run.Milliseconds);
      program->RssMiB.push_back(run.RssMiB);
      std::printf("  run %-4d %-10s %7.1f ms  %6.1f MiB  %dx%d\n", round + 1, program->Name.c_str(),
                  run.Milliseconds, run.RssMiB, run.Width, run.Height);
    }
  }

  std::printf("medians of %d runs\n", runs);
  for (const TProgram& program : programs) {
    std::printf("  %-10s %7.1f ms  %6.1f MiB\n", program.Name.c_str(), Median(program.Milliseconds),
                Median(program.RssMiB));
  }
  const TProgram& base = programs.front();
  for (std::size_t i = 1; i < programs.size(); ++i) {
    std::printf("ratio %s/%s: time %.2f, memory %.2f\n", programs[i].Name.c_str(), base.Name.c_str(),
                Median(programs[i].Milliseconds) / Median(base.Milliseconds),
                Median(programs[i].RssMiB) / Median(base.RssMiB));
  }
  return 0;
}
