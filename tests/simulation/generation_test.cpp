// The generation step on small worlds drawn as text: what the field holds
// after each generation, in which order cells are repainted, and that the
// world stays sound over long random runs.
#include <gtest/gtest.h>

#include "invariants.h"
#include "random_world.h"
#include "recording_painter.h"
#include "simulation/generation.h"
#include "simulation/random.h"
#include "world_picture.h"

namespace {

// Bacteria and viruses count alike: whatever is not a dot is an organism.
std::int32_t Occupied(const TPicture& picture) {
  std::int32_t count = 0;
  for (const std::string& line : picture) {
    for (const char letter : line) {
      count += letter == '.' ? 0 : 1;
    }
  }
  return count;
}

// Every draw starts from a fresh program: seed 0.
class FromProgramStart : public testing::Test {
protected:
  // The seed is shared by the whole program and outlives a test, so without this reset the virus
  // moves would depend on which tests ran before.
  void SetUp() override { SetRandomSeed(0); }
};

// Origin is the field cell under the top left letter, and the picture wraps at the edges: with
// origin (31,24) the second letter of the second line lies on (0,0). The length of After sets how
// many generations run, and its pictures must have the size of Start.
struct TrajectoryCase {
  const char* Name;
  TCell Origin;
  TPicture Start;
  std::vector<TPicture> After; // the picture after generation 1, 2, ...
};
void PrintTo(const TrajectoryCase& c, std::ostream* out) {
  *out << c.Name;
}

// WithParamInterface adds only the parameter, since FromProgramStart already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class TrajectoryTest : public FromProgramStart,
                       public testing::WithParamInterface<TrajectoryCase> {};

TEST_P(TrajectoryTest, FieldAfterEachGeneration) {
  const TrajectoryCase& c = GetParam();
  TWorld world = WorldFromPicture(c.Origin, c.Start);
  TNullPainter painter;
  const auto width = static_cast<std::int32_t>(c.Start.front().size());
  const auto height = static_cast<std::int32_t>(c.Start.size());
  for (std::size_t g = 0; g < c.After.size(); ++g) {
    StepGeneration(world, painter);
    SCOPED_TRACE("generation " + std::to_string(g + 1));
    EXPECT_EQ(world.Generation, static_cast<std::int32_t>(g + 1));
    EXPECT_EQ(PictureOf(world, c.Origin, width, height), c.After[g]);
    // The picture shows only its own rectangle, so a stray organism elsewhere is noticed by the
    // count alone.
    EXPECT_EQ(OrganismCount(world), Occupied(c.After[g])) << "organisms outside the picture";
    EXPECT_EQ(InvariantViolation(world), "");
  }
}

// An empty cell with three bacterial neighbours gets a bacterium. In RowOfThreeGrowsIntoSquare the
// row (5,5) to (7,5) first gives (6,4) and (6,6); then the corners fill, (5,4) for instance from
// (6,4), (5,5) and (6,5). The pictures with viruses also rest on the draws that follow seed 0: a
// change in the number or order of draws sends viruses elsewhere and fails these cases, even if
// the rules are the same.
INSTANTIATE_TEST_SUITE_P(
    Rules, TrajectoryTest,
    testing::Values(
        TrajectoryCase{"EmptyWorldStaysEmpty", {0, 0}, {"..", ".."}, {{"..", ".."}, {"..", ".."}}},
        TrajectoryCase{"LoneBacteriumStays",
                       {4, 4},
                       {"...", ".B.", "..."},
                       {{"...", ".B.", "..."}, {"...", ".B.", "..."}, {"...", ".B.", "..."}}},
        TrajectoryCase{"BlockOfFourStays",
                       {4, 4},
                       {"....", ".BB.", ".BB.", "...."},
                       {{"....", ".BB.", ".BB.", "...."}, {"....", ".BB.", ".BB.", "...."}}},
        TrajectoryCase{"RowOfThreeGrowsIntoSquare",
                       {4, 3},
                       {".....", ".....", ".BBB.", ".....", "....."},
                       {{".....", "..B..", ".BBB.", "..B..", "....."},
                        {".....", ".BBB.", ".BBB.", ".BBB.", "....."}}},
        TrajectoryCase{"LoneVirusWalks",
                       {8, 8},
                       {"...", "...", "..V"},
                       {{"...", ".V.", "..."},
                        {"..V", "...", "..."},
                        {"...", ".V.", "..."},
                        {"V..", "...", "..."}}},
        TrajectoryCase{
            "VirusWrapsFromTopLeftToBottomRight", {31, 24}, {"..", ".V"}, {{"V.", ".."}}},
        TrajectoryCase{"VirusSteppingOntoUnmovedVirusIsLost",
                       {1, 4},
                       {".....V", "....V.", "......", "......", "......", "......", ".V...."},
                       {{"......", "....V.", "......", "......", "......", "V.....", "......"}}},
        TrajectoryCase{"VirusInfectsBacterium", {9, 9}, {"B.", ".V"}, {{"V.", ".V"}}},
        TrajectoryCase{"InfectedBacteriumWithThreeNeighboursIsReborn",
                       {7, 8},
                       {".B..", ".BB.", ".B.V"},
                       {{".BB.", "BBB.", ".BBV"}}},
        TrajectoryCase{"InfectedBacteriumWithFourNeighboursIsReborn",
                       {7, 8},
                       {".BB.", ".BB.", ".B.V"},
                       {{".BB.", "BBB.", ".BBV"}}},
        // The virus takes (9,9), whose five bacterial neighbours are one too
        // many to win it back; (9,7), (7,9), (10,9) and (9,10) are born.
        TrajectoryCase{"InfectedBacteriumWithFiveNeighboursStaysAVirus",
                       {7, 7},
                       {".....", ".BBB.", ".BB..", ".B.V.", "....."},
                       {{"..B..", ".BBB.", "BBVB.", ".BBV.", "....."}}},
        // The virus steps into empty (9,9), which had three bacterial
        // neighbours when the generation began: a bacterium is born over it.
        TrajectoryCase{"BirthOverAVirusThatMovedIn",
                       {7, 8},
                       {".B..", ".B..", ".B.V"},
                       {{".B..", "BBB.", ".B.."}}},
        // (1,6) infects (0,5) first; (31,6) then steps right over the edge
        // onto the same bacterium, which the snapshot still holds.
        TrajectoryCase{"TwoVirusesInfectOneBacterium", {31, 5}, {".B.", "V.V"}, {{".V.", "V.V"}}},
        TrajectoryCase{"BirthsAcrossTheLeftAndRightEdges",
                       {29, 3},
                       {"....", "..B.", "..B.", "..B.", "...."},
                       {{"....", "..B.", ".BBB", "..B.", "...."}}},
        TrajectoryCase{"BirthsAcrossTheTopAndBottomEdges",
                       {3, 22},
                       {".....", ".....", ".BBB.", "....."},
                       {{".....", "..B..", ".BBB.", "..B.."}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Calls is the complete list for one generation in field coordinates, so a missing, additional or
// swapped call fails the case.
struct PaintOrderCase {
  const char* Name;
  TCell Origin;
  TPicture Start;
  std::vector<TPaintCall> Calls;
};
void PrintTo(const PaintOrderCase& c, std::ostream* out) {
  *out << c.Name;
}

class PaintOrderTest : public FromProgramStart,
                       public testing::WithParamInterface<PaintOrderCase> {};

TEST_P(PaintOrderTest, CellsAreRepaintedAsTheyAreWritten) {
  TWorld world = WorldFromPicture(GetParam().Origin, GetParam().Start);
  TRecordingPainter painter;
  StepGeneration(world, painter);
  EXPECT_EQ(painter.Calls, GetParam().Calls);
}

// In LostVirusIsOnlyErased the virus at (5,5) is erased without a draw, and the one at (6,4) then
// moves into the freed cell. In RebirthAndBirthsAfterInfection the first three calls are the
// infection of (9,9) from (10,10); the rest come from the bacteria pass, column by column. That
// pass also draws (8,9), a bacterium already there with three neighbours, and draws (9,9) a second
// time as it turns back.
INSTANTIATE_TEST_SUITE_P(
    Rules, PaintOrderTest,
    testing::Values(
        PaintOrderCase{"EmptyWorldPaintsNothing", {0, 0}, {"."}, {}},
        PaintOrderCase{"BirthsInColumnOrder", {5, 5}, {"BBB"}, {Draw(6, 4), Draw(6, 6)}},
        PaintOrderCase{"LostVirusIsOnlyErased",
                       {1, 4},
                       {".....V", "....V.", "......", "......", "......", "......", ".V...."},
                       {Erase(2, 10), Draw(1, 9), Erase(5, 5), Erase(6, 4), Draw(5, 5)}},
        PaintOrderCase{"InfectionDrawsTargetThenOrigin",
                       {9, 9},
                       {"B.", ".V"},
                       {Erase(10, 10), Draw(9, 9), Draw(10, 10)}},
        PaintOrderCase{"RebirthAndBirthsAfterInfection",
                       {7, 8},
                       {".B..", ".BB.", ".B.V"},
                       {Erase(10, 10), Draw(9, 9), Draw(10, 10), Draw(7, 9), Draw(8, 9), Draw(9, 8),
                        Draw(9, 9), Draw(9, 10)}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Keeps its own picture of the field from the paint calls alone.
class TMirrorPainter final : public TCellPainter {
public:
  // The copy starts equal to the field, so from then on it stays equal only if each change is
  // painted. The world is held by reference and must outlive the painter.
  explicit TMirrorPainter(const TWorld& world) : World(world), Shown(world.KindGrid) {}
  // The kind is read at the moment of the call, so the step has to write a cell before drawing it;
  // drawn too early, the copy would keep the old kind.
  void DrawCell(std::int32_t col, std::int32_t row) override {
    Shown(col, row) = World.KindGrid(col, row);
  }
  void EraseCell(std::int32_t col, std::int32_t row) override { Shown(col, row) = ckEmpty; }

  const TWorld& World;
  TLayer Shown;
};

TEST_F(FromProgramStart, DenseRandomFieldStaysSoundAndPainted) {
  TWorld world = RandomWorld(2024, 33, 33);
  TMirrorPainter painter(world);
  for (std::int32_t g = 1; g <= 3000; ++g) {
    StepGeneration(world, painter);
    ASSERT_EQ(world.Generation, g);
    ASSERT_EQ(InvariantViolation(world), "") << "after generation " << g;
    // ASSERT ends the test at the first difference; a cell that was not painted could stay wrong
    // and repeat the failure for the remaining generations.
    ASSERT_EQ(painter.Shown, world.KindGrid) << "picture lags the world after generation " << g;
  }
}

} // namespace
