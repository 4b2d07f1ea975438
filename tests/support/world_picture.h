// Worlds drawn as text, for fixtures and failure messages: '.' empty,
// 'B' bacterium, 'V' virus. A picture covers a rectangle of the torus whose
// top-left cell is `origin`; it may run over the edge and wrap, so
//
//   origin (31, 24), {"..",      (31,24) (0,24)
//                     ".V"}      (31, 0) (0, 0)   <- the virus is at (0, 0)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulation/world.h"

using TPicture = std::vector<std::string>;

// A world holding exactly what the picture shows (MarkGrid kept in step).
TWorld WorldFromPicture(TCell origin, const TPicture& picture);

// What the world holds in the picture's rectangle.
TPicture PictureOf(const TWorld& world, TCell origin, std::int32_t width, std::int32_t height);

// The whole 32 x 25 field, one text line per row.
TPicture FieldPicture(const TWorld& world);

// The whole field `field` after `generations` generations from seed 0,
// which is how the program steps a layout from its start: it draws random
// numbers only for virus moves, from seed 0 at start-up.
TPicture Replayed(const TPicture& field, int generations);

// The number of occupied cells anywhere in the world.
std::int32_t OrganismCount(const TWorld& world);

// '.', 'B' or 'V' for a kind code; '?' for anything else.
char KindLetter(std::int32_t kind);
