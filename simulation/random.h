// The program's random source: a 32-bit linear congruential generator whose
// seed is 0 at program start and is never taken from the clock, so every run
// draws the same sequence.
#pragma once

#include <cstdint>

// A number from 0 to n - 1, for n >= 1. Advances the seed by one step.
std::int32_t RandomBelow(std::int32_t n);

// The seed, for tests and tools that replay a run from its start.
std::uint32_t RandomSeed();
void SetRandomSeed(std::uint32_t seed);
