// The field painter's pixels on the kept surface: discs inside their cells,
// the grid and outline where they belong, exact colours, erasing.
#include <QTest>

#include "field_picture.h"
#include "platform/canvas.h"
#include "simulation/world.h"
#include "window/field_geometry.h"
#include "window/field_painter.h"

namespace {

// Draws on an off-screen surface and reads the pixels back. Each test builds its own TSurface,
// whose constructor has already drawn the empty field, then places organisms with Put, which
// updates the world and paints the cell from it. Expected coordinates are mostly written out as
// numbers, while GridDefect, empty when the lines are intact, and the picture comparison cover the
// field as a whole. Pixels never drawn on stay at this value, which shows where the painter must
// not reach.
constexpr QRgb Transparent = 0;

// A surface the size of the window's client area with an empty field on it.
struct TSurface {
  // Members are initialised in the order of declaration, and Painter is built from Canvas and
  // World, so it has to stay below both.
  TCanvas Canvas{ClientWidth, ClientHeight};
  TWorld World;
  TFieldPainter Painter{Canvas, World};

  TSurface() { Painter.DrawEmptyField(); }

  // The grids are written before the drawing because DrawCell is given only the place and has to
  // find the kind in the world.
  void Put(std::int32_t col, std::int32_t row, std::int32_t kind) {
    World.KindGrid(col, row) = kind;
    World.MarkGrid(col, row) = 1;
    Painter.DrawCell(col, row);
  }
  QColor At(int x, int y) const { return Canvas.Image().pixelColor(x, y); }
};

} // namespace

