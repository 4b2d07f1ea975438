// What the benchmarks share: figures timed on manual time, one held against
// a yardstick as their ratio, heap allocations that must be none, and the
// start of a run that ends non-zero when a benchmark failed or missed a goal.
#pragma once

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

#include "bench_worlds.h"

// The seconds `work` takes, on the steady clock.
template <class F>
double SecondsOf(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times `work` as the iteration's time of a benchmark on manual time;
// returns the seconds.
template <class F>
double TimeIteration(benchmark::State& state, F&& work) {
  const double seconds = SecondsOf(work);
  state.SetIterationTime(seconds);
  return seconds;
}

// Counters "ratio" (measured / yardstick) and, when `goal` is above 0,
// "goal" and the label `against`: the run's reporter then prints the median
// of the repetitions' ratios beside the goal, its verdict. A goal the program
// accepts it cannot meet names why in `outOfReach`: the reason is printed
// beside the verdict, and a miss fails nothing. The label then carries it.
void ReportRatio(benchmark::State& state, double measured, double yardstick, double goal = 0,
                 const char* against = "", const char* outOfReach = nullptr);

// Counter `counter`, the heap allocations per iteration, when there were
// none; otherwise fails the benchmark with their number in so many
// `iterationsAre`.
void ReportNoAllocations(benchmark::State& state, long allocations, const char* counter,
                         const char* iterationsAre);

// A benchmark on manual time held against a yardstick run in the same
// repetition: each iteration times the thing measured, and after the loop
// the yardstick runs as many times back to back. Both are timed in loops of
// their own, so neither finds the cache as the other left it.
class TRatioTimer {
public:
  // Times `measured` as the iteration's time.
  template <class F>
  void Measure(benchmark::State& state, F&& measured) {
    measured_ += TimeIteration(state, measured);
  }

  // After the loop: runs `yardstick` once untimed, then times it once for
  // every iteration; reports ReportRatio of the totals and the yardstick's
  // time per run as counter "yardstick_s". Returns the yardstick's seconds.
  template <class F>
  double Report(benchmark::State& state, F&& yardstick, double goal = 0, const char* against = "",
                const char* outOfReach = nullptr) const {
    yardstick();
    const double seconds = SecondsOf([&] {
      for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        yardstick();
      }
    });
    ReportRatio(state, measured_, seconds, goal, against, outOfReach);
    state.counters["yardstick_s"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
    return seconds;
  }

private:
  double measured_ = 0;
};

// Initializes Google Benchmark with --benchmark_min_warmup_time at
// `warmUpSeconds` before the given arguments (one on the command line comes
// later and wins), calls `start`, when there is one, once the arguments are
// known to be good, runs the selected benchmarks into a console table and
// shuts the library down. Returns the exit status: 1 on an unrecognized
// argument, when a benchmark failed (SkipWithError) or when a figure missed
// a goal within its reach, each miss named on stderr; else 0.
int RunBenchmarks(int argc, char** argv, const std::function<void()>& start = {},
                  double warmUpSeconds = 0.2);
