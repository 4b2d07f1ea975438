// The per-cell passes, driven cell by cell in the generation's order, do what
// the generation step does: the same world, the same paint calls, the same
// random draws.
#include <gtest/gtest.h>

#include "random_world.h"
#include "recording_painter.h"
#include "simulation/generation.h"
#include "simulation/generation_passes.h"
#include "simulation/random.h"

namespace {

// StepGeneration spelt out with the per-cell passes: snapshot, virus
// pass, bacteria pass, snapshot cleared, generation counted. An independent
// copy of the order on purpose, so that the step is checked against it.
void StepCellByCell(TWorld& world, TCellPainter& painter) {
  world.SnapshotGrid = world.KindGrid;
  for (std::int32_t col = 0; col < ColCount; ++col) {
    for (std::int32_t row = 0; row < RowCount; ++row) {
      MoveVirus(world, painter, col, row);
    }
  }
  for (std::int32_t col = 0; col < ColCount; ++col) {
    for (std::int32_t row = 0; row < RowCount; ++row) {
      ApplyBacteriaRule(world, painter, col, row);
    }
  }
  world.SnapshotGrid.Element.fill(0);
  ++world.Generation;
}

struct PassesCase {
  const char* Name;
  std::uint32_t LayoutSeed;
  std::int32_t BacteriaPercent;
  std::int32_t VirusPercent;
  std::int32_t Generations;
};
void PrintTo(const PassesCase& c, std::ostream* out) {
  *out << c.Name;
}

class CellPassesTest : public testing::TestWithParam<PassesCase> {};

TEST_P(CellPassesTest, GiveWhatTheStepGives) {
  const PassesCase& c = GetParam();
  TWorld stepped = RandomWorld(c.LayoutSeed, c.BacteriaPercent, c.VirusPercent);
  TWorld byCell = stepped;
  SetRandomSeed(0);
  std::size_t paints = 0;
  for (std::int32_t g = 1; g <= c.Generations; ++g) {
    const std::uint32_t seed = RandomSeed();
    TRecordingPainter stepPainter;
    StepGeneration(stepped, stepPainter);
    const std::uint32_t seedAfterStep = RandomSeed();

    SetRandomSeed(seed);
    TRecordingPainter cellPainter;
    StepCellByCell(byCell, cellPainter);

    SCOPED_TRACE("generation " + std::to_string(g));
    ASSERT_EQ(RandomSeed(), seedAfterStep) << "a different number of draws";
    ASSERT_EQ(cellPainter.Calls, stepPainter.Calls);
    ASSERT_EQ(byCell, stepped);
    paints += stepPainter.Calls.size();
  }
  EXPECT_GT(paints, 0u) << "nothing happened to compare";
}

INSTANTIATE_TEST_SUITE_P(Worlds, CellPassesTest,
                         testing::Values(PassesCase{"DenseMixedField", 2024, 33, 33, 40},
                                         PassesCase{"BacteriaWithAFewViruses", 7, 30, 3, 60},
                                         PassesCase{"MostlyViruses", 11, 10, 40, 40},
                                         PassesCase{"SparseBacteriaOnly", 5, 20, 0, 20}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
