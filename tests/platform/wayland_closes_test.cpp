// Closes that destroy nothing: a popup's close hides it and keeps its
// platform window, once the update its window asks for has come (or, when
// none comes, at the wait's limit); the main window's close ends the message
// loop with the window still up, any other window closes as usual, and once
// the watch is gone every close destroys its platform window again.
#include <optional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/wayland_closes.h"

namespace {

// Whether the widget's window has its platform window.
bool HasPlatformWindow(const QWidget& widget) {
  return widget.windowHandle() && widget.windowHandle()->handle();
}

void ShowPopup(QMenu& menu) {
  menu.popup(QPoint(10, 10));
  QVERIFY(QTest::qWaitForWindowExposed(&menu));
  QVERIFY(HasPlatformWindow(menu));
}

// Records the update requests that reach a menu's window and the menu's
// hide, in order; swallows the requests when told to.
class TUpdateWatch final : public QObject {
public:
  explicit TUpdateWatch(QMenu& menu, bool swallow) : menu_(menu), swallow_(swallow) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~TUpdateWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == menu_.windowHandle() && event->type() == QEvent::UpdateRequest) {
      Seen += 'U';
      return swallow_;
    }
    if (watched == &menu_ && event->type() == QEvent::Hide) {
      Seen += 'H';
    }
    return false;
  }

  // 'U' for each update request, 'H' for the hide.
  QString Seen;

private:
  QMenu& menu_;
  bool swallow_;
};

} // namespace

class WaylandClosesTest : public QObject {
  Q_OBJECT

private slots:
  void popupIsHiddenWithItsPlatformWindowKept();
  void popupIsHiddenOnceItsUpdateComes();
  void popupIsHiddenWithoutItsUpdateAtTheLimit();
  void mainWindowEndsTheLoopStillShown();
  void otherWindowsCloseAsUsual();
  void closesDestroyAgainOnceTheWatchIsGone();
};

void WaylandClosesTest::popupIsHiddenWithItsPlatformWindowKept() {
  QWidget main;
  QMenu menu;
  menu.addAction(QStringLiteral("item"));
  const TWaylandCloses closes(main);
  for (int showing = 0; showing < 2; ++showing) {
    ShowPopup(menu);
    menu.close();
    QVERIFY(menu.isHidden());
    QVERIFY(HasPlatformWindow(menu));
  }
}

void WaylandClosesTest::popupIsHiddenOnceItsUpdateComes() {
  QWidget main;
  QMenu menu;
  menu.addAction(QStringLiteral("item"));
  const TWaylandCloses closes(main);
  ShowPopup(menu);
  const TUpdateWatch watch(menu, false);
  menu.close();
  QCOMPARE(watch.Seen, QStringLiteral("UH"));
}

void WaylandClosesTest::popupIsHiddenWithoutItsUpdateAtTheLimit() {
  QWidget main;
  QMenu menu;
  menu.addAction(QStringLiteral("item"));
  const TWaylandCloses closes(main);
  ShowPopup(menu);
  const TUpdateWatch watch(menu, true);
  QElapsedTimer closing;
  closing.start();
  menu.close();
  QVERIFY(menu.isHidden());
  QVERIFY(HasPlatformWindow(menu));
  // Half a second, and much room for a loaded machine.
  QVERIFY2(closing.elapsed() < 5000, qPrintable(QString::number(closing.elapsed())));
}

void WaylandClosesTest::mainWindowEndsTheLoopStillShown() {
  QWidget main;
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  const TWaylandCloses closes(main);
  QTimer::singleShot(0, &main, [&main] { main.close(); });
  // Nothing else ends the loop if the close does not; gone with `main`.
  QTimer::singleShot(5000, &main, [] { QCoreApplication::exit(7); });
  QCOMPARE(QCoreApplication::exec(), 0);
  QVERIFY(main.isVisible());
  QVERIFY(HasPlatformWindow(main));
}

void WaylandClosesTest::otherWindowsCloseAsUsual() {
  QWidget main;
  QWidget other;
  other.show();
  QVERIFY(QTest::qWaitForWindowExposed(&other));
  const TWaylandCloses closes(main);
  QVERIFY(other.close());
  QVERIFY(other.isHidden());
  QVERIFY(!HasPlatformWindow(other));
}

void WaylandClosesTest::closesDestroyAgainOnceTheWatchIsGone() {
  QWidget main;
  QMenu menu;
  menu.addAction(QStringLiteral("item"));
  // The watch comes and goes before the menu shows.
  std::optional<TWaylandCloses> closes(std::in_place, main);
  closes.reset();
  ShowPopup(menu);
  menu.close();
  QVERIFY(menu.isHidden());
  QVERIFY(!HasPlatformWindow(menu));
}

QTEST_MAIN(WaylandClosesTest)
#include "wayland_closes_test.moc"
