// What one timer tick costs on a full field: the generation step with the
// window's own field painter drawing every changed disc on a canvas of the
// window's client size (677 x 545), against the 500 ms between generations.
// The on-screen repaint the window then asks Qt for is not included. Prints
// Google Benchmark's table, then the tick cost and its share of the 500 ms.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

#include <QGuiApplication>

#include "bench_support.h"
#include "platform/canvas.h"
#include "simulation/cell_painter.h"
#include "simulation/generation.h"
#include "simulation/world.h"
#include "window/field_painter.h"

namespace {

constexpr int ClientWidth = 677;
constexpr int ClientHeight = 545;
constexpr double MillisecondsBetweenGenerations = 500;

// The field as the window shows it once laid out, with every disc of the
// world drawn.
struct TScreen {
  explicit TScreen(const TWorld& start) : World(start) {
    Painter.DrawEmptyField();
    for (std::int32_t col = 0; col < ColCount; ++col) {
      for (std::int32_t row = 0; row < RowCount; ++row) {
        if (World.KindGrid(col, row) != ckEmpty) {
          Painter.DrawCell(col, row);
        }
      }
    }
  }

  TCanvas Canvas{ClientWidth, ClientHeight};
  TWorld World;
  TFieldPainter Painter{Canvas, World};
};

// Counts the discs a generation paints, passing every call on.
class TCountingPainter final : public TCellPainter {
public:
  explicit TCountingPainter(TCellPainter& next) : Next(next) {}
  void DrawCell(std::int32_t col, std::int32_t row) override {
    ++Calls;
    Next.DrawCell(col, row);
  }
  void EraseCell(std::int32_t col, std::int32_t row) override {
    ++Calls;
    Next.EraseCell(col, row);
  }
  std::uint64_t Calls = 0;

private:
  TCellPainter& Next;
};

const char* const DiscsCounter = "discs_per_tick";

// A full field changes in its first generation and quiets down after, so
// every iteration restores the start and steps it: each timed tick is the
// first one of the same full field (with fresh random draws, since the random
// source runs on). The restore is timed with it; RestoreWorldAlone times it
// alone and the summary takes it out. After the timed loop, a hundred untimed
// ticks count the discs painted per tick.
void TimeTicks(benchmark::State& state, const TWorld& start) {
  TScreen screen(start);
  for (auto _ : state) {
    RestoreWorld(screen.World, start);
    StepGeneration(screen.World, screen.Painter);
  }
  benchmark::DoNotOptimize(screen.Canvas.Image().constBits());

  TCountingPainter counting(screen.Painter);
  constexpr int Samples = 100;
  for (int i = 0; i < Samples; ++i) {
    RestoreWorld(screen.World, start);
    StepGeneration(screen.World, counting);
  }
  state.counters[DiscsCounter] = static_cast<double>(counting.Calls) / Samples;
}

void TickMixedField(benchmark::State& state) {
  TimeTicks(state, MixedWorld());
}

void TickFullOfViruses(benchmark::State& state) {
  TimeTicks(state, FullOf(ckVirus));
}

// Nothing changes here (eight bacterial neighbours everywhere, no virus), so
// nothing is painted: the step alone.
void TickFullOfBacteria(benchmark::State& state) {
  TimeTicks(state, FullOf(ckBacterium));
}

void RestoreWorldAlone(benchmark::State& state) {
  TimeMixedRestore(state);
}

BENCHMARK(TickMixedField)->Unit(benchmark::kMicrosecond);
BENCHMARK(TickFullOfViruses)->Unit(benchmark::kMicrosecond);
BENCHMARK(TickFullOfBacteria)->Unit(benchmark::kMicrosecond);
BENCHMARK(RestoreWorldAlone)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// The summary.

// The reporter keeps nanoseconds; the summary is in microseconds.
void PrintSummary(const TCapturingReporter& reporter) {
  const auto microseconds = [&](const char* name) {
    const double nanoseconds = reporter.Median(name);
    return nanoseconds < 0 ? -1.0 : nanoseconds / 1000.0;
  };
  const double restore = microseconds("RestoreWorldAlone");
  std::printf("\none tick on a full field: the step and its painting (real time, median;\n"
              "restore taken out), against the %.0f ms between generations\n",
              MillisecondsBetweenGenerations);
  for (const auto& [name, label] :
       {std::pair{"TickMixedField", "half bacteria, half viruses"},
        std::pair{"TickFullOfViruses", "all viruses"},
        std::pair{"TickFullOfBacteria", "all bacteria (paints nothing)"}}) {
    const double measured = microseconds(name);
    if (measured < 0 || restore < 0) {
      std::printf("  %-30s not run (the tick and RestoreWorldAlone are both needed)\n", label);
      continue;
    }
    const double tick = std::max(measured - restore, 0.0);
    const double discs = reporter.Figures(name).Counter(DiscsCounter).value_or(-1);
    std::printf("  %-30s %9.1f us  %5.0f discs  %.4f%% of the interval\n", label, tick, discs,
                100.0 * tick / (MillisecondsBetweenGenerations * 1000.0));
  }
}

} // namespace

int main(int argc, char** argv) {
  // Painting on images needs a Qt application; no window is shown. It is
  // made once the arguments are known to be good, and lives until the end.
  static char name[] = "bench_tick";
  static char platformOption[] = "-platform";
  static char offscreen[] = "offscreen";
  char* qtArgs[] = {name, platformOption, offscreen, nullptr};
  int qtCount = 3;
  std::optional<QGuiApplication> application;

  TCapturingReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter, [&] { application.emplace(qtCount, qtArgs); })) {
    return 1;
  }
  PrintSummary(reporter);
  return 0;
}
