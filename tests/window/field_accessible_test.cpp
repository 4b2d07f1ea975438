// The field as assistive technology reads it: a table under the client area
// whose cells say what the field shows and lie where it shows them, hidden
// until the field is laid out; the events that tell its changes, and that
// none come while no assistive technology listens; and the generation
// number labelled by "Поколение:".
#include <memory>
#include <set>
#include <utility>

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "field_picture.h"
#include "form_driver.h"
#include "heap_count.h"
#include "simulation/generation.h"

namespace {

// Whether assistive technology is listening. Nothing on Qt's offscreen
// platform turns accessibility on; the test does it as Qt's AT-SPI bridge
// does when a screen reader runs.
void SetAccessibilityActive(bool active) {
  QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
}

// The cell names and what the picture shows for each: an independent copy
// of the program's texts, kept here on purpose.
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

// The events the field sends, as an update handler sees them; recording
// allocates nothing. Events about other objects are left out.
struct TSeenEvent {
  QAccessible::Event Type;
  QAccessibleInterface* Target;
  int FirstRow, LastRow, FirstColumn, LastColumn;
};
struct TSeenEvents {
  static constexpr int Capacity = 4096;
  TSeenEvent Events[Capacity];
  int Count = 0;
  bool Overflowed = false;
};
TSeenEvents Seen;
QAccessibleInterface* Watched = nullptr; // the table whose events are recorded

void RecordEvent(QAccessibleEvent* event) {
  QAccessibleInterface* target = event->accessibleInterface();
  if (!Watched || !target || (target != Watched && target->parent() != Watched)) {
    return;
  }
  if (Seen.Count == TSeenEvents::Capacity) {
    Seen.Overflowed = true;
    return;
  }
  TSeenEvent seen{event->type(), target, -1, -1, -1, -1};
  if (event->type() == QAccessible::TableModelChanged) {
    const auto* change = static_cast<QAccessibleTableModelChangeEvent*>(event);
    seen.FirstRow = change->firstRow();
    seen.LastRow = change->lastRow();
    seen.FirstColumn = change->firstColumn();
    seen.LastColumn = change->lastColumn();
  }
  Seen.Events[Seen.Count++] = seen;
}

// The table among the client area's accessible children: the one with the
// table role.
QAccessibleInterface* FieldTable(const TForm1& form) {
  QAccessibleInterface* client = QAccessible::queryAccessibleInterface(form.Client());
  if (!client) {
    return nullptr;
  }
  QAccessibleInterface* found = nullptr;
  for (int index = 0; index < client->childCount(); ++index) {
    QAccessibleInterface* child = client->child(index);
    if (child && child->role() == QAccessible::Table) {
      if (found) {
        return nullptr; // more than one
      }
      found = child;
    }
  }
  return found;
}

// The cells whose letters differ between two pictures, as (col, row).
std::set<std::pair<int, int>> Differing(const TPicture& before, const TPicture& after) {
  std::set<std::pair<int, int>> cells;
  for (int row = 0; row < RowCount; ++row) {
    for (int col = 0; col < ColCount; ++col) {
      if (before[row][col] != after[row][col]) {
        cells.insert({col, row});
      }
    }
  }
  return cells;
}

} // namespace

class FieldAccessibleTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void tableUnderTheClientArea();
  void hiddenUntilLaidOut();
  void cellsSayWhatTheFieldShows();
  void cellsLieWhereTheyAreDrawn();
  void cellsAreReadOnly();
  void clickTellsItsCell();
  void generationTellsItsCellsAndTheTable_data();
  void generationTellsItsCellsAndTheTable();
  void nothingIsToldWithNobodyListening();
  void toldWithoutAllocatingOnceTheCellsAreMade();
  void numberIsLabelledByItsCaption();

private:
  // A shown, laid-out window with bacteria and viruses placed by clicks.
  void LayOut();
  // The recorded events since the last call, checked for overflow.
  std::vector<TSeenEvent> TakeEvents();

  std::unique_ptr<TForm1> form_;
};

