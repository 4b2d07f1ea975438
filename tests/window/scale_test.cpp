// The field at the screen's device pixel ratio, read in device pixels: line
// widths, the discs' shape, exact colours, clicks on single device pixels,
// and the picture following the world and a move to a screen of another
// ratio. Run at several ratios (QT_SCALE_FACTOR) and on two screens.
#include <cmath>
#include <optional>

#include <QScreen>
#include <QTest>
#include <QWindow>

#include "field_picture.h"
#include "form_driver.h"
#include "window/field_geometry.h"
#include "window_clicks.h"
#include "world_picture.h"

namespace {

// The field at each ratio the tests run at, worked out by hand: a one-pixel
// line is floor(ratio) device pixels, at least one; the disc inside its
// one-pixel white outline is (18 * ratio rounded) - 2 lines across.
struct TExpected {
  double Ratio;
  int Stroke;
  int Fill;
};
constexpr TExpected Expectations[] = {{1, 1, 16},    {1.25, 1, 21}, {1.5, 1, 25},
                                      {1.75, 1, 30}, {2, 2, 32},    {3, 3, 48}};

std::optional<TExpected> ExpectedAt(double ratio) {
  for (const TExpected& expected : Expectations) {
    if (expected.Ratio == ratio) {
      return expected;
    }
  }
  return std::nullopt;
}

constexpr QRgb Black = 0xFF000000;
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Green = 0xFF008000;

// The runs of black pixels along a device row or column: (start, length).
QList<QPoint> BlackRuns(const QImage& image, bool alongRow, int at) {
  QList<QPoint> runs;
  const int length = alongRow ? image.width() : image.height();
  for (int i = 0; i < length;) {
    const auto black = [&](int k) {
      return (alongRow ? image.pixel(k, at) : image.pixel(at, k)) == Black;
    };
    if (!black(i)) {
      ++i;
      continue;
    }
    int end = i;
    while (end < length && black(end)) {
      ++end;
    }
    runs.append(QPoint(i, end - i));
    i = end;
  }
  return runs;
}

// The device pixels of one colour inside a device rectangle, as a picture of
// '#' and '.', cut to their bounding box.
QStringList Shape(const QImage& image, const QRect& area, QRgb colour) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixel(x, y) == colour) {
        box |= QRect(x, y, 1, 1);
      }
    }
  }
  QStringList shape;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    QString line;
    for (int x = box.left(); x <= box.right(); ++x) {
      line += image.pixel(x, y) == colour ? '#' : '.';
    }
    shape << line;
  }
  return shape;
}

// The grid lines of an empty field as found in its image: where each black
// run starts and how long it is, across a device row and down a column.
struct TGrid {
  QList<QPoint> Columns, Rows;

  explicit TGrid(const QImage& emptyField)
      : Columns(BlackRuns(emptyField, true, emptyField.height() / 2)),
        Rows(BlackRuns(emptyField, false, emptyField.width() / 2)) {}

  // The device area of a cell: from just past its left and top lines to just
  // before the next ones.
  QRect Cell(int col, int row) const {
    return QRect(QPoint(Columns[col].x() + Columns[col].y(), Rows[row].x() + Rows[row].y()),
                 QPoint(Columns[col + 1].x() - 1, Rows[row + 1].x() - 1));
  }
};

// A left click on device pixel `device` of the kept picture, at the
// fractional position the window system reports for it on a scaled screen.
void ClickOnDevicePixel(TForm1& form, QPoint device) {
  ClickInWindow(form, WindowPointOfPicturePoint(form, device));
}

// Lays out bacteria and viruses over the field with real clicks.
void LayOutMixedField(TForm1& form) {
  Do(form, "setpoints");
  Do(form, "bacteria");
  for (int col = 0; col < 32; ++col) {
    for (int row = (col * 7) % 3; row < 25; row += 3) {
      Do(form, QString("click %1 %2").arg(col).arg(row));
    }
  }
  Do(form, "viruses");
  for (int col = 0; col < 32; col += 3) {
    Do(form, QString("click %1 %2").arg(col).arg((col * 5) % 25));
  }
}

// Empty when both the kept picture and what the client area paints show
// the world with a whole grid.
QString PictureDefect(TForm1& form) {
  const QImage shown = form.Client()->grab().toImage();
  for (const QImage* image : {&form.Canvas().Image(), &shown}) {
    if (FieldPictureOnImage(*image) != FieldPicture(form.World)) {
      QString shownLines;
      for (const std::string& line : FieldPictureOnImage(*image)) {
        shownLines += QString::fromStdString(line) + '\n';
      }
      return "the picture differs from the world; it shows\n" + shownLines;
    }
    if (const QString defect = GridDefect(*image); !defect.isEmpty()) {
      return defect;
    }
  }
  return {};
}

} // namespace

