// The only way the simulation and cell editing reach the screen: every cell
// they write is reported here at once, so the picture follows the world.
#pragma once

#include <cstdint>

class TCellPainter {
public:
  // Paints the disc of (col, row) in the colour of its current kind.
  virtual void DrawCell(std::int32_t col, std::int32_t row) = 0;
  // Paints the disc of (col, row) away, leaving the empty cell.
  virtual void EraseCell(std::int32_t col, std::int32_t row) = 0;

protected:
  TCellPainter() = default;
  TCellPainter(const TCellPainter&) = default;
  TCellPainter& operator=(const TCellPainter&) = default;
  ~TCellPainter() = default;
};
