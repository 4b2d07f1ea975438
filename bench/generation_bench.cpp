// How long one generation takes, next to a bare neighbour count of the whole
// field, and how many heap allocations a generation makes (it should make
// none). Prints Google Benchmark's table, then a short summary with the ratio
// of the mixed world to the bare count.
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

#include "bench_support.h"
#include "simulation/generation.h"
#include "simulation/world.h"

// ---------------------------------------------------------------------------
// Every heap allocation of the process goes through these and is counted.

namespace {

std::atomic<std::uint64_t> AllocationCount{0};

std::uint64_t Allocations() {
  return AllocationCount.load(std::memory_order_relaxed);
}

void* Allocate(std::size_t size) noexcept {
  AllocationCount.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  AllocationCount.fetch_add(1, std::memory_order_relaxed);
  const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
  void* block = nullptr;
  if (posix_memalign(&block, align, size == 0 ? 1 : size) != 0) {
    return nullptr;
  }
  return block;
}

void* AllocateOrThrow(std::size_t size) {
  void* block = Allocate(size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  return block;
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
  void* block = AllocateAligned(size, alignment);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  return block;
}

} // namespace

void* operator new(std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}

// ---------------------------------------------------------------------------
// The worlds and the benchmarks.

namespace {

// A painter that paints nothing, so only the simulation is timed. The calls
// still go through the virtual table, as they do in the program.
class TNullPainter final : public TCellPainter {
public:
  void DrawCell(std::int32_t, std::int32_t) override {}
  void EraseCell(std::int32_t, std::int32_t) override {}
};

const char* const AllocsCounter = "allocs_per_gen";

void ReportAllocations(benchmark::State& state, std::uint64_t allocations) {
  state.counters[AllocsCounter] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// Times generations of a world that does not change under the rules: the
// empty world stays empty, and a field full of bacteria (eight neighbours
// each) is neither kept nor emptied by the bacteria rule, and has no virus.
void TimeSteadyWorld(benchmark::State& state, TWorld world) {
  TNullPainter painter;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = Allocations();
    StepGeneration(world, painter);
    allocations += Allocations() - before;
  }
  ReportAllocations(state, allocations);
}

void StepEmptyWorld(benchmark::State& state) {
  TimeSteadyWorld(state, TWorld{});
}

void StepFullOfBacteria(benchmark::State& state) {
  TimeSteadyWorld(state, FullOf(ckBacterium));
}

// The mixed world does not stay mixed: viruses are lost whenever they step
// onto a virus that has not moved yet, so within a handful of generations
// more than half of them are gone and over a quarter of the field is empty. Letting it
// evolve would time some quieter world instead. So every iteration first
// restores the starting world from a prepared copy and then steps it: every
// timed generation is the first generation of the same full, half-and-half
// field (with fresh random draws each time, since the program's random
// source runs on). The copy is inside the timed loop; RestoreMixedWorld times
// it alone, and the summary takes it out of the mixed figure.
void StepMixedWorld(benchmark::State& state) {
  const TWorld start = MixedWorld();
  TWorld world = start;
  TNullPainter painter;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    RestoreWorld(world, start);
    const std::uint64_t before = Allocations();
    StepGeneration(world, painter);
    allocations += Allocations() - before;
  }
  ReportAllocations(state, allocations);
}

void RestoreMixedWorld(benchmark::State& state) {
  TimeMixedRestore(state);
}

// The yardstick: one bare pass over the mixed world's snapshot layer that
// counts the bacteria among the eight wrapped neighbours of every cell, the
// same neighbours the bacteria rule looks at, and nothing else.
void CountNeighboursYardstick(benchmark::State& state) {
  TLayer snapshot = MixedWorld().KindGrid;
  for (auto _ : state) {
    // The layer may have changed as far as the compiler knows: it is read
    // again on every pass.
    benchmark::DoNotOptimize(snapshot);
    std::int32_t total = 0;
    for (std::int32_t col = 0; col < ColCount; ++col) {
      const std::int32_t left = WrapCol(col - 1);
      const std::int32_t right = WrapCol(col + 1);
      for (std::int32_t row = 0; row < RowCount; ++row) {
        const std::int32_t up = WrapRow(row - 1);
        const std::int32_t down = WrapRow(row + 1);
        const auto bacterium = [&](std::int32_t c, std::int32_t r) {
          return snapshot(c, r) == ckBacterium ? 1 : 0;
        };
        total += bacterium(col, down) + bacterium(col, up) + bacterium(right, down) +
                 bacterium(right, row) + bacterium(right, up) + bacterium(left, down) +
                 bacterium(left, up) + bacterium(left, row);
      }
    }
    benchmark::DoNotOptimize(total);
  }
}

BENCHMARK(StepEmptyWorld);
BENCHMARK(StepFullOfBacteria);
BENCHMARK(StepMixedWorld);
BENCHMARK(RestoreMixedWorld);
BENCHMARK(CountNeighboursYardstick);

// ---------------------------------------------------------------------------
// The summary.

// Prints the summary; returns false when a generation allocated.
bool PrintSummary(const TCapturingReporter& reporter) {
  const double empty = reporter.Median("StepEmptyWorld");
  const double bacteria = reporter.Median("StepFullOfBacteria");
  const double mixedMeasured = reporter.Median("StepMixedWorld");
  const double restore = reporter.Median("RestoreMixedWorld");
  const double yardstick = reporter.Median("CountNeighboursYardstick");
  const double mixed = mixedMeasured >= 0 && restore >= 0 ? mixedMeasured - restore : -1.0;

  const auto line = [](const char* label, double value) {
    if (value >= 0) {
      std::printf("  %-28s %10.1f\n", label, value);
    } else {
      std::printf("  %-28s %10s\n", label, "not run");
    }
  };
  std::printf("\nns per generation (real time, median of the repetitions)\n");
  line("empty world", empty);
  line("full of bacteria", bacteria);
  line("mixed (restore taken out)", mixed);
  line("  mixed as measured", mixedMeasured);
  line("  restore of the start", restore);
  line("yardstick (neighbour count)", yardstick);
  if (mixed > 0 && yardstick > 0) {
    std::printf("ratio mixed/yardstick: %.2f\n", mixed / yardstick);
  } else {
    std::printf("ratio mixed/yardstick: not available (mixed, restore and yardstick all needed)\n");
  }

  bool clean = true;
  std::printf("allocs per generation:");
  for (const char* name : {"StepEmptyWorld", "StepFullOfBacteria", "StepMixedWorld"}) {
    const std::optional<double> allocations = reporter.Figures(name).Counter(AllocsCounter);
    if (!allocations) {
      continue;
    }
    std::printf(" %s %g", name, *allocations);
    clean = clean && *allocations == 0;
  }
  std::printf("\n");
  if (!clean) {
    std::printf("a generation allocated on the heap; it must not\n");
  }
  return clean;
}

} // namespace

int main(int argc, char** argv) {
  TCapturingReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) {
    return 1;
  }
  return PrintSummary(reporter) ? 0 : 1;
}
