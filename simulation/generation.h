// One generation of the world: every virus takes one random step and infects
// a bacterium it steps onto, then bacteria are born and kept by the bacteria
// rule. Every cell written is reported to the painter as it is written.
//
// The rules differ from the classic game of life: the bacteria rule never
// removes a bacterium (only a virus takes its cell), a bacterium is rewritten
// with 3 or 4 bacterial neighbours, and a virus that steps onto a virus that
// has not moved yet is lost.
#pragma once

#include "cell_painter.h"
#include "world.h"

// Snapshot, virus pass, bacteria pass, snapshot cleared, Generation + 1.
// Allocates nothing.
void StepGeneration(TWorld& world, TCellPainter& painter);
