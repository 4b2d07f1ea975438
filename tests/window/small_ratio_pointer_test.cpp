// Clicks below a device pixel ratio of 1, read against what the window
// shows: the field whole in the window's device pixels, and every device
// pixel along a device row or column across two neighbouring cells,
// clicked at its top-left corner or its centre, editing the cell it shows.
// A device pixel covers more than one logical pixel there, and the picture
// is shrunk smoothly: one that lies between two lines shows that cell alone
// and edits it; one on a line, a blend of the line and what lies beside it,
// may edit either cell beside the line (on the left or top outline, the
// first cell or none). Run at QT_SCALE_FACTOR 0.5, 0.51, 0.75 and 0.8.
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

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb SkyBlue = 0xFFA6CAF0;

// A run of device pixels along one axis, end-exclusive.
struct TRun {
  int First, End;
};

// The window as shown: its backing store, an image at device resolution on
// the offscreen platform. Copied: Qt makes the image it hands out anew for
// each paint.
QImage Shown(const TForm& form) {
  const QPaintDevice* const store = form.Window()->backingStore()->paintDevice();
  return store->devType() == QInternal::Image ? static_cast<const QImage*>(store)->copy()
                                              : QImage();
}

// A line, the outline, a disc, or a blend of one of them with what lies
// beside it.
bool Marked(QRgb c) {
  c |= 0xFF000000;
  return c != White && c != SkyBlue;
}

// The client area in the window's device pixels: from the whole device
// pixel nearest its origin, halves going up, as far as it wholly covers.
QRect ClientPixels(const TForm& form) {
  const double ratio = form.Window()->windowHandle()->devicePixelRatio();
  const QPointF origin = form.Client()->mapTo(form.Window(), QPoint(0, 0)) * ratio;
  return {static_cast<int>(std::floor(origin.x() + 0.5)),
          static_cast<int>(std::floor(origin.y() + 0.5)),
          static_cast<int>(std::floor(form.Client()->width() * ratio)),
          static_cast<int>(std::floor(form.Client()->height() * ratio))};
}

// The field's lines across one axis of the client area `client`: the runs
// of device columns (verticals) or rows marked over more than half its
// height (or width); a disc or the labels are marked over much less.
std::vector<TRun> Lines(const QImage& shown, const QRect& client, bool verticals) {
  const int first = verticals ? client.left() : client.top();
  const int end = verticals ? client.right() + 1 : client.bottom() + 1;
  const int from = verticals ? client.top() : client.left();
  const int across = verticals ? client.height() : client.width();
  std::vector<TRun> lines;
  for (int i = first; i < end; ++i) {
    int marked = 0;
    for (int k = from; k < from + across; ++k) {
      marked += Marked(verticals ? shown.pixel(i, k) : shown.pixel(k, i)) ? 1 : 0;
    }
    if (marked <= across / 2) {
      continue;
    }
    if (!lines.empty() && lines.back().End == i) {
      ++lines.back().End;
    } else {
      lines.push_back({i, i + 1});
    }
  }
  return lines;
}

// The cells a device pixel along one axis may belong to: between two lines,
// the cell there; on line k, a blend with what lies beside it, cell k - 1 or
// k, none for the outlines' outer side; outside the field, none (-1).
std::vector<int> CellsAt(const std::vector<TRun>& lines, int device) {
  const int cells = static_cast<int>(lines.size()) - 1;
  for (int k = 0; k <= cells; ++k) {
    if (device < lines[k].First) {
      return {k - 1};
    }
    if (device < lines[k].End) {
      return {k - 1, k < cells ? k : -1};
    }
  }
  return {-1};
}

// The window system's position of window device point (x, y), in the
// window's logical coordinates: the window's own ratio, exact.
QPointF WindowPointOfDevicePoint(const TForm& form, QPointF device) {
  return device / form.Window()->windowHandle()->devicePixelRatio();
}

} // namespace

class SmallRatioPointerTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    auto form = StartProgram();
    QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
    const double ratio = form->Window()->windowHandle()->devicePixelRatio();
    QVERIFY2(ratio < 1, qPrintable(QString("ratio %1 is not below 1").arg(ratio)));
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
    // The whole field, found in the window before any disc is there.
    const QRect client = ClientPixels(*form);
    std::vector<TRun> columnLines, rowLines;
    QTRY_VERIFY((columnLines = Lines(Shown(*form), client, true)).size() == ColCount + 1 &&
                (rowLines = Lines(Shown(*form), client, false)).size() == RowCount + 1);
    const std::vector<TRun>& along = alongRow ? columnLines : rowLines;
    const std::vector<TRun>& crossed = alongRow ? rowLines : columnLines;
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
      const QPointF pixel = alongRow ? QPointF(device + within, middle + within)
                                     : QPointF(middle + within, device + within);
      const QPointF at = WindowPointOfDevicePoint(*form, pixel);
      ClickInWindow(*form, at);
      QCoreApplication::processEvents();
      ++clicks;
      const TPicture after = FieldPicture(form->World);
      const QString fault =
          CrossingClickFault(start, after, alongRow, across, CellsAt(along, device));
      if (!fault.isEmpty()) {
        faults << QString("window device pixel %1, window point (%2, %3): %4")
                      .arg(device)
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
    QVERIFY2(faults.isEmpty(),
             qPrintable(QString("%1 of %2 clicks at ratio %3 missed:\n%4")
                            .arg(faults.size())
                            .arg(clicks)
                            .arg(form->Window()->windowHandle()->devicePixelRatio())
                            .arg(faults.join('\n'))));
  }
};

QTEST_MAIN(SmallRatioPointerTest)
#include "small_ratio_pointer_test.moc"
