// The random source: a fixed sequence from seed 0, and the generation step
// as its only user, two draws for each virus.
#include <gtest/gtest.h>
#include <vector>

#include "recording_painter.h"
#include "simulation/generation.h"
#include "simulation/random.h"
#include "world_picture.h"

namespace {

std::vector<std::int32_t> Draws(int count, std::int32_t n) {
  std::vector<std::int32_t> draws;
  for (int i = 0; i < count; ++i) {
    draws.push_back(RandomBelow(n));
  }
  return draws;
}

TEST(RandomBelowTest, FirstTwelveDrawsFromSeedZero) {
  SetRandomSeed(0);
  EXPECT_EQ(Draws(12, 3), (std::vector<std::int32_t>{0, 0, 2, 0, 0, 2, 0, 0, 1, 1, 0, 1}));
}

struct SeedRow {
  const char* Name;
  std::uint32_t Start;
  int Draws;
  std::uint32_t Seed; // after the draws, worked out by hand
};

void PrintTo(const SeedRow& row, std::ostream* out) {
  *out << row.Name;
}

class SeedStepTest : public testing::TestWithParam<SeedRow> {};

TEST_P(SeedStepTest, SeedAfterDraws) {
  const SeedRow& row = GetParam();
  SetRandomSeed(row.Start);
  Draws(row.Draws, 3);
  EXPECT_EQ(RandomSeed(), row.Seed);
}

INSTANTIATE_TEST_SUITE_P(
    Congruence, SeedStepTest,
    testing::Values(SeedRow{"FirstFromZero", 0, 1, 1u}, SeedRow{"SecondFromZero", 0, 2, 134775814u},
                    SeedRow{"ThirdFromZero", 0, 3, 3698175007u},
                    SeedRow{"SixthFromZero", 0, 6, 2884733762u},
                    SeedRow{"TwelfthFromZero", 0, 12, 2039224980u},
                    SeedRow{"WrapsPastTwoToThe32", 0xFFFFFFFFu, 1, 4160191484u}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RandomBelowTest, StaysBelowTheBoundAndReachesEveryValue) {
  SetRandomSeed(0);
  std::vector<int> seen(7, 0);
  for (const std::int32_t draw : Draws(7000, 7)) {
    ASSERT_GE(draw, 0);
    ASSERT_LT(draw, 7);
    ++seen[static_cast<std::size_t>(draw)];
  }
  for (const int count : seen) {
    EXPECT_GT(count, 700);
  }
}

// A world, a number of generations from seed 0, and the seed they leave.
struct StepDrawsRow {
  const char* Name;
  TPicture Picture; // at (10, 10)
  int Generations;
  std::uint32_t Seed;
};

void PrintTo(const StepDrawsRow& row, std::ostream* out) {
  *out << row.Name;
}

class StepDrawsTest : public testing::TestWithParam<StepDrawsRow> {};

// Only a virus draws, two numbers each generation; bacteria being born,
// kept and infected draw nothing, so a field without viruses leaves the seed
// where it was.
TEST_P(StepDrawsTest, SeedAfterGenerations) {
  const StepDrawsRow& row = GetParam();
  TWorld world = WorldFromPicture({10, 10}, row.Picture);
  TNullPainter painter;
  SetRandomSeed(0);
  for (int generation = 0; generation < row.Generations; ++generation) {
    StepGeneration(world, painter);
  }
  EXPECT_EQ(RandomSeed(), row.Seed);
}

INSTANTIATE_TEST_SUITE_P(
    OnlyVirusesDraw, StepDrawsTest,
    testing::Values(StepDrawsRow{"EmptyField", {"..."}, 10, 0u},
                    // An R-pentomino: births every generation.
                    StepDrawsRow{"GrowingBacteria", {".BB", "BB.", ".B."}, 10, 0u},
                    StepDrawsRow{"OneVirusOnce", {".V."}, 1, 134775814u},
                    StepDrawsRow{"OneVirusThreeTimes", {".V."}, 3, 2884733762u},
                    StepDrawsRow{"TwoVirusesOnce", {"V.V"}, 1, 870078620u},
                    // The virus infects a corner in the first generation; the
                    // new virus draws from the second on: 2 + 4 draws.
                    StepDrawsRow{"VirusInARingOfBacteria", {"BBB", "BVB", "BBB"}, 2, 2884733762u}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
