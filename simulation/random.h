// The program's random source: a 32-bit linear congruential generator whose
// seed is 0 at program start and is never taken from the clock, so every run
// draws the same sequence:
//
//   seed := seed * 0x08088405 + 1 (mod 2^32)
//   draw := upper 32 bits of the 64-bit product n * seed (the new seed)
#pragma once

#include <cstdint>

namespace random_source {
// The one seed of the program. Defined here so that a draw inlines into the
// generation step; use RandomSeed and SetRandomSeed rather than this.
inline std::uint32_t Seed = 0;
} // namespace random_source

// A number from 0 to n - 1, for n >= 1. Advances the seed by one step.
inline std::int32_t RandomBelow(std::int32_t n) {
  random_source::Seed = random_source::Seed * 134775813u + 1u;
  const auto product =
      static_cast<std::uint64_t>(static_cast<std::uint32_t>(n)) * random_source::Seed;
  return static_cast<std::int32_t>(product >> 32);
}

// The seed, for tests and tools that replay a run from its start.
inline std::uint32_t RandomSeed() {
  return random_source::Seed;
}
inline void SetRandomSeed(std::uint32_t seed) {
  random_source::Seed = seed;
}
