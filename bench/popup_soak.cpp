// The popup soak: on Wayland (weston nested in Xvfb), the "set points"
// submenu opened with the mouse and a kind chosen from it thousands of
// times, a field click after each choice to show that it took, and the
// pointer never resting (popup_choices.h). The choices are shared among
// workers, each a process of its own with its own servers, run side by
// side. Prints the choices, the lost ones, the program's aborts with the
// end of their standard error, sanitizer reports and the wall time, then
// every fault; exits non-zero on any. Each faulty session's files stay
// under the artifacts. Run by scripts/bench, not by the tests.
//
//   bench_popup_soak [--program=PATH] [--choices=N] [--jobs=N] [--scale=R]
//                    [--session-choices=N] [--artifacts=DIR]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "popup_choices.h"
#include "process.h"

#ifndef BENCH_PROGRAM
#error "BENCH_PROGRAM must name the program's binary"
#endif
#ifndef BENCH_ARTIFACT_DIR
#error "BENCH_ARTIFACT_DIR must name the directory for the sessions' files"
#endif

namespace {

struct TRunOptions {
  TPopupSoakOptions Soak{.Program = BENCH_PROGRAM,
                         .Scale = {},
                         .SessionChoices = 1000,
                         .Artifacts = BENCH_ARTIFACT_DIR "/popup_soak"};
  int Choices = 10000;
  int Jobs = 4;
};

// A ratio from 1 to 4, as "1", "1.5", "2".
bool ReadScale(const std::string& value, TScale& scale) {
  char* end = nullptr;
  scale.Ratio = std::strtod(value.c_str(), &end);
  return !value.empty() && *end == '\0' && scale.Ratio >= 1 && scale.Ratio <= 4;
}

// Reads "--name=value" words; false on anything else.
bool ParseOptions(int argc, char** argv, TRunOptions& options) {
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
      return !value.empty() && *end == '\0' && n >= least && n <= 1000000;
    };
    const bool read = name == "--program"           ? (options.Soak.Program = value, !value.empty())
                      : name == "--choices"         ? count(options.Choices, 1)
                      : name == "--jobs"            ? count(options.Jobs, 1)
                      : name == "--session-choices" ? count(options.Soak.SessionChoices, 1)
                      : name == "--scale"           ? ReadScale(value, options.Soak.Scale)
                      : name == "--artifacts" ? (options.Soak.Artifacts = value, !value.empty())
                                              : false;
    if (!read) {
      return false;
    }
  }
  return true;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs the workers, each in a process of its own, and sums what they saw.
TPopupTally RunWorkers(const TRunOptions& options) {
  std::vector<pid_t> workers;
  std::fflush(stdout);
  for (int worker = 1; worker <= options.Jobs; ++worker) {
    // The first workers take one more when the choices do not share evenly.
    const int share = options.Choices / options.Jobs + (worker <= options.Choices % options.Jobs);
    const std::string tallyPath =
        options.Soak.Artifacts + "/worker-" + std::to_string(worker) + "/tally.txt";
    std::filesystem::create_directories(std::filesystem::path(tallyPath).parent_path());
    std::filesystem::remove(tallyPath);
    const pid_t pid = fork();
    if (pid == 0) {
      const TPopupTally tally = RunChoices(options.Soak, worker, share);
      std::ofstream(tallyPath) << tally.Text();
      std::fflush(stdout);
      _exit(0);
    }
    workers.push_back(pid);
  }
  TPopupTally total;
  for (int worker = 1; worker <= options.Jobs; ++worker) {
    int status = 0;
    waitpid(workers[static_cast<std::size_t>(worker - 1)], &status, 0);
    TPopupTally tally = TPopupTally::Parse(
        ReadFile(options.Soak.Artifacts + "/worker-" + std::to_string(worker) + "/tally.txt"));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ++tally.Stalls;
      tally.Events.push_back("worker " + std::to_string(worker) + " ended with " +
                             DescribeStatus(status));
    }
    total.Add(tally);
  }
  return total;
}

void Report(const TRunOptions& options, const TPopupTally& t) {
  const double perSecond = t.Seconds > 0 ? t.Choices / t.Seconds : 0;
  std::printf("\npopup soak, scale %s\n", options.Soak.Scale.Text().c_str());
  std::printf("  choices made         %d of %d (%.1f a second, %d workers)\n", t.Choices,
              options.Choices, perSecond, options.Jobs);
  std::printf("  choices taken        %d\n", t.Taken);
  std::printf("  cut short            %d (by the program's end)\n",
              t.Choices - t.Taken - t.LostChoices - t.StayedOpen - t.LostClicks - t.WrongField);
  std::printf("  lost choices         %d (the other kind placed: %d, the submenu stayed open: "
              "%d)\n",
              t.LostChoices + t.StayedOpen, t.LostChoices, t.StayedOpen);
  std::printf("  submenu not opened   %d\n", t.NotOpened);
  std::printf("  field clicks lost    %d\n", t.LostClicks);
  std::printf("  field otherwise off  %d\n", t.WrongField);
  std::printf("  program sessions     %d (%d set aside: weston's pointer misplaced)\n", t.Sessions,
              t.Discarded);
  std::printf("  aborts               %d\n", t.Aborts);
  std::printf("  sanitizer reports    %d\n", t.SanitizerReports);
  std::printf("  other stderr         %d sessions\n", t.OtherStderr);
  std::printf("  hangs at close       %d\n", t.Hangs);
  std::printf("  stalls               %d (sessions given up for the harness's trouble)\n",
              t.Stalls);
  std::printf("  wall time            %.1f s\n", t.Seconds);
  for (const std::string& event : t.Events) {
    std::printf("\n  %s\n", event.c_str());
  }
}

} // namespace

int main(int argc, char** argv) {
  TRunOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s [--program=PATH] [--choices=N] [--jobs=N] [--scale=R] "
                 "[--session-choices=N] [--artifacts=DIR]\n",
                 argv[0]);
    return 2;
  }
  options.Jobs = std::min(options.Jobs, options.Choices);
  options.Soak.Program = std::filesystem::absolute(options.Soak.Program).string();
  options.Soak.Artifacts = std::filesystem::absolute(options.Soak.Artifacts).string();
  std::printf("popup soak: %s\n  %d choices at scale %s, %d weston sessions at a time, %d "
              "choices a session\n  artifacts in %s\n",
              options.Soak.Program.c_str(), options.Choices, options.Soak.Scale.Text().c_str(),
              options.Jobs, options.Soak.SessionChoices, options.Soak.Artifacts.c_str());
  const TPopupTally tally = RunWorkers(options);
  Report(options, tally);
  const bool passed = tally.Faults() == 0 && tally.Choices == options.Choices;
  std::printf("\npopup soak: %s\n", passed ? "PASSED" : "FAILED");
  return passed ? 0 : 1;
}
