// Maximizing the window with the button of its own title bar on Wayland,
// and restoring it: maximized, the window fills weston's screen, its field
// in the top-left corner on the window's sky blue, and it keeps drawing and
// taking clicks; restored, it is its own size again with the same field.
// Weston ends a client whose maximized window does not fill the size it was
// given, so the program must still be running throughout.
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>

#include "program_session.h"
#include "wayland_reading.h"

namespace {

// How far sky blue runs to the right of `from`.
int SkyBlueRun(const TImage& screen, TPoint from) {
  int x = from.X;
  while (screen.At(x, from.Y) == SkyBlue) {
    ++x;
  }
  return x - from.X;
}

// The client area's top-left: the first pixel in reading order that starts
// a sky-blue row at least as wide as the client area (the window's icon has
// sky blue in it too).
std::optional<TPoint> ClientTopLeft(const TImage& screen) {
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x + ClientWidth <= screen.Width(); ++x) {
      if (SkyBlueRun(screen, {x, y}) >= ClientWidth) {
        return TPoint{x, y};
      }
    }
  }
  return std::nullopt;
}

class MaximizedWindow : public ProgramTest {
protected:
  TSessionOptions Options() const override { return {.Display = TDisplay::Wayland}; }

  // Clicks the title bar's maximize button (title, minimize, maximize,
  // close) above a client-area width of the window from `client` on.
  void ClickMaximize(TPoint client, const std::string& step) {
    const std::vector<TRect> marks = TitleBarMarks(Session->Shot(), client);
    ASSERT_GE(marks.size(), 4u) << "no maximize button; see " << Session->Keep(step);
    Session->ClickAt(marks[marks.size() - 2].Centre());
  }
};

TEST_F(MaximizedWindow, FillsTheScreenAndComesBack) {
  Session->ChooseKind(TKind::Bacteria);
  Session->ClickCell(0, 0);
  Session->ClickCell(31, 24);
  ASSERT_TRUE(Session->ShowsField(FieldWith({{0, 0, 'B'}, {31, 24, 'B'}}), "laid out"));

  ClickMaximize(Session->Client(), "before-maximize");
  ASSERT_FALSE(HasFatalFailure());
  // Sky blue across the screen below where the client area would end: it
  // grew both ways.
  std::optional<TPoint> client;
  const bool filled = Session->WaitUntil([&](const TImage& screen) {
    client = ClientTopLeft(screen);
    return client &&
           SkyBlueRun(screen, {client->X, client->Y + ClientHeight + 10}) >= screen.Width() - 20;
  });
  ASSERT_TRUE(filled) << "the maximized window does not fill the screen; see "
                      << Session->Keep("maximized");
  EXPECT_EQ(FieldOnScreen(Session->Last(), *client), FieldWith({{0, 0, 'B'}, {31, 24, 'B'}}))
      << Session->Keep("maximized");
  EXPECT_EQ(FieldDefect(Session->Last(), *client), "") << Session->Keep("maximized");

  // A click on the maximized window's field is drawn there.
  const TPoint centre = DiscCentre(5, 5);
  Session->ClickAt(OnScreen(*client, centre.X, centre.Y));
  EXPECT_TRUE(Session->WaitUntil([&](const TImage& screen) {
    return FieldOnScreen(screen, *client) == FieldWith({{0, 0, 'B'}, {5, 5, 'B'}, {31, 24, 'B'}});
  })) << "the click on the maximized field is not shown; see "
      << Session->Keep("maximized-click");
  ASSERT_TRUE(Session->Program().Running()) << Session->ProgramStderr();

  // The buttons are at the right end of the screen now: the title bar is
  // read above the last client-area width of the maximized client area.
  const int width = SkyBlueRun(Session->Last(), *client);
  ClickMaximize({client->X + width - ClientWidth, client->Y}, "maximized");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Session->Relocate())
      << "the restored window has not its own size again; see " << Session->Keep("restored");
  EXPECT_TRUE(
      Session->ShowsField(FieldWith({{0, 0, 'B'}, {5, 5, 'B'}, {31, 24, 'B'}}), "restored"));
  EXPECT_TRUE(Session->ShowsWholeGrid("restored"));

  ASSERT_EQ(Session->Close(), "");
  const auto status = Session->Program().WaitForExit(ShowTimeout);
  ASSERT_TRUE(status) << "the program is still running; screenshot: " << Session->Keep("closing");
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status);
  EXPECT_EQ(Session->ProgramStderr(), "");
}

} // namespace
