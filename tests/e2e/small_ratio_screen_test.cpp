// The field on screens whose device pixel ratio is below 1, on X11, read
// from the screen: the picture, kept at ratio 1, shrunk whole into the
// client area, the outline and every grid line a line of one device pixel
// or two where the scale puts it, sky blue around the field, each of the
// 32 x 25 cells showing its kind in its middle, the generation number under
// the field; and a click on a device pixel of a cell's inside, found on the
// screen, edits that cell (the screen read as shrunk_field.h says). Qt
// draws the menu bar itself full size at these ratios and cuts it off, so
// the menu is worked with keys.
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "program_session.h"
#include "shrunk_field.h"

namespace {

class SmallRatio : public ProgramTest {
protected:
  virtual TScale Scale() const = 0;
  TSessionOptions Options() const override { return {.Scale = Scale()}; }

  // Keys into the menu bar from the window: Alt, then the arrows.
  void MenuKeys(const std::vector<std::string>& keys) {
    Session->Xdo().Focus(Session->Window());
    Session->Xdo().Keys(keys);
  }

  // "Set points" and the kind in its submenu, with keys; the first time,
  // that lays the field out.
  void ChooseKind(TKind kind) {
    MenuKeys({"alt", "Right", "Right", "Right", "Down"});
    const TRect popup = Session->WaitForPopup();
    if (popup.Right == popup.Left) {
      Session->Shot();
      throw std::runtime_error("the submenu did not open; see " + Session->Keep("submenu"));
    }
    Session->Xdo().Keys(kind == TKind::Viruses ? std::vector<std::string>{"Down", "Return"}
                                               : std::vector<std::string>{"Return"});
    if (!Session->WaitForNoPopup()) {
      Session->Shot();
      throw std::runtime_error("the submenu stayed open; see " + Session->Keep("submenu-open"));
    }
  }

  // Waits until the screen shows the empty field with all its lines, and
  // keeps them in Field.
  ::testing::AssertionResult FindsField(const std::string& step) {
    std::string why;
    const bool found = Session->WaitUntil([&](const TImage& screen) {
      const auto field = FindShrunkField(screen, Session->Client(), Session->Scale(), why);
      if (field) {
        Field = *field;
      }
      return field && Field.Verticals.size() == ColCount + 1 &&
             Field.Horizontals.size() == RowCount + 1;
    });
    if (found) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << step << ": " << why << "; screenshot: " << Session->Keep(step);
  }

