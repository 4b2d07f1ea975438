// Closes that destroy nothing: a popup's close hides it and keeps its
// platform window, the main window's close ends the message loop with the
// window still up, any other window closes as usual, and once the watch is
// gone every close destroys its platform window again.
#include <QCoreApplication>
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

} // namespace

class WaylandClosesTest : public QObject {
  Q_OBJECT

private slots:
  void popupIsHiddenWithItsPlatformWindowKept();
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
  { const TWaylandCloses closes(main); }
  ShowPopup(menu);
  menu.close();
  QVERIFY(menu.isHidden());
  QVERIFY(!HasPlatformWindow(menu));
}

QTEST_MAIN(WaylandClosesTest)
#include "wayland_closes_test.moc"
