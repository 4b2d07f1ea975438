// The window's client area and where the field lies on it, in client pixels
// (origin top left):
//
//   x = 15   35   55        615  635  655
//  y=15  +----+----+-- ... --+----+----+
//        | () | () |         | () | () |   cell (col, row) starts at
//  y=35  +----+----+-- ... --+----+----+   (15 + 20 col, 15 + 20 row);
//        | () |                    ()  |   its disc fills the box
//         ...                              (16 + 20 col, 16 + 20 row) to
//  y=495 +----+----+-- ... --+----+----+   (34 + 20 col, 34 + 20 row),
//        | () | () |         | () | () |   clear of the grid lines
//  y=515 +----+----+-- ... --+----+----+
//
// Right and bottom edges are exclusive: the field covers x 15..654 and
// y 15..514, and its outline is its last column and row of pixels; nothing is
// drawn at x = 655 or y = 515.
#pragma once

#include <cstdint>
#include <optional>

#include "simulation/world.h"

// The client area below the menu bar: the field, and the generation number
// under it. Fixed: the window is of this size, and a maximized window shows
// the same picture at its top left, the background around it.
inline constexpr std::int32_t ClientWidth = 677;
inline constexpr std::int32_t ClientHeight = 545;

inline constexpr std::int32_t FieldLeft = 15;
inline constexpr std::int32_t FieldTop = 15;
inline constexpr std::int32_t CellSize = 20;
inline constexpr std::int32_t FieldRight = FieldLeft + ColCount * CellSize; // 655, exclusive
inline constexpr std::int32_t FieldBottom = FieldTop + RowCount * CellSize; // 515, exclusive

// The end-exclusive box of a cell's disc.
struct TBox {
  std::int32_t Left, Top, Right, Bottom;
};
constexpr TBox DiscBox(std::int32_t col, std::int32_t row) {
  const std::int32_t left = FieldLeft + 1 + CellSize * col;
  const std::int32_t top = FieldTop + 1 + CellSize * row;
  return {left, top, left + CellSize - 2, top + CellSize - 2};
}

// The end-exclusive box of a cell's square with the grid lines round it:
// its own left and top lines, and the right and bottom ones it shares with
// the next cells.
constexpr TBox CellBox(std::int32_t col, std::int32_t row) {
  const std::int32_t left = FieldLeft + CellSize * col;
  const std::int32_t top = FieldTop + CellSize * row;
  return {left, top, left + CellSize + 1, top + CellSize + 1};
}

// The cell under a click at client point (cx, cy), if it hits one. The field
// x is counted from the field's left outline (cx 15 is x 0), y likewise; only
// 1..639 and 1..499 are accepted, so a click on the left or top outline is
// not a click on the field.
constexpr std::optional<TCell> CellAtClientPoint(std::int32_t cx, std::int32_t cy) {
  const std::int32_t x = cx - FieldLeft;
  const std::int32_t y = cy - FieldTop;
  if (x < 1 || x > ColCount * CellSize - 1 || y < 1 || y > RowCount * CellSize - 1) {
    return std::nullopt;
  }
  return TCell{x / CellSize, y / CellSize};
}
