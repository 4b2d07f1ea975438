// What one timer tick costs on a full field: the generation step with the
// window's own field painter drawing every changed disc on a canvas of the
// window's client size (677 x 545), and its share of the 500 ms between
// generations. The on-screen repaint the window then asks Qt for is not
// included.
#include <benchmark/benchmark.h>
#include <cstdint>

#include "bench_support.h"
#include "drawing_support.h"
#include "platform/canvas.h"
#include "simulation/cell_painter.h"
#include "simulation/generation.h"
#include "simulation/world.h"
#include "window/field_geometry.h"
#include "window/field_painter.h"

namespace {

constexpr double SecondsBetweenGenerations = 0.5;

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

// A full field changes in its first generation and quiets down after, so
// every iteration restores the start, untimed, and times one step of it:
// each timed tick is the first one of the same full field (with fresh random
// draws, since the random source runs on). After the timed loop, a hundred
// untimed ticks count the discs painted per tick.
void TimeTicks(benchmark::State& state, const TWorld& start) {
  TCanvas canvas(ClientWidth, ClientHeight);
  TWorld world = start;
  TFieldPainter painter(canvas, world);
  PaintWorld(painter, world);
  double seconds = 0;
  for (auto _ : state) {
    world = start;
    seconds += TimeIteration(state, [&] { StepGeneration(world, painter); });
  }
  benchmark::DoNotOptimize(canvas.Image().constBits());

  TCountingPainter counting(painter);
  constexpr int Samples = 100;
  for (int i = 0; i < Samples; ++i) {
    world = start;
    StepGeneration(world, counting);
  }
  state.counters["discs_per_tick"] = static_cast<double>(counting.Calls) / Samples;
  state.counters["percent_of_interval"] = benchmark::Counter(
      100 * seconds / SecondsBetweenGenerations, benchmark::Counter::kAvgIterations);
}

void TickMixedField(benchmark::State& state) {
  TimeTicks(state, DenseMixedWorld());
}

void TickFullOfViruses(benchmark::State& state) {
  TimeTicks(state, FullOf(ckVirus));
}

// Nothing changes here (eight bacterial neighbours everywhere, no virus), so
// nothing is painted: the step alone.
void TickFullOfBacteria(benchmark::State& state) {
  TimeTicks(state, FullOf(ckBacterium));
}

BENCHMARK(TickMixedField)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(TickFullOfViruses)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(TickFullOfBacteria)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  // Painting on images needs a Qt application; no window is shown.
  return RunOffscreen(argc, argv);
}
