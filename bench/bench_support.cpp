// The benchmarks' ratios, allocation checks and run start.
#include "bench_support.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

// Between the label's `against` and the reason a goal is out of reach.
constexpr std::string_view OutOfReachMark = "; out of reach: ";

// Whether a run ended in SkipWithError. Google Benchmark 1.8 replaced the
// run's error_occurred (1.7, Debian 12) by skipped, which also tells a
// skip with a mere message (1.9, Debian 13).
template <typename TRun>
bool EndedInError(const TRun& run) {
  if constexpr (requires { run.skipped; }) {
    using TSkipped = std::remove_cvref_t<decltype(run.skipped)>;
    return run.skipped == TSkipped::SkippedWithError;
  } else {
    return run.error_occurred;
  }
}

} // namespace

void ReportRatio(benchmark::State& state, double measured, double yardstick, double goal,
                 const char* against, const char* outOfReach) {
  state.counters["ratio"] = measured / yardstick;
  if (goal > 0) {
    state.counters["goal"] = goal;
    std::string label = against;
    if (outOfReach != nullptr) {
      label.append(OutOfReachMark).append(outOfReach);
    }
    state.SetLabel(label);
  }
}

void ReportNoAllocations(benchmark::State& state, long allocations, const char* counter,
                         const char* iterationsAre) {
  if (allocations != 0) {
    state.SkipWithError((std::to_string(allocations) + " heap allocations in " +
                         std::to_string(state.iterations()) + " " + iterationsAre +
                         "; there must be none")
                            .c_str());
    return;
  }
  state.counters[counter] = benchmark::Counter(0, benchmark::Counter::kAvgIterations);
}

namespace {

// The console table as usual (coloured only on a terminal, so that a saved
// run reads cleanly). Under a benchmark whose figure is held to a goal, the
// verdict of its median repetition, or of its one run when it is repeated
// once, with the reason when the goal is out of reach; whether any benchmark
// failed, and the verdicts missed within reach.
class TGoalReporter final : public benchmark::ConsoleReporter {
public:
  TGoalReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      failed = failed || EndedInError(run);
      const bool figure =
          run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : run.repetitions <= 1;
      const auto ratio = run.counters.find("ratio");
      const auto goal = run.counters.find("goal");
      if (!figure || EndedInError(run) || ratio == run.counters.end() ||
          goal == run.counters.end()) {
        continue;
      }
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) {
        name += "/" + run.run_name.args;
      }
      const std::string& label = run.report_label;
      const std::size_t mark = label.find(OutOfReachMark);
      const bool met = ratio->second.value <= goal->second.value;
      char line[256];
      std::snprintf(line, sizeof line, "%s %s: %.3fx, goal within %gx", name.c_str(),
                    label.substr(0, mark).c_str(), ratio->second.value, goal->second.value);
      std::string verdict = met ? "met" : "not met";
      if (mark != std::string::npos) {
        verdict += "; accepted as out of reach: " + label.substr(mark + OutOfReachMark.size());
      } else if (!met) {
        missed.emplace_back(line);
      }
      GetOutputStream() << "  " << line << " (" << verdict << ")\n";
    }
  }

  bool failed = false;
  // The verdict lines, without their verdict, of the goals missed within
  // reach.
  std::vector<std::string> missed;
};

} // namespace

int RunBenchmarks(int argc, char** argv, const std::function<void()>& start, double warmUpSeconds) {
  std::string warmUp = "--benchmark_min_warmup_time=" + std::to_string(warmUpSeconds);
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + (argc > 0 ? 1 : 0), warmUp.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
    return 1;
  }
  if (start) {
    start();
  }
  TGoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const std::string_view path = argc > 0 ? argv[0] : "benchmark";
  const std::string program(path.substr(path.rfind('/') + 1));
  for (const std::string& miss : reporter.missed) {
    std::fprintf(stderr, "%s: goal not met: %s\n", program.c_str(), miss.c_str());
  }
  return reporter.failed || !reporter.missed.empty() ? 1 : 0;
}
