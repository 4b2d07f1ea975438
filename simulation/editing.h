// Editing one cell by hand: a click places, converts or removes an organism
// of the chosen kind.
#pragma once

#include <cstdint>

#include "cell_painter.h"
#include "world.h"

// With kind ckEmpty (nothing chosen yet) nothing happens. Otherwise: an empty
// cell gets an organism of that kind, a cell holding that kind is emptied,
// and a cell holding the other kind is converted. The cell is repainted.
// The snapshot is not touched: edits never run inside a generation.
void EditCell(TWorld& world, TCellPainter& painter, std::int32_t col, std::int32_t row,
              std::int32_t kind);