class ScaleTest : public QObject {
  Q_OBJECT

public:
  // Which device pixel of a cell a click aims at.
  enum Target { CellTopLeft, CellBottomRight, DiscLeft, DiscBottom };
  Q_ENUM(Target)

private slots:
  void initTestCase() {
    auto form = StartProgram();
    QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
    const double ratio = form->Client()->devicePixelRatio();
    QVERIFY2(ExpectedAt(ratio), qPrintable(QString("no expectations at ratio %1").arg(ratio)));
    QCOMPARE(form->Canvas().Image().devicePixelRatio(), ratio);
  }

  void linesHaveOneWidthAndExactColours() {
    auto form = StartProgram();
    QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
    Do(*form, "setpoints");
    const TExpected expected = *ExpectedAt(form->Client()->devicePixelRatio());
    const QImage shown = form->Client()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (const QImage& image : {form->Canvas().Image(), shown}) {
      const int middleX = image.width() / 2, middleY = image.height() / 2;
      const QList<QPoint> columns = BlackRuns(image, true, middleY);
      const QList<QPoint> rows = BlackRuns(image, false, middleX);
      QCOMPARE(columns.size(), 33); // 32 lines from the left outline, and the right outline
      QCOMPARE(rows.size(), 26);
      for (const QList<QPoint>& runs : {columns, rows}) {
        for (qsizetype i = 0; i < runs.size(); ++i) {
          QCOMPARE(runs[i].y(), expected.Stroke);
          if (i > 0 && i + 1 < runs.size()) { // cells between grid lines are alike
            const double pitch = 20 * expected.Ratio;
            QVERIFY(std::abs(runs[i].x() - runs[i - 1].x() - pitch) < 1);
          }
        }
      }
      const QRect field(
          QPoint(columns.front().x(), rows.front().x()),
          QPoint(columns.back().x() + expected.Stroke - 1, rows.back().x() + expected.Stroke - 1));
      for (int y = field.top(); y <= field.bottom(); ++y) {
        for (int x = field.left(); x <= field.right(); ++x) {
          // The message is made only for a wrong pixel: Qt Test builds a
          // QVERIFY2 message even when the check holds.
          if (const QRgb pixel = image.pixel(x, y); pixel != Black && pixel != White) {
            QFAIL(qPrintable(QString("colour %1 at (%2, %3)").arg(pixel, 8, 16).arg(x).arg(y)));
          }
        }
      }
    }
  }

  void discsAreRoundAndAlike() {
    auto form = StartProgram();
    QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
    Do(*form, "setpoints");
    const TGrid grid(form->Canvas().Image());
    Do(*form, "bacteria");
    const QList<QPoint> bacteria{{0, 0}, {31, 24}, {7, 13}, {30, 1}};
    const QList<QPoint> viruses{{1, 0}, {16, 12}, {0, 24}};
    for (const QPoint cell : bacteria) {
      Do(*form, QString("click %1 %2").arg(cell.x()).arg(cell.y()));
    }
    Do(*form, "viruses");
    for (const QPoint cell : viruses) {
      Do(*form, QString("click %1 %2").arg(cell.x()).arg(cell.y()));
    }
    const TExpected expected = *ExpectedAt(form->Client()->devicePixelRatio());
    const QImage& image = form->Canvas().Image();
    const QStringList first = Shape(image, grid.Cell(0, 0), Black);

    // Round: as wide as tall, every row as wide as a circle of that size
    // there, give or take a pixel, and the same turned a quarter.
    QCOMPARE(first.size(), expected.Fill);
    const double radius = expected.Fill / 2.0;
    for (int y = 0; y < first.size(); ++y) {
      QCOMPARE(first[y].size(), expected.Fill);
      const double reach = std::sqrt(radius * radius - std::pow(y + 0.5 - radius, 2));
      const auto width = static_cast<double>(first[y].count('#'));
      QVERIFY2(std::abs(width - 2 * reach) <= 1.0, qPrintable(first.join('\n')));
      QCOMPARE(first[y].indexOf('#') + first[y].lastIndexOf('#'), expected.Fill - 1);
      for (int x = 0; x < first.size(); ++x) {
        QCOMPARE(first[y][x], first[x][y]);
      }
    }
    // Drawn at device resolution, not a one-pixel disc made bigger: somewhere
    // two device rows of one logical row differ.
    if (expected.Stroke > 1) {
      bool differ = false;
      for (int y = 0; y + 1 < first.size(); y += expected.Stroke) {
        differ = differ || first[y] != first[y + 1];
      }
      QVERIFY2(differ, qPrintable(first.join('\n')));
    }
    for (const QPoint cell : bacteria) {
      QCOMPARE(Shape(image, grid.Cell(cell.x(), cell.y()), Black), first);
    }
    for (const QPoint cell : viruses) {
      QCOMPARE(Shape(image, grid.Cell(cell.x(), cell.y()), Green), first);
    }
  }

