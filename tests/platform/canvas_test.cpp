// The canvas's pixel geometry: end-exclusive boxes, lines without their end
// point, and the area each operation reports.
#include <QTest>

#include "platform/canvas.h"

namespace {

// Pen and brush differ and both are opaque, so a pixel tells which of the two painted it, or that
// neither did.
constexpr TColor kPen{200, 30, 40};
constexpr TColor kBrush = clSkyBlue;

// The shapes the program draws: its field frame, a cell's disc, grid lines.
enum class Scene {
  FieldRectangle,
  CellEllipse,
  VerticalLine,
  HorizontalLine,
  UpwardLine,
  JoinedLines,
  SlantedLine
};

// Nothing stands for a pixel still fully transparent, as a new canvas has them.
enum class Colour { Pen, Brush, Nothing };

// Every asks it of the whole probe. Some asks for one pixel at least, where the exact pixels of a
// curve or slant are left open.
enum class Quantifier { Every, Some };

// Each scene used by reportsChangedArea makes a single drawing call, which that test relies on
// when it expects one report.
void Draw(TCanvas& canvas, Scene scene) {
  canvas.Pen.Color = kPen;
  canvas.Brush.Color = kBrush;
  switch (scene) {
  case Scene::FieldRectangle:
    // The arguments are corners with the end left out: columns 15..654 and rows 15..514, so 640 x
    // 500 pixels.
    canvas.Rectangle(15, 15, 655, 515);
    break;
  case Scene::CellEllipse:
    // Columns and rows 16..33, so 18 pixels across.
    canvas.Ellipse(16, 16, 34, 34);
    break;
  case Scene::VerticalLine:
    canvas.MoveTo(15, 15);
    canvas.LineTo(15, 515);
    break;
  case Scene::HorizontalLine:
    canvas.MoveTo(15, 15);
    canvas.LineTo(655, 15);
    break;
  case Scene::UpwardLine:
    canvas.MoveTo(15, 515);
    // The end point is now the top one, so rows 16..515 are painted, not 15..514 as for the line
    // drawn downwards.
    canvas.LineTo(15, 15);
    break;
  case Scene::JoinedLines:
    canvas.MoveTo(20, 20);
    canvas.LineTo(40, 20);
    // Starts where the line before ended and so paints (40, 20), the pixel that line left out.
    canvas.LineTo(40, 40);
    break;
  case Scene::SlantedLine:
    canvas.MoveTo(40, 25);
    canvas.LineTo(20, 15);
    break;
  }
}

// Colours must match exactly, so a pixel blended at an edge counts as neither pen nor brush.
bool Shows(const QImage& image, QPoint at, Colour colour) {
  const QRgb pixel = image.pixel(at);
  switch (colour) {
  case Colour::Pen:
    return pixel == ToQColor(kPen).rgba();
  case Colour::Brush:
    return pixel == ToQColor(kBrush).rgba();
  case Colour::Nothing:
    return qAlpha(pixel) == 0;
  }
  // Every enumerator returns above; this line is for the compiler.
  return false;
}

} // namespace

class CanvasTest : public QObject {
  Q_OBJECT

private slots:
  void pixels_data();
  void pixels();
  void reportsChangedArea_data();
  void reportsChangedArea();
  void emptyBoxDrawsNothing();
  void lineToMovesThePen();
  void scaledPixels_data();
  void scaledPixels();
  void thinLinesLeaveTheirPixelToTheirNeighbours();
  void clearPaintsEveryPixel();
};

