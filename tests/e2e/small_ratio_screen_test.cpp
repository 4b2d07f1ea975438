// The field on screens whose device pixel ratio is below 1, on X11, read
// from the screen: the picture, kept at ratio 1, shrunk whole into the
// client area, the outline and every grid line a line of one device pixel
// or two where the scale puts it, sky blue around the field, each of the
// 32 x 25 cells showing its kind in its middle, the generation number under
// the field; and a click on a device pixel of a cell's inside, found on the
// screen, edits that cell. Shrunk, the lines are blends of black with what
// lies beside them, not black: the field is found from what is neither the
// field's white nor the sky blue. Qt draws the menu bar itself full size at
// these ratios and cuts it off, so the menu is worked with keys.
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "program_session.h"

namespace {

// A run of screen pixels along one axis: First to First + Width - 1.
struct TRun {
  int First = 0, Width = 0;
  int Last() const { return First + Width - 1; }
  int End() const { return First + Width; }
};

// The field's lines as found on the screen: the vertical ones left to
// right from the left outline to the right one, as runs of screen x; the
// horizontal ones top to bottom, as runs of screen y.
struct TShrunkField {
  std::vector<TRun> Verticals, Horizontals;

  TRect Box() const {
    return {Verticals.front().First, Horizontals.front().First, Verticals.back().End(),
            Horizontals.back().End()};
  }
  // The pixels between the lines before and after cell `cell` of an axis.
  static TRun Inside(const std::vector<TRun>& lines, int cell) {
    const TRun& before = lines.at(static_cast<std::size_t>(cell));
    return {before.End(), lines.at(static_cast<std::size_t>(cell) + 1).First - before.End()};
  }
  TPoint Middle(int col, int row) const {
    const TRun x = Inside(Verticals, col), y = Inside(Horizontals, row);
    return {x.First + (x.Width - 1) / 2, y.First + (y.Width - 1) / 2};
  }
};

// A line, the outline, a disc, or a blend of one of them with what lies
// beside it.
bool Marked(TRgb c) {
  return c != White && c != SkyBlue;
}

int LongestMarkedRun(const TImage& s, int x, int y, int dx, int dy, int length) {
  int longest = 0, run = 0;
  for (int i = 0; i < length; ++i) {
    run = Marked(s.At(x + dx * i, y + dy * i)) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The positions from `first` to `last` for which `marked` holds, as runs.
template <typename F>
std::vector<TRun> Runs(int first, int last, F marked) {
  std::vector<TRun> runs;
  for (int i = first; i <= last; ++i) {
    if (!marked(i)) {
      continue;
    }
    if (!runs.empty() && runs.back().End() == i) {
      ++runs.back().Width;
    } else {
      runs.push_back({i, 1});
    }
  }
  return runs;
}

// The empty field in the client area at `client`: its outline's rows are
// the first and last rows there marked over more than half the client
// area's width, its columns likewise; every column between them marked from
// the top outline to the bottom one is part of a vertical line, every such
// row part of a horizontal one. Nothing when the outline is not found, and
// then `why` says so.
std::optional<TShrunkField> FindShrunkField(const TImage& screen, TPoint client, TScale scale,
                                            std::string& why) {
  const int width = scale.Smallest(ClientWidth), height = scale.Smallest(ClientHeight);
  std::vector<int> rows, columns;
  for (int cy = 0; cy < height; ++cy) {
    if (LongestMarkedRun(screen, client.X, client.Y + cy, 1, 0, width) > width / 2) {
      rows.push_back(client.Y + cy);
    }
  }
  for (int cx = 0; cx < width; ++cx) {
    if (LongestMarkedRun(screen, client.X + cx, client.Y, 0, 1, height) > height / 2) {
      columns.push_back(client.X + cx);
    }
  }
  if (rows.empty() || columns.empty()) {
    why = "no outline in the client area";
    return std::nullopt;
  }
  const int top = rows.front(), bottom = rows.back();
  const int left = columns.front(), right = columns.back();
  TShrunkField field;
  field.Verticals = Runs(left, right, [&](int x) {
    return LongestMarkedRun(screen, x, top, 0, 1, bottom - top + 1) == bottom - top + 1;
  });
  field.Horizontals = Runs(top, bottom, [&](int y) {
    return LongestMarkedRun(screen, left, y, 1, 0, right - left + 1) == right - left + 1;
  });
  why = "found " + std::to_string(field.Verticals.size()) + " vertical and " +
        std::to_string(field.Horizontals.size()) + " horizontal lines";
  return field;
}

// What is wrong with the lines of one axis: line k (the last one the right
// or bottom outline) is one device pixel wide or two and holds the device
// pixel under the middle of its client pixel, counted from the client
// area's first device pixel.
std::string LineDefects(const char* axis, const std::vector<TRun>& lines, int origin, int first,
                        int cells, int last, TScale scale) {
  constexpr int CellSize = 20; // client pixels from one line to the next
  std::string defects;
  for (int k = 0; k <= cells; ++k) {
    const int logical = k == cells ? last : first + CellSize * k;
    const int device = origin + static_cast<int>(std::floor((logical + 0.5) * scale.Ratio));
    const TRun& line = lines[static_cast<std::size_t>(k)];
    if (line.Width > 2 || line.First > device || line.Last() < device) {
      defects += std::string(axis) + " line " + std::to_string(k) + " covers " +
                 std::to_string(line.First) + ".." + std::to_string(line.Last()) +
                 " instead of device pixel " + std::to_string(device) + "; ";
    }
  }
  return defects;
}

char LetterOf(TRgb c) {
  return c == Black ? 'B' : c == Green ? 'V' : c == White ? '.' : '?';
}

// The kind each cell shows in its middle.
TPicture CellsShown(const TImage& screen, const TShrunkField& field) {
  TPicture picture;
  for (int row = 0; row < RowCount; ++row) {
    std::string line;
    for (int col = 0; col < ColCount; ++col) {
      const TPoint middle = field.Middle(col, row);
      line += LetterOf(screen.At(middle.X, middle.Y));
    }
    picture.push_back(line);
  }
  return picture;
}

// The first pixel of the client area outside the field's box and the
// labels' areas (each a device pixel larger, for the blends at their edges)
// that is not sky blue; empty when there is none.
std::string NotSkyBlueAround(const TImage& screen, TPoint client, TScale scale, const TRect& box) {
  std::vector<TRect> except{
      {box.Left - client.X, box.Top - client.Y, box.Right - client.X, box.Bottom - client.Y}};
  for (const TRect& label : {CaptionArea, NumberArea}) {
    const TRect area = ScaledBox(label, scale);
    except.push_back({area.Left - 1, area.Top - 1, area.Right + 1, area.Bottom + 1});
  }
  for (int cy = 0; cy < scale.Smallest(ClientHeight); ++cy) {
    for (int cx = 0; cx < scale.Smallest(ClientWidth); ++cx) {
      bool excepted = false;
      for (const TRect& r : except) {
        excepted = excepted || (cx >= r.Left && cx < r.Right && cy >= r.Top && cy < r.Bottom);
      }
      const TRgb c = screen.At(client.X + cx, client.Y + cy);
      if (!excepted && c != SkyBlue) {
        return "client pixel (" + std::to_string(cx) + "," + std::to_string(cy) + ") is " +
               std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B);
      }
    }
  }
  return {};
}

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
