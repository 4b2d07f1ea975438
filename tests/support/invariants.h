// The world's invariants between generations, as one check that says what
// broke.
#pragma once

#include <string>

#include "simulation/world.h"

// Empty when the world is sound; otherwise the first broken rule and where:
// SnapshotGrid all zero, MarkGrid 1 exactly where KindGrid is not empty,
// every value 0, 1 or 2.
std::string InvariantViolation(const TWorld& world);
