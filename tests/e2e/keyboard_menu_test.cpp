// The menu by keyboard: Alt alone activates the menu bar, the arrows walk
// along it (wrapping at its ends), Down opens "set points" and lays out the
// field, and Return chooses the highlighted kind. Clicks then place it.
#include <gtest/gtest.h>

#include "program_session.h"

namespace {

struct TKeyRow {
  const char* Name;
  std::vector<std::string> ToSubmenu; // from the focused window to the open submenu
  std::vector<std::string> InSubmenu; // from the open submenu to a chosen kind
  char Placed;
};

// Failures name the row.
void PrintTo(const TKeyRow& row, std::ostream* out) {
  *out << row.Name;
}

class KeyboardMenu : public ProgramTest, public ::testing::WithParamInterface<TKeyRow> {};

TEST_P(KeyboardMenu, OpensSetPointsAndChoosesTheKind) {
  const TKeyRow& keys = GetParam();
  // Without a window manager keys reach the window only once it has the focus.
  Session->Xdo().Focus(Session->Window());
  Session->Xdo().Keys(keys.ToSubmenu);
  const TRect popup = Session->WaitForPopup();
  ASSERT_GT(popup.Right, popup.Left)
      << "no submenu; screenshot: " << (Session->Shot(), Session->Keep("keys"));
  // The field is laid out as the submenu opens, underneath it.
  const TPoint below = OnScreen(Session->Client(), 605, 485);
  EXPECT_TRUE(Session->WaitUntil([&](const TImage& s) { return s.At(below.X, below.Y) == White; }))
      << "no field under the submenu; screenshot: " << Session->Keep("submenu");

  Session->Xdo().Keys(keys.InSubmenu);
  ASSERT_TRUE(Session->WaitForNoPopup()) << "the submenu stayed open";
  EXPECT_TRUE(Session->ShowsWholeGrid("chosen"));
  Session->ClickCell(31, 24);
  Session->ClickCell(0, 0);
  EXPECT_TRUE(
      Session->ShowsField(FieldWith({{0, 0, keys.Placed}, {31, 24, keys.Placed}}), "clicked"));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardMenu,
                         ::testing::Values(TKeyRow{"AltRightArrowsThenReturnIsBacteria",
                                                   {"alt", "Right", "Right", "Right", "Down"},
                                                   {"Return"},
                                                   'B'},
                                           TKeyRow{"AltRightArrowsThenDownReturnIsViruses",
                                                   {"alt", "Right", "Right", "Right", "Down"},
                                                   {"Down", "Return"},
                                                   'V'},
                                           TKeyRow{"AltLeftArrowsWrapAround",
                                                   {"alt", "Left", "Left", "Left", "Left", "Down"},
                                                   {"Return"},
                                                   'B'}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
