// How long one generation takes, a mixed world's held against a bare
// neighbour count of the whole field timed beside it, and how many heap
// allocations a generation makes: none, or the benchmark fails and the run
// exits non-zero.
#include <benchmark/benchmark.h>
#include <cstdint>

#include "bench_support.h"
#include "heap_count.h"
#include "recording_painter.h"
#include "simulation/generation.h"
#include "simulation/world.h"

namespace {

// Counts the heap allocations of the generations it is given.
class TAllocations {
public:
  void Step(TWorld& world, TCellPainter& painter) {
    const THeapCount count;
    StepGeneration(world, painter);
    allocations_ += count.Allocations();
  }
  void Report(benchmark::State& state) const {
    ReportNoAllocations(state, allocations_, "allocs_per_gen", "generations");
  }

private:
  long allocations_ = 0;
};

// Times generations of a world that does not change under the rules: the
// empty world stays empty, and a field full of bacteria (eight neighbours
// each) is neither kept nor emptied by the bacteria rule, and has no virus.
// The painter paints nothing, so only the simulation is timed; its calls
// still go through the virtual table, as in the program.
void TimeSteadyWorld(benchmark::State& state, TWorld world) {
  TNullPainter painter;
  TAllocations allocations;
  for (auto _ : state) {
    allocations.Step(world, painter);
  }
  allocations.Report(state);
}

void StepEmptyWorld(benchmark::State& state) {
  TimeSteadyWorld(state, TWorld{});
}

void StepFullOfBacteria(benchmark::State& state) {
  TimeSteadyWorld(state, FullOf(ckBacterium));
}

// The yardstick: one bare pass over a layer that counts the bacteria among
// the eight wrapped neighbours of every cell, the same neighbours the
// bacteria rule looks at, and nothing else.
std::int32_t CountBacterialNeighbours(const TLayer& layer) {
  const auto bacterium = [&](std::int32_t c, std::int32_t r) {
    return layer(c, r) == ckBacterium ? 1 : 0;
  };
  std::int32_t total = 0;
  for (std::int32_t col = 0; col < ColCount; ++col) {
    const std::int32_t left = WrapCol(col - 1);
    const std::int32_t right = WrapCol(col + 1);
    for (std::int32_t row = 0; row < RowCount; ++row) {
      const std::int32_t up = WrapRow(row - 1);
      const std::int32_t down = WrapRow(row + 1);
      total += bacterium(col, down) + bacterium(col, up) + bacterium(right, down) +
               bacterium(right, row) + bacterium(right, up) + bacterium(left, down) +
               bacterium(left, up) + bacterium(left, row);
    }
  }
  return total;
}

// The mixed world does not stay mixed: viruses are lost whenever they step
// onto a virus that has not moved yet, so within a handful of generations
// more than half of them are gone and over a quarter of the field is empty.
// Letting it evolve would time some quieter world instead. So every
// iteration restores the starting world, untimed, and times one step of it:
// every timed generation is the first of the same full, half-and-half field
// (with fresh random draws each time, since the program's random source
// runs on). The yardstick counts the neighbours in the start's kinds.
void StepMixedWorld(benchmark::State& state) {
  const TWorld start = DenseMixedWorld();
  TWorld world = start;
  TNullPainter painter;
  TAllocations allocations;
  TLayer snapshot = start.KindGrid;
  TRatioTimer timer;
  for (auto _ : state) {
    world = start;
    timer.Measure(state, [&] { allocations.Step(world, painter); });
  }
  timer.Report(state, [&] {
    // The layer may have changed as far as the compiler knows: it is read
    // again on every pass.
    benchmark::DoNotOptimize(snapshot);
    benchmark::DoNotOptimize(CountBacterialNeighbours(snapshot));
  });
  allocations.Report(state);
}

BENCHMARK(StepEmptyWorld);
BENCHMARK(StepFullOfBacteria);
BENCHMARK(StepMixedWorld)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv);
}
