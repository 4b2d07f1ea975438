// Editing a cell by hand: place, remove, convert, and nothing without a kind.
#include <gtest/gtest.h>

#include "invariants.h"
#include "recording_painter.h"
#include "simulation/editing.h"
#include "simulation/generation.h"
#include "simulation/random.h"
#include "world_picture.h"

namespace {

// One edit of a single cell that holds Before, is edited with Kind and must then hold After. The
// cases write their expected calls with the cell (0,0), and the test puts the edited cell in its
// place, so only the kind and order of the calls count.
struct EditCase {
  const char* Name;
  std::int32_t Before;
  std::int32_t Kind;
  std::int32_t After;
  std::vector<TPaintCall> Calls;
};
void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.Name;
}

class EditCellTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditCellTest, OneEdit) {
  const EditCase& c = GetParam();
  // Two opposite corners of the field and one cell inside it, so that wrong index arithmetic at an
  // edge shows too.
  for (const TCell cell : {TCell{0, 0}, TCell{31, 24}, TCell{12, 7}}) {
    SCOPED_TRACE("cell " + std::to_string(cell.Col) + "," + std::to_string(cell.Row));
    TWorld world;
    world.KindGrid(cell.Col, cell.Row) = c.Before;
    // The mark has to go with the kind, 1 for an organism and 0 for an empty cell, because this
    // world is filled by hand.
    world.MarkGrid(cell.Col, cell.Row) = c.Before == ckEmpty ? 0 : 1;
    TRecordingPainter painter;

    EditCell(world, painter, cell.Col, cell.Row, c.Kind);

    EXPECT_EQ(world.KindGrid(cell.Col, cell.Row), c.After);
    // Counting organisms over the world catches an edit that also wrote to some other cell.
    EXPECT_EQ(OrganismCount(world), c.After == ckEmpty ? 0 : 1);
    EXPECT_EQ(InvariantViolation(world), "");
    std::vector<TPaintCall> expected;
    for (TPaintCall call : c.Calls) {
      expected.push_back({call.Kind, cell.Col, cell.Row});
    }
    EXPECT_EQ(painter.Calls, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditCellTest,
    testing::Values(EditCase{"PlaceBacterium", ckEmpty, ckBacterium, ckBacterium, {Draw(0, 0)}},
                    EditCase{"PlaceVirus", ckEmpty, ckVirus, ckVirus, {Draw(0, 0)}},
                    EditCase{"RemoveBacterium", ckBacterium, ckBacterium, ckEmpty, {Erase(0, 0)}},
                    EditCase{"RemoveVirus", ckVirus, ckVirus, ckEmpty, {Erase(0, 0)}},
                    EditCase{"BacteriumBecomesVirus", ckBacterium, ckVirus, ckVirus, {Draw(0, 0)}},
                    EditCase{
                        "VirusBecomesBacterium", ckVirus, ckBacterium, ckBacterium, {Draw(0, 0)}},
                    EditCase{"NoKindChosenLeavesEmptyCell", ckEmpty, ckEmpty, ckEmpty, {}},
                    EditCase{"NoKindChosenLeavesOrganism", ckVirus, ckEmpty, ckVirus, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(EditCellSequenceTest, PlaceRemovePlaceAgain) {
  TWorld world;
  TNullPainter painter;
  std::vector<std::int32_t> kinds;
  // The same kind each time: the first click fills the empty cell, the second finds that kind
  // there and empties it, the third fills it again.
  for (int click = 0; click < 3; ++click) {
    EditCell(world, painter, 4, 4, ckBacterium);
    kinds.push_back(world.KindGrid(4, 4));
  }
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{ckBacterium, ckEmpty, ckBacterium}));
}

TEST(EditCellSequenceTest, RemovedBacteriumIsNotCountedNextGeneration) {
  // Three in a row give births above and below the middle; with the last one
  // removed the middle has two neighbours there and nothing is born.
  SetRandomSeed(0);
  TWorld world = WorldFromPicture({5, 4}, {"...", "BBB", "..."});
  TNullPainter painter;
  // The row lies at (5,5), (6,5) and (7,5). With (7,5) gone, (6,4) and (6,6) touch two bacteria
  // each, one short of a birth.
  EditCell(world, painter, 7, 5, ckBacterium);
  StepGeneration(world, painter);
  EXPECT_EQ(PictureOf(world, {5, 4}, 3, 3), (TPicture{"...", "BB.", "..."}));
  EXPECT_EQ(OrganismCount(world), 2);
}

} // namespace