void CanvasTest::pixels_data() {
  QTest::addColumn<Scene>("scene");
  QTest::addColumn<QRect>("probe");
  QTest::addColumn<Quantifier>("quantifier");
  QTest::addColumn<Colour>("colour");

  // The values must be streamed in the order in which the columns were added.
  const auto row = [](const char* name, Scene scene, QRect probe, Quantifier q, Colour colour) {
    QTest::newRow(name) << scene << probe << q << colour;
  };
  constexpr auto every = Quantifier::Every;
  constexpr auto some = Quantifier::Some;
  constexpr auto field = Scene::FieldRectangle;
  // QRect takes a width and a height, unlike the canvas's corner arguments: this is column 15,
  // rows 15..514.
  row("rectangle outlines its left column", field, QRect(15, 15, 1, 500), every, Colour::Pen);
  row("rectangle outlines its last column", field, QRect(654, 15, 1, 500), every, Colour::Pen);
  row("rectangle outlines its top row", field, QRect(15, 15, 640, 1), every, Colour::Pen);
  row("rectangle outlines its last row", field, QRect(15, 514, 640, 1), every, Colour::Pen);
  // The outline takes one pixel on each side, which leaves 640 - 2 by 500 - 2.
  row("rectangle fills its inside", field, QRect(16, 16, 638, 498), every, Colour::Brush);
  // The probes outside the box run past its ends as well, so paint that overshoots a corner is
  // caught too.
  row("rectangle leaves the column before it", field, QRect(14, 0, 1, 530), every, Colour::Nothing);
  row("rectangle leaves its right edge", field, QRect(655, 0, 1, 530), every, Colour::Nothing);
  row("rectangle leaves the row above it", field, QRect(0, 14, 670, 1), every, Colour::Nothing);
  row("rectangle leaves its bottom edge", field, QRect(0, 515, 670, 1), every, Colour::Nothing);

  constexpr auto cell = Scene::CellEllipse;
  row("ellipse touches its left column", cell, QRect(16, 16, 1, 18), some, Colour::Pen);
  row("ellipse touches its last column", cell, QRect(33, 16, 1, 18), some, Colour::Pen);
  row("ellipse touches its top row", cell, QRect(16, 16, 18, 1), some, Colour::Pen);
  row("ellipse touches its last row", cell, QRect(16, 33, 18, 1), some, Colour::Pen);
  row("ellipse fills its middle", cell, QRect(20, 20, 10, 10), every, Colour::Brush);
  // A plain rectangle would pass the four edge rows above; the bare corner shows that the shape is
  // round.
  row("ellipse leaves its corners", cell, QRect(16, 16, 2, 2), every, Colour::Nothing);
  row("ellipse leaves the column before it", cell, QRect(15, 0, 1, 50), every, Colour::Nothing);
  row("ellipse leaves its right edge", cell, QRect(34, 0, 1, 50), every, Colour::Nothing);
  row("ellipse leaves the row above it", cell, QRect(0, 15, 50, 1), every, Colour::Nothing);
  row("ellipse leaves its bottom edge", cell, QRect(0, 34, 50, 1), every, Colour::Nothing);

  row("vertical line paints from its start", Scene::VerticalLine, QRect(15, 15, 1, 500), every,
      Colour::Pen);
  row("vertical line leaves its end point", Scene::VerticalLine, QRect(15, 515, 1, 1), every,
      Colour::Nothing);
  row("vertical line leaves the pixel before its start", Scene::VerticalLine, QRect(15, 14, 1, 1),
      every, Colour::Nothing);
  row("vertical line is one pixel wide", Scene::VerticalLine, QRect(14, 15, 1, 500), every,
      Colour::Nothing);
  row("vertical line is one pixel wide on the right", Scene::VerticalLine, QRect(16, 15, 1, 500),
      every, Colour::Nothing);
  row("horizontal line paints from its start", Scene::HorizontalLine, QRect(15, 15, 640, 1), every,
      Colour::Pen);
  row("horizontal line leaves its end point", Scene::HorizontalLine, QRect(655, 15, 1, 1), every,
      Colour::Nothing);
  row("horizontal line is one pixel high", Scene::HorizontalLine, QRect(15, 16, 640, 1), every,
      Colour::Nothing);
  // Starts at row 16, as row 15 is the end point; the 500 rows reach down to 515, where the line
  // began.
  row("upward line paints from its start", Scene::UpwardLine, QRect(15, 16, 1, 500), every,
      Colour::Pen);
  row("upward line leaves its end point", Scene::UpwardLine, QRect(15, 15, 1, 1), every,
      Colour::Nothing);
  // The 21 columns 20..40 include the corner, which only the second line paints.
  row("joined lines meet at the corner", Scene::JoinedLines, QRect(20, 20, 21, 1), every,
      Colour::Pen);
  row("joined lines go on from the corner", Scene::JoinedLines, QRect(40, 20, 1, 20), every,
      Colour::Pen);
  row("joined lines leave the last end point", Scene::JoinedLines, QRect(40, 40, 1, 1), every,
      Colour::Nothing);
  row("slanted line paints from its start", Scene::SlantedLine, QRect(40, 25, 1, 1), every,
      Colour::Pen);
  row("slanted line leaves its end point", Scene::SlantedLine, QRect(20, 15, 1, 1), every,
      Colour::Nothing);
  // The line falls 10 rows over 20 columns, so at column 21 it passes y = 15.5, and either row 15
  // or row 16 may carry the pixel.
  row("slanted line reaches the column before its end", Scene::SlantedLine, QRect(21, 15, 1, 2),
      some, Colour::Pen);
}

