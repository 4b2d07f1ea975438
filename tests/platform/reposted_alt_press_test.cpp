// The menu bar and Alt while a screen reader holds keys back: the window
// system's key events are held and handed back as copies, as Qt's AT-SPI
// bridge does, and one Alt turns the bar's keyboard mode on, after the keys
// pressed before it have reached the client area.
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTest>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "platform/form.h"
#include "platform/menu.h"
#include "platform/reposted_alt_press.h"

namespace {

// Holds the window system's key events at the window and hands back copies
// when asked, as the AT-SPI bridge does once the screen reader answers.
class TKeyHolder final : public QObject {
public:
  TKeyHolder() { QCoreApplication::instance()->installEventFilter(this); }
  ~TKeyHolder() override { QCoreApplication::instance()->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
        !event->spontaneous()) {
      return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    held_.emplace_back(watched, new QKeyEvent(key->type(), key->key(), key->modifiers()));
    return true;
  }

  // Every held event, in order, posted back to where it went.
  void HandBack() {
    for (auto& [target, event] : std::exchange(held_, {})) {
      QCoreApplication::postEvent(target, event);
    }
    QCoreApplication::processEvents();
  }

private:
  std::vector<std::pair<QObject*, QKeyEvent*>> held_;
};

void SetAccessibilityActive(bool active) {
  QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
}

} // namespace

class RepostedAltPressTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    SetAccessibilityActive(true);
    form_ = std::make_unique<TForm>();
    menu_ = std::make_unique<TMainMenu>();
    menu_->Add("first");
    menu_->Add("second");
    form_->SetMenu(*menu_);
    form_->SetClientSize(200, 100);
    form_->OnKeyPress = [this](const QKeyEvent& key) {
      keys_.push_back({key.key(), menu_->Bar()->hasFocus()});
      return true;
    };
    form_->Show();
    QVERIFY(QTest::qWaitForWindowActive(form_->Window()));
    QTRY_VERIFY(form_->HasFocus());
    keys_.clear();
  }
  void cleanup() {
    form_.reset();
    menu_.reset();
    SetAccessibilityActive(false);
  }

  // The bridge answered after the release: the copy of the press does not
  // arm the bar a second time.
  void lateCopyOfTheFirstAlt() {
    const TRepostedAltPress altPresses;
    QWindow* window = form_->Window()->windowHandle();
    TKeyHolder holder;
    QTest::keyClick(window, Qt::Key_Alt);
    holder.HandBack();
    QVERIFY(menu_->Bar()->hasFocus());
  }

  // Keys held back before an Alt reach the client area, and the Alt the
  // bar, in the order they were pressed, once copies have been seen.
  void keysBeforeAnAltKeepTheirTurn() {
    const TRepostedAltPress altPresses;
    QWindow* window = form_->Window()->windowHandle();
    TKeyHolder holder;
    QTest::keyClick(window, Qt::Key_Right);
    holder.HandBack();
    QTest::keyClick(window, Qt::Key_Left);
    QTest::keyClick(window, Qt::Key_Up);
    QTest::keyClick(window, Qt::Key_Alt);
    QVERIFY(!menu_->Bar()->hasFocus());
    holder.HandBack();
    QVERIFY(menu_->Bar()->hasFocus());
    using TKeys = std::vector<std::pair<int, bool>>;
    QCOMPARE(keys_, (TKeys{{Qt::Key_Right, false},
                           {Qt::Key_Left, false},
                           {Qt::Key_Up, false},
                           {Qt::Key_Alt, false}}));
    // The next Alt leaves the bar, and the focus goes back.
    QTest::keyClick(window, Qt::Key_Alt);
    holder.HandBack();
    QVERIFY(!menu_->Bar()->hasFocus());
    QVERIFY(form_->HasFocus());
  }

  // Without a screen reader nothing is held, and Alt works as Qt's own.
  void nothingHeld() {
    SetAccessibilityActive(false);
    const TRepostedAltPress altPresses;
    QWindow* window = form_->Window()->windowHandle();
    QTest::keyClick(window, Qt::Key_Alt);
    QVERIFY(menu_->Bar()->hasFocus());
    QTest::keyClick(window, Qt::Key_Alt);
    QVERIFY(!menu_->Bar()->hasFocus());
  }

private:
  std::unique_ptr<TForm> form_;
  std::unique_ptr<TMainMenu> menu_;
  // Each key the client area was handed, and whether the bar had the focus.
  std::vector<std::pair<int, bool>> keys_;
};

QTEST_MAIN(RepostedAltPressTest)
#include "reposted_alt_press_test.moc"
