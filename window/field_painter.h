// Paints the field onto the window's drawing surface: the empty field with
// its grid, and one disc per occupied cell in the colour of its kind.
#pragma once

#include <cstdint>

#include "platform/canvas.h"
#include "simulation/cell_painter.h"
#include "simulation/world.h"

class TFieldPainter final : public TCellPainter {
public:
  // Draws on `canvas` and reads kinds from `world`; both outlive the painter.
  TFieldPainter(TCanvas& canvas, const TWorld& world);

  // White field, black outline, 32 vertical then 25 horizontal grid lines.
  // Leaves the pen black and the fill white.
  void DrawEmptyField();
  // The cell's disc: black for a bacterium, green for a virus, white outline.
  void DrawCell(std::int32_t col, std::int32_t row) override;
  // A white disc over the cell's disc; the grid around it stays.
  void EraseCell(std::int32_t col, std::int32_t row) override;

private:
  void Disc(std::int32_t col, std::int32_t row);

  TCanvas& Canvas;
  const TWorld& World;
};
