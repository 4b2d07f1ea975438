// The display going while the program runs: the X server or weston ends,
// by a shutdown (SIGTERM) or a crash (SIGKILL, SIGSEGV). The program says
// so in one line naming the display and exits with status 1, on X11 with
// and without a window manager and on Wayland.
//
// Qt writes more than one line only by a race: on X11 under a window
// manager that goes with the server (SIGTERM), Xlib's two lines more; on
// Wayland a second line from another thread, most often at scale 0.5. A
// program that let them through showed them in a third to a half of these
// sessions, so those rows run as many separate trials, and one trial that
// shows them fails the suite.
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "program_session.h"

namespace {

struct TLossRow {
  std::string Name;
  TSessionOptions Options;
  int Signal;
};

// Failures name the row.
void PrintTo(const TLossRow& row, std::ostream* out) {
  *out << row.Name;
}

// Runs of the rows where Qt's extra lines come by chance.
constexpr int RacyTrials = 30;

std::vector<TLossRow> LossRows() {
  const struct {
    const char* Name;
    TSessionOptions Options;
  } displays[] = {
      {"X11", {}},
      {"X11WithWindowManager", {.WindowManager = true}},
      {"Wayland", {.Display = TDisplay::Wayland}},
  };
  const struct {
    const char* Name;
    int Number;
  } ends[] = {{"Shutdown", SIGTERM}, {"Kill", SIGKILL}, {"Crash", SIGSEGV}};
  std::vector<TLossRow> rows;
  for (const auto& display : displays) {
    for (const auto& end : ends) {
      rows.push_back({std::string(display.Name) + "_" + end.Name, display.Options, end.Number});
    }
  }
  for (int trial = 1; trial <= RacyTrials; ++trial) {
    const std::string suffix = "_Trial" + std::to_string(trial);
    rows.push_back({"X11WithWindowManager_Shutdown" + suffix, {.WindowManager = true}, SIGTERM});
    rows.push_back({"WaylandScale0_5_Shutdown" + suffix,
                    {.Scale = {0.5}, .Display = TDisplay::Wayland},
                    SIGTERM});
  }
  return rows;
}

class DisplayLoss : public ::testing::TestWithParam<TLossRow> {};

TEST_P(DisplayLoss, IsSaidInOneLineAndEndsWithStatus1) {
  const TLossRow& row = GetParam();
  TProgramSession session(CurrentArtifactDir(), row.Options);
  const std::string display = row.Options.Display == TDisplay::Wayland
                                  ? std::string("Wayland display ") + WestonSocket
                                  : "X display " + session.Server().Display();
  const auto status = session.LoseDisplay(row.Signal);
  ASSERT_TRUE(status) << "the program still runs " << ShowTimeout.count()
                      << " ms after its display went";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeStatus(*status);
  EXPECT_EQ(session.ProgramStderr(), std::filesystem::path(ProgramPath()).filename().string() +
                                         ": the connection to " + display + " broke\n");
  EXPECT_EQ(session.ProgramStdout(), "");
}

INSTANTIATE_TEST_SUITE_P(Program, DisplayLoss, ::testing::ValuesIn(LossRows()),
                         [](const auto& info) { return info.param.Name; });

} // namespace