void CanvasTest::pixels() {
  QFETCH(Scene, scene);
  QFETCH(QRect, probe);
  QFETCH(Quantifier, quantifier);
  QFETCH(Colour, colour);

  // Larger than every scene, so that the probes beside the shapes still lie on the image.
  TCanvas canvas(677, 530);
  Draw(canvas, scene);

  const QImage& image = canvas.Image();
  // The alpha channel is needed to tell an untouched pixel from a painted one.
  QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
  int matching = 0;
  // QRect's right() and bottom() are the last column and row inside it, hence <=.
  for (int y = probe.top(); y <= probe.bottom(); ++y) {
    for (int x = probe.left(); x <= probe.right(); ++x) {
      matching += Shows(image, QPoint(x, y), colour) ? 1 : 0;
    }
  }
  const int probed = probe.width() * probe.height();
  if (quantifier == Quantifier::Every) {
    // Comparing the counts makes a failure tell how many pixels were wrong.
    QCOMPARE(matching, probed);
  } else {
    QVERIFY(matching > 0);
  }
}

void CanvasTest::reportsChangedArea_data() {
  QTest::addColumn<Scene>("scene");
  QTest::addColumn<QRect>("limit");

  QTest::newRow("rectangle reports its box") << Scene::FieldRectangle << QRect(15, 15, 640, 500);
  QTest::newRow("ellipse reports its box") << Scene::CellEllipse << QRect(16, 16, 18, 18);
  QTest::newRow("vertical line reports its column") << Scene::VerticalLine << QRect(15, 15, 1, 500);
  QTest::newRow("horizontal line reports its row")
      << Scene::HorizontalLine << QRect(15, 15, 640, 1);
  // Rows 16..515: the end point at row 15 is not painted and may not be reported either.
  QTest::newRow("upward line reports its column") << Scene::UpwardLine << QRect(15, 16, 1, 500);
  // The box spans both end points, columns 20..40 and rows 15..25. It is an upper limit, so it may
  // hold the end point that stays unpainted.
  QTest::newRow("slanted line reports its box") << Scene::SlantedLine << QRect(20, 15, 21, 11);
}

// The reported area covers every changed pixel and no more than the shape's
// own box, so the form repaints what changed and not the whole window.
void CanvasTest::reportsChangedArea() {
  QFETCH(Scene, scene);
  QFETCH(QRect, limit);

  TCanvas canvas(677, 530);
  int reports = 0;
  // Set before drawing, so that no report is missed.
  canvas.OnChange = [&] { ++reports; };
  // A copy of the pixels, which the drawing that follows cannot reach.
  const QImage before = canvas.Image().copy();
  Draw(canvas, scene);
  const QRect reported = canvas.TakeChanges();

  QCOMPARE(reports, 1);
  QCOMPARE(canvas.TakeChanges(), QRect()); // taken, nothing new
  QRect changed;
  for (int y = 0; y < before.height(); ++y) {
    for (int x = 0; x < before.width(); ++x) {
      if (before.pixel(x, y) != canvas.Image().pixel(x, y)) {
        // Uniting with an empty rectangle gives the other one, so this grows from nothing to the
        // smallest box around all changed pixels.
        changed |= QRect(x, y, 1, 1);
      }
    }
  }
  // A scene that painted nothing fails here, apart from a wrong report.
  QVERIFY(!changed.isEmpty());
  QVERIFY2(reported.contains(changed), "the report misses a changed pixel");
  QVERIFY2(limit.contains(reported), "the report reaches past the shape");
}

void CanvasTest::emptyBoxDrawsNothing() {
  TCanvas canvas(50, 50);
  int reports = 0;
  canvas.OnChange = [&] { ++reports; };
  // Left equals right, so the box has no columns.
  canvas.Rectangle(10, 10, 10, 20);
  // The bottom lies above the top. Such a box counts as empty; its edges are not swapped.
  canvas.Ellipse(10, 20, 20, 10);
  QCOMPARE(reports, 0);
  QCOMPARE(canvas.TakeChanges(), QRect());
  QImage blank(50, 50, QImage::Format_ARGB32_Premultiplied);
  blank.fill(Qt::transparent);
  QCOMPARE(canvas.Image(), blank);
}

