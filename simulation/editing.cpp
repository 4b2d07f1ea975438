// Placing, converting and removing an organism in one cell.
#include "editing.h"

// Updates the grids before calling the painter, which draws the cell's current kind; col and row
// must already lie inside the field.
void EditCell(TWorld& world, TCellPainter& painter, std::int32_t col, std::int32_t row,
              std::int32_t kind) {
  if (kind == ckEmpty) {
    return;
  }
  if (world.MarkGrid(col, row) == 0) {
    world.MarkGrid(col, row) = 1;
    world.KindGrid(col, row) = kind;
    painter.DrawCell(col, row);
  } else if (world.KindGrid(col, row) == kind) {
    world.MarkGrid(col, row) = 0;
    world.KindGrid(col, row) = ckEmpty;
    painter.EraseCell(col, row);
  } else {
    // The mark is already 1 here, so only the kind changes.
    world.KindGrid(col, row) = kind;
    painter.DrawCell(col, row);
  }
}
