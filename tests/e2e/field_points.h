// Client points on and around the field's edges and the cell each one hits,
// for the click scenarios with and without a window frame.
//
// The field's pixels run from client x 15 (its left outline) to 654 (its
// right outline, which is also the last pixel of column 31), y 15 to 514.
// The outline's first pixels belong to no cell; everything from one pixel
// inside up to the last outline pixel does.
#pragma once

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

#include "program_session.h"

struct TPointRow {
  const char* Name;
  int X, Y; // client pixels
  int Col, Row;
};

// Failures name the row.
inline void PrintTo(const TPointRow& row, std::ostream* out) {
  *out << row.Name;
}

inline const std::vector<TPointRow> FieldPoints{
    {"CornerCell0_0", 25, 25, 0, 0},
    {"CornerCell31_0", 645, 25, 31, 0},
    {"CornerCell0_24", 25, 505, 0, 24},
    {"CornerCell31_24", 645, 505, 31, 24},
    {"FirstPixelInsideTopLeft", 16, 16, 0, 0},
    {"LastPixelBottomRight", 654, 514, 31, 24},
    {"OnePixelInsideLeftOutline", 16, 300, 0, 14},
    {"RightOutlineIsColumn31", 654, 300, 31, 14},
    {"OnePixelInsideTopOutline", 300, 16, 14, 0},
    {"BottomOutlineIsRow24", 300, 514, 14, 24},
    {"LastPixelOfColumn0", 34, 200, 0, 9},
    {"GridLineStartsColumn1", 35, 200, 1, 9},
    {"LastPixelOfColumn30", 634, 200, 30, 9},
    {"GridLineStartsColumn31", 635, 200, 31, 9},
    {"LastPixelOfRow0", 200, 34, 9, 0},
    {"GridLineStartsRow1", 200, 35, 9, 1},
    {"GridLineStartsRow24", 200, 495, 9, 24},
};

// With bacteria chosen, a click at the row's point puts a disc in its cell
// and nowhere else, and the grid stays whole.
inline void ExpectClickLandsInItsCell(TProgramSession& session, const TPointRow& p) {
  session.ChooseKind(TKind::Bacteria);
  session.ClickClient(p.X, p.Y);
  ASSERT_TRUE(session.ShowsField(FieldWith({{p.Col, p.Row, 'B'}}), "clicked"));
  EXPECT_TRUE(session.ShowsWholeGrid("clicked"));
}
