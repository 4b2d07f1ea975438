// seed := seed * 0x08088405 + 1 (mod 2^32); the draw is the upper half of
// the 64-bit product n * seed, taken with the new seed.
#include "random.h"

namespace {
std::uint32_t Seed = 0;
}

std::int32_t RandomBelow(std::int32_t n) {
  Seed = Seed * 134775813u + 1u;
  const auto product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(n)) * Seed;
  return static_cast<std::int32_t>(product >> 32);
}

std::uint32_t RandomSeed() {
  return Seed;
}

void SetRandomSeed(std::uint32_t seed) {
  Seed = seed;
}
