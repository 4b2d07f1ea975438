// Clicks that miss the field: on its left and top outline (which belong to
// no cell), just past its right and bottom edges, on the labels and on the
// sky-blue margin. None of them edits anything or paints anywhere.
//
// Each scenario ends with a click on a marker cell; once the marker shows,
// the click before it has been handled.
#include <gtest/gtest.h>

#include "program_session.h"

namespace {

constexpr TCellMark InsideCell{20, 20, 'B'};

struct TMissRow {
  const char* Name;
  int X, Y; // client pixels
};

// Failures name the row.
void PrintTo(const TMissRow& row, std::ostream* out) {
  *out << row.Name;
}

class ClickOutsideTheField : public ProgramTest, public ::testing::WithParamInterface<TMissRow> {};

TEST_P(ClickOutsideTheField, ChangesNothing) {
  const TMissRow& miss = GetParam();
  Session->ChooseKind(TKind::Bacteria);
  Session->ClickClient(miss.X, miss.Y);
  Session->ClickCell(InsideCell.Col, InsideCell.Row);
  ASSERT_TRUE(Session->ShowsField(FieldWith({InsideCell}), "clicked"));
  EXPECT_TRUE(Session->ShowsWholeGrid("clicked"));
  EXPECT_TRUE(SkyBlueOutside(Session->Last(), Session->Client(), {FieldArea, CaptionArea}))
      << "something was painted outside the field; screenshot: " << Session->Keep("clicked");
  EXPECT_FALSE(HasInk(Session->Last(), Session->Client(), NumberArea))
      << "screenshot: " << Session->Keep("clicked");
}

INSTANTIATE_TEST_SUITE_P(
    Client, ClickOutsideTheField,
    ::testing::Values(
        TMissRow{"LeftOutline", 15, 300}, TMissRow{"TopOutline", 300, 15},
        TMissRow{"TopLeftOutlineCorner", 15, 15}, TMissRow{"JustRightOfTheField", 655, 300},
        TMissRow{"JustBelowTheField", 300, 515}, TMissRow{"JustPastBottomRightCorner", 655, 515},
        TMissRow{"GenerationCaption", 260, 530}, TMissRow{"NumberArea", 350, 530},
        TMissRow{"ClientTopLeftPixel", 0, 0}, TMissRow{"ClientBottomRightPixel", 676, 544},
        TMissRow{"LeftMargin", 7, 200}, TMissRow{"RightMargin", 666, 200}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
