// The generation step. Passes run in element order (column by column, rows
// within a column); the outcome depends on that order, since a virus that
// steps onto a cell whose virus has not moved yet is lost.
#include "generation.h"

#include "generation_passes.h"
#include "random.h"

namespace {

void PutOrganism(TWorld& world, std::int32_t col, std::int32_t row, std::int32_t kind) {
  world.KindGrid(col, row) = kind;
  world.MarkGrid(col, row) = 1;
}

// The per-cell work of both passes, inlined into the pass loops; the public
// per-cell functions below call the same code.

inline void MoveVirusAt(TWorld& world, TCellPainter& painter, std::int32_t col, std::int32_t row) {
  if (world.SnapshotGrid(col, row) != ckVirus) {
    return;
  }
  // Lift the virus; its own cell now reads as empty, so dx = dy = 0 puts it back.
  world.KindGrid(col, row) = ckEmpty;
  world.SnapshotGrid(col, row) = ckEmpty;
  world.MarkGrid(col, row) = 0;
  painter.EraseCell(col, row);

  const std::int32_t dx = RandomBelow(3) - 1;
  const std::int32_t dy = RandomBelow(3) - 1;
  const std::int32_t tc = WrapCol(col + dx);
  const std::int32_t tr = WrapRow(row + dy);

  switch (world.SnapshotGrid(tc, tr)) {
  case ckBacterium:
    // Infection: the virus stays and the bacterium's cell becomes a second
    // virus. The snapshot keeps the bacterium for the bacteria pass.
    PutOrganism(world, tc, tr, ckVirus);
    PutOrganism(world, col, row, ckVirus);
    painter.DrawCell(tc, tr);
    painter.DrawCell(col, row);
    break;
  case ckEmpty:
    // Empty, lifted, already moved away or already moved into: it is a virus now.
    PutOrganism(world, tc, tr, ckVirus);
    painter.DrawCell(tc, tr);
    break;
  default:
    // A virus that has not moved yet: the moving one is lost.
    break;
  }
}

// `left` and `right` are the wrapped neighbouring columns of `col`.
inline void BacteriaRuleAt(TWorld& world, TCellPainter& painter, std::int32_t col, std::int32_t row,
                           std::int32_t left, std::int32_t right) {
  const TLayer& snapshot = world.SnapshotGrid;
  const std::int32_t up = WrapRow(row - 1);
  const std::int32_t down = WrapRow(row + 1);
  const auto bacterium = [&](std::int32_t c, std::int32_t r) {
    return snapshot(c, r) == ckBacterium ? 1 : 0;
  };
  const std::int32_t neighbours =
      bacterium(col, down) + bacterium(col, up) + bacterium(right, down) + bacterium(right, row) +
      bacterium(right, up) + bacterium(left, down) + bacterium(left, up) + bacterium(left, row);
  const std::int32_t before = snapshot(col, row);
  const bool kept = before == ckBacterium && (neighbours == 3 || neighbours == 4);
  const bool born = before == ckEmpty && neighbours == 3;
  // Both go by the snapshot, so a write here may land on what the virus
  // pass made of the cell: a kept bacterium that a virus infected is a
  // bacterium again, and a bacterium born where a virus moved in takes the
  // cell from it.
  if (kept || born) {
    PutOrganism(world, col, row, ckBacterium);
    painter.DrawCell(col, row);
  }
}

} // namespace

void MoveVirus(TWorld& world, TCellPainter& painter, std::int32_t col, std::int32_t row) {
  MoveVirusAt(world, painter, col, row);
}

void ApplyBacteriaRule(TWorld& world, TCellPainter& painter, std::int32_t col, std::int32_t row) {
  BacteriaRuleAt(world, painter, col, row, WrapCol(col - 1), WrapCol(col + 1));
}

void StepGeneration(TWorld& world, TCellPainter& painter) {
  world.SnapshotGrid = world.KindGrid;
  for (std::int32_t col = 0; col < ColCount; ++col) {
    for (std::int32_t row = 0; row < RowCount; ++row) {
      MoveVirusAt(world, painter, col, row);
    }
  }
  for (std::int32_t col = 0; col < ColCount; ++col) {
    const std::int32_t left = WrapCol(col - 1);
    const std::int32_t right = WrapCol(col + 1);
    for (std::int32_t row = 0; row < RowCount; ++row) {
      BacteriaRuleAt(world, painter, col, row, left, right);
    }
  }
  world.SnapshotGrid.Element.fill(0);
  ++world.Generation;
}