  void pictureFollowsTheWorld() {
    auto form = StartProgram();
    QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
    LayOutMixedField(*form);
    QCOMPARE(PictureDefect(*form), QString());
    Do(*form, "start");
    for (int generation = 1; generation <= 12; ++generation) {
      Do(*form, "tick");
      QCOMPARE(PictureDefect(*form), QString());
    }
  }

  void clickOnADevicePixelEditsTheCellShownThere_data() {
    QTest::addColumn<Target>("target");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::newRow("first pixel inside the top-left outline") << CellTopLeft << 0 << 0;
    QTest::newRow("last pixel before the right and bottom outline") << CellBottomRight << 31 << 24;
    QTest::newRow("last pixel before the grid line of column 1") << CellBottomRight << 0 << 5;
    QTest::newRow("first pixel after the grid line of column 1") << CellTopLeft << 1 << 5;
    QTest::newRow("last pixel before the grid line of row 20") << CellBottomRight << 7 << 19;
    QTest::newRow("first pixel after the grid line of row 20") << CellTopLeft << 7 << 20;
    QTest::newRow("leftmost pixel of a disc") << DiscLeft << 12 << 9;
    QTest::newRow("lowest pixel of a disc") << DiscBottom << 12 << 9;
  }
  void clickOnADevicePixelEditsTheCellShownThere() {
    QFETCH(Target, target);
    QFETCH(int, col);
    QFETCH(int, row);
    auto form = StartProgram();
    QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
    Do(*form, "setpoints");
    const TGrid grid(form->Canvas().Image());
    // A disc to aim at; a click on it with bacteria chosen converts it.
    Do(*form, "viruses");
    Do(*form, "click 12 9");
    Do(*form, "bacteria");
    const QImage& image = form->Canvas().Image();
    const QRect cell = grid.Cell(col, row);
    QRect disc;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      for (int x = cell.left(); x <= cell.right(); ++x) {
        if (image.pixel(x, y) == Green) {
          disc |= QRect(x, y, 1, 1);
        }
      }
    }
    QPoint device;
    switch (target) {
    case CellTopLeft:
      device = cell.topLeft();
      break;
    case CellBottomRight:
      device = cell.bottomRight();
      break;
    case DiscLeft:
      device = QPoint(disc.left(), disc.center().y());
      break;
    case DiscBottom:
      device = QPoint(disc.center().x(), disc.bottom());
      break;
    }
    QVERIFY(target == CellTopLeft || target == CellBottomRight || image.pixel(device) == Green);
    ClickOnDevicePixel(*form, device);

    TPicture expected = FieldPicture(WorldFromPicture({12, 9}, {"V"}));
    expected[row][col] = 'B';
    QCOMPARE(FieldPicture(form->World), expected);
  }

  void pictureFollowsAMoveToAnotherScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) {
      QSKIP("one screen only; the run on two screens checks this");
    }
    QVERIFY(screens[0]->devicePixelRatio() != screens[1]->devicePixelRatio());
    auto form = StartProgram();
    QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
    LayOutMixedField(*form);
    Do(*form, "start");
    Do(*form, "tick");
    for (QScreen* screen : {screens[1], screens[0], screens[1]}) {
      // Moved as a user drags it, onto the other screen.
      form->Window()->move(screen->geometry().topLeft() + QPoint(50, 50));
      const bool followed = QTest::qWaitFor(
          [&] { return form->Client()->devicePixelRatio() == screen->devicePixelRatio(); });
      if (!followed && form->Client()->devicePixelRatio() == 1) {
        // On Qt 6.8's offscreen platform the window stays at ratio 1 after
        // the move, and after setScreen() too (6.4's gives it the new
        // screen's): the move cannot be tried there.
        QSKIP("this Qt keeps the window at ratio 1 on a screen of another ratio: nothing to "
              "follow");
      }
      QVERIFY(followed);
      QCoreApplication::processEvents();
      const double ratio = screen->devicePixelRatio();
      QCOMPARE(form->Canvas().Image().devicePixelRatio(), ratio);
      QCOMPARE(form->Canvas().Image().width(),
               static_cast<int>(std::floor(ClientWidth * ratio + 0.5)));
      QCOMPARE(PictureDefect(*form), QString());
      // Clicks and generations go on at the new resolution.
      Do(*form, "click 3 3");
      Do(*form, "tick");
      QCOMPARE(PictureDefect(*form), QString());
    }
  }
};

QTEST_MAIN(ScaleTest)
#include "scale_test.moc"
