// The real program's CPU per tick: the built bacteria-viruses on a private
// Xvfb (the end-to-end tests' session), its field laid out with real clicks
// through the menu and on the cells, then started. One field full of
// bacteria and viruses, one laid out and left empty; each benchmark
// iteration is one tick of the program, timed by the CPU time all its
// threads used from the tick before to this one. Ticks are seen on the
// screen, as the generation number changing. The full field runs once more
// with Orca listening (started once the field is laid out; the window given
// the focus, the keyboard cursor on the last cell clicked). Prints
// Google Benchmark's table, then the ratios full/empty and with/without
// Orca with their goals.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "accessibility_bus.h"
#include "bench_support.h"
#include "program_session.h"
#include "screen_reader.h"
#include "screen_reading.h"
#include "simulation/world.h"

#ifndef BENCH_ARTIFACT_DIR
#error "BENCH_ARTIFACT_DIR must name the directory for the sessions' logs and screenshots"
#endif

namespace {

// Within this many times the CPU per tick of the empty field.
constexpr double Goal = 2;
// With Orca listening, within this many times the CPU per tick without it.
constexpr double ReaderGoal = 3;
constexpr int TicksMeasured = 30;
// Generations come 500 ms apart; seeing none for this long means one went
// by unseen (or the program stopped).
constexpr auto MissedTick = 800ms;
constexpr auto TickTimeout = 5s;

// The empty and the full field's mean CPU per tick in seconds, once each
// has run.
double EmptyFieldSeconds = 0;
double FullFieldSeconds = 0;

// The CPU time the program's threads have had so far, in nanoseconds: the
// first field of each thread's schedstat. Nothing when it cannot be read.
std::optional<std::uint64_t> ProgramCpuNanoseconds(pid_t pid) {
  std::uint64_t total = 0;
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    std::uint64_t onCpu = 0;
    if (schedstat >> onCpu) {
      total += onCpu;
    }
  }
  if (error || total == 0) {
    return std::nullopt;
  }
  return total;
}

// The pixels of the generation number's label.
std::vector<TRgb> NumberPixels(const TImage& screen, TPoint client) {
  std::vector<TRgb> pixels;
  for (int y = NumberArea.Top; y < NumberArea.Bottom; ++y) {
    for (int x = NumberArea.Left; x < NumberArea.Right; ++x) {
      const TPoint at = OnScreen(client, x, y);
      pixels.push_back(screen.At(at.X, at.Y));
    }
  }
  return pixels;
}

// The cells of the field that `wanted` picks, in an order that keeps two
// clicks in a row at least two cells apart, so that no two make a double
// click: along each row the even columns, then the odd ones.
template <class Pick>
std::vector<TCell> ClickOrder(Pick wanted) {
  std::vector<TCell> cells;
  for (std::int32_t row = 0; row < RowCount; ++row) {
    for (const std::int32_t first : {0, 1}) {
      for (std::int32_t col = first; col < ColCount; col += 2) {
        if (wanted(col, row)) {
          cells.push_back({col, row});
        }
      }
    }
  }
  return cells;
}

// Real left clicks (a press and a release) on the centres of the cells'
// discs, in that order, with no pause between a press and its release:
// with a hand's pause in each click, laying out a full field would take
// far longer than the figures it is for.
void ClickCells(TProgramSession& session, const std::vector<TCell>& cells) {
  for (const TCell& cell : cells) {
    const TPoint centre = DiscCentre(cell.Col, cell.Row);
    session.Xdo().MoveTo(OnScreen(session.Client(), centre.X, centre.Y));
    session.Xdo().Press();
    session.Xdo().Release();
  }
}

bool IsVirusCell(std::int32_t col, std::int32_t row) {
  return (col + row) % 2 == 0;
}

// Lays out the field through the menu; for a full field, clicks every cell
// with bacteria chosen, then every other cell with viruses chosen. Returns
// what is wrong when the field does not show that afterwards.
std::optional<std::string> LayOut(TProgramSession& session, bool full) {
  session.ChooseKind(TKind::Bacteria);
  std::vector<TCellMark> marks;
  if (full) {
    ClickCells(session, ClickOrder([](std::int32_t, std::int32_t) { return true; }));
    session.ChooseKind(TKind::Viruses);
    ClickCells(session, ClickOrder(IsVirusCell));
    for (std::int32_t col = 0; col < ColCount; ++col) {
      for (std::int32_t row = 0; row < RowCount; ++row) {
        marks.push_back({col, row, IsVirusCell(col, row) ? 'V' : 'B'});
      }
    }
  }
  const ::testing::AssertionResult shown = session.ShowsField(FieldWith(marks), "laid-out");
  if (!shown) {
    return shown.message();
  }
  return std::nullopt;
}