void CanvasTest::lineToMovesThePen() {
  TCanvas canvas(50, 50);
  canvas.MoveTo(3, 4);
  QCOMPARE(canvas.PenPos(), QPoint(3, 4));
  // The pixel at (30, 4) stays unpainted, yet the pen stands there, so that a next line begins
  // with it.
  canvas.LineTo(30, 4);
  QCOMPARE(canvas.PenPos(), QPoint(30, 4));
}

void CanvasTest::scaledPixels_data() {
  QTest::addColumn<double>("ratio");
  QTest::addColumn<Scene>("scene");
  QTest::addColumn<QRect>("probe"); // device pixels
  QTest::addColumn<Quantifier>("quantifier");
  QTest::addColumn<Colour>("colour");

  const auto row = [](const char* name, double ratio, Scene scene, QRect probe, Quantifier q,
                      Colour colour) {
    QTest::newRow(name) << ratio << scene << probe << q << colour;
  };
  constexpr auto every = Quantifier::Every;
  constexpr auto some = Quantifier::Some;
  constexpr auto field = Scene::FieldRectangle;
  constexpr auto cell = Scene::CellEllipse;
  // At 2 a logical pixel is 2 x 2: the field's box is device 30..1309 by
  // 30..1029, its outline two pixels thick.
  row("2: outline's left two columns", 2, field, QRect(30, 30, 2, 1000), every, Colour::Pen);
  // Column 32 is the first inside the outline, and 996 is 1000 less two outline rows at the top
  // and two at the bottom.
  row("2: fill right of them", 2, field, QRect(32, 32, 1, 996), every, Colour::Brush);
  // The box ends before device 655 x 2 = 1310, so its last two columns are 1308 and 1309.
  row("2: outline's last two columns", 2, field, QRect(1308, 30, 2, 1000), every, Colour::Pen);
  row("2: outline's last two rows", 2, field, QRect(30, 1028, 1280, 2), every, Colour::Pen);
  row("2: nothing past the box", 2, field, QRect(1310, 0, 1, 1060), every, Colour::Nothing);
  row("2: line two pixels wide", 2, Scene::VerticalLine, QRect(30, 30, 2, 1000), every,
      Colour::Pen);
  row("2: line no wider", 2, Scene::VerticalLine, QRect(32, 30, 1, 1000), every, Colour::Nothing);
  // Logical (15, 515) is the device square that starts at (30, 1030), two pixels each way.
  row("2: line leaves its end point", 2, Scene::VerticalLine, QRect(30, 1030, 2, 2), every,
      Colour::Nothing);
  // The disc of a cell is 36 across from device 32: it touches 32 and 67.
  row("2: ellipse touches its left column", 2, cell, QRect(32, 32, 1, 36), some, Colour::Pen);
  row("2: ellipse touches its last column", 2, cell, QRect(67, 32, 1, 36), some, Colour::Pen);
  // Rows 49 and 50 are the middle two of 32..67, where the disc is widest and its outline stands
  // upright.
  row("2: ellipse outline two thick", 2, cell, QRect(32, 49, 2, 2), every, Colour::Pen);
  // Of the 36 columns the outline takes two at each side, which leaves 34..65.
  row("2: ellipse fills inside it", 2, cell, QRect(34, 49, 32, 2), every, Colour::Brush);
  row("2: ellipse leaves its box", 2, cell, QRect(68, 0, 1, 100), every, Colour::Nothing);
  // At 1.5 logical pixel 15 starts at device 23 and 655 at 983; lines are one
  // device pixel thick.
  row("1.5: outline's left column", 1.5, field, QRect(23, 23, 1, 750), every, Colour::Pen);
  // Vertically the box runs from device 23 to before 773, so 750 rows, and 748 without the
  // outline.
  row("1.5: fill right of it", 1.5, field, QRect(24, 24, 1, 748), every, Colour::Brush);
  row("1.5: outline's last column", 1.5, field, QRect(982, 23, 1, 750), every, Colour::Pen);
  row("1.5: nothing past the box", 1.5, field, QRect(983, 0, 1, 790), every, Colour::Nothing);
  row("1.5: line one pixel wide", 1.5, Scene::VerticalLine, QRect(23, 23, 1, 750), every,
      Colour::Pen);
  row("1.5: line no wider", 1.5, Scene::VerticalLine, QRect(24, 23, 1, 750), every,
      Colour::Nothing);
  // The disc is 27 across from device 24 (logical 16): 24..50.
  row("1.5: ellipse touches its left column", 1.5, cell, QRect(24, 24, 1, 27), some, Colour::Pen);
  // Logical 34 falls on device 51, which is left out, so 50 is the last column.
  row("1.5: ellipse touches its last column", 1.5, cell, QRect(50, 24, 1, 27), some, Colour::Pen);
  row("1.5: ellipse leaves its box", 1.5, cell, QRect(51, 0, 1, 80), every, Colour::Nothing);
  row("1.5: ellipse fills its middle", 1.5, cell, QRect(30, 30, 15, 15), every, Colour::Brush);
}

