// The exit soak: the real program opened and closed again and again, each
// run on its own private Xvfb (exit_run.h). On Wayland half the runs close
// the window by the close button of the title bar Qt draws and half by the
// compositor's close request; on X11 every run closes it by
// WM_DELETE_WINDOW. Prints, for each way, the runs, the clean exits, the
// failures and the exit times (median, max), then every failed run with its
// reasons; exits non-zero on any failure. A failed run's files stay in its
// directory under the artifacts, a clean run's are removed. A session that
// cannot give the close for the harness's own trouble, found before any
// close is given (exit_run.h), is set aside, its files kept, and the run
// starts afresh; set-aside sessions are counted. Run by scripts/bench, not
// by the tests.
//
//   bench_exit_soak [--program=PATH] [--wayland-runs=N] [--x11-runs=N]
//                   [--jobs=N] [--artifacts=DIR]
#include <X11/Xlib.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "compositor_close.h"
#include "exit_run.h"

#ifndef BENCH_PROGRAM
#error "BENCH_PROGRAM must name the program's binary"
#endif
#ifndef BENCH_ARTIFACT_DIR
#error "BENCH_ARTIFACT_DIR must name the directory for the runs' files"
#endif

namespace {

struct TSoakOptions {
  std::string Program = BENCH_PROGRAM;
  int WaylandRuns = 200;
  int X11Runs = 200;
  // Runs side by side, each with its own servers.
  int Jobs = 1;
  std::string Artifacts = BENCH_ARTIFACT_DIR "/exit_soak";
};

// Reads "--name=value" words; false on anything else.
bool ParseOptions(int argc, char** argv, TSoakOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    const auto equals = word.find('=');
    if (equals == std::string::npos) {
      return false;
    }
    const std::string name = word.substr(0, equals);
    const std::string value = word.substr(equals + 1);
    const auto count = [&](int& into, int least) {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      into = static_cast<int>(n);
      return !value.empty() && *end == '\0' && n >= least && n <= 100000;
    };
    const bool read = name == "--program"        ? (options.Program = value, !value.empty())
                      : name == "--wayland-runs" ? count(options.WaylandRuns, 0)
                      : name == "--x11-runs"     ? count(options.X11Runs, 0)
                      : name == "--jobs"         ? count(options.Jobs, 1)
                      : name == "--artifacts"    ? (options.Artifacts = value, !value.empty())
                                                 : false;
    if (!read) {
      return false;
    }
  }
  return true;
}

// A run whose sessions are all set aside fails.
constexpr int SessionsPerRun = 5;

struct TPlannedRun {
  TCloseWay Way;
  int Number; // 1, 2, ... within its way
  std::string Dir;
};

struct TRunRecord {
  TRunOutcome Outcome;
  // The sessions set aside before the one judged: why, and where their
  // files are kept.
  std::vector<std::string> SetAside;
};

// Runs it in fresh sessions until one is not set aside (exit_run.h).
TRunRecord Run(const std::string& program, const TPlannedRun& run) {
  TRunRecord record;
  for (int session = 1;; ++session) {
    record.Outcome = RunOnce(program, run.Way, run.Dir);
    if (record.Outcome.SetAside.empty()) {
      return record;
    }
    if (session == SessionsPerRun) {
      record.Outcome.Failures.push_back("every one of " + std::to_string(SessionsPerRun) +
                                        " sessions was set aside, the last as " +
                                        record.Outcome.SetAside);
      return record;
    }
    const std::string kept = run.Dir + "-set-aside-" + std::to_string(session);
    std::error_code ignored;
    std::filesystem::remove_all(kept, ignored);
    std::filesystem::rename(run.Dir, kept, ignored);
    record.SetAside.push_back(record.Outcome.SetAside + "; files in " + kept);
  }
}

