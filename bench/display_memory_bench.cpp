// The real program's resident memory on Wayland against X11, for the same
// session: the built bacteria-viruses on a private Xvfb (the end-to-end
// tests' session), once as an X client and once as a client of a weston
// nested in the X server, each time its field laid out through the menu,
// some cells clicked, the game started and a few generations let through;
// then VmRSS. Each iteration runs both sessions, X11 first, and its ratio is
// Wayland's over X11's; the median of the repetitions is held to the goal.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <QtGlobal>

#include "bench_support.h"
#include "program_session.h"
#include "resident_memory.h"
#include "screen_reading.h"
#include "simulation/world.h"

#ifndef BENCH_ARTIFACT_DIR
#error "BENCH_ARTIFACT_DIR must name the directory for the sessions' logs and screenshots"
#endif

namespace {

// Wayland's resident memory within this many times X11's.
constexpr double Goal = 1.2;
constexpr int CellsClicked = 24;
// Generations come 500 ms apart, the first a second after the start.
constexpr auto Generations = std::chrono::milliseconds(3000);

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
constexpr const char* OutOfReach =
    "Qt 6.4 draws its title bar on Wayland only with its EGL client-buffer "
    "integration loaded, and that loads Mesa's EGL, its driver and LLVM";
#else
constexpr const char* OutOfReach = nullptr;
#endif

// The program's VmRSS in KiB after the session on `display`; -1, with the
// benchmark failed, when the session did not run.
long SessionResidentKiB(benchmark::State& state, TDisplay display, const std::string& dir) {
  try {
    std::filesystem::remove_all(dir);
    TSessionOptions options;
    options.Display = display;
    TProgramSession session(dir, options);
    session.ChooseKind(TKind::Bacteria);
    for (std::int32_t cell = 0; cell < CellsClicked; ++cell) {
      // Every other cell of the first rows, so that no two clicks in a row
      // are neighbours.
      session.ClickCell((2 * cell) % ColCount, (2 * cell) / ColCount);
    }
    session.ClickMenu(TMenu::StartGame);
    std::this_thread::sleep_for(Generations);
    if (!session.Program().Running()) {
      state.SkipWithError(("the program is gone on " + DisplayName(display)).c_str());
      return -1;
    }
    const long kib = ResidentKiB(session.Program().Pid());
    if (kib < 0) {
      state.SkipWithError("the program's VmRSS cannot be read");
    }
    return kib;
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return -1;
  }
}

void ResidentMemory(benchmark::State& state) {
  const std::string dir = std::string(BENCH_ARTIFACT_DIR) + "/display_memory";
  double x11 = 0, wayland = 0;
  for (auto _ : state) {
    const long onX11 = SessionResidentKiB(state, TDisplay::X11, dir + "/x11");
    if (onX11 < 0) {
      return;
    }
    const long onWayland = SessionResidentKiB(state, TDisplay::Wayland, dir + "/wayland");
    if (onWayland < 0) {
      return;
    }
    x11 += static_cast<double>(onX11);
    wayland += static_cast<double>(onWayland);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["x11_mib"] = x11 / runs / 1024;
  state.counters["wayland_mib"] = wayland / runs / 1024;
  ReportRatio(state, wayland, x11, Goal, "Wayland against X11", OutOfReach);
}

BENCHMARK(ResidentMemory)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
  // Each iteration is two whole sessions: nothing to warm up.
  return RunBenchmarks(argc, argv, {}, 0);
}
