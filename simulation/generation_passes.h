// The two passes of a generation, one cell at a time: for the tests that
// check each rule on its own. The program steps whole generations (see
// generation.h); nothing else includes this header.
#pragma once

#include <cstdint>

#include "cell_painter.h"
#include "world.h"

// The virus pass for one cell: moves the virus that stood at (col, row) when
// the generation began, if any. Draws two random numbers per virus moved.
void MoveVirus(TWorld& world, TCellPainter& painter, std::int32_t col, std::int32_t row);

// The bacteria pass for one cell, counting bacterial neighbours in the
// snapshot.
void ApplyBacteriaRule(TWorld& world, TCellPainter& painter, std::int32_t col, std::int32_t row);
