// The keyboard's place on the menu bar shows: after Alt the first caption
// is drawn highlighted, and Right moves the highlight to the next one, with
// no popup open (on X11).
#include <gtest/gtest.h>

#include "program_session.h"

namespace {

// Whether two screenshots differ anywhere inside a screen rectangle.
bool DiffersIn(const TImage& before, const TImage& after, const TRect& area) {
  for (int y = area.Top; y < area.Bottom; ++y) {
    for (int x = area.Left; x < area.Right; ++x) {
      if (before.At(x, y) != after.At(x, y)) {
        return true;
      }
    }
  }
  return false;
}

// Whether two screenshots are the same inside a screen rectangle.
bool SameIn(const TImage& before, const TImage& after, const TRect& area) {
  return !DiffersIn(before, after, area);
}

using MenuFocus = ProgramTest;

TEST_F(MenuFocus, FocusedCaptionIsHighlighted) {
  // Without a window manager keys reach the window only once it has the
  // focus.
  Session->Xdo().Focus(Session->Window());
  const TImage before = Session->Shot();
  const std::vector<TRect> captions = MenuBarCaptions(before, Session->Client(), Session->Scale());
  ASSERT_EQ(captions.size(), std::size_t{MenuCaptionCount})
      << "screenshot: " << Session->Keep("before");
  const TRect& first = captions[static_cast<int>(TMenu::StartGame)];
  const TRect& second = captions[static_cast<int>(TMenu::Pause)];

  Session->Xdo().Keys({"alt"});
  EXPECT_TRUE(Session->WaitUntil([&](const TImage& shot) {
    return DiffersIn(before, shot, first) && SameIn(before, shot, second);
  })) << "after Alt the first caption alone is not highlighted; screenshot: "
      << Session->Keep("alt");
  const TImage onFirst = Session->Last();

  Session->Xdo().Keys({"Right"});
  EXPECT_TRUE(Session->WaitUntil([&](const TImage& shot) {
    return SameIn(before, shot, first) && DiffersIn(before, shot, second) &&
           DiffersIn(onFirst, shot, second);
  })) << "after Right the highlight is not on the second caption alone; screenshot: "
      << Session->Keep("right");
  // No popup came with it: the client area shows as it did.
  EXPECT_TRUE(SameIn(before, Session->Last(),
                     {Session->Client().X, Session->Client().Y,
                      Session->Client().X + Session->Scale().Device(ClientWidth),
                      Session->Client().Y + Session->Scale().Device(ClientHeight)}))
      << "screenshot: " << Session->Keep("client");
}

} // namespace