// Waits until the generation number differs from `last`; returns the new
// pixels, or nothing after the timeout.
std::optional<std::vector<TRgb>> NextNumber(TProgramSession& session,
                                            const std::vector<TRgb>& last) {
  std::optional<std::vector<TRgb>> seen;
  const bool changed = session.WaitUntil(
      [&](const TImage& screen) {
        seen = NumberPixels(screen, session.Client());
        return *seen != last;
      },
      TickTimeout);
  return changed ? seen : std::nullopt;
}

void ProgramCpuPerTick(benchmark::State& state, bool full, bool withReader) {
  const std::string name =
      std::string(full ? "full_field" : "empty_field") + (withReader ? "_orca" : "");
  std::unique_ptr<TAccessibilityBus> bus;
  std::unique_ptr<TScreenReader> reader;
  std::unique_ptr<TProgramSession> session;
  try {
    const std::string dir = std::string(BENCH_ARTIFACT_DIR) + "/program_cpu/" + name;
    std::filesystem::remove_all(dir);
    TSessionOptions options;
    if (withReader) {
      bus = std::make_unique<TAccessibilityBus>(dir + "-bus");
      options.ProgramEnvironment = bus->ProgramEnvironment(false);
      // Qt's AT-SPI bridge on keys the screen reader answers late.
      options.AcceptedStderr = {
          "QSpiApplication::keyEventError ",
          "QSpiApplication::notifyKeyboardListenerCallback with no queued key"};
    }
    session = std::make_unique<TProgramSession>(dir, options);
    if (const auto wrong = LayOut(*session, full)) {
      state.SkipWithError(("the field was not laid out: " + *wrong).c_str());
      return;
    }
    if (withReader) {
      // Orca comes on once the field is laid out: with it on, each of the
      // layout's 1,200 clicks would move the focus and have its row read,
      // minutes of work before the first generation. The program turns
      // its accessibility on as Orca says it runs. Then the keyboard
      // focus, which no window manager gives the window here, and Orca's
      // first look at the window.
      reader = std::make_unique<TScreenReader>(session->Server(), *bus, dir + "/orca");
      session->Xdo().Focus(session->Window());
      if (!reader->WaitUntilQuiet(3s, 120s)) {
        state.SkipWithError("Orca never settled");
        return;
      }
    }
    session->ClickMenu(TMenu::StartGame);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }

  // The first generation, 1000 ms after the start, begins the count.
  const pid_t pid = session->Program().Pid();
  std::optional<std::vector<TRgb>> number =
      NextNumber(*session, NumberPixels(session->Shot(), session->Client()));
  std::optional<std::uint64_t> cpu = ProgramCpuNanoseconds(pid);
  if (!number || !cpu) {
    state.SkipWithError(!number ? "no generation number appeared after the start"
                                : "the program's schedstat cannot be read");
    return;
  }
  auto seenAt = std::chrono::steady_clock::now();
  double seconds = 0;
  for (auto _ : state) {
    // The next tick is due 500 ms after the last; no screenshots until then.
    std::this_thread::sleep_until(seenAt + 400ms);
    number = NextNumber(*session, *number);
    const std::optional<std::uint64_t> now = ProgramCpuNanoseconds(pid);
    const auto seen = std::chrono::steady_clock::now();
    if (!number || !now) {
      state.SkipWithError(!number ? "the generation number stopped changing"
                                  : "the program's schedstat cannot be read");
      return;
    }
    if (seen - seenAt > MissedTick) {
      state.SkipWithError("a generation went by unseen (the screen was read too slowly)");
      return;
    }
    const double tick = static_cast<double>(*now - *cpu) / 1e9;
    state.SetIterationTime(tick);
    seconds += tick;
    cpu = now;
    seenAt = seen;
  }
  const double mean = seconds / static_cast<double>(state.iterations());
  if (!full) {
    EmptyFieldSeconds = mean;
  } else if (withReader) {
    if (FullFieldSeconds > 0) {
      state.counters["said"] = static_cast<double>(reader->Spoken().size());
      ReportRatio(state, mean, FullFieldSeconds, ReaderGoal, "against the full field without Orca");
    }
  } else {
    FullFieldSeconds = mean;
    if (EmptyFieldSeconds > 0) {
      ReportRatio(state, mean, EmptyFieldSeconds, Goal, "against the empty field");
    }
  }
}

BENCHMARK_CAPTURE(ProgramCpuPerTick, empty_field, false, false)
    ->UseManualTime()
    ->Iterations(TicksMeasured)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProgramCpuPerTick, full_field, true, false)
    ->UseManualTime()
    ->Iterations(TicksMeasured)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProgramCpuPerTick, full_field_orca, true, true)
    ->UseManualTime()
    ->Iterations(TicksMeasured)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  // Each run is a whole session and its ticks come at the program's pace,
  // so there is nothing to warm up: a warm-up would start another session.
  return RunBenchmarks(argc, argv, {}, 0);
}
