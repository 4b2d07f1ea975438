// Input a user may give by accident: a click while the submenu is open,
// presses and releases in different places, other buttons, keys on the
// field, and the two menu captions that do nothing.
//
// Each scenario ends with a click on a marker cell; once the marker shows,
// everything before it has been handled.
#include <gtest/gtest.h>

#include "program_session.h"

namespace {

constexpr TCellMark ClickedCell{20, 20, 'B'};

using OddInput = ProgramTest;

// A click outside an open menu only closes the menu, as in any desktop
// program: the cell under the pointer stays as it was.
TEST_F(OddInput, ClickWhileTheSubmenuIsOpenOnlyClosesIt) {
  Session->ChooseKind(TKind::Bacteria);
  Session->ClickMenu(TMenu::SetPoints);
  ASSERT_GT(Session->WaitForPopup().Right, 0) << "the submenu did not open";
  Session->ClickCell(5, 20);
  ASSERT_TRUE(Session->WaitForNoPopup()) << "the click did not close the submenu";
  Session->ClickCell(ClickedCell.Col, ClickedCell.Row);
  EXPECT_TRUE(Session->ShowsField(FieldWith({ClickedCell}), "clicked"));
}

// Where the button goes down and where it comes up, in client pixels; a
// point outside the window is given as (-1, -1) and lies at the screen's
// bottom-right corner.
struct TDragRow {
  const char* Name;
  int PressX, PressY;
  int ReleaseX, ReleaseY;
  std::vector<TCellMark> Shown; // besides the marker
};

// Failures name the row.
void PrintTo(const TDragRow& row, std::ostream* out) {
  *out << row.Name;
}

class PressAndRelease : public ProgramTest, public ::testing::WithParamInterface<TDragRow> {};

TEST_P(PressAndRelease, CountsOnlyInsideTheClientArea) {
  const TDragRow& drag = GetParam();
  Session->ChooseKind(TKind::Bacteria);
  const TImage& screen = Session->Shot();
  const auto point = [&](int cx, int cy) {
    return cx < 0 ? TPoint{screen.Width() - 1, screen.Height() - 1}
                  : OnScreen(Session->Client(), cx, cy);
  };
  Session->Xdo().MoveTo(point(drag.PressX, drag.PressY));
  Session->Xdo().Press();
  Session->Xdo().MoveTo(point(drag.ReleaseX, drag.ReleaseY));
  Session->Xdo().Release();
  // The marker is farther from both ends than two clicks that could pair
  // up as a double click, so it needs no pause after them.
  Session->ClickCell(ClickedCell.Col, ClickedCell.Row);
  std::vector<TCellMark> shown = drag.Shown;
  shown.push_back(ClickedCell);
  EXPECT_TRUE(Session->ShowsField(FieldWith(shown), "released"));
}

// A click is the left button pressed in the client area and released in
// it; it counts on the release, at the release position.
INSTANTIATE_TEST_SUITE_P(
    Pointer, PressAndRelease,
    ::testing::Values(TDragRow{"OnCellThenOutsideTheWindow", 225, 225, -1, -1, {}},
                      TDragRow{"OutsideTheWindowThenOnCell", -1, -1, 225, 225, {}},
                      TDragRow{"OnCellThenOnAnotherCell", 225, 225, 265, 265, {{12, 12, 'B'}}},
                      TDragRow{"OnMarginThenOnCell", 5, 5, 225, 225, {{10, 10, 'B'}}},
                      TDragRow{"OnCellThenOnMargin", 225, 225, 5, 5, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

class OtherButton : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(OtherButton, EditsNothing) {
  Session->ChooseKind(TKind::Bacteria);
  const TPoint centre = DiscCentre(10, 10);
  Session->Xdo().MoveTo(OnScreen(Session->Client(), centre.X, centre.Y));
  Session->Xdo().Click(GetParam());
  Session->ClickCell(ClickedCell.Col, ClickedCell.Row);
  EXPECT_TRUE(Session->ShowsField(FieldWith({ClickedCell}), "clicked"));
}

INSTANTIATE_TEST_SUITE_P(Pointer, OtherButton, ::testing::Values(2, 3), [](const auto& info) {
  return std::string(info.param == 2 ? "Middle" : "Right");
});

// Keys other than the edit key (Return alone, see keyboard_field_test.cpp)
// change no cell: the keypad's Enter, which is Orca's "where am I", and
// Return with a modifier among them.
TEST_F(OddInput, KeysOnTheFieldChangeNothing) {
  Session->ChooseKind(TKind::Bacteria);
  Session->ClickCell(10, 10);
  ASSERT_TRUE(Session->ShowsField(FieldWith({{10, 10, 'B'}}), "placed"));
  const TPoint centre = DiscCentre(12, 12);
  Session->Xdo().MoveTo(OnScreen(Session->Client(), centre.X, centre.Y));
  Session->Xdo().Focus(Session->Window());
  Session->Xdo().Keys({"space", "shift+Return", "ctrl+Return", "KP_Enter", "ctrl+KP_Enter", "b",
                       "v", "Delete", "BackSpace", "Up", "Right", "Tab", "Escape", "ctrl+z",
                       "shift+Insert", "shift+space"});
  Session->ClickCell(ClickedCell.Col, ClickedCell.Row);
  EXPECT_TRUE(Session->ShowsField(FieldWith({{10, 10, 'B'}, ClickedCell}), "keys"));
  EXPECT_TRUE(Session->ShowsWholeGrid("keys"));
  EXPECT_FALSE(HasInk(Session->Last(), Session->Client(), NumberArea))
      << "screenshot: " << Session->Keep("keys");
}

class IdleMenuItem : public ProgramTest, public ::testing::WithParamInterface<TMenu> {};

TEST_P(IdleMenuItem, DoesNothing) {
  Session->ChooseKind(TKind::Bacteria);
  Session->ClickCell(10, 10);
  ASSERT_TRUE(Session->ShowsField(FieldWith({{10, 10, 'B'}}), "placed"));
  Session->ClickMenu(GetParam());
  Session->ClickCell(ClickedCell.Col, ClickedCell.Row);
  EXPECT_TRUE(Session->ShowsField(FieldWith({{10, 10, 'B'}, ClickedCell}), "chosen"));
  EXPECT_TRUE(Session->Program().Running()) << "the program ended";
  EXPECT_FALSE(HasInk(Session->Last(), Session->Client(), NumberArea))
      << "screenshot: " << Session->Keep("chosen");
}

INSTANTIATE_TEST_SUITE_P(Menu, IdleMenuItem, ::testing::Values(TMenu::Settings, TMenu::Exit),
                         [](const auto& info) {
                           return std::string(info.param == TMenu::Settings ? "Settings" : "Exit");
                         });

} // namespace
