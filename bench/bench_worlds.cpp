// The benchmarks' worlds and their discs.
#include "bench_worlds.h"

#include "random_world.h"

// The kind is stored unchecked: given ckEmpty, this makes a world of which DrawDiscs draws
// nothing.
TWorld FullOf(std::int32_t kind) {
  TWorld world;
  world.KindGrid.Element.fill(kind);
  world.MarkGrid.Element.fill(1);
  return world;
}

TWorld DenseMixedWorld(std::uint32_t layoutSeed) {
  return RandomWorld(layoutSeed, 50, 50);
}

void DrawDiscs(TCellPainter& painter, const TWorld& world) {
  for (std::int32_t col = 0; col < ColCount; ++col) {
    for (std::int32_t row = 0; row < RowCount; ++row) {
      // Empty cells are skipped, not erased, so a reused surface needs its empty field drawn
      // first.
      if (world.KindGrid(col, row) != ckEmpty) {
        painter.DrawCell(col, row);
      }
    }
  }
}
