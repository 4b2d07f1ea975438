// The timer: which settings restart the countdown, and how ticks arrive.
#include <algorithm>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include "platform/timer.h"

namespace {

enum class Change { SameInterval, SameEnabled, NewInterval, ReEnabled };

} // namespace

class TimerTest : public QObject {
  Q_OBJECT

private slots:
  void startsEnabledAndCounting();
  void countdown_data();
  void countdown();
  void disabledHasNoCountdown();
  void ticksArrive();
  void handlersNeverOverlap_data();
  void handlersNeverOverlap();
  void intervalSetInHandlerCountsFromThere();
};

void TimerTest::startsEnabledAndCounting() {
  TTimer timer;
  QVERIFY(timer.Enabled());
  QCOMPARE(timer.Interval(), 1000);
  QVERIFY(timer.RemainingTime() > 0);
  QVERIFY(timer.RemainingTime() <= 1000);
}

void TimerTest::countdown_data() {
  QTest::addColumn<Change>("change");
  QTest::addColumn<int>("interval");
  QTest::addColumn<bool>("restarts");

  QTest::newRow("the same interval keeps the countdown") << Change::SameInterval << 1000 << false;
  QTest::newRow("enabling an enabled timer keeps the countdown")
      << Change::SameEnabled << 1000 << false;
  QTest::newRow("a new interval restarts the countdown") << Change::NewInterval << 1500 << true;
  QTest::newRow("disabling and enabling restarts the countdown")
      << Change::ReEnabled << 1000 << true;
}

// Let part of the countdown pass, change a setting, and see whether the
// countdown went back to the full interval.
void TimerTest::countdown() {
  QFETCH(Change, change);
  QFETCH(int, interval);
  QFETCH(bool, restarts);

  TTimer timer;
  QElapsedTimer sinceStart;
  sinceStart.start();
  QTest::qSleep(120);

  QElapsedTimer sinceChange;
  sinceChange.start();
  switch (change) {
  case Change::SameInterval:
    timer.SetInterval(1000);
    break;
  case Change::SameEnabled:
    timer.SetEnabled(true);
    break;
  case Change::NewInterval:
    timer.SetInterval(interval);
    break;
  case Change::ReEnabled:
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    break;
  }
  const qint64 passed = sinceStart.elapsed();
  const int remaining = timer.RemainingTime();

  QCOMPARE(timer.Interval(), interval);
  QVERIFY(timer.Enabled());
  if (restarts) {
    QVERIFY2(remaining >= interval - sinceChange.elapsed() - 1,
             qPrintable(QString::number(remaining)));
  } else {
    QVERIFY2(remaining <= interval - passed + 1, qPrintable(QString::number(remaining)));
  }
}

void TimerTest::disabledHasNoCountdown() {
  TTimer timer;
  timer.SetEnabled(false);
  QVERIFY(!timer.Enabled());
  QCOMPARE(timer.RemainingTime(), -1);

  // An interval set while disabled waits for the timer to be enabled.
  timer.SetInterval(300);
  QCOMPARE(timer.Interval(), 300);
  QCOMPARE(timer.RemainingTime(), -1);
  timer.SetEnabled(true);
  QVERIFY(timer.RemainingTime() > 250);
  QVERIFY(timer.RemainingTime() <= 300);
}

void TimerTest::ticksArrive() {
  TTimer timer;
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetInterval(20);
  QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, 2000);

  timer.SetEnabled(false);
  const int stopped = ticks;
  QTest::qWait(60);
  QCOMPARE(ticks, stopped);
}

// A handler that spins an event loop for several intervals must not be
// entered again by the ticks that fall due meanwhile, even when it restarted
// the countdown itself before spinning.
void TimerTest::handlersNeverOverlap_data() {
  QTest::addColumn<bool>("restartsFirst");

  QTest::newRow("a handler that only waits") << false;
  QTest::newRow("a handler that sets a new interval, then waits") << true;
}

void TimerTest::handlersNeverOverlap() {
  QFETCH(bool, restartsFirst);

  TTimer timer;
  int depth = 0;
  int deepest = 0;
  int handled = 0;
  timer.OnTimer = [&] {
    deepest = std::max(deepest, ++depth);
    // An overlapping call only records itself, so a failure stays a failure
    // and not a recursion without end.
    if (depth == 1) {
      if (restartsFirst) {
        timer.SetInterval(timer.Interval() == 10 ? 11 : 10);
      }
      QEventLoop nested;
      QTimer::singleShot(60, &nested, &QEventLoop::quit);
      nested.exec();
      ++handled;
    }
    --depth;
  };
  timer.SetInterval(10);
  QTRY_VERIFY_WITH_TIMEOUT(handled >= 2, 3000);
  QCOMPARE(deepest, 1);
}

void TimerTest::intervalSetInHandlerCountsFromThere() {
  TTimer timer;
  int ticks = 0;
  int remainingAfterSet = 0;
  QElapsedTimer sinceSet;
  timer.OnTimer = [&] {
    ++ticks;
    timer.SetInterval(1000);
    sinceSet.start();
    remainingAfterSet = timer.RemainingTime();
  };
  timer.SetInterval(20);
  QTRY_COMPARE_WITH_TIMEOUT(ticks, 1, 2000);
  QVERIFY(remainingAfterSet > 990);
  QVERIFY(timer.RemainingTime() >= 1000 - sinceSet.elapsed() - 1);
  QTest::qWait(60);
  QCOMPARE(ticks, 1);
}

QTEST_GUILESS_MAIN(TimerTest)
#include "timer_test.moc"
