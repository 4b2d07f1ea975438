// The client area's spoken line: said once the handler is done, the last
// of those asked for meanwhile, announced from a notification (Qt 6.8) or
// as the notification renamed and then shown (Qt 6.4); the client area's
// last accessible child, never on the screen; and nothing at all with no
// assistive technology listening.
#include <vector>

#include <QAccessible>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "platform/form.h"
#include "platform/label.h"

namespace {

void SetAccessibilityActive(bool active) {
  QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
}

struct TSeen {
  QAccessible::Event Type;
  QAccessibleInterface* Target;
  QString Name;
  // What an announcement says.
  QString Message;
};
std::vector<TSeen> Seen;

void Record(QAccessibleEvent* event) {
  QAccessibleInterface* target = event->accessibleInterface();
  if (target && target->role() == QAccessible::Notification) {
    QString message;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
      message = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
    }
#endif
    Seen.push_back({event->type(), target, target->text(QAccessible::Name), message});
  }
}

// The events that say `line`: Qt 6.8 announces it from the notification;
// before, the notification is renamed and then shown.
void VerifySaid(const QString& line) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QCOMPARE(Seen.size(), std::size_t{1});
  QCOMPARE(Seen[0].Type, QAccessible::Announcement);
  QCOMPARE(Seen[0].Message, line);
#else
  QCOMPARE(Seen.size(), std::size_t{2});
  QCOMPARE(Seen[0].Type, QAccessible::NameChanged);
  QCOMPARE(Seen[1].Type, QAccessible::ObjectShow);
#endif
  QCOMPARE(Seen.back().Name, line);
}

} // namespace

class AnnouncementTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    Seen.clear();
    QAccessible::installUpdateHandler(Record);
  }
  void cleanup() {
    QAccessible::installUpdateHandler(nullptr);
    SetAccessibilityActive(false);
  }

  void lastLineOfAHandlerIsSaidAfterIt() {
    SetAccessibilityActive(true);
    TForm form;
    form.SetClientSize(200, 100);
    TLabel label(form);
    label.SetCaption("label");
    form.Show();
    form.Announce("first");
    form.Announce("second");
    QVERIFY(Seen.empty());
    QCoreApplication::processEvents();
    VerifySaid(QStringLiteral("second"));
    if (QTest::currentTestFailed()) {
      return;
    }
    QAccessibleInterface* line = Seen.back().Target;
    QAccessibleInterface* client = QAccessible::queryAccessibleInterface(form.Client());
    QCOMPARE(line->parent(), client);
    QCOMPARE(client->childCount(), 2);
    QCOMPARE(client->child(1), line);
    QCOMPARE(client->indexOfChild(line), 1);
    QVERIFY(line->state().invisible);
    QVERIFY(line->rect().isEmpty());
    // The same line object says the next one.
    Seen.clear();
    form.Announce("third");
    QCoreApplication::processEvents();
    VerifySaid(QStringLiteral("third"));
    QCOMPARE(Seen.back().Target, line);
  }

  void nothingWithNobodyListening() {
    TForm form;
    form.SetClientSize(200, 100);
    form.Show();
    form.Announce("unheard");
    QCoreApplication::processEvents();
    QVERIFY(Seen.empty());
    SetAccessibilityActive(true);
    QCOMPARE(QAccessible::queryAccessibleInterface(form.Client())->childCount(), 0);
  }
};

QTEST_MAIN(AnnouncementTest)
#include "announcement_test.moc"
