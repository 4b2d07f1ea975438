// The field on a screen whose device pixel ratio is below 1: the kept
// picture keeps one device pixel per logical pixel (the client area shrinks
// it onto the screen: small_ratio_pointer_test reads the window), and
// follows real clicks, generations, erasures and a reset with every grid
// line whole. Run at QT_SCALE_FACTOR 0.5, 0.51, 0.75 and 0.8.
#include <QTest>
#include <QWidget>

#include "field_picture.h"
#include "form_driver.h"
#include "window/field_geometry.h"
#include "window_clicks.h"
#include "world_picture.h"

namespace {

// A real left click on the centre of cell (col, row).
void ClickCell(TForm1& form, int col, int row) {
  ClickInWindow(form, WindowPointOfClientPoint(form, CellCentre(col, row)));
  QCoreApplication::processEvents();
}

// Empty when the kept picture shows the world on a whole grid.
QString PictureDefect(TForm1& form) {
  const QImage& image = form.Canvas().Image();
  const TPicture shown = FieldPictureOnImage(image);
  if (shown != FieldPicture(form.World)) {
    QString lines;
    for (const std::string& line : shown) {
      lines += QString::fromStdString(line) + '\n';
    }
    return "the picture differs from the world; it shows\n" + lines;
  }
  return GridDefect(image);
}

// Empty when the kept picture is `expected` pixel for pixel; otherwise how
// many pixels differ.
QString PixelsDiffering(TForm1& form, const QImage& expected) {
  const QImage& image = form.Canvas().Image();
  if (image.size() != expected.size()) {
    return "the picture changed its size";
  }
  int differing = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      differing += image.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    }
  }
  return differing == 0 ? QString() : QString("%1 pixels differ").arg(differing);
}

// Bacteria and viruses over the field with real clicks, some of them
// placed and removed again.
void LayOutMixedField(TForm1& form) {
  Do(form, "bacteria");
  for (int col = 0; col < ColCount; ++col) {
    for (int row = (col * 7) % 3; row < RowCount; row += 3) {
      ClickCell(form, col, row);
    }
  }
  for (int col = 1; col < ColCount; col += 4) {
    ClickCell(form, col, (col * 7) % 3); // removed
  }
  Do(form, "viruses");
  for (int col = 0; col < ColCount; col += 3) {
    ClickCell(form, col, (col * 5) % RowCount);
  }
  ClickCell(form, 3, (3 * 5) % RowCount); // removed
}

} // namespace

class SmallRatioTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    auto form = StartProgram();
    QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
    const double ratio = form->Window()->devicePixelRatio();
    QVERIFY2(ratio < 1, qPrintable(QString("ratio %1 is not below 1").arg(ratio)));
  }

  void pictureHasOnePixelPerLogicalPixel() {
    auto form = StartProgram();
    QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
    QCOMPARE(form->Canvas().Image().devicePixelRatio(), 1.0);
    QCOMPARE(form->Canvas().Image().size(), QSize(ClientWidth, ClientHeight));
  }

  // The checks below read this picture as they read any other.
  void pictureChecksWorkHere() {
    auto form = StartProgram();
    QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
    Do(*form, "setpoints");
    Do(*form, "viruses");
    ClickCell(*form, 6, 7);
    const TPicture expected = FieldPicture(WorldFromPicture({6, 7}, {"V"}));
    QCOMPARE(FieldPicture(form->World), expected);
    QCOMPARE(FieldPictureOnImage(form->Canvas().Image()), expected);
    QCOMPARE(GridDefect(form->Canvas().Image()), QString());
    // One pixel of a grid line, then one of the outline, gone.
    const double ratio = form->Canvas().Image().devicePixelRatio();
    for (const QPoint logical : {QPoint(FieldLeft + CellSize * 9, 200), QPoint(300, FieldTop)}) {
      QImage broken = form->Canvas().Image().copy();
      broken.setPixel(logical * ratio, 0xFFFFFFFF);
      QVERIFY(!GridDefect(broken).isEmpty());
    }
  }

  // Each row goes one stage further and checks the picture where it stops.
  void pictureFollowsTheWorld_data() {
    QTest::addColumn<int>("stages");
    QTest::newRow("after clicks that place and remove") << 1;
    QTest::newRow("after generations") << 2;
    QTest::newRow("after erasing every organism") << 3;
    QTest::newRow("after a reset") << 4;
  }
  void pictureFollowsTheWorld() {
    QFETCH(int, stages);
    auto form = StartProgram();
    QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
    Do(*form, "setpoints");
    const QImage emptyField = form->Canvas().Image().copy();
    QCOMPARE(PictureDefect(*form), QString());

    LayOutMixedField(*form);
    QVERIFY(OrganismCount(form->World) > 200);
    if (stages >= 2) {
      Do(*form, "start");
      Do(*form, "pause"); // generations come from the ticks below alone
      for (int generation = 1; generation <= 10; ++generation) {
        Do(*form, "tick");
        QCoreApplication::processEvents();
      }
      QVERIFY(OrganismCount(form->World) > 0);
    }
    if (stages >= 3) {
      // Every organism erased by a click with its own kind chosen.
      for (const char kind : {'B', 'V'}) {
        Do(*form, kind == 'B' ? "bacteria" : "viruses");
        const TPicture field = FieldPicture(form->World);
        for (int row = 0; row < RowCount; ++row) {
          for (int col = 0; col < ColCount; ++col) {
            if (field[row][col] == kind) {
              ClickCell(*form, col, row);
            }
          }
        }
      }
      QCOMPARE(OrganismCount(form->World), 0);
    }
    if (stages >= 4) {
      LayOutMixedField(*form);
      Do(*form, "reset");
      QCoreApplication::processEvents();
      QCOMPARE(OrganismCount(form->World), 0);
    }
    if (stages >= 3) {
      QCOMPARE(PixelsDiffering(*form, emptyField), QString());
    }
    QCOMPARE(PictureDefect(*form), QString());
  }
};

QTEST_MAIN(SmallRatioTest)
#include "small_ratio_test.moc"
