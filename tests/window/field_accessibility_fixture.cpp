// The shared fixture: accessibility on, the recorder, and the window.
#include "field_accessibility_fixture.h"

#include <algorithm>

#include <QCoreApplication>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "form_driver.h"
#include "world_picture.h"

// Runs the program's real window with accessibility switched on and records the accessibility
// events Qt sends out, so that tests can ask what was spoken and where the focus went. RecordEvent
// filters each event into the one global Seen buffer; TakeEvents empties it, and Lines, Focused,
// AboutTheField and LastFocus pick from the list it returns. Start must come first and Stop last,
// with SetPoints or LayOut between them when a test needs the field's table. Recorded events hold
// bare interface pointers, so they have to be examined while those interfaces still exist.
void SetAccessibilityActive(bool active) {
  QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
}

QString NameOfLetter(char letter) {
  switch (letter) {
  case 'B':
    return QStringLiteral("Бактерия");
  case 'V':
    return QStringLiteral("Вирус");
  case '.':
    return QStringLiteral("Пусто");
  default:
    return QStringLiteral("?");
  }
}

namespace {

struct TSeenEvents {
  static constexpr int Capacity = 4096;
  TSeenEvent Events[Capacity];
  int Count = 0;
  bool Overflowed = false;
};
// Global because Qt's update handler is a plain function pointer and carries no context of its
// own.
TSeenEvents Seen;

// The update handler: the events about the field and the spoken line, and
// every focus event.
void RecordEvent(QAccessibleEvent* event) {
  QAccessibleInterface* target = event->accessibleInterface();
  if (!target) {
    return;
  }
  const bool line = target->role() == QAccessible::Notification;
  // A cell counts only when its direct parent is a table.
  const bool field = target->role() == QAccessible::Table ||
                     (target->role() == QAccessible::Cell && target->parent() &&
                      target->parent()->role() == QAccessible::Table);
  // Focus events of the client area too, to see which comes last.
  if (!line && !field && event->type() != QAccessible::Focus) {
    return;
  }
  // With 4096 events held, the next one is dropped and only the flag tells of it; the flag stays
  // set until the next Start.
  if (Seen.Count == TSeenEvents::Capacity) {
    Seen.Overflowed = true;
    return;
  }
  QString said;
  if (line) {
    // The text is taken now, since the line may say something else by the time a test reads the
    // events. For other targets it stays a null string, which Lines skips.
    said = target->text(QAccessible::Name);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
      said = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
    }
#endif
  }
  Seen.Events[Seen.Count++] = {event->type(), target, said};
}

} // namespace

QAccessibleInterface* FieldTable(const TForm1& form) {
  QAccessibleInterface* client = QAccessible::queryAccessibleInterface(form.Client());
  if (!client) {
    return nullptr;
  }
  QAccessibleInterface* found = nullptr;
  for (int index = 0; index < client->childCount(); ++index) {
    QAccessibleInterface* child = client->child(index);
    if (child && child->role() == QAccessible::Table) {
      // Two tables make the answer ambiguous, so the result is null, as when there is none.
      if (found) {
        return nullptr;
      }
      found = child;
    }
  }
  return found;
}

void TFieldAccessibilityFixture::Start() {
  SetAccessibilityActive(true);
  QVERIFY(QAccessible::isActive());
  // Installed before the window exists, so that events from its start-up are recorded too.
  QAccessible::installUpdateHandler(RecordEvent);
  Seen.Count = 0;
  Seen.Overflowed = false;
  form_ = StartProgram();
  QVERIFY(QTest::qWaitForWindowActive(form_->Window()));
  Watched = nullptr;
}

void TFieldAccessibilityFixture::Stop() {
  Watched = nullptr;
  // The window goes while the handler is still installed, so events from its closing still reach
  // RecordEvent.
  form_.reset();
  QAccessible::installUpdateHandler(nullptr);
  SetAccessibilityActive(false);
}

void TFieldAccessibilityFixture::SetPoints() {
  QVERIFY(Run(*form_, "setpoints"));
  Watched = FieldTable(*form_);
  QVERIFY(Watched);
}

void TFieldAccessibilityFixture::LayOut() {
  SetPoints();
  QVERIFY(Run(*form_, "bacteria"));
  // A glider-like group and a row, then viruses among them.
  for (const auto& [col, row] : {std::pair{3, 2},
                                 {4, 3},
                                 {2, 4},
                                 {3, 4},
                                 {4, 4},
                                 {20, 10},
                                 {21, 10},
                                 {22, 10},
                                 {31, 24},
                                 {0, 24}}) {
    QVERIFY(Run(*form_, QString("click %1 %2").arg(col).arg(row)));
  }
  QVERIFY(Run(*form_, "viruses"));
  for (const auto& [col, row] : {std::pair{21, 10}, {10, 15}, {0, 0}, {31, 0}}) {
    QVERIFY(Run(*form_, QString("click %1 %2").arg(col).arg(row)));
  }
  QVERIFY(Run(*form_, "start"));
  QVERIFY(Run(*form_, "pause"));
  // Ten bacteria, then four viruses: the one at (21, 10) converts a bacterium already there, and
  // the other three land on empty cells, so 10 + 3 = 13.
  QCOMPARE(OrganismCount(form_->World), 13);
}

void TFieldAccessibilityFixture::WaitForFieldFocus() {
  QTRY_VERIFY(form_->FieldAnnouncer.Focus().Focused);
}

std::vector<TSeenEvent> TFieldAccessibilityFixture::TakeEvents() {
  QCoreApplication::processEvents();
  // QVERIFY2 returns without a value on failure, which this function's return type forbids. Inside
  // the lambda it leaves only the lambda: the failure is recorded and the events are still
  // returned.
  [&] { QVERIFY2(!Seen.Overflowed, "more events than the recorder holds"); }();
  std::vector<TSeenEvent> events(Seen.Events, Seen.Events + Seen.Count);
  Seen.Count = 0;
  return events;
}

QStringList Lines(const std::vector<TSeenEvent>& events) {
  QStringList lines;
  for (const TSeenEvent& event : events) {
    if (event.Type == LineSaid && !event.Line.isNull()) {
      lines << event.Line;
    }
  }
  return lines;
}

std::vector<QAccessibleInterface*> Focused(const std::vector<TSeenEvent>& events) {
  std::vector<QAccessibleInterface*> focused;
  for (const TSeenEvent& event : events) {
    if (event.Type == QAccessible::Focus && event.Target->role() == QAccessible::Cell) {
      focused.push_back(event.Target);
    }
  }
  return focused;
}

int AboutTheField(const std::vector<TSeenEvent>& events) {
  return int(std::count_if(events.begin(), events.end(), [](const TSeenEvent& event) {
    return event.Target->role() == QAccessible::Table || event.Target->role() == QAccessible::Cell;
  }));
}

// Unlike Focused, this takes a focus event on any target, the client area included; null when
// there was none.
QAccessibleInterface* LastFocus(const std::vector<TSeenEvent>& events) {
  QAccessibleInterface* last = nullptr;
  for (const TSeenEvent& event : events) {
    if (event.Type == QAccessible::Focus) {
      last = event.Target;
    }
  }
  return last;
}