void FieldAccessibleTest::init() {
  SetAccessibilityActive(true);
  QVERIFY(QAccessible::isActive());
  QAccessible::installUpdateHandler(RecordEvent);
  Seen.Count = 0;
  Seen.Overflowed = false;
  form_ = StartProgram();
  QVERIFY(QTest::qWaitForWindowExposed(form_->Window()));
  Watched = FieldTable(*form_);
  QVERIFY(Watched);
}

void FieldAccessibleTest::cleanup() {
  Watched = nullptr;
  form_.reset();
  QAccessible::installUpdateHandler(nullptr);
  SetAccessibilityActive(false);
}

void FieldAccessibleTest::LayOut() {
  QVERIFY(Run(*form_, "setpoints"));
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
  QCOMPARE(OrganismCount(form_->World), 13);
}

std::vector<TSeenEvent> FieldAccessibleTest::TakeEvents() {
  [&] { QVERIFY2(!Seen.Overflowed, "more events than the recorder holds"); }();
  std::vector<TSeenEvent> events(Seen.Events, Seen.Events + Seen.Count);
  Seen.Count = 0;
  return events;
}

void FieldAccessibleTest::tableUnderTheClientArea() {
  QAccessibleInterface* table = Watched;
  QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Поле"));
  QCOMPARE(table->parent(), QAccessible::queryAccessibleInterface(form_->Client()));
  QAccessibleInterface* client = table->parent();
  QCOMPARE(client->child(client->indexOfChild(table)), table);
  QAccessibleTableInterface* grid = table->tableInterface();
  QVERIFY(grid);
  QCOMPARE(grid->rowCount(), 25);
  QCOMPARE(grid->columnCount(), 32);
  QCOMPARE(table->childCount(), 800);
  QVERIFY(!grid->cellAt(25, 0) && !grid->cellAt(0, 32) && !grid->cellAt(-1, 0));
  // The labels stay where they were, before the table.
  QCOMPARE(client->child(0)->object(), form_->Label1.Widget());
  QCOMPARE(client->child(1)->object(), form_->Labelpok.Widget());
  QCOMPARE(client->childCount(), 3);
}

void FieldAccessibleTest::hiddenUntilLaidOut() {
  QAccessibleInterface* cell = Watched->tableInterface()->cellAt(12, 16);
  QVERIFY(Watched->state().invisible);
  QVERIFY(cell->state().invisible);
  TakeEvents();
  QVERIFY(Run(*form_, "setpoints"));
  QVERIFY(!Watched->state().invisible);
  QVERIFY(!cell->state().invisible);
  int shows = 0;
  for (const TSeenEvent& event : TakeEvents()) {
    shows += event.Type == QAccessible::ObjectShow && event.Target == Watched;
  }
  QCOMPARE(shows, 1);
  // A reset leaves it shown.
  QVERIFY(Run(*form_, "reset"));
  QVERIFY(!Watched->state().invisible);
}

void FieldAccessibleTest::cellsSayWhatTheFieldShows() {
  LayOut();
  QAccessibleTableInterface* grid = Watched->tableInterface();
  for (int generation = 0; generation <= 6; ++generation) {
    const TPicture shown = FieldPictureOnImage(form_->Canvas().Image());
    for (int row = 0; row < RowCount; ++row) {
      for (int col = 0; col < ColCount; ++col) {
        QAccessibleInterface* cell = grid->cellAt(row, col);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), NameOfLetter(shown[row][col]));
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        QVERIFY(place);
        QCOMPARE(place->rowIndex(), row);
        QCOMPARE(place->columnIndex(), col);
        QCOMPARE(place->rowExtent(), 1);
        QCOMPARE(place->columnExtent(), 1);
        QCOMPARE(place->table(), Watched);
        QCOMPARE(cell->parent(), Watched);
        QCOMPARE(Watched->child(row * ColCount + col), cell);
        QCOMPARE(Watched->indexOfChild(cell), row * ColCount + col);
        QCOMPARE(grid->cellAt(row, col), cell); // made once, kept
      }
    }
    QVERIFY(Run(*form_, "tick"));
  }
}