  // Waits until every cell shows `expected`.
  ::testing::AssertionResult ShowsCells(const TPicture& expected, const std::string& step) {
    if (Session->WaitUntil(
            [&](const TImage& screen) { return CellsShown(screen, Field) == expected; })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << step << ": the cells show\n"
           << Describe(CellsShown(Session->Last(), Field)) << "instead of\n"
           << Describe(expected) << "screenshot: " << Session->Keep(step);
  }

  TShrunkField Field;
};

// The field's ratios, where the pixels of a line fall on the device grid
// differently: at 0.8 the first device row of the cells along the top
// starts inside the top outline's logical pixel.
const auto Scales = ::testing::Values(TScale{0.5}, TScale{0.75}, TScale{0.8});

std::string ScaleName(const ::testing::TestParamInfo<TScale>& info) {
  return "Scale" + info.param.Name();
}

class SmallRatioPicture : public SmallRatio, public ::testing::WithParamInterface<TScale> {
protected:
  TScale Scale() const override { return GetParam(); }
};

// Organisms in the four corners, side by side in the middle, in a row along
// the top and a column down the right edge, and here and there between.
const std::vector<TCellMark> Placed{
    {0, 0, 'B'},   {31, 24, 'B'}, {15, 12, 'B'}, {7, 3, 'B'},   {1, 0, 'B'},   {2, 0, 'B'},
    {3, 0, 'B'},   {31, 5, 'B'},  {31, 6, 'B'},  {31, 7, 'B'},  {31, 0, 'V'},  {0, 24, 'V'},
    {16, 12, 'V'}, {3, 20, 'V'},  {22, 17, 'V'}, {15, 13, 'V'}, {30, 24, 'V'},
};

TEST_P(SmallRatioPicture, ShowsTheWholeFieldWithEveryCell) {
  ChooseKind(TKind::Bacteria);
  ASSERT_TRUE(FindsField("laid-out"));
  const TScale scale = GetParam();
  const TPoint client = Session->Client();
  EXPECT_EQ(LineDefects("vertical", Field.Verticals, client.X, FieldArea.Left, ColCount,
                        FieldArea.Right - 1, scale) +
                LineDefects("horizontal", Field.Horizontals, client.Y, FieldArea.Top, RowCount,
                            FieldArea.Bottom - 1, scale),
            "")
      << "screenshot: " << Session->Keep("lines");

  for (const char kind : {'B', 'V'}) {
    if (kind == 'V') {
      ChooseKind(TKind::Viruses);
    }
    for (const TCellMark& cell : Placed) {
      if (cell.Letter == kind) {
        Session->ClickAt(Field.Middle(cell.Col, cell.Row));
      }
    }
  }
  ASSERT_TRUE(ShowsCells(FieldWith(Placed), "placed"));
  EXPECT_EQ(NotSkyBlueAround(Session->Last(), client, scale, Field.Box()), "")
      << "screenshot: " << Session->Keep("around");
}

// "Поколение:" under the field from the start, and a number after it once
// a generation has passed.
TEST_P(SmallRatioPicture, ShowsTheGenerationNumber) {
  ChooseKind(TKind::Bacteria);
  ASSERT_TRUE(FindsField("laid-out"));
  Session->Shot();
  EXPECT_TRUE(HasInk(Session->Last(), Session->Client(), CaptionArea, GetParam()))
      << "no \"Поколение:\" under the field; screenshot: " << Session->Keep("caption");
  ASSERT_TRUE(Session->ShowsNumber(false, "before"));
  MenuKeys({"alt", "Return"}); // "start the game"
  EXPECT_TRUE(Session->ShowsNumber(true, "started"));
}

INSTANTIATE_TEST_SUITE_P(Field, SmallRatioPicture, Scales, ScaleName);

// A place along one axis in cell `Cell` (a column along x, a row along y):
// the first, middle or last device pixel of its inside.
enum class TAt { First, Middle, Last };
struct TAxis {
  int Cell;
  TAt At;
};

int Along(const std::vector<TRun>& lines, TAxis axis) {
  const TRun inside = TShrunkField::Inside(lines, axis.Cell);
  return axis.At == TAt::First  ? inside.First
         : axis.At == TAt::Last ? inside.Last()
                                : inside.First + (inside.Width - 1) / 2;
}

struct TClickRow {
  const char* Name;
  std::vector<std::pair<TAxis, TAxis>> Clicks; // each edits the cell it is in
};

// Failures name the row.
void PrintTo(const TClickRow& row, std::ostream* out) {
  *out << row.Name;
}

constexpr TAt First = TAt::First, Mid = TAt::Middle, Last = TAt::Last;

// Cells all over the field: its corners, the middle of each edge, its
// middle and some between. None is next to another or to the marker.
const std::vector<std::pair<int, int>> SpreadCells{
    {0, 0},  {31, 0},  {0, 24},  {31, 24}, {0, 9},   {31, 14},
    {16, 0}, {16, 24}, {15, 12}, {9, 3},   {24, 18}, {6, 19},
};

std::vector<std::pair<TAxis, TAxis>> OnSpreadCells(TAt x, TAt y) {
  std::vector<std::pair<TAxis, TAxis>> clicks;
  for (const auto& [col, row] : SpreadCells) {
    clicks.push_back({{col, x}, {row, y}});
  }
  return clicks;
}

const std::vector<TClickRow> ClickRows{
    {"FirstColumns", OnSpreadCells(First, Mid)},
    {"LastColumns", OnSpreadCells(Last, Mid)},
    {"FirstRows", OnSpreadCells(Mid, First)},
    {"LastRows", OnSpreadCells(Mid, Last)},
    {"InsideCorners",
     {{{0, First}, {0, First}},
      {{31, Last}, {0, First}},
      {{0, First}, {24, Last}},
      {{31, Last}, {24, Last}},
      {{15, Last}, {11, Last}},
      {{16, First}, {13, First}}}},
    {"Column0To1", {{{0, Last}, {9, Mid}}, {{1, First}, {9, Mid}}}},
    {"Column15To16", {{{15, Last}, {9, Mid}}, {{16, First}, {9, Mid}}}},
    {"Column30To31", {{{30, Last}, {9, Mid}}, {{31, First}, {9, Mid}}}},
    {"Row0To1", {{{9, Mid}, {0, Last}}, {{9, Mid}, {1, First}}}},
    {"Row11To12", {{{9, Mid}, {11, Last}}, {{9, Mid}, {12, First}}}},
    {"Row23To24", {{{9, Mid}, {23, Last}}, {{9, Mid}, {24, First}}}},
};

constexpr TCellMark Marker{20, 20, 'B'};

class SmallRatioClick : public SmallRatio,
                        public ::testing::WithParamInterface<std::tuple<TScale, TClickRow>> {
protected:
  TScale Scale() const override { return std::get<0>(GetParam()); }
};

// Each click places a bacterium in the cell it is in; once the marker,
// clicked last, shows, every click before it has been handled.
TEST_P(SmallRatioClick, EditsTheCellUnderThePointer) {
  ChooseKind(TKind::Bacteria);
  ASSERT_TRUE(FindsField("laid-out"));
  std::vector<TCellMark> marks{Marker};
  for (const auto& [x, y] : std::get<1>(GetParam()).Clicks) {
    Session->ClickAt({Along(Field.Verticals, x), Along(Field.Horizontals, y)});
    marks.push_back({x.Cell, y.Cell, 'B'});
  }
  Session->ClickAt(Field.Middle(Marker.Col, Marker.Row));
  EXPECT_TRUE(ShowsCells(FieldWith(marks), "clicked"));
}

INSTANTIATE_TEST_SUITE_P(Inside, SmallRatioClick,
                         ::testing::Combine(Scales, ::testing::ValuesIn(ClickRows)),
                         [](const auto& info) {
                           return "Scale" + std::get<0>(info.param).Name() + "_" +
                                  std::get<1>(info.param).Name;
                         });

} // namespace
