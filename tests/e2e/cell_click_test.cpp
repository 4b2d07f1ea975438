// Editing the field with real clicks: a click lands in the cell under the
// pointer, right up to the field's edges; clicks place, remove and convert;
// a double click edits once.
//
// A click that changes nothing leaves nothing to wait for, so every scenario
// ends with a click on a marker cell: once the marker shows, every earlier
// click has been handled, and the whole field can be compared.
#include <gtest/gtest.h>
#include <tuple>
#include <variant>

#include "field_points.h"
#include "program_session.h"

namespace {

constexpr TCellMark Marker{20, 20, 'B'};

// On either display kind: on Wayland the pointer reaches the program
// through the compositor, and the window's decorations are its own.
class ClickLandsInCell : public ProgramTest,
                         public ::testing::WithParamInterface<std::tuple<TPointRow, TDisplay>> {
protected:
  TSessionOptions Options() const override { return {.Display = std::get<1>(GetParam())}; }
};

TEST_P(ClickLandsInCell, UnderThePointer) {
  ExpectClickLandsInItsCell(*Session, std::get<0>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Field, ClickLandsInCell,
                         ::testing::Combine(::testing::ValuesIn(FieldPoints),
                                            ::testing::ValuesIn(Displays)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) + "_" +
                                  DisplayName(std::get<1>(info.param));
                         });

// Steps of an editing scenario, all on cell (10, 10) unless they choose a kind.
struct TChoose {
  TKind Kind;
};
// Opens "set points" (laying out the field) and leaves its submenu with
// Escape, choosing nothing.
struct TLayOut {};
struct TClick {};
struct TDoubleClick {
  int GapMs;
};
using TStep = std::variant<TChoose, TLayOut, TClick, TDoubleClick>;

struct TEditRow {
  const char* Name;
  std::vector<TStep> Steps;
  char Shown; // what (10, 10) shows at the end
};

// Failures name the row.
void PrintTo(const TEditRow& row, std::ostream* out) {
  *out << row.Name;
}

class EditByClicks : public ProgramTest, public ::testing::WithParamInterface<TEditRow> {};

TEST_P(EditByClicks, ShowsTheResult) {
  const TEditRow& e = GetParam();
  for (const TStep& step : e.Steps) {
    if (const auto* choose = std::get_if<TChoose>(&step)) {
      Session->ChooseKind(choose->Kind);
    } else if (std::holds_alternative<TLayOut>(step)) {
      Session->ClickMenu(TMenu::SetPoints);
      ASSERT_GT(Session->WaitForPopup().Right, 0) << "the submenu did not open";
      Session->Xdo().Keys({"Escape"});
      ASSERT_TRUE(Session->WaitForNoPopup()) << "Escape left the submenu open";
    } else if (std::holds_alternative<TClick>(step)) {
      Session->ClickCell(10, 10);
    } else {
      const TPoint centre = DiscCentre(10, 10);
      Session->DoubleClickClient(centre.X, centre.Y, std::get<TDoubleClick>(step).GapMs);
    }
  }
  Session->ChooseKind(TKind::Bacteria);
  Session->ClickCell(Marker.Col, Marker.Row);
  EXPECT_TRUE(Session->ShowsField(FieldWith({{10, 10, e.Shown}, Marker}), "edited"));
}

const TChoose Bacteria{TKind::Bacteria};
const TChoose Viruses{TKind::Viruses};

INSTANTIATE_TEST_SUITE_P(
    Cell, EditByClicks,
    ::testing::Values(
        TEditRow{"BacteriumPlaced", {Bacteria, TClick{}}, 'B'},
        TEditRow{"VirusPlaced", {Viruses, TClick{}}, 'V'},
        TEditRow{"SecondClickRemovesBacterium", {Bacteria, TClick{}, TClick{}}, '.'},
        TEditRow{"ThirdClickPutsItBack", {Bacteria, TClick{}, TClick{}, TClick{}}, 'B'},
        TEditRow{"SecondClickRemovesVirus", {Viruses, TClick{}, TClick{}}, '.'},
        TEditRow{"VirusesConvertBacterium", {Bacteria, TClick{}, Viruses, TClick{}}, 'V'},
        TEditRow{"BacteriaConvertVirus", {Viruses, TClick{}, Bacteria, TClick{}}, 'B'},
        TEditRow{"NoKindChosenNothing", {TLayOut{}, TClick{}}, '.'},
        TEditRow{"DoubleClickPlacesOnce", {Bacteria, TDoubleClick{100}}, 'B'},
        TEditRow{"QuickDoubleClickPlacesOnce", {Viruses, TDoubleClick{30}}, 'V'},
        TEditRow{"DoubleClickRemovesOnce", {Bacteria, TClick{}, TDoubleClick{100}}, '.'},
        TEditRow{"DoubleClickConvertsOnce", {Bacteria, TClick{}, Viruses, TDoubleClick{100}}, 'V'}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
