// The benchmarks' shared worlds, restore, capturing reporter and run start.
#include "bench_support.h"

#include <algorithm>
#include <random>
#include <unistd.h>

TWorld FullOf(std::int32_t kind) {
  TWorld world;
  world.KindGrid.Element.fill(kind);
  world.MarkGrid.Element.fill(1);
  return world;
}

TWorld MixedWorld() {
  std::mt19937 draw(20240601u);
  TWorld world;
  for (std::size_t i = 0; i < world.KindGrid.Element.size(); ++i) {
    world.KindGrid.Element[i] = (draw() >> 31) != 0 ? ckBacterium : ckVirus;
    world.MarkGrid.Element[i] = 1;
  }
  return world;
}

[[gnu::noinline]] void RestoreWorld(TWorld& world, const TWorld& start) {
  world = start;
}

void TimeMixedRestore(benchmark::State& state) {
  const TWorld start = MixedWorld();
  TWorld world = start;
  for (auto _ : state) {
    RestoreWorld(world, start);
    benchmark::DoNotOptimize(world);
  }
}

double TBenchFigures::Median() const {
  if (MedianNanoseconds >= 0) {
    return MedianNanoseconds;
  }
  if (RepetitionNanoseconds.empty()) {
    return -1;
  }
  std::vector<double> sorted = RepetitionNanoseconds;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t middle = sorted.size() / 2;
  return sorted.size() % 2 != 0 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

std::optional<double> TBenchFigures::Counter(const std::string& name) const {
  const auto found = Counters.find(name);
  if (found == Counters.end()) {
    return std::nullopt;
  }
  return found->second;
}

TCapturingReporter::TCapturingReporter()
    : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

void TCapturingReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    const bool repetition = run.run_type == Run::RT_Iteration;
    const bool median = !repetition && run.aggregate_name == "median";
    const bool mean = !repetition && run.aggregate_name == "mean";
    if (run.error_occurred || !(repetition || median || mean)) {
      continue;
    }
    TBenchFigures& figures = ByName[run.run_name.function_name];
    const double nanoseconds =
        run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    if (repetition) {
      figures.RepetitionNanoseconds.push_back(nanoseconds);
    } else if (median) {
      figures.MedianNanoseconds = nanoseconds;
    }
    if (repetition || mean) {
      for (const auto& [name, counter] : run.counters) {
        const auto [slot, added] = figures.Counters.try_emplace(name, counter.value);
        if (!added) {
          slot->second = std::max(slot->second, counter.value);
        }
      }
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

const TBenchFigures& TCapturingReporter::Figures(const std::string& name) const {
  static const TBenchFigures NotRun;
  const auto found = ByName.find(name);
  return found == ByName.end() ? NotRun : found->second;
}

double TCapturingReporter::Median(const std::string& name) const {
  return Figures(name).Median();
}

bool RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter,
                   const std::function<void()>& beforeRun) {
  // A short warm-up before each benchmark by default, so the first one of a
  // run is not timed on a cold core.
  static char warmUp[] = "--benchmark_min_warmup_time=0.2";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + (argc > 0 ? 1 : 0), warmUp);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
    return false;
  }
  if (beforeRun) {
    beforeRun();
  }
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return true;
}
