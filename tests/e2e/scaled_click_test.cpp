// Clicks on a scaled screen, on X11 and on Wayland, each on one device pixel
// found on the screen: the first and last device columns and rows of the
// insides of cells all over the field, the last device pixel of a cell's
// inside and the first of the next cell's, the field's inside corners, a
// disc's edge pixels, and at whole ratios the pixels of grid lines and of
// the outline. Each edits the cell drawn under the pointer, and lines and
// the outline follow the rule they have at scale 1: the left and top outline
// belong to no cell, every other line to the cell right of or below it. At
// fractional ratios a line pixel may go to either cell beside it, so those
// are not clicked there.
//
// Each scenario ends with a click on a marker cell; once the marker shows,
// every click before it has been handled.
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "field_layout.h"
#include "program_session.h"

namespace {

constexpr TCellMark Marker{20, 20, 'B'};

// A place along one axis, next to cell `Cell` (a column along x, a row along
// y): the first, middle or last device pixel of its inside, or the first or
// last pixel of the line before it. The line before cell 32 along x is the
// right outline, the one before cell 25 along y the bottom outline.
enum class TAt { FirstInside, Middle, LastInside, LineFirst, LineLast };
struct TAxis {
  int Cell;
  TAt At;
};

int Along(const std::vector<TSpan>& lines, TAxis axis) {
  const TSpan& before = lines.at(static_cast<std::size_t>(axis.Cell));
  switch (axis.At) {
  case TAt::FirstInside:
    return before.End();
  case TAt::Middle:
    return (before.End() + lines.at(static_cast<std::size_t>(axis.Cell) + 1).First - 1) / 2;
  case TAt::LastInside:
    return lines.at(static_cast<std::size_t>(axis.Cell) + 1).First - 1;
  case TAt::LineFirst:
    return before.First;
  case TAt::LineLast:
    return before.Last();
  }
  return before.First;
}

// A click and the cell it edits; Col -1 when it edits none.
struct TDeviceClick {
  TAxis X, Y;
  int Col, Row;
};

struct TClickRow {
  const char* Name;
  std::vector<TDeviceClick> Clicks;
};

// Failures name the row.
void PrintTo(const TClickRow& row, std::ostream* out) {
  *out << row.Name;
}

constexpr TAt First = TAt::FirstInside, Mid = TAt::Middle, Last = TAt::LastInside;

// Cells all over the field: its corners, the middle of each edge, its
// middle and some between. None is next to another or to the marker.
const std::vector<std::pair<int, int>> SpreadCells{
    {0, 0},  {31, 0},  {0, 24},  {31, 24}, {0, 9},   {31, 14},
    {16, 0}, {16, 24}, {15, 12}, {9, 3},   {24, 18}, {6, 19},
};

// A click on each spread cell, at `x` along its column and `y` along its row.
std::vector<TDeviceClick> OnSpreadCells(TAt x, TAt y) {
  std::vector<TDeviceClick> clicks;
  for (const auto& [col, row] : SpreadCells) {
    clicks.push_back({{col, x}, {row, y}, col, row});
  }
  return clicks;
}

// Clicks on the insides of cells, right up to their edges.
const std::vector<TClickRow> InsideRows{
    {"FirstColumns", OnSpreadCells(First, Mid)},
    {"LastColumns", OnSpreadCells(Last, Mid)},
    {"FirstRows", OnSpreadCells(Mid, First)},
    {"LastRows", OnSpreadCells(Mid, Last)},
    {"InsideCorners",
     {{{0, First}, {0, First}, 0, 0},
      {{31, Last}, {0, First}, 31, 0},
      {{0, First}, {24, Last}, 0, 24},
      {{31, Last}, {24, Last}, 31, 24}}},
    {"Column0To1", {{{0, Last}, {9, Mid}, 0, 9}, {{1, First}, {9, Mid}, 1, 9}}},
    {"Column15To16", {{{15, Last}, {9, Mid}, 15, 9}, {{16, First}, {9, Mid}, 16, 9}}},
    {"Column30To31", {{{30, Last}, {9, Mid}, 30, 9}, {{31, First}, {9, Mid}, 31, 9}}},
    {"Row0To1", {{{9, Mid}, {0, Last}, 9, 0}, {{9, Mid}, {1, First}, 9, 1}}},
    {"Row11To12", {{{9, Mid}, {11, Last}, 9, 11}, {{9, Mid}, {12, First}, 9, 12}}},
    {"Row23To24", {{{9, Mid}, {23, Last}, 9, 23}, {{9, Mid}, {24, First}, 9, 24}}},
};

// Clicks on every device pixel across lines and the outline, at whole ratios.
const std::vector<TClickRow> LineRows{
    {"GridLinesStartTheirCells",
     {{{1, TAt::LineFirst}, {9, Mid}, 1, 9},
      {{1, TAt::LineLast}, {10, Mid}, 1, 10},
      {{31, TAt::LineLast}, {11, Mid}, 31, 11},
      {{5, Mid}, {1, TAt::LineFirst}, 5, 1},
      {{6, Mid}, {1, TAt::LineLast}, 6, 1},
      {{7, Mid}, {24, TAt::LineLast}, 7, 24}}},
    {"RightAndBottomOutlineAreTheLastCells",
     {{{32, TAt::LineFirst}, {5, Mid}, 31, 5},
      {{32, TAt::LineLast}, {6, Mid}, 31, 6},
      {{5, Mid}, {25, TAt::LineFirst}, 5, 24},
      {{6, Mid}, {25, TAt::LineLast}, 6, 24},
      {{32, TAt::LineLast}, {25, TAt::LineLast}, 31, 24}}},
    {"LeftAndTopOutlineAreNoCell",
     {{{0, TAt::LineFirst}, {9, Mid}, -1, -1},
      {{0, TAt::LineLast}, {10, Mid}, -1, -1},
      {{9, Mid}, {0, TAt::LineFirst}, -1, -1},
      {{10, Mid}, {0, TAt::LineLast}, -1, -1},
      {{0, TAt::LineLast}, {0, TAt::LineLast}, -1, -1}}},
};

// A whole ratio and two fractional ones whose device pixels fall
// differently on client pixels.
const auto Scales = ::testing::Values(TScale{2}, TScale{1.5}, TScale{1.25});

using TScaledClick = std::tuple<TDisplay, TScale, TClickRow>;

std::string RowName(const ::testing::TestParamInfo<TScaledClick>& info) {
  const auto& [display, scale, row] = info.param;
  return ScaledName(display, scale) + "_" + row.Name;
}

class ScaledClick : public ProgramTest, public ::testing::WithParamInterface<TScaledClick> {
protected:
  TSessionOptions Options() const override {
    return ScaledOptions(std::get<1>(GetParam()), std::get<0>(GetParam()));
  }
};

TEST_P(ScaledClick, EditsTheCellUnderThePointer) {
  Session->ChooseKind(TKind::Bacteria);
  TFieldLayout layout;
  ASSERT_TRUE(ShowsFieldLayout(*Session, layout, "laid-out"));
  std::vector<TCellMark> marks{Marker};
  for (const TDeviceClick& click : std::get<2>(GetParam()).Clicks) {
    Session->ClickAt({Along(layout.Verticals, click.X), Along(layout.Horizontals, click.Y)});
    if (click.Col >= 0) {
      marks.push_back({click.Col, click.Row, 'B'});
    }
  }
  Session->ClickAt(layout.Inside(Marker.Col, Marker.Row).Centre());
  ASSERT_TRUE(Session->ShowsField(FieldWith(marks), "clicked"));
  EXPECT_TRUE(Session->ShowsWholeGrid("clicked"));
}

INSTANTIATE_TEST_SUITE_P(Inside, ScaledClick,
                         ::testing::Combine(::testing::ValuesIn(Displays), Scales,
                                            ::testing::ValuesIn(InsideRows)),
                         RowName);

INSTANTIATE_TEST_SUITE_P(Lines, ScaledClick,
                         ::testing::Combine(::testing::ValuesIn(Displays),
                                            ::testing::Values(TScale{2}),
                                            ::testing::ValuesIn(LineRows)),
                         RowName);

// The outermost pixel of a disc on one side, in the middle of that side's
// run of outermost pixels.
enum class TSide { Left, Right, Top, Bottom };

TPoint EdgePixel(const TShape& disc, TSide side) {
  std::vector<TPoint> edge;
  for (int y = 0; y < disc.Height(); ++y) {
    for (int x = 0; x < disc.Width(); ++x) {
      const bool outermost =
          (side == TSide::Left && x == 0) || (side == TSide::Right && x == disc.Width() - 1) ||
          (side == TSide::Top && y == 0) || (side == TSide::Bottom && y == disc.Height() - 1);
      if (outermost && disc.Rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') {
        edge.push_back({disc.Origin.X + x, disc.Origin.Y + y});
      }
    }
  }
  return edge.at(edge.size() / 2);
}

using TDisplayScale = std::tuple<TDisplay, TScale>;

std::string DisplayScaleName(const ::testing::TestParamInfo<TDisplayScale>& info) {
  return ScaledName(std::get<0>(info.param), std::get<1>(info.param));
}

class ScaledDiscEdge : public ProgramTest, public ::testing::WithParamInterface<TDisplayScale> {
protected:
  TSessionOptions Options() const override {
    return ScaledOptions(std::get<1>(GetParam()), std::get<0>(GetParam()));
  }
};

// A bacterium near the far corner, far from the client area's origin the
// mapping starts from, is removed by a click on each of its four edge
// pixels in turn.
TEST_P(ScaledDiscEdge, EditsItsCell) {
  constexpr TCellMark Placed{30, 23, 'B'};
  Session->ChooseKind(TKind::Bacteria);
  TFieldLayout layout;
  ASSERT_TRUE(ShowsFieldLayout(*Session, layout, "laid-out"));
  const TRect inside = layout.Inside(Placed.Col, Placed.Row);
  const std::pair<TSide, const char*> sides[] = {{TSide::Left, "left"},
                                                 {TSide::Right, "right"},
                                                 {TSide::Top, "top"},
                                                 {TSide::Bottom, "bottom"}};
  for (const auto& [side, name] : sides) {
    Session->ClickAt(inside.Centre());
    ASSERT_TRUE(Session->ShowsField(FieldWith({Placed}), std::string("placed-for-") + name));
    const TShape disc = ShapeIn(Session->Last(), inside, Black);
    ASSERT_FALSE(disc.Empty()) << "screenshot: " << Session->Keep(name);
    Session->ClickAt(EdgePixel(disc, side));
    ASSERT_TRUE(Session->ShowsField(FieldWith({}), std::string("removed-by-") + name));
  }
}

INSTANTIATE_TEST_SUITE_P(Disc, ScaledDiscEdge,
                         ::testing::Combine(::testing::ValuesIn(Displays), Scales),
                         DisplayScaleName);

} // namespace