void FieldAccessibleTest::cellsLieWhereTheyAreDrawn() {
  LayOut();
  QAccessibleTableInterface* grid = Watched->tableInterface();
  // The field's geometry: an independent copy, kept here on purpose.
  const QRect field(form_->Client()->mapToGlobal(QPoint(15, 15)), QSize(640, 500));
  QCOMPARE(Watched->rect(), field);
  for (int row = 0; row < RowCount; ++row) {
    for (int col = 0; col < ColCount; ++col) {
      QAccessibleInterface* cell = grid->cellAt(row, col);
      const QRect square(form_->Client()->mapToGlobal(QPoint(15 + 20 * col, 15 + 20 * row)),
                         QSize(20, 20));
      QCOMPARE(cell->rect(), square);
      QCOMPARE(Watched->childAt(square.center().x(), square.center().y()), cell);
      QCOMPARE(QAccessible::queryAccessibleInterface(form_->Client())
                   ->childAt(square.center().x(), square.center().y()),
               Watched);
    }
  }
  QVERIFY(!Watched->childAt(field.left() - 1, field.top()));
  QVERIFY(!Watched->childAt(field.right() + 1, field.bottom()));
}

void FieldAccessibleTest::cellsAreReadOnly() {
  LayOut();
  for (QAccessibleInterface* object : {Watched, Watched->tableInterface()->cellAt(2, 3)}) {
    const QAccessible::State state = object->state();
    QVERIFY(!state.focusable && !state.focused && !state.selectable && !state.selected);
    QVERIFY(state.readOnly);
    QVERIFY(!object->actionInterface());
  }
  QCOMPARE(Watched->tableInterface()->selectedCellCount(), 0);
  QVERIFY(!Watched->tableInterface()->selectRow(0));
}

void FieldAccessibleTest::clickTellsItsCell() {
  QVERIFY(Run(*form_, "setpoints"));
  QVERIFY(Run(*form_, "bacteria"));
  QAccessibleInterface* cell = Watched->tableInterface()->cellAt(7, 5);
  for (const char* expected : {"Бактерия", "Пусто"}) {
    TakeEvents();
    QVERIFY(Run(*form_, "click 5 7"));
    const std::vector<TSeenEvent> events = TakeEvents();
    QCOMPARE(events.size(), std::size_t{1});
    QCOMPARE(events[0].Type, QAccessible::NameChanged);
    QCOMPARE(events[0].Target, cell);
    QCOMPARE(cell->text(QAccessible::Name), QString::fromUtf8(expected));
  }
  // A click outside the field changes nothing and tells nothing.
  QVERIFY(Run(*form_, "at 5 5"));
  QCOMPARE(TakeEvents().size(), std::size_t{0});
}

void FieldAccessibleTest::generationTellsItsCellsAndTheTable_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("generation") << "tick";
  QTest::newRow("reset") << "reset";
}

void FieldAccessibleTest::generationTellsItsCellsAndTheTable() {
  QFETCH(QString, command);
  LayOut();
  QVERIFY(Run(*form_, "start"));
  for (int round = 0; round < 3; ++round) {
    const TPicture before = FieldPicture(form_->World);
    TakeEvents();
    QVERIFY(Run(*form_, command));
    const auto changed = Differing(before, FieldPicture(form_->World));
    QVERIFY2(!changed.empty(), "nothing changed to be told");
    std::set<std::pair<int, int>> renamed;
    int tableEvents = 0;
    QRect span;
    for (const TSeenEvent& event : TakeEvents()) {
      if (event.Type == QAccessible::NameChanged) {
        QAccessibleTableCellInterface* cell = event.Target->tableCellInterface();
        QVERIFY(cell);
        QVERIFY2(renamed.insert({cell->columnIndex(), cell->rowIndex()}).second,
                 "a cell told twice");
        QVERIFY(tableEvents == 0); // the table comes last
      } else if (event.Type == QAccessible::TableModelChanged) {
        QCOMPARE(event.Target, Watched);
        ++tableEvents;
        span = QRect(QPoint(event.FirstColumn, event.FirstRow),
                     QPoint(event.LastColumn, event.LastRow));
      }
    }
    QCOMPARE(renamed, changed);
    QCOMPARE(tableEvents, 1);
    for (const auto& [col, row] : changed) {
      QVERIFY(span.contains(col, row));
    }
    if (command == "reset") {
      LayOut();
    }
  }
}

