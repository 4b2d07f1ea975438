// Maximizing the window with the button of its title bar, and restoring it,
// on X11 under openbox (the window manager's title bar) and on Wayland (the
// one Qt draws, under weston): maximized, the window fills the screen, its
// field in the top-left corner of the client area on the window's sky blue,
// and it keeps drawing and taking clicks; restored, it is its own size
// again with the same field. Weston ends a client whose maximized window
// does not fill the size it was given, so the program must still be running
// throughout. A drag on the window's border leaves its size as it is.
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "program_session.h"
#include "wayland_reading.h"
#include "weston.h"
#include "window_frame.h"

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

// Under openbox on X11 and on Wayland.
class FramedDisplayTest : public DisplayTest {
protected:
  TSessionOptions Options() const override {
    return {.WindowManager = GetParam() == TDisplay::X11, .Display = GetParam()};
  }

  // The window's X window on the screen; on Wayland, where there is none,
  // nothing.
  std::optional<TRect> WindowBox() {
    if (GetParam() == TDisplay::Wayland) {
      return std::nullopt;
    }
    return Session->Xdo().Geometry(Session->Window());
  }

  // Clicks the title bar's maximize button, the one before the last (title,
  // iconify, maximize, close): on X11 on openbox's title bar above the
  // window, on Wayland on Qt's above a client-area width of the window from
  // `client` on.
  void ClickMaximize(TPoint client, const std::string& step) {
    std::vector<TRect> marks;
    if (GetParam() == TDisplay::X11) {
      const std::vector<int> extents = FrameExtents(*Session);
      ASSERT_EQ(extents.size(), 4u) << "openbox announces no frame";
      marks = FrameTitleMarks(Session->Shot(), *WindowBox(), extents[2]);
    } else {
      marks = TitleBarMarks(Session->Shot(), client);
    }
    ASSERT_GE(marks.size(), 4u) << "no maximize button; see " << Session->Keep(step);
    Session->ClickAt(marks[marks.size() - 2].Centre());
  }
};

using MaximizedWindow = FramedDisplayTest;

