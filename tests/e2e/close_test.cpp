// Closing the window the way a window manager asks it to: the program ends
// at once with status 0 and says nothing, whatever it was doing.
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "program_session.h"
#include "x_close.h"

namespace {

struct TCloseRow {
  const char* Name;
  std::function<void(TProgramSession&)> Before;
};

// Failures name the row.
void PrintTo(const TCloseRow& row, std::ostream* out) {
  *out << row.Name;
}

class CloseWindow : public ProgramTest, public ::testing::WithParamInterface<TCloseRow> {};

TEST_P(CloseWindow, EndsTheProgramQuietly) {
  GetParam().Before(*Session);
  if (HasFatalFailure()) {
    return;
  }
  const std::string refused = RequestClose(Session->Server().Display(), Session->Window());
  ASSERT_EQ(refused, "");
  const auto status = Session->Program().WaitForExit(ShowTimeout);
  ASSERT_TRUE(status) << "the program is still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status);
  EXPECT_EQ(Session->ProgramStdout(), "");
  EXPECT_EQ(Session->ProgramStderr(), "");
}

void Nothing(TProgramSession&) {}

// Viruses moving and bacteria growing, generation after generation.
void Running(TProgramSession& session) {
  session.ChooseKind(TKind::Bacteria);
  for (const int col : {5, 6, 7}) {
    session.ClickCell(col, 5);
  }
  session.ChooseKind(TKind::Viruses);
  session.ClickCell(12, 12);
  session.ClickCell(0, 0);
  session.ClickMenu(TMenu::StartGame);
  ASSERT_TRUE(session.ShowsNumber(true, "running"));
}

void SubmenuOpen(TProgramSession& session) {
  session.ClickMenu(TMenu::SetPoints);
  ASSERT_GT(session.WaitForPopup().Right, 0) << "the submenu did not open";
}

INSTANTIATE_TEST_SUITE_P(Program, CloseWindow,
                         ::testing::Values(TCloseRow{"AtStart", Nothing},
                                           TCloseRow{"WhileRunning", Running},
                                           TCloseRow{"WithTheSubmenuOpen", SubmenuOpen}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