void FieldAccessibleTest::nothingIsToldWithNobodyListening() {
  LayOut();
  SetAccessibilityActive(false);
  TakeEvents();
  const TPicture before = FieldPicture(form_->World);
  for (const char* command : {"start", "tick", "tick", "click 16 12", "reset", "setpoints"}) {
    QVERIFY(Run(*form_, command));
  }
  QVERIFY(Run(*form_, "bacteria"));
  QVERIFY(Run(*form_, "click 16 12"));
  QCOMPARE(TakeEvents().size(), std::size_t{0});
  // Listening again, the cells are told against what they were last told
  // as, and say what the field shows.
  SetAccessibilityActive(true);
  QVERIFY(Run(*form_, "click 17 12"));
  const std::vector<TSeenEvent> events = TakeEvents();
  QCOMPARE(events.size(), std::size_t{1});
  QCOMPARE(events[0].Target, Watched->tableInterface()->cellAt(12, 17));
  QCOMPARE(Watched->tableInterface()->cellAt(12, 16)->text(QAccessible::Name),
           QStringLiteral("Бактерия"));
  QVERIFY(before != FieldPicture(form_->World));
}

void FieldAccessibleTest::toldWithoutAllocatingOnceTheCellsAreMade() {
  LayOut();
  QVERIFY(Run(*form_, "start"));
  // Every cell's interface made once, as a screen reader walking the table
  // makes them.
  for (int index = 0; index < CellCount; ++index) {
    QVERIFY(Watched->child(index));
  }
  long inGenerations = 0, inClicks = 0;
  for (int generation = 0; generation < 40; ++generation) {
    TakeEvents();
    {
      const THeapCount counted;
      StepGeneration(form_->World, form_->Painter);
      form_->FieldAnnouncer.FieldChanged();
      inGenerations += counted.Allocations();
    }
    QVERIFY(TakeEvents().size() > 0 || generation > 0);
    {
      const THeapCount counted;
      form_->FormClick(15 + 20 * (generation % 32) + 10, 15 + 20 * (generation % 25) + 10);
      inClicks += counted.Allocations();
    }
    QCOMPARE(TakeEvents().size(), std::size_t{1});
  }
  QCOMPARE(inGenerations, 0L);
  QCOMPARE(inClicks, 0L);
}

void FieldAccessibleTest::numberIsLabelledByItsCaption() {
  LayOut();
  QVERIFY(Run(*form_, "start"));
  for (int tick = 0; tick < 7; ++tick) {
    QVERIFY(Run(*form_, "tick"));
  }
  QAccessibleInterface* number = QAccessible::queryAccessibleInterface(form_->Labelpok.Widget());
  QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(form_->Label1.Widget());
  QCOMPARE(number->text(QAccessible::Name), QStringLiteral("7"));
  QCOMPARE(caption->text(QAccessible::Name), QStringLiteral("Поколение:"));
  using TRelations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;
  QCOMPARE(number->relations(QAccessible::Label), (TRelations{{caption, QAccessible::Label}}));
  QCOMPARE(caption->relations(QAccessible::Labelled),
           (TRelations{{number, QAccessible::Labelled}}));
}

QTEST_MAIN(FieldAccessibleTest)
#include "field_accessible_test.moc"
