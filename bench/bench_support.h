// What the benchmarks share: the worlds they run on, the restore they time,
// a console reporter that keeps every benchmark's figures for a summary, and
// the start of a run with a short warm-up by default.
#pragma once

#include <benchmark/benchmark.h>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "simulation/world.h"

// Every cell of one kind, every disc shown.
TWorld FullOf(std::int32_t kind);

// Every cell occupied, about half bacteria and half viruses. The draws come
// from a local generator with a fixed seed, so the program's own random
// source is left where it is and every run starts from the same world.
TWorld MixedWorld();

// world = start. Out of line, so that a benchmark that restores before every
// step and the benchmark that times the restore alone run exactly the same
// copy.
[[gnu::noinline]] void RestoreWorld(TWorld& world, const TWorld& start);

// The body of a benchmark that times RestoreWorld of the mixed world alone,
// for the summaries to take out of the figures that include it.
void TimeMixedRestore(benchmark::State& state);

// What one benchmark function reported.
struct TBenchFigures {
  std::vector<double> RepetitionNanoseconds; // real time, one per repetition
  double MedianNanoseconds = -1;             // the median aggregate, when there is one
  // Every counter: the largest value seen over the repetitions and the mean
  // aggregate.
  std::map<std::string, double> Counters;

  // The median aggregate if there is one, else the median of the
  // repetitions; -1 when the benchmark did not run.
  double Median() const;
  // The counter's value, or nothing when it was never reported.
  std::optional<double> Counter(const std::string& name) const;
};

// The console table as usual (coloured only on a terminal, so that a saved
// run reads cleanly), and the figures kept per benchmark function name: every
// repetition, or only the aggregates when those are all that is reported.
class TCapturingReporter final : public benchmark::ConsoleReporter {
public:
  TCapturingReporter();

  void ReportRuns(const std::vector<Run>& runs) override;

  // The figures of a benchmark function; empty ones when it did not run.
  const TBenchFigures& Figures(const std::string& name) const;
  // Figures(name).Median().
  double Median(const std::string& name) const;

private:
  std::map<std::string, TBenchFigures> ByName;
};

// Initializes Google Benchmark with --benchmark_min_warmup_time=0.2 before
// the given arguments (one given on the command line comes later and wins),
// calls beforeRun, when there is one, once the arguments are known to be
// good, then runs the selected benchmarks into the reporter and shuts the
// library down. Returns false, having run nothing, on an unrecognized
// argument.
bool RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter,
                   const std::function<void()>& beforeRun = {});
