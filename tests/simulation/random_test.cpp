// The random source: a fixed sequence from seed 0, replayable by resetting
// the seed.
#include <gtest/gtest.h>
#include <vector>

#include "simulation/random.h"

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

TEST(RandomBelowTest, SeedAdvancesByTheCongruence) {
  SetRandomSeed(0);
  RandomBelow(3);
  EXPECT_EQ(RandomSeed(), 1u);
  RandomBelow(3);
  EXPECT_EQ(RandomSeed(), 134775814u);
  SetRandomSeed(0xFFFFFFFFu);
  RandomBelow(3);
  EXPECT_EQ(RandomSeed(), static_cast<std::uint32_t>(0xFFFFFFFFu * 134775813ull + 1));
}

TEST(RandomBelowTest, ResettingTheSeedReplaysTheSequence) {
  SetRandomSeed(0);
  const auto first = Draws(1000, 3);
  SetRandomSeed(0);
  EXPECT_EQ(Draws(1000, 3), first);
}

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

} // namespace