class FieldPainterTest : public QObject {
  Q_OBJECT

private slots:
  void discFillsItsBoxAndNoMore_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QRect>("box"); // inclusive pixels of the end-exclusive box
    QTest::newRow("bacterium at top left (0,0)")
        << 0 << 0 << ckBacterium << QColor(0, 0, 0) << QRect(QPoint(16, 16), QPoint(33, 33));
    QTest::newRow("virus at top left (0,0)")
        << 0 << 0 << ckVirus << QColor(0, 128, 0) << QRect(QPoint(16, 16), QPoint(33, 33));
    QTest::newRow("virus at bottom right (31,24)")
        << 31 << 24 << ckVirus << QColor(0, 128, 0) << QRect(QPoint(636, 496), QPoint(653, 513));
    QTest::newRow("bacterium at bottom right (31,24)")
        << 31 << 24 << ckBacterium << QColor(0, 0, 0) << QRect(QPoint(636, 496), QPoint(653, 513));
    // The cell starts at 15 + 20 * 7 = 155 and 15 + 20 * 13 = 275. The box begins one pixel
    // further in and is 18 pixels wide, 156 to 173, leaving 174 free before the next grid line at
    // 175.
    QTest::newRow("virus inside (7,13)")
        << 7 << 13 << ckVirus << QColor(0, 128, 0) << QRect(QPoint(156, 276), QPoint(173, 293));
  }
  void discFillsItsBoxAndNoMore() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, kind);
    QFETCH(QColor, fill);
    QFETCH(QRect, box);
    TSurface surface;
    // Mark the cell's inside, so that the disc's white outline shows too.
    const QColor marker(166, 202, 240);
    surface.Canvas.Pen.Color = surface.Canvas.Brush.Color = clSkyBlue;
    // Rectangle excludes its right and bottom ends, while QRect includes them, hence the + 1.
    surface.Canvas.Rectangle(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    // A separate copy, since Put goes on drawing on the surface's own image.
    const QImage before = surface.Canvas.Image().copy();
    surface.Put(col, row, kind);

    QRect disc;
    QRect filled;
    // Scans one pixel beyond the box on each side: for 16 to 33 that is 15 to 34, which takes in
    // the grid line at 15.
    for (int y = box.top() - 1; y <= box.bottom() + 1; ++y) {
      for (int x = box.left() - 1; x <= box.right() + 1; ++x) {
        const QColor pixel = surface.At(x, y);
        if (!box.contains(x, y)) {
          QCOMPARE(pixel, before.pixelColor(x, y)); // nothing outside the box changes
          continue;
        }
        if (pixel != marker) {
          disc |= QRect(x, y, 1, 1);
          // Whatever is neither marker nor white must be exactly the fill, so blended edge pixels
          // fail the test.
          if (pixel != QColor(255, 255, 255)) {
            QCOMPARE(pixel, fill);
            filled |= QRect(x, y, 1, 1);
          }
        }
      }
    }
    QCOMPARE(disc, box);                                 // touches all four sides
    // For a box of 16 to 33 the fill spans 17 to 32, which leaves the white outline one pixel on
    // each side.
    QCOMPARE(filled, box.adjusted(1, 1, -1, -1));        // inside its white outline
    QCOMPARE(surface.At(box.left(), box.top()), marker); // a disc, not a square
    QCOMPARE(surface.At(box.center().x(), box.center().y()), fill);
    QCOMPARE(GridDefect(surface.Canvas.Image()), QString());
  }

  void emptyFieldHasGridOutlineAndNothingBeyond() {
    TSurface surface;
    QCOMPARE(GridDefect(surface.Canvas.Image()), QString());
    for (int k = 0; k < 32; ++k) {
      // The probe line at 300 runs between the grid lines at 295 and 315, so only the crossing
      // lines are met.
      QCOMPARE(surface.At(15 + 20 * k, 300), QColor(0, 0, 0));
      QCOMPARE(surface.At(16 + 20 * k, 300), QColor(255, 255, 255));
    }
    for (int k = 0; k < 25; ++k) {
      QCOMPARE(surface.At(300, 15 + 20 * k), QColor(0, 0, 0));
      QCOMPARE(surface.At(300, 16 + 20 * k), QColor(255, 255, 255));
    }
    // The outline closes at 15 + 640 - 1 = 654 and 15 + 500 - 1 = 514, one pixel short of the
    // 20-pixel step, so the loops above do not cover it.
    QCOMPARE(surface.At(654, 300), QColor(0, 0, 0));
    QCOMPARE(surface.At(300, 514), QColor(0, 0, 0));
    QCOMPARE(surface.At(653, 300), QColor(255, 255, 255));
    QCOMPARE(surface.Canvas.Image().pixel(655, 300), Transparent);
    QCOMPARE(surface.Canvas.Image().pixel(300, 515), Transparent);
    QCOMPARE(surface.Canvas.Image().pixel(14, 14), Transparent);
    QCOMPARE(surface.Canvas.Image().pixel(655, 515), Transparent);
    QCOMPARE(surface.Canvas.Pen.Color, clBlack);
    QCOMPARE(surface.Canvas.Brush.Color, clWhite);
  }

  void erasingLeavesWhiteCellInsideItsGrid_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::newRow("top left (0,0)") << 0 << 0;
    QTest::newRow("bottom right (31,24)") << 31 << 24;
    QTest::newRow("inside (12,3)") << 12 << 3;
  }
  void erasingLeavesWhiteCellInsideItsGrid() {
    QFETCH(int, col);
    QFETCH(int, row);
    TSurface surface;
    surface.Put(col, row, ckVirus);
    // The world is emptied before the erase, so that it and the surface agree about the cell.
    surface.World.KindGrid(col, row) = ckEmpty;
    surface.World.MarkGrid(col, row) = 0;
    surface.Painter.EraseCell(col, row);

    // The box's right and bottom are exclusive, hence the < in both loops.
    const TBox box = DiscBox(col, row);
    for (int y = box.Top; y < box.Bottom; ++y) {
      for (int x = box.Left; x < box.Right; ++x) {
        QCOMPARE(surface.At(x, y), QColor(255, 255, 255));
      }
    }
    QCOMPARE(GridDefect(surface.Canvas.Image()), QString());
  }

  void emptyFieldOverDiscsRemovesThem() {
    TSurface surface;
    surface.Put(0, 0, ckBacterium);
    surface.Put(31, 24, ckVirus);
    surface.Put(5, 17, ckVirus);
    surface.Put(20, 2, ckBacterium);
    // Shows first that all four discs are really there; without it the check after the redraw
    // could pass on a field that never had any.
    QCOMPARE(FieldPictureOnImage(surface.Canvas.Image()), FieldPicture(surface.World));

    surface.Painter.DrawEmptyField();

    // Compared with a new world, because the test has put four organisms into the surface's own.
    QCOMPARE(FieldPictureOnImage(surface.Canvas.Image()), FieldPicture(TWorld{}));
    QCOMPARE(GridDefect(surface.Canvas.Image()), QString());
  }
};

QTEST_MAIN(FieldPainterTest)
#include "field_painter_test.moc"