void CanvasTest::scaledPixels() {
  QFETCH(double, ratio);
  QFETCH(Scene, scene);
  QFETCH(QRect, probe);
  QFETCH(Quantifier, quantifier);
  QFETCH(Colour, colour);

  // The size stays in logical pixels, so the same scenes can be drawn at each ratio.
  TCanvas canvas(677, 530, ratio);
  Draw(canvas, scene);
  const QImage& image = canvas.Image();
  QCOMPARE(image.devicePixelRatio(), ratio);
  int matching = 0;
  // QImage::pixel knows nothing of the ratio, so the probes are in device pixels.
  for (int y = probe.top(); y <= probe.bottom(); ++y) {
    for (int x = probe.left(); x <= probe.right(); ++x) {
      matching += Shows(image, QPoint(x, y), colour) ? 1 : 0;
    }
  }
  if (quantifier == Quantifier::Every) {
    QCOMPARE(matching, probe.width() * probe.height());
  } else {
    QVERIFY(matching > 0);
  }
}

// At 1.75 logical pixel 15 covers device 26 and 27, but a line there is one
// pixel thick: 27 shows what lies right of the line and counts as 16.
void CanvasTest::thinLinesLeaveTheirPixelToTheirNeighbours() {
  TCanvas canvas(100, 100, 1.75);
  // Logical 15 starts at 26.25, rounded to 26, and logical 16 at 28.
  QCOMPARE(canvas.Shown().LogicalPixelAt(27, 27), QPoint(15, 15)); // nothing drawn: where it lies
  canvas.MoveTo(15, 10);
  canvas.LineTo(15, 60); // vertical, at device column 26
  QCOMPARE(canvas.Shown().LogicalPixelAt(26, 27), QPoint(15, 15));
  // Only the column changes: no horizontal line has been drawn, so row 27 still counts as 15.
  QCOMPARE(canvas.Shown().LogicalPixelAt(27, 27), QPoint(16, 15));
  canvas.Rectangle(15, 15, 60, 60); // its right edge ends logical 59: device 103..104
  // The box has a top outline as well, so row 27 now shows the fill below it and counts as 16 too.
  QCOMPARE(canvas.Shown().LogicalPixelAt(27, 27), QPoint(16, 16));
  QCOMPARE(canvas.Shown().LogicalPixelAt(104, 50), QPoint(59, 28));
  // The right outline takes only device 104, the last column before 60 x 1.75 = 105. Column 103
  // shows the fill left of it and so counts as 58.
  QCOMPARE(canvas.Shown().LogicalPixelAt(103, 50), QPoint(58, 28));
  // Both round down: -5 / 1.75 is about -2.9 and gives -3, and 500 / 1.75 is about 285.7 and gives
  // 285.
  QCOMPARE(canvas.Shown().LogicalPixelAt(-5, 500), QPoint(-3, 285)); // outside, where it lies
}

void CanvasTest::clearPaintsEveryPixel() {
  TCanvas canvas(30, 20, 1.5);
  canvas.Pen.Color = kPen;
  canvas.Rectangle(0, 0, 10, 10);
  // Drops the rectangle's report, so that the area checked at the end comes from Clear alone.
  canvas.TakeChanges();
  canvas.Clear(clSkyBlue);
  // 30 x 20 logical pixels at 1.5 make 45 x 30 device pixels.
  QImage expected(45, 30, QImage::Format_ARGB32_Premultiplied);
  expected.fill(ToQRgb(clSkyBlue));
  expected.setDevicePixelRatio(1.5);
  QCOMPARE(canvas.Image(), expected);
  // The area is reported in logical pixels, not in the image's 45 x 30.
  QCOMPARE(canvas.TakeChanges(), QRect(0, 0, 30, 20));
  // Clear takes its colour as an argument and must leave the pen as it was set.
  QCOMPARE(canvas.Pen.Color, kPen);
}

// The canvas draws into a QImage and opens no window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(CanvasTest)
#include "canvas_test.moc"
