// The keyboard's mark on the field, read from what the window shows: on the
// cursor's cell from the first key the field takes, gone at the next mouse
// press and while the focus is elsewhere, never shown to a mouse user, just
// inside the cell's grid lines at the device's resolution, repainted on the
// two cells it leaves and enters only, and moved without an allocation. Run
// at several ratios (QT_SCALE_FACTOR), below 1 among them.
#include <cmath>

#include <QBackingStore>
#include <QTest>

#include "field_picture.h"
#include "form_driver.h"
#include "heap_count.h"
#include "window/field_geometry.h"
#include "world_picture.h"

namespace {

// The mark's outer ring; nothing else the window shows is this colour.
constexpr QRgb Yellow = 0xFFFFFF00;
constexpr QRgb Black = 0xFF000000;

// The first device pixel of logical pixel `logical` at `ratio`.
int DeviceStart(int logical, double ratio) {
  return int(std::floor(logical * ratio + 0.5));
}

// The client area as the window shows it, once the event loop has handed
// what changed to the screen: the window's backing store, an image at the
// device's resolution on the offscreen platform, from the device pixel the
// client area starts at. What was painted before and not painted again
// stays in it, as on a screen.
QImage Shown(const TForm1& form) {
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::processEvents();
  }
  const QPaintDevice* const store = form.Window()->backingStore()->paintDevice();
  if (store->devType() != QInternal::Image) {
    return QImage();
  }
  const auto& image = *static_cast<const QImage*>(store);
  const double ratio = image.devicePixelRatio();
  const QPoint origin = form.Client()->mapTo(form.Window(), QPoint(0, 0));
  const QPoint start(DeviceStart(origin.x(), ratio), DeviceStart(origin.y(), ratio));
  const QPoint end(DeviceStart(origin.x() + ClientWidth, ratio),
                   DeviceStart(origin.y() + ClientHeight, ratio));
  QImage client =
      image.copy(QRect(start, end - QPoint(1, 1))).convertToFormat(QImage::Format_RGB32);
  client.setDevicePixelRatio(ratio);
  return client;
}

// The bounding box of the mark's yellow in device pixels; empty for none.
QRect YellowBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == Yellow) {
        box |= QRect(x, y, 1, 1);
      }
    }
  }
  return box;
}

// The device pixels a logical client rectangle covers in `image`.
QRect DevicePixels(const QImage& image, const QRect& logical) {
  const double ratio = image.devicePixelRatio();
  return QRectF(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
                logical.height() * ratio)
      .toAlignedRect();
}

// The cell's square, its grid lines included.
QRect CellSquare(int col, int row) {
  const TBox box = CellBox(col, row);
  return QRect(QPoint(box.Left, box.Top), QPoint(box.Right - 1, box.Bottom - 1));
}

// The colour at the device pixel under the middle of a cell.
QRgb CentreOf(const QImage& image, int col, int row) {
  const double ratio = image.devicePixelRatio();
  const QPoint centre = CellCentre(col, row);
  return image.pixel(int(centre.x() * ratio), int(centre.y() * ratio));
}

// Colour runs (colour, length) along device row `y` from `from` to `to`.
QList<std::pair<QRgb, int>> Runs(const QImage& image, int y, int from, int to) {
  QList<std::pair<QRgb, int>> runs;
  for (int x = from; x < to; ++x) {
    if (!runs.isEmpty() && runs.back().first == image.pixel(x, y)) {
      ++runs.back().second;
    } else {
      runs.append({image.pixel(x, y), 1});
    }
  }
  return runs;
}

// Paint events of a widget: the area each covers.
class TPaints final : public QObject {
public:
  explicit TPaints(QWidget& widget) { widget.installEventFilter(this); }
  QList<QRect> Painted;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      for (const QRect& rect : static_cast<const QPaintEvent*>(event)->region()) {
        Painted.append(rect);
      }
    }
    return false;
  }
};

} // namespace

class KeyboardMarkTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    form_ = StartProgram();
    QVERIFY(QTest::qWaitForWindowActive(form_->Window()));
    QTRY_VERIFY(form_->Client()->hasFocus());
    Do(*form_, "setpoints");
    Do(*form_, "bacteria");
  }
  void cleanup() { form_.reset(); }

  void mouseUserNeverSeesTheMark() {
    for (const char* command : {"click 0 0", "click 3 4", "viruses", "click 3 4", "start", "tick",
                                "tick", "pause", "continue", "reset", "click 31 24", "at 700 10"}) {
      Do(*form_, command);
      QCOMPARE(YellowBox(Shown(*form_)), QRect());
    }
  }

  void markShowsFromTheFirstKeyOnTheCursorsCell() {
    Do(*form_, "click 5 5");
    QCOMPARE(YellowBox(Shown(*form_)), QRect());
    Do(*form_, "key Right");
    const QImage shown = Shown(*form_);
    const QRect yellow = YellowBox(shown);
    QVERIFY(!yellow.isEmpty());
    QVERIFY2(DevicePixels(shown, CellSquare(6, 5)).contains(yellow),
             qPrintable(QString("the mark covers device pixels %1,%2 %3x%4")
                            .arg(yellow.x())
                            .arg(yellow.y())
                            .arg(yellow.width())
                            .arg(yellow.height())));
    // The cell still shows what it holds, and the grid is whole.
    QCOMPARE(CentreOf(shown, 6, 5), 0xFFFFFFFF);
    if (shown.devicePixelRatio() >= 1) {
      QCOMPARE(FieldPictureOnImage(shown), FieldPicture(form_->World));
      QCOMPARE(GridDefect(shown), QString());
    }
    // The edit key keeps it there; the number's key shows it too.
    Do(*form_, "key Return");
    QCOMPARE(YellowBox(Shown(*form_)), yellow);
    QCOMPARE(CentreOf(Shown(*form_), 6, 5), Black);
    Do(*form_, "at 700 10");
    QCOMPARE(YellowBox(Shown(*form_)), QRect());
    Do(*form_, "key space");
    QCOMPARE(YellowBox(Shown(*form_)), yellow);
  }

  // Across the middle of the marked cell: the grid line, the yellow ring,
  // the black ring, what the cell shows, and the same back to the next line,
  // each ring as wide on both sides and as wide as its logical pixels.
  void markLiesJustInsideTheGridLines() {
    Do(*form_, "cursor 2 3");
    const QImage shown = Shown(*form_);
    const double ratio = shown.devicePixelRatio();
    if (ratio < 1) {
      QSKIP("below a ratio of 1 the grid lines are blended with what lies beside them");
    }
    // From the first device pixel of the cell's left line to the last of
    // its right one, a line being floor(ratio) device pixels thick.
    const int stroke = std::max(1, int(std::floor(ratio)));
    const TBox box = CellBox(2, 3);
    const int y = DeviceStart(CellCentre(2, 3).y(), ratio);
    const QList<std::pair<QRgb, int>> runs =
        Runs(shown, y, DeviceStart(box.Left, ratio), DeviceStart(box.Right - 1, ratio) + stroke);
    QCOMPARE(runs.size(), 7);
    const QList<QRgb> colours{Black, Yellow, Black, 0xFFFFFFFF, Black, Yellow, Black};
    for (int index = 0; index < runs.size(); ++index) {
      QCOMPARE(runs[index].first, colours[index]);
    }
    QCOMPARE(runs[1].second, runs[5].second);
    QCOMPARE(runs[2].second, runs[4].second);
    QCOMPARE(runs[1].second, std::max(1, int(std::lround(2 * ratio))));
    QCOMPARE(runs[2].second, std::max(1, int(std::lround(ratio))));
    // The grid lines are the picture's own, as thick as without the mark.
    QCOMPARE(runs[0].second, stroke);
    QCOMPARE(runs[6].second, stroke);
  }

  void markMovesWithTheCursorAndRepaintsTwoCells() {
    Do(*form_, "cursor 4 4");
    QCoreApplication::processEvents();
    TPaints paints(*form_->Client());
    Do(*form_, "key PageDown");
    QCoreApplication::processEvents();
    QVERIFY(!paints.Painted.isEmpty());
    // A logical pixel of slack round each cell, for rounding at fractional
    // ratios and blending below 1.
    const int slack = form_->Client()->devicePixelRatioF() < 1 ? 3 : 1;
    for (const QRect& painted : paints.Painted) {
      QVERIFY2(CellSquare(4, 4).adjusted(-slack, -slack, slack, slack).contains(painted) ||
                   CellSquare(4, 24).adjusted(-slack, -slack, slack, slack).contains(painted),
               qPrintable(QString("repainted %1,%2 %3x%4")
                              .arg(painted.x())
                              .arg(painted.y())
                              .arg(painted.width())
                              .arg(painted.height())));
    }
    const QImage shown = Shown(*form_);
    QVERIFY(DevicePixels(shown, CellSquare(4, 24)).contains(YellowBox(shown)));
  }

  void markShowsOnlyWithTheFocus() {
    Do(*form_, "key Down");
    const QRect yellow = YellowBox(Shown(*form_));
    QVERIFY(!yellow.isEmpty());
    form_->Client()->clearFocus();
    QCoreApplication::processEvents();
    QCOMPARE(YellowBox(Shown(*form_)), QRect());
    form_->Client()->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(YellowBox(Shown(*form_)), yellow);
  }

  // Each key sent straight to the client area, counted from its delivery to
  // the handler's return: the cursor, the mark and its repaint request.
  void markMovesWithoutAllocating() {
    Do(*form_, "key Right");
    QCoreApplication::processEvents();
    long allocations = 0;
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Return, Qt::Key_End,
                              Qt::Key_PageDown, Qt::Key_Home, Qt::Key_PageUp}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      {
        const THeapCount counted;
        QCoreApplication::sendEvent(form_->Client(), &press);
        allocations += counted.Allocations();
      }
      QVERIFY(press.isAccepted());
      QCoreApplication::processEvents();
    }
    QCOMPARE(allocations, 0L);
    QCOMPARE(OrganismCount(form_->World), 1);
    QVERIFY(!YellowBox(Shown(*form_)).isEmpty());
  }

private:
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(KeyboardMarkTest)
#include "keyboard_mark_test.moc"
