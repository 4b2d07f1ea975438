// Random layouts from a local generator.
#include "random_world.h"

#include <random>

// Fills a new world cell by cell from one seeded generator, one percentage draw per cell, so the
// column-then-row order is part of what a seed means.
TWorld RandomWorld(std::uint32_t layoutSeed, std::int32_t bacteriaPercent,
                   std::int32_t virusPercent) {
  std::mt19937 layout(layoutSeed);
  std::uniform_int_distribution<std::int32_t> percent(0, 99);
  TWorld world;
  for (std::int32_t col = 0; col < ColCount; ++col) {
    for (std::int32_t row = 0; row < RowCount; ++row) {
      const std::int32_t draw = percent(layout);
      // With 30 and 10, draws 0 to 29 give a bacterium, 30 to 39 a virus and 40 to 99 nothing.
      const std::int32_t kind = draw < bacteriaPercent                  ? ckBacterium
                                : draw < bacteriaPercent + virusPercent ? ckVirus
                                                                        : ckEmpty;
      world.KindGrid(col, row) = kind;
      world.MarkGrid(col, row) = kind == ckEmpty ? 0 : 1;
    }
  }
  return world;
}