// The Wayland runs alternate their two ways (an odd one more goes to the
// title bar), and the X11 runs are spread among them, so that each way
// meets the same load on the machine.
std::vector<TPlannedRun> Plan(const TSoakOptions& options) {
  std::map<TCloseWay, int> left{
      {TCloseWay::TitleBarButton, (options.WaylandRuns + 1) / 2},
      {TCloseWay::CompositorRequest, options.WaylandRuns / 2},
      {TCloseWay::WmDeleteWindow, options.X11Runs},
  };
  std::map<TCloseWay, int> given;
  std::vector<TPlannedRun> plan;
  while (plan.size() < static_cast<std::size_t>(options.WaylandRuns + options.X11Runs)) {
    for (const TCloseWay way : CloseWays) {
      if (given[way] < left[way]) {
        const int number = ++given[way];
        plan.push_back(
            {way, number, options.Artifacts + "/" + Slug(way) + "-" + std::to_string(number)});
      }
    }
  }
  return plan;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Writes the failures beside the run's files, which are kept; removes the
// files of a clean run.
void File(const TPlannedRun& run, const TRunOutcome& outcome) {
  if (outcome.Failures.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(run.Dir, ignored);
    return;
  }
  std::ofstream out(run.Dir + "/failures.txt");
  for (const std::string& failure : outcome.Failures) {
    out << failure << "\n";
  }
}

// Prints the figures of every way; returns whether every run was clean.
bool Report(const std::vector<TPlannedRun>& plan, const std::vector<TRunRecord>& records) {
  std::printf("\n%-8s %-25s %5s %6s %7s %11s %8s %10s %10s\n", "display", "closed by", "runs",
              "clean", "failed", "exit median", "exit max", "act median", "set aside");
  bool clean = true;
  for (const TCloseWay way : CloseWays) {
    int runs = 0;
    int failed = 0;
    std::vector<double> times;
    std::vector<double> acts;
    std::size_t setAside = 0;
    for (std::size_t i = 0; i < plan.size(); ++i) {
      if (plan[i].Way != way) {
        continue;
      }
      const TRunOutcome& outcome = records[i].Outcome;
      setAside += records[i].SetAside.size();
      ++runs;
      failed += outcome.Failures.empty() ? 0 : 1;
      if (outcome.ExitTime) {
        times.push_back(outcome.ExitTime->count());
      }
      if (outcome.ActTime) {
        acts.push_back(outcome.ActTime->count());
      }
    }
    if (runs == 0) {
      continue;
    }
    clean = clean && failed == 0;
    std::printf("%-8s %-25s %5d %6d %7d", DisplayName(way), CloseName(way), runs, runs - failed,
                failed);
    if (times.empty()) {
      std::printf(" %11s %8s", "-", "-");
    } else {
      std::printf(" %8.1f ms %5.0f ms", Median(times),
                  *std::max_element(times.begin(), times.end()));
    }
    if (acts.empty()) {
      std::printf(" %10s", "-");
    } else {
      std::printf(" %7.1f ms", Median(acts));
    }
    std::printf(" %10zu\n", setAside);
  }
  std::printf("(exit: from the start of the act that closes the window to the exit seen; act: "
              "how long that act took; set aside: sessions that could not give the close, run "
              "again.\n a clean exit: status 0 within %lld ms, nothing printed, no signal or "
              "core)\n",
              static_cast<long long>(ExitLimit.count()));
  for (std::size_t i = 0; i < plan.size(); ++i) {
    for (const std::string& why : records[i].SetAside) {
      std::printf("\nset aside: %s, %s, run %d: %s\n", DisplayName(plan[i].Way),
                  CloseName(plan[i].Way), plan[i].Number, why.c_str());
    }
  }
  for (std::size_t i = 0; i < plan.size(); ++i) {
    if (records[i].Outcome.Failures.empty()) {
      continue;
    }
    std::printf("\nFAILED %s, %s, run %d; files in %s\n", DisplayName(plan[i].Way),
                CloseName(plan[i].Way), plan[i].Number, plan[i].Dir.c_str());
    for (const std::string& failure : records[i].Outcome.Failures) {
      std::printf("  %s\n", failure.c_str());
    }
  }
  return clean;
}

} // namespace

int main(int argc, char** argv) {
  // The runs side by side each talk to their own X server on connections
  // of their own, through Xlib's shared state.
  XInitThreads();
  TSoakOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s [--program=PATH] [--wayland-runs=N] [--x11-runs=N] [--jobs=N] "
                 "[--artifacts=DIR]\n",
                 argv[0]);
    return 2;
  }
  if (options.WaylandRuns + options.X11Runs == 0) {
    std::fprintf(stderr, "%s: no runs asked for\n", argv[0]);
    return 2;
  }
  // A crash at exit then dumps a core, which its wait status tells; the
  // programs run in the artifacts, so that a core the kernel writes to the
  // working directory lands there.
  rlimit core{};
  getrlimit(RLIMIT_CORE, &core);
  core.rlim_cur = core.rlim_max;
  setrlimit(RLIMIT_CORE, &core);
  options.Program = std::filesystem::absolute(options.Program).string();
  options.Artifacts = std::filesystem::absolute(options.Artifacts).string();
  std::filesystem::create_directories(options.Artifacts);
  std::filesystem::current_path(options.Artifacts);
  std::string corePattern;
  std::getline(std::ifstream("/proc/sys/kernel/core_pattern"), corePattern);
  const std::vector<TPlannedRun> plan = Plan(options);
  if (std::any_of(plan.begin(), plan.end(),
                  [](const TPlannedRun& run) { return run.Way == TCloseWay::CompositorRequest; })) {
    LoadWestonCloseBinding();
  }
  std::printf("exit soak: %s\n  %d runs on Wayland, %d on X11, %d at a time\n  core size limit "
              "%s, core pattern '%s', working directory %s\n",
              options.Program.c_str(), options.WaylandRuns, options.X11Runs, options.Jobs,
              core.rlim_cur == RLIM_INFINITY ? "unlimited" : std::to_string(core.rlim_cur).c_str(),
              corePattern.c_str(), options.Artifacts.c_str());
  std::fflush(stdout);

  std::vector<TRunRecord> records(plan.size());
  std::atomic<std::size_t> next{0};
  std::mutex printing;
  int done = 0;
  int failed = 0;
  const auto work = [&] {
    for (std::size_t i = next++; i < plan.size(); i = next++) {
      records[i] = Run(options.Program, plan[i]);
      const TRunOutcome& outcome = records[i].Outcome;
      File(plan[i], outcome);
      const std::lock_guard turn(printing);
      ++done;
      if (!outcome.Failures.empty()) {
        ++failed;
        std::printf("  failed: %s, %s, run %d: %s\n", DisplayName(plan[i].Way),
                    CloseName(plan[i].Way), plan[i].Number, outcome.Failures.front().c_str());
      }
      if (done % 25 == 0 || done == static_cast<int>(plan.size())) {
        std::printf("  %d of %zu runs done, %d failed\n", done, plan.size(), failed);
      }
      std::fflush(stdout);
    }
  };
  std::vector<std::thread> workers;
  for (int j = 0; j < options.Jobs; ++j) {
    workers.emplace_back(work);
  }
  for (std::thread& worker : workers) {
    worker.join();
  }

  const bool passed = Report(plan, records);
  std::printf("\nexit soak: %s\n", passed ? "PASSED" : "FAILED");
  return passed ? 0 : 1;
}
