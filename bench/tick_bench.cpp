// What one timer tick costs on a full field: the generation step with the
// window's own field painter drawing every changed disc on a canvas of the
// window's client size (677 x 545), against the 500 ms between generations.
// The on-screen repaint the window then asks Qt for is not included. Prints
// Google Benchmark's table, then the tick cost and its share of the 500 ms.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <QGuiApplication>

#include "platform/canvas.h"
#include "simulation/cell_painter.h"
#include "simulation/generation.h"
#include "simulation/world.h"
#include "window/field_painter.h"

namespace {

constexpr int ClientWidth = 677;
constexpr int ClientHeight = 545;
constexpr double MillisecondsBetweenGenerations = 500;

TWorld FullOf(std::int32_t kind) {
  TWorld world;
  world.KindGrid.Element.fill(kind);
  world.MarkGrid.Element.fill(1);
  return world;
}

// Every cell occupied, about half bacteria and half viruses, drawn from a
// local generator with a fixed seed (the program's random source is left
// alone).
TWorld MixedWorld() {
  std::mt19937 draw(20240601u);
  TWorld world;
  for (std::size_t i = 0; i < world.KindGrid.Element.size(); ++i) {
    world.KindGrid.Element[i] = (draw() >> 31) != 0 ? ckBacterium : ckVirus;
    world.MarkGrid.Element[i] = 1;
  }
  return world;
}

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

[[gnu::noinline]] void RestoreWorld(TWorld& world, const TWorld& start) {
  world = start;
}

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
  const TWorld start = MixedWorld();
  TWorld world = start;
  for (auto _ : state) {
    RestoreWorld(world, start);
    benchmark::DoNotOptimize(world);
  }
}

BENCHMARK(TickMixedField)->Unit(benchmark::kMicrosecond);
BENCHMARK(TickFullOfViruses)->Unit(benchmark::kMicrosecond);
BENCHMARK(TickFullOfBacteria)->Unit(benchmark::kMicrosecond);
BENCHMARK(RestoreWorldAlone)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// The summary.

struct TFigures {
  std::vector<double> Microseconds; // one per repetition
  double Median = -1;               // the median aggregate, when there is one
  double Discs = -1;

  double Value() const {
    if (Median >= 0) {
      return Median;
    }
    if (Microseconds.empty()) {
      return -1;
    }
    std::vector<double> sorted = Microseconds;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 != 0 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  }
};

class TCapturingReporter final : public benchmark::ConsoleReporter {
public:
  TCapturingReporter()
      : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool repetition = run.run_type == Run::RT_Iteration;
      const bool median = !repetition && run.aggregate_name == "median";
      if (run.error_occurred || !(repetition || median)) {
        continue;
      }
      TFigures& figures = Figures[run.run_name.function_name];
      const double microseconds =
          run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (repetition) {
        figures.Microseconds.push_back(microseconds);
      } else {
        figures.Median = microseconds;
      }
      const auto discs = run.counters.find(DiscsCounter);
      if (discs != run.counters.end()) {
        figures.Discs = discs->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, TFigures> Figures;
};

void PrintSummary(const std::map<std::string, TFigures>& figures) {
  const auto find = [&](const char* name) {
    const auto found = figures.find(name);
    return found == figures.end() ? TFigures{} : found->second;
  };
  const double restore = find("RestoreWorldAlone").Value();
  std::printf("\none tick on a full field: the step and its painting (real time, median;\n"
              "restore taken out), against the %.0f ms between generations\n",
              MillisecondsBetweenGenerations);
  for (const auto& [name, label] : {std::pair{"TickMixedField", "half bacteria, half viruses"},
                                    std::pair{"TickFullOfViruses", "all viruses"},
                                    std::pair{"TickFullOfBacteria", "all bacteria (paints nothing)"}}) {
    const TFigures tick = find(name);
    const double measured = tick.Value();
    if (measured < 0 || restore < 0) {
      std::printf("  %-30s not run (the tick and RestoreWorldAlone are both needed)\n", label);
      continue;
    }
    const double microseconds = std::max(measured - restore, 0.0);
    std::printf("  %-30s %9.1f us  %5.0f discs  %.4f%% of the interval\n", label, microseconds,
                tick.Discs, 100.0 * microseconds / (MillisecondsBetweenGenerations * 1000.0));
  }
}

} // namespace

int main(int argc, char** argv) {
  static char warmUp[] = "--benchmark_min_warmup_time=0.2";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + 1, warmUp);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
    return 1;
  }
  // Painting on images needs a Qt application; no window is shown.
  static char name[] = "bench_tick";
  static char platformOption[] = "-platform";
  static char offscreen[] = "offscreen";
  char* qtArgs[] = {name, platformOption, offscreen, nullptr};
  int qtCount = 3;
  QGuiApplication application(qtCount, qtArgs);

  TCapturingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintSummary(reporter.Figures);
  return 0;
}
