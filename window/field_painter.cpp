// The field painter: every call draws at once on the kept surface.
#include "field_painter.h"

#include "field_geometry.h"

TFieldPainter::TFieldPainter(TCanvas& canvas, const TWorld& world) : Canvas(canvas), World(world) {}

void TFieldPainter::DrawEmptyField() {
  Canvas.Pen.Color = clBlack;
  Canvas.Brush.Color = clWhite;
  Canvas.Rectangle(FieldLeft, FieldTop, FieldRight, FieldBottom);
  for (std::int32_t col = 0; col < ColCount; ++col) {
    const std::int32_t x = FieldLeft + CellSize * col;
    Canvas.MoveTo(x, FieldTop);
    Canvas.LineTo(x, FieldBottom);
  }
  for (std::int32_t row = 0; row < RowCount; ++row) {
    const std::int32_t y = FieldTop + CellSize * row;
    Canvas.MoveTo(FieldLeft, y);
    Canvas.LineTo(FieldRight, y);
  }
}

void TFieldPainter::DrawCell(std::int32_t col, std::int32_t row) {
  Canvas.Pen.Color = clWhite;
  switch (World.KindGrid(col, row)) {
  case ckBacterium:
    Canvas.Brush.Color = clBlack;
    break;
  case ckVirus:
    Canvas.Brush.Color = clGreen;
    break;
  default:
    // Nobody draws an empty cell this way; the fill is left as it was.
    break;
  }
  Disc(col, row);
}

void TFieldPainter::EraseCell(std::int32_t col, std::int32_t row) {
  Canvas.Brush.Color = clWhite;
  Canvas.Pen.Color = clWhite;
  Disc(col, row);
}

void TFieldPainter::Disc(std::int32_t col, std::int32_t row) {
  const TBox box = DiscBox(col, row);
  Canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
}
