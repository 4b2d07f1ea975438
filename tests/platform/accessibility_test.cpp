// The form's client area and labels as assistive technology sees them: the
// labels as the client area's children and the one child its owner adds
// after them, and a label labelled by another.
#include <QAccessible>
#include <QAccessibleObject>
#include <QLabel>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "platform/form.h"
#include "platform/label.h"

namespace {

// A childless object that covers a rectangle of the client area, as a
// drawn picture would.
class TDrawnThing final : public QAccessibleInterface {
public:
  // The rectangle is in client coordinates. The form is kept by reference and must outlive this
  // object.
  TDrawnThing(const TForm& form, QRect client) : form_(form), client_(client) {}
  bool isValid() const override { return true; }
  // With no QObject behind it, Qt cannot find this interface by itself, so the test registers it
  // by hand.
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(form_.Client());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text) const override { return QStringLiteral("drawn"); }
  void setText(QAccessible::Text, const QString&) override {}
  // Accessibility wants screen coordinates. They are worked out at each call, so they follow the
  // window when it moves.
  QRect rect() const override {
    return QRect(form_.Client()->mapToGlobal(client_.topLeft()), client_.size());
  }
  QAccessible::Role role() const override { return QAccessible::Graphic; }
  QAccessible::State state() const override { return {}; }

private:
  const TForm& form_;
  const QRect client_;
};

} // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

private slots:
  void addedChildComesAfterTheLabels() {
    TForm form;
    form.SetClientSize(300, 200);
    TLabel first(form);
    // The width of 0 is not what the label ends up with: the look-up at x = 12 below finds it, so
    // it must reach past its left edge at 10.
    first.SetBounds(10, 150, 0, 20);
    first.SetCaption("first");
    TLabel second(form);
    second.SetBounds(100, 150, 0, 20);
    second.SetCaption("second");
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.Window()));
    // The same interface pointer serves the whole test, so a child added or taken away later has
    // to show through an interface handed out before.
    QAccessibleInterface* client = QAccessible::queryAccessibleInterface(form.Client());
    QVERIFY(client);
    QCOMPARE(client->role(), QAccessible::Client);
    QCOMPARE(client->childCount(), 2);

    auto* drawn = new TDrawnThing(form, QRect(10, 10, 100, 50));
    // Registering hands the object to Qt's accessibility cache, which deletes it when given this
    // id; the test must not delete it itself.
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(drawn);
    int asked = 0;
    // The form gets a function rather than the object, and the counter shows that the function is
    // really called when the children are looked up.
    form.SetAccessibleChild([&]() -> QAccessibleInterface* {
      ++asked;
      return drawn;
    });
    QCOMPARE(client->childCount(), 3);
    QCOMPARE(client->child(0)->object(), first.Widget());
    QCOMPARE(client->child(1)->object(), second.Widget());
    QCOMPARE(client->child(2), drawn);
    QVERIFY(!client->child(3));
    QCOMPARE(client->indexOfChild(drawn), 2);
    QCOMPARE(client->indexOfChild(client->child(1)), 1);
    // The drawn thing covers client x 10..109 and y 10..59, so (60, 30) lies inside it.
    const QPoint inside = form.Client()->mapToGlobal(QPoint(60, 30));
    QCOMPARE(client->childAt(inside.x(), inside.y()), drawn);
    // The first label starts at (10, 150) and is 20 high, so (12, 155) falls on it and not on the
    // drawn thing, which ends at y 59.
    const QPoint onLabel = form.Client()->mapToGlobal(QPoint(12, 155));
    QCOMPARE(client->childAt(onLabel.x(), onLabel.y())->object(), first.Widget());
    // This point is right of the drawn thing and above both labels, so no child may claim it.
    const QPoint elsewhere = form.Client()->mapToGlobal(QPoint(250, 30));
    QVERIFY(!client->childAt(elsewhere.x(), elsewhere.y()));
    QVERIFY(asked > 0);

    // An empty function takes the child away. This comes before the deletion below, so that the
    // client area never hands out a deleted object.
    form.SetAccessibleChild({});
    QCOMPARE(client->childCount(), 2);
    QVERIFY(!client->child(2));
    QAccessible::deleteAccessibleInterface(id);
  }

  void newCaptionSendsNoNameChange() {
    TForm form;
    form.SetClientSize(300, 200);
    TLabel label(form);
    label.SetCaption("1");
    form.Show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label.Widget());
    // The update handler is a plain function pointer, so its lambda cannot capture and needs a
    // static counter. A static keeps its value between runs, hence the reset.
    static int nameChanges = 0;
    nameChanges = 0;
    // As a screen reader turns accessibility on: only then are events sent.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QAccessible::installUpdateHandler(
        [](QAccessibleEvent* event) { nameChanges += event->type() == QAccessible::NameChanged; });
    label.SetCaption("2");
    label.SetCaption("");
    // The handler and the active state are undone before the comparisons, because a failing
    // QCOMPARE returns at once and would leave both on for the tests after it.
    QAccessible::installUpdateHandler(nullptr);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    QCOMPARE(nameChanges, 0);
    // The name still follows the caption, down to an empty one; only the event is left out.
    QCOMPARE(iface->text(QAccessible::Name), QString());
    label.SetCaption("3");
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("3"));
  }

  void labelLabelledByAnother() {
    TForm form;
    form.SetClientSize(300, 200);
    TLabel caption(form);
    caption.SetCaption("Count:");
    TLabel value(form);
    value.SetBounds(80, 0, 0, 20);
    value.SetCaption("12");
    TLabel other(form);
    other.SetBounds(160, 0, 0, 20);
    other.SetCaption("other");
    // The third label takes no part in this, and shows below that the relation does not spread to
    // its neighbours.
    value.SetLabelledBy(caption);
    form.Show();
    QAccessibleInterface* captionFace = QAccessible::queryAccessibleInterface(caption.Widget());
    QAccessibleInterface* valueFace = QAccessible::queryAccessibleInterface(value.Widget());
    QAccessibleInterface* otherFace = QAccessible::queryAccessibleInterface(other.Widget());
    using TRelations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;
    // Each pair names the other object and what that object is to the one asked: the caption is
    // the value's label, and, asked from the other side, the value is what the caption labels.
    QCOMPARE(valueFace->relations(QAccessible::Label),
             (TRelations{{captionFace, QAccessible::Label}}));
    QCOMPARE(captionFace->relations(QAccessible::Labelled),
             (TRelations{{valueFace, QAccessible::Labelled}}));
    QCOMPARE(otherFace->relations(QAccessible::AllRelations), TRelations{});
    // Each keeps its own name, and the picture its text.
    QCOMPARE(valueFace->text(QAccessible::Name), QStringLiteral("12"));
    QCOMPARE(captionFace->text(QAccessible::Name), QStringLiteral("Count:"));
    QCOMPARE(caption.Widget()->text(), QStringLiteral("Count:"));
  }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
