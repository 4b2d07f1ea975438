// Closing the window as it is closed on each display kind (on X11 the
// window manager's request, on Wayland the close button of the window's own
// title bar): the program ends at once with status 0 and says nothing,
// whatever it was doing.
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tuple>

#include "program_session.h"

namespace {

struct TCloseRow {
  const char* Name;
  std::function<void(TProgramSession&)> Before;
};

// Failures name the row.
void PrintTo(const TCloseRow& row, std::ostream* out) {
  *out << row.Name;
}

class CloseWindow : public ProgramTest,
                    public ::testing::WithParamInterface<std::tuple<TCloseRow, TDisplay>> {
protected:
  TSessionOptions Options() const override { return {.Display = std::get<1>(GetParam())}; }
};

TEST_P(CloseWindow, EndsTheProgramQuietly) {
  std::get<0>(GetParam()).Before(*Session);
  if (HasFatalFailure()) {
    return;
  }
  ASSERT_EQ(Session->Close(), "");
  const auto status = Session->Program().WaitForExit(ShowTimeout);
  ASSERT_TRUE(status) << "the program is still running with its window "
                      << (FindClientArea(Session->Shot()) ? "shown" : "gone")
                      << "; screenshot: " << Session->Keep("closing");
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

INSTANTIATE_TEST_SUITE_P(
    Program, CloseWindow,
    ::testing::Combine(::testing::Values(TCloseRow{"AtStart", Nothing},
                                         TCloseRow{"WhileRunning", Running},
                                         TCloseRow{"WithTheSubmenuOpen", SubmenuOpen}),
                       ::testing::ValuesIn(Displays)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).Name) + "_" + DisplayName(std::get<1>(info.param));
    });

} // namespace
