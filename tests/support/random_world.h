// Worlds laid out at random, for runs over many generations.
#pragma once

#include <cstdint>

#include "simulation/world.h"

// Every cell is a bacterium with `bacteriaPercent` per cent chance, a virus
// with `virusPercent`, else empty (MarkGrid kept in step). The draws come from
// a local generator seeded with `layoutSeed`, so the program's random source
// is left where it is and a seed always gives the same world.
TWorld RandomWorld(std::uint32_t layoutSeed, std::int32_t bacteriaPercent,
                   std::int32_t virusPercent);
