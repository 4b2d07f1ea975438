// Where logical pixels land at each device pixel ratio, and back: tables
// worked out by hand from "logical pixel p starts at floor(p * ratio + 0.5)".
#include <QTest>

#include "platform/device_scale.h"

// Table-driven checks of TDeviceScale in both directions. Each row builds a scale from one ratio,
// compares its stroke width and pixel starts with the table, then walks the device pixels back to
// their logical pixel. A second table feeds fractional pointer positions to DevicePixelUnder. No
// state passes between rows.
class DeviceScaleTest : public QObject {
  Q_OBJECT

private slots:
  void devicePixels_data() {
    QTest::addColumn<double>("ratio");
    // The whole part of the ratio, but at least 1: 1.75 gives 1 and 2.5 gives 2.
    QTest::addColumn<int>("stroke");
    QTest::addColumn<QList<int>>("starts"); // DeviceStart(p) for p = 0, 1, 2, 3, 15, 16, 35
    QTest::newRow("1") << 1.0 << 1 << QList<int>{0, 1, 2, 3, 15, 16, 35};
    QTest::newRow("1.25") << 1.25 << 1 << QList<int>{0, 1, 3, 4, 19, 20, 44};
    QTest::newRow("1.5") << 1.5 << 1 << QList<int>{0, 2, 3, 5, 23, 24, 53};
    QTest::newRow("1.75") << 1.75 << 1 << QList<int>{0, 2, 4, 5, 26, 28, 61};
    QTest::newRow("2") << 2.0 << 2 << QList<int>{0, 2, 4, 6, 30, 32, 70};
    QTest::newRow("2.5") << 2.5 << 2 << QList<int>{0, 3, 5, 8, 38, 40, 88};
    // Without the floor of 1, p = 3 would start at floor(3 * 0.5 + 0.5) = 2 instead of 3.
    QTest::newRow("below 1 is 1") << 0.5 << 1 << QList<int>{0, 1, 2, 3, 15, 16, 35};
    QTest::newRow("0 is 1") << 0.0 << 1 << QList<int>{0, 1, 2, 3, 15, 16, 35};
  }
  void devicePixels() {
    QFETCH(double, ratio);
    QFETCH(int, stroke);
    QFETCH(QList<int>, starts);
    const TDeviceScale scale(ratio);
    QCOMPARE(scale.Stroke(), stroke);
    // Same values in the same order as the starts column, since both lists share the index i.
    const QList<int> logical{0, 1, 2, 3, 15, 16, 35};
    for (qsizetype i = 0; i < logical.size(); ++i) {
      QCOMPARE(scale.DeviceStart(logical[i]), starts[i]);
    }
    // Every device pixel belongs to the logical pixel it lies in.
    for (int p = 0; p < 40; ++p) {
      // At 1.5, logical pixel 2 owns device pixels 3 and 4, because pixel 3 starts at 5.
      for (int device = scale.DeviceStart(p); device < scale.DeviceStart(p + 1); ++device) {
        QCOMPARE(scale.LogicalPixelOf(device), p);
      }
    }
    // Rounding toward zero would put this in logical pixel 0.
    QCOMPARE(scale.LogicalPixelOf(-1), -1);
  }

  void pointerPositions_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("position"); // fractional logical pixels
    QTest::addColumn<int>("device");
    QTest::newRow("whole at 1") << 1.0 << 34.0 << 34;
    QTest::newRow("inside a pixel at 1") << 1.0 << 34.75 << 34;
    QTest::newRow("whole device pixel at 1.5") << 1.5 << 52.0 / 1.5 << 52;
    QTest::newRow("next device pixel at 1.5") << 1.5 << 53.0 / 1.5 << 53;
    QTest::newRow("a pixel's centre is on it") << 1.5 << 52.5 / 1.5 << 52;
    QTest::newRow("a quarter past is on it") << 1.25 << 44.25 / 1.25 << 44;
    QTest::newRow("three quarters past is on it") << 1.25 << 44.75 / 1.25 << 44;
    // Multiplying back can land just under a whole number, so a tiny shortfall counts as the next
    // pixel, while 44.75 above stays on 44.
    QTest::newRow("a hair before a pixel is on it") << 1.5 << (53.0 - 1e-9) / 1.5 << 53;
    QTest::newRow("odd device pixel at 2") << 2.0 << 35.5 << 71;
    // -0.25 * 2 is -0.5, which must go down to -1, not to 0.
    QTest::newRow("before the origin") << 2.0 << -0.25 << -1;
  }
  void pointerPositions() {
    QFETCH(double, ratio);
    QFETCH(double, position);
    QFETCH(int, device);
    QCOMPARE(TDeviceScale(ratio).DevicePixelUnder(position), device);
  }
};

QTEST_GUILESS_MAIN(DeviceScaleTest)
#include "device_scale_test.moc"
