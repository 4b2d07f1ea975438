// The worlds the benchmarks and the long run step and draw.
#pragma once

#include <cstdint>

#include "simulation/cell_painter.h"
#include "simulation/world.h"

// Every cell of one kind, every disc shown.
TWorld FullOf(std::int32_t kind);

// Every cell occupied, a bacterium or a virus at even odds. The draws come
// from a local generator, so the program's random source is left where it is
// and a seed always lays out the same field.
TWorld DenseMixedWorld(std::uint32_t layoutSeed = 20240601u);

// Draws the disc of every occupied cell of `world`, column by column.
void DrawDiscs(TCellPainter& painter, const TWorld& world);