TEST_P(MaximizedWindow, FillsTheScreenAndComesBack) {
  Session->ChooseKind(TKind::Bacteria);
  Session->ClickCell(0, 0);
  Session->ClickCell(31, 24);
  ASSERT_TRUE(Session->ShowsField(FieldWith({{0, 0, 'B'}, {31, 24, 'B'}}), "laid out"));
  const std::optional<TRect> designed = WindowBox();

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
  if (const std::optional<TRect> box = WindowBox()) {
    EXPECT_EQ(box->Right - box->Left, Session->Server().ScreenSize().Width)
        << "the maximized X window is not as wide as the screen";
    EXPECT_GT(box->Bottom - box->Top, designed->Bottom - designed->Top + 100)
        << "the maximized X window is not higher than its own size";
    EXPECT_EQ(box->Bottom, Session->Server().ScreenSize().Height)
        << "the maximized X window does not reach the screen's bottom";
  }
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
  if (const std::optional<TRect> box = WindowBox()) {
    EXPECT_EQ(box->Right - box->Left, designed->Right - designed->Left) << "the width changed";
    EXPECT_EQ(box->Bottom - box->Top, designed->Bottom - designed->Top) << "the height changed";
  }
  EXPECT_TRUE(
      Session->ShowsField(FieldWith({{0, 0, 'B'}, {5, 5, 'B'}, {31, 24, 'B'}}), "restored"));
  EXPECT_TRUE(Session->ShowsWholeGrid("restored"));

  ASSERT_EQ(Session->Close(), "");
  const auto status = Session->Program().WaitForExit(ShowTimeout);
  ASSERT_TRUE(status) << "the program is still running; screenshot: " << Session->Keep("closing");
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status);
  EXPECT_EQ(Session->ProgramStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(WindowManager, MaximizedWindow, ::testing::ValuesIn(Displays),
                         DisplayParamName);

// Where a drag on the window's border starts, from the client area's
// bottom-right pixel, and which way it goes.
struct TBorderDrag {
  const char* Name;
  TPoint From; // past the client area's right and bottom edge
  TPoint By;
};

// Where two pictures of `box`, row by row, first differ.
std::string FirstChange(const std::vector<TRgb>& now, const std::vector<TRgb>& was,
                        const TRect& box) {
  const int width = box.Right - box.Left;
  for (std::size_t i = 0; i < now.size() && i < was.size(); ++i) {
    if (!(now[i] == was[i])) {
      const int x = box.Left + static_cast<int>(i) % width;
      const int y = box.Top + static_cast<int>(i) / width;
      return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  return "nowhere";
}

using FixedBorder = FramedDisplayTest;

// The border is one pixel wide under openbox, a few on Qt's own frame on
// Wayland: the drags start on its first pixel past the client area.
TEST_P(FixedBorder, DragDoesNotResize) {
  const TBorderDrag drags[] = {
      {"right edge", {1, -ClientHeight / 2}, {60, 0}},
      {"bottom edge", {-ClientWidth / 2, 1}, {0, 60}},
      {"bottom-right corner", {1, 1}, {60, 60}},
  };
  const TPoint client = Session->Client();
  const TPoint corner{client.X + ClientWidth - 1, client.Y + ClientHeight - 1};
  const std::optional<TRect> before = WindowBox();
  // The screen beyond the window's right and bottom edges, where a window
  // grown by a drag would show, with the client area.
  const TRect beyond{client.X, client.Y, corner.X + 90, corner.Y + 90};
  const auto region = [&](const TImage& screen) {
    std::vector<TRgb> pixels;
    for (int y = beyond.Top; y < beyond.Bottom; ++y) {
      for (int x = beyond.Left; x < beyond.Right; ++x) {
        pixels.push_back(screen.At(x, y));
      }
    }
    return pixels;
  };
  // Waits until the field shows `expected` with the pointer away from the
  // window: on Wayland, where weston draws it into the screenshots and a
  // stale picture of it over a cell may pass for a disc, until it shows on
  // a bare spot of the screen.
  const auto settle = [&](const TPicture& expected, const std::string& step) {
    std::optional<TPoint> spot;
    if (GetParam() == TDisplay::Wayland) {
      spot = BarePointerSpot(Session->Shot(), client);
      ASSERT_TRUE(spot) << "no bare screen for the pointer; see " << Session->Keep(step);
      Session->Xdo().MoveTo(*spot);
    }
    ASSERT_TRUE(Session->WaitUntil([&](const TImage& screen) {
      return (!spot || ShowsPointerAt(screen, *spot)) && FieldOnScreen(screen, client) == expected;
    })) << step
        << ": the field shows\n"
        << Describe(FieldOnScreen(Session->Last(), client)) << "instead of\n"
        << Describe(expected) << "see " << Session->Keep(step);
  };
  Session->ChooseKind(TKind::Bacteria);
  Session->ClickCell(31, 24);
  settle(FieldWith({{31, 24, 'B'}}), "placed");
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<TRgb> shown = region(Session->Last());
  for (const TBorderDrag& drag : drags) {
    const TPoint from{corner.X + drag.From.X, corner.Y + drag.From.Y};
    Session->Xdo().MoveTo(from);
    Session->Xdo().Press();
    // On the screen, whose edge may be nearer than the drag goes.
    const TScreenSize screen = Session->Server().ScreenSize();
    for (int step = 1; step <= 6; ++step) {
      Session->Xdo().MoveTo({std::min(from.X + drag.By.X * step / 6, screen.Width - 1),
                             std::min(from.Y + drag.By.Y * step / 6, screen.Height - 1)});
    }
    Session->Xdo().Release();
    if (before) {
      // openbox holds the pointer while it resizes, until it has handled
      // the release; once it answers a request made after the release (one
      // for another size, which it refuses), it has, and a click reaches
      // the window again.
      const std::optional<TRect> answer =
          Session->Server().RequestSize(Session->Window(), 760, 640, ShowTimeout);
      ASSERT_TRUE(answer) << "openbox did not answer after the drag on the " << drag.Name;
      ASSERT_EQ(answer->Right - answer->Left, before->Right - before->Left)
          << "the width changed after the drag on the " << drag.Name;
      ASSERT_EQ(answer->Bottom - answer->Top, before->Bottom - before->Top)
          << "the height changed after the drag on the " << drag.Name;
    }
    // Whatever the drag did has reached the screen once a click on the
    // field, made after it, shows.
    Session->ChooseKind(TKind::Bacteria);
    Session->ClickCell(0, 0);
    settle(FieldWith({{0, 0, 'B'}, {31, 24, 'B'}}), drag.Name);
    ASSERT_FALSE(HasFatalFailure()) << "after the drag on the " << drag.Name;
    Session->ClickCell(0, 0);
    settle(FieldWith({{31, 24, 'B'}}), drag.Name);
    ASSERT_FALSE(HasFatalFailure()) << "after the drag on the " << drag.Name;
    if (before) {
      const TRect after = *WindowBox();
      EXPECT_EQ(after.Right - after.Left, before->Right - before->Left)
          << "the drag on the " << drag.Name << " changed the width";
      EXPECT_EQ(after.Bottom - after.Top, before->Bottom - before->Top)
          << "the drag on the " << drag.Name << " changed the height";
    }
    EXPECT_TRUE(Session->WaitUntil([&](const TImage& screen) { return region(screen) == shown; }))
        << "the screen around the window changed with the drag on the " << drag.Name
        << ", first at " << FirstChange(region(Session->Last()), shown, beyond) << "; see "
        << Session->Keep(drag.Name);
  }
}

INSTANTIATE_TEST_SUITE_P(WindowManager, FixedBorder, ::testing::ValuesIn(Displays),
                         DisplayParamName);

} // namespace
