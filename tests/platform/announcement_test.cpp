// The client area's spoken line: said once the handler is done, the last
// of those asked for meanwhile, as a notification renamed and then shown;
// the client area's last accessible child, never on the screen; and
// nothing at all with no assistive technology listening.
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
};
std::vector<TSeen> Seen;

void Record(QAccessibleEvent* event) {
  QAccessibleInterface* target = event->accessibleInterface();
  if (target && target->role() == QAccessible::Notification) {
    Seen.push_back({event->type(), target, target->text(QAccessible::Name)});
  }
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
    QCOMPARE(Seen.size(), std::size_t{2});
    QCOMPARE(Seen[0].Type, QAccessible::NameChanged);
    QCOMPARE(Seen[1].Type, QAccessible::ObjectShow);
    QCOMPARE(Seen[1].Name, QStringLiteral("second"));
    QAccessibleInterface* line = Seen[1].Target;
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
    QCOMPARE(Seen.size(), std::size_t{2});
    QCOMPARE(Seen[1].Target, line);
    QCOMPARE(Seen[1].Name, QStringLiteral("third"));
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
