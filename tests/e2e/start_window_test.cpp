// The window as it starts, before the field is laid out: sky blue with the
// generation caption and no number, and deaf to clicks and to "start"; on
// either display kind.
#include <gtest/gtest.h>
#include <thread>

#include "program_session.h"

namespace {

using StartWindow = DisplayTest;

TEST_P(StartWindow, ShowsOnlyTheCaptionOnSkyBlue) {
  const TImage& screen = Session->Shot();
  const TPoint client = Session->Client();
  EXPECT_TRUE(SkyBlueOutside(screen, client, {CaptionArea}))
      << "something besides the caption is drawn; screenshot: " << Session->Keep("start");
  EXPECT_TRUE(HasInk(screen, client, CaptionArea))
      << "no \"Поколение:\" text; screenshot: " << Session->Keep("start");
  EXPECT_FALSE(HasInk(screen, client, NumberArea))
      << "a number is shown; screenshot: " << Session->Keep("start");
}

// The captions' ink widths follow their text: "Продолжить жизнь" is the
// longest, then "Задать точки", "Начать игру", "Настройка", "Сбросить", and
// "Пауза" and "Выход" are the shortest.
TEST_P(StartWindow, MenuCaptionsAreInTheirOrder) {
  const std::vector<TRect> captions = MenuBarCaptions(Session->Shot(), Session->Client());
  ASSERT_EQ(captions.size(), static_cast<std::size_t>(MenuCaptionCount))
      << "screenshot: " << Session->Keep("menu-bar");
  const auto width = [&](TMenu item) {
    const TRect& r = captions[static_cast<std::size_t>(item)];
    return r.Right - r.Left;
  };
  const std::vector<TMenu> longestFirst{TMenu::Continue, TMenu::SetPoints, TMenu::StartGame,
                                        TMenu::Settings, TMenu::Reset};
  for (std::size_t i = 1; i < longestFirst.size(); ++i) {
    EXPECT_GT(width(longestFirst[i - 1]), width(longestFirst[i]))
        << "captions " << static_cast<int>(longestFirst[i - 1]) << " and "
        << static_cast<int>(longestFirst[i]) << "; screenshot: " << Session->Keep("menu-bar");
  }
  for (const TMenu shortest : {TMenu::Pause, TMenu::Exit}) {
    EXPECT_GT(width(TMenu::Reset), width(shortest)) << static_cast<int>(shortest);
  }
}

// Before the field is laid out, clicks have nothing to edit: the window
// stays as it was. Nothing on the screen marks that the clicks were handled,
// so the check waits a while, longer than any repaint takes.
TEST_P(StartWindow, ClicksBeforeTheFieldChangeNothing) {
  for (const auto& [col, row] : {std::pair{0, 0}, {31, 24}, {10, 10}}) {
    Session->ClickCell(col, row);
  }
  std::this_thread::sleep_for(800ms);
  EXPECT_TRUE(SkyBlueOutside(Session->Shot(), Session->Client(), {CaptionArea}))
      << "screenshot: " << Session->Keep("clicked");
}

// "Start" before the field is ready enables the timer but runs nothing: no
// generation number comes, and nothing else shows, until well past the
// first timer tick (1000 ms after "start"): half an interval more.
TEST_P(StartWindow, StartBeforeTheFieldRunsNoGeneration) {
  Session->ClickMenu(TMenu::StartGame);
  EXPECT_FALSE(Session->WaitUntil(
      [&](const TImage& screen) { return HasInk(screen, Session->Client(), NumberArea); }, 1500ms))
      << "a number came; screenshot: " << Session->Keep("started");
  EXPECT_TRUE(SkyBlueOutside(Session->Last(), Session->Client(), {CaptionArea}))
      << "screenshot: " << Session->Keep("started");
}

INSTANTIATE_TEST_SUITE_P(On, StartWindow, ::testing::ValuesIn(Displays), DisplayParamName);

} // namespace
