// Clicks at the exact positions a window system reports on a scaled screen:
// every device pixel along a device row or column across two neighbouring
// cells, clicked at its top-left corner or its centre, edits the cell the
// kept picture shows there. Run at fractional ratios and at 2.
#include <cmath>
#include <vector>

#include <QBackingStore>
#include <QTest>
#include <QWindow>

#include "form_driver.h"
#include "window/field_geometry.h"
#include "window_clicks.h"
#include "world_picture.h"

namespace {

constexpr QRgb Black = 0xFF000000;

// Where a grid line or the outline crosses a device row or column: a run of
// black device pixels along it.
struct TLine {
  int First, End; // device pixels, end-exclusive
};

// The black runs along device row `at` (alongRow) or device column `at`.
std::vector<TLine> LinesAcross(const QImage& image, bool alongRow, int at) {
  std::vector<TLine> lines;
  const int length = alongRow ? image.width() : image.height();
  const auto black = [&](int k) {
    return (alongRow ? image.pixel(k, at) : image.pixel(at, k)) == Black;
  };
  for (int i = 0; i < length; ++i) {
    if (black(i) && (i == 0 || !black(i - 1))) {
      int end = i;
      while (end < length && black(end)) {
        ++end;
      }
      lines.push_back({i, end});
    }
  }
  return lines;
}

// The cells a device pixel along one axis may belong to, read from the lines
// crossing that axis: the outline first, then a line before each cell, the
// far outline last. Inside a cell, that cell alone. On a grid line, where the
// picture cannot tell which neighbour its pixels belong to, either
// neighbour; on the far outline, the last cell or none. On the near outline
// and outside the field, none (-1).
std::vector<int> CellsAt(const std::vector<TLine>& lines, int device) {
  const int last = static_cast<int>(lines.size()) - 2;
  if (device < lines.front().End || device >= lines.back().End) {
    return {-1};
  }
  for (int k = 1; k <= last + 1; ++k) {
    if (device < lines[k].First) {
      return {k - 1};
    }
    if (device < lines[k].End) {
      return {k - 1, k > last ? -1 : k};
    }
  }
  return {-1};
}

} // namespace

class PointerTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    auto form = StartProgram();
    QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
    const double ratio = form->Window()->devicePixelRatio();
    QVERIFY2(ratio > 1,
             qPrintable(QString("ratio %1: nothing falls between logical pixels").arg(ratio)));
    QCOMPARE(form->Canvas().Image().devicePixelRatio(), ratio);
  }

  // What the clicks below take for granted: the window shows the field of
  // the kept picture pixel for pixel from the device pixel nearest the client
  // area's origin, halves going up. The window's pixels are read from its
  // backing store, an image at device resolution on the offscreen platform.
  void fieldLiesWhereTheClicksExpectIt() {
    auto form = StartProgram();
    QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
    Do(*form, "setpoints");
    Do(*form, "viruses");
    ClickInWindow(*form, WindowPointOfClientPoint(*form, CellCentre(3, 4)));
    const QImage& picture = form->Canvas().Image();
    const std::vector<TLine> columnLines = LinesAcross(picture, true, picture.height() / 2);
    const std::vector<TLine> rowLines = LinesAcross(picture, false, picture.width() / 2);
    const QRect field(QPoint(columnLines.front().First, rowLines.front().First),
                      QPoint(columnLines.back().End - 1, rowLines.back().End - 1));
    const QPointF origin =
        WindowPointOfPicturePoint(*form, QPointF(0, 0)) * form->Window()->devicePixelRatio();
    const QPoint pictureOrigin(static_cast<int>(std::lround(origin.x())),
                               static_cast<int>(std::lround(origin.y())));
    const auto shownWrong = [&] {
      // Asked anew each time: Qt makes the image it hands out anew for each paint.
      const QPaintDevice* const store = form->Window()->backingStore()->paintDevice();
      if (store->devType() != QInternal::Image) {
        return QString("the backing store is no image");
      }
      const QImage& shown = *static_cast<const QImage*>(store);
      for (int y = field.top(); y <= field.bottom(); ++y) {
        for (int x = field.left(); x <= field.right(); ++x) {
          if ((shown.pixel(pictureOrigin + QPoint(x, y)) | 0xFF000000) != picture.pixel(x, y)) {
            return QString("picture pixel (%1, %2) differs in the window").arg(x).arg(y);
          }
        }
      }
      return QString();
    };
    QTRY_COMPARE(shownWrong(), QString());
  }

  void clickEditsTheCellShownUnderThePointer_data() { AddCellCrossingRows(); }
  void clickEditsTheCellShownUnderThePointer() {
    QFETCH(bool, alongRow);
    QFETCH(int, first);
    QFETCH(int, across);
    QFETCH(int, disc);
    QFETCH(double, within);
    auto form = StartProgram();
    QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
    Do(*form, "setpoints");
    const QImage& picture = form->Canvas().Image();
    // The vertical lines, found along a device row, and the horizontal ones.
    const std::vector<TLine> columnLines = LinesAcross(picture, true, picture.height() / 2);
    const std::vector<TLine> rowLines = LinesAcross(picture, false, picture.width() / 2);
    QCOMPARE(columnLines.size(), std::size_t{ColCount + 1});
    QCOMPARE(rowLines.size(), std::size_t{RowCount + 1});
    const std::vector<TLine>& along = alongRow ? columnLines : rowLines;
    const std::vector<TLine>& crossed = alongRow ? rowLines : columnLines;
    // Through the middle of the cells, where the disc's edges are crossed.
    const int middle = (crossed[across].End + crossed[across + 1].First) / 2;
    // From a few pixels before the line in front of the two cells to a few
    // past the line behind them.
    const int from = along[first].First - 3, to = along[first + 2].End + 3;

    Do(*form, "viruses");
    const TCell discCell = alongRow ? TCell{disc, across} : TCell{across, disc};
    ClickInWindow(*form, WindowPointOfClientPoint(*form, CellCentre(discCell.Col, discCell.Row)));
    QCOMPARE(FieldPicture(form->World)[discCell.Row][discCell.Col], 'V');
    const TPicture start = FieldPicture(form->World);

    QStringList faults;
    int clicks = 0;
    for (int device = from; device < to; ++device) {
      const QPoint pixel = alongRow ? QPoint(device, middle) : QPoint(middle, device);
      const QPointF at = WindowPointOfPicturePoint(*form, QPointF(pixel) + QPointF(within, within));
      ClickInWindow(*form, at);
      QCoreApplication::processEvents();
      ++clicks;
      const TPicture after = FieldPicture(form->World);
      const QString fault =
          CrossingClickFault(start, after, alongRow, across, CellsAt(along, device));
      if (!fault.isEmpty()) {
        faults << QString("device pixel (%1, %2), window point (%3, %4): %5")
                      .arg(pixel.x())
                      .arg(pixel.y())
                      .arg(at.x(), 0, 'f', 4)
                      .arg(at.y(), 0, 'f', 4)
                      .arg(fault);
      }
      if (after != start) {
        // The same click once more undoes the edit, whichever cell it hit.
        ClickInWindow(*form, at);
        QCoreApplication::processEvents();
        QCOMPARE(FieldPicture(form->World), start);
      }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QString("%1 of %2 clicks at ratio %3 missed:\n%4")
                                              .arg(faults.size())
                                              .arg(clicks)
                                              .arg(picture.devicePixelRatio())
                                              .arg(faults.join('\n'))));
  }
};

QTEST_MAIN(PointerTest)
#include "pointer_test.moc"
