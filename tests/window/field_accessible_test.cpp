// The field as assistive technology reads it: a table under the client area
// whose cells say what the field shows and lie where it shows them, hidden
// until the field is laid out; the events that tell its changes, and that
// none come while no assistive technology listens; and the generation
// number labelled by "Поколение:".
#include <algorithm>
#include <memory>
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

// The events the field sends, as an update handler sees them: those about
// the table, its cells and the client area's spoken line (with the line it
// says); recording allocates nothing.
struct TSeenEvent {
  QAccessible::Event Type;
  QAccessibleInterface* Target;
  QString Line;
};
struct TSeenEvents {
  static constexpr int Capacity = 4096;
  TSeenEvent Events[Capacity];
  int Count = 0;
  bool Overflowed = false;
};
TSeenEvents Seen;
QAccessibleInterface* Watched = nullptr; // the field's table, once it is there

void RecordEvent(QAccessibleEvent* event) {
  QAccessibleInterface* target = event->accessibleInterface();
  if (!target) {
    return;
  }
  const bool line = target->role() == QAccessible::Notification;
  const bool field = target->role() == QAccessible::Table ||
                     (target->role() == QAccessible::Cell && target->parent() &&
                      target->parent()->role() == QAccessible::Table);
  // Focus events of the client area too, to see which comes last.
  if (!line && !field && event->type() != QAccessible::Focus) {
    return;
  }
  if (Seen.Count == TSeenEvents::Capacity) {
    Seen.Overflowed = true;
    return;
  }
  Seen.Events[Seen.Count++] = {event->type(), target,
                               line ? target->text(QAccessible::Name) : QString()};
}

// The table among the client area's accessible children: the one with the
// table role; nullptr for none (or more than one).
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
        return nullptr;
      }
      found = child;
    }
  }
  return found;
}

} // namespace

class FieldAccessibleTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void tableArrivesWhenLaidOut();
  void tableUnderTheClientArea();
  void cellsSayWhatTheFieldShows();
  void cellsLieWhereTheyAreDrawn();
  void cellsAreReadOnlyAndFocusable();
  void cursorStartsAtTheFirstCellWithTheFocus();
  void keysWalkTheCursor_data();
  void keysWalkTheCursor();
  void keysBeforeTheLayoutAreNotTaken();
  void clickBringsTheCursor();
  void clickOnTheCursorSaysTheNewKind();
  void changeUnderTheCursorIsSaidOnce_data();
  void changeUnderTheCursorIsSaidOnce();
  void focusElsewhereSaysNothing();
  void pauseSaysTheNumber();
  void spaceSaysTheNumber();
  void nothingIsToldWithNobodyListening();
  void toldWithoutAllocatingOnceTheCellsAreMade();
  void numberIsLabelledByItsCaption();
  void emptyNumberHasNoNameAndNoLabel();

private:
  // Lays the field out and finds its table.
  void SetPoints();
  // A laid-out field with bacteria and viruses placed by clicks.
  void LayOut();
  // Waits for the window's focus to reach the client area and be told.
  void WaitForFieldFocus();
  // The recorded events since the last call, once the event loop has run
  // (lines are said from it), checked for overflow.
  std::vector<TSeenEvent> TakeEvents();
  // The lines said among `events`.
  static QStringList Lines(const std::vector<TSeenEvent>& events);
  // The cells given the focus among `events`.
  static std::vector<QAccessibleInterface*> Focused(const std::vector<TSeenEvent>& events);
  // How many of `events` are about the table or a cell.
  static int AboutTheField(const std::vector<TSeenEvent>& events);
  // What was given the focus last among `events`, a cell or not.
  static QAccessibleInterface* LastFocus(const std::vector<TSeenEvent>& events);
  QAccessibleInterface* CellAt(int col, int row) const {
    return Watched->tableInterface()->cellAt(row, col);
  }

  std::unique_ptr<TForm1> form_;
};

void FieldAccessibleTest::init() {
  SetAccessibilityActive(true);
  QVERIFY(QAccessible::isActive());
  QAccessible::installUpdateHandler(RecordEvent);
  Seen.Count = 0;
  Seen.Overflowed = false;
  form_ = StartProgram();
  QVERIFY(QTest::qWaitForWindowActive(form_->Window()));
  Watched = nullptr;
}

void FieldAccessibleTest::cleanup() {
  Watched = nullptr;
  form_.reset();
  QAccessible::installUpdateHandler(nullptr);
  SetAccessibilityActive(false);
}

void FieldAccessibleTest::SetPoints() {
  QVERIFY(Run(*form_, "setpoints"));
  Watched = FieldTable(*form_);
  QVERIFY(Watched);
}

void FieldAccessibleTest::LayOut() {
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
  QCOMPARE(OrganismCount(form_->World), 13);
}

void FieldAccessibleTest::WaitForFieldFocus() {
  QTRY_VERIFY(form_->FieldAnnouncer.Focus().Focused);
}

std::vector<TSeenEvent> FieldAccessibleTest::TakeEvents() {
  QCoreApplication::processEvents();
  [&] { QVERIFY2(!Seen.Overflowed, "more events than the recorder holds"); }();
  std::vector<TSeenEvent> events(Seen.Events, Seen.Events + Seen.Count);
  Seen.Count = 0;
  return events;
}

QStringList FieldAccessibleTest::Lines(const std::vector<TSeenEvent>& events) {
  QStringList lines;
  for (const TSeenEvent& event : events) {
    if (event.Type == QAccessible::ObjectShow && !event.Line.isNull()) {
      lines << event.Line;
    }
  }
  return lines;
}

std::vector<QAccessibleInterface*>
FieldAccessibleTest::Focused(const std::vector<TSeenEvent>& events) {
  std::vector<QAccessibleInterface*> focused;
  for (const TSeenEvent& event : events) {
    if (event.Type == QAccessible::Focus && event.Target->role() == QAccessible::Cell) {
      focused.push_back(event.Target);
    }
  }
  return focused;
}

int FieldAccessibleTest::AboutTheField(const std::vector<TSeenEvent>& events) {
  return int(std::count_if(events.begin(), events.end(), [](const TSeenEvent& event) {
    return event.Target->role() == QAccessible::Table || event.Target->role() == QAccessible::Cell;
  }));
}

QAccessibleInterface* FieldAccessibleTest::LastFocus(const std::vector<TSeenEvent>& events) {
  QAccessibleInterface* last = nullptr;
  for (const TSeenEvent& event : events) {
    if (event.Type == QAccessible::Focus) {
      last = event.Target;
    }
  }
  return last;
}

void FieldAccessibleTest::tableArrivesWhenLaidOut() {
  QAccessibleInterface* client = QAccessible::queryAccessibleInterface(form_->Client());
  QVERIFY(!FieldTable(*form_));
  QCOMPARE(client->childCount(), 2);
  WaitForFieldFocus();
  TakeEvents();
  QVERIFY(Run(*form_, "setpoints"));
  Watched = FieldTable(*form_);
  QVERIFY(Watched);
  // A new child, whose states nobody has read: on the screen, and the
  // focus at its first cell, since the client area has the focus.
  const std::vector<TSeenEvent> events = TakeEvents();
  int created = 0;
  for (const TSeenEvent& event : events) {
    created += event.Type == QAccessible::ObjectCreated && event.Target == Watched;
    QVERIFY(event.Type != QAccessible::ObjectShow || !event.Line.isNull());
  }
  QCOMPARE(created, 1);
  QCOMPARE(Focused(events), (std::vector<QAccessibleInterface*>{CellAt(0, 0)}));
  QVERIFY(!Watched->state().invisible);
  QVERIFY(!CellAt(16, 12)->state().invisible);
  // A reset keeps the same table, and so does opening "set points" again.
  QVERIFY(Run(*form_, "reset"));
  QVERIFY(Run(*form_, "setpoints"));
  QCOMPARE(FieldTable(*form_), Watched);
  for (const TSeenEvent& event : TakeEvents()) {
    QVERIFY(event.Type != QAccessible::ObjectCreated);
  }
}

void FieldAccessibleTest::tableUnderTheClientArea() {
  SetPoints();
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

void FieldAccessibleTest::cellsAreReadOnlyAndFocusable() {
  LayOut();
  for (QAccessibleInterface* object : {Watched, CellAt(3, 2)}) {
    const QAccessible::State state = object->state();
    QVERIFY(state.focusable && !state.selectable && !state.selected);
    QVERIFY(state.readOnly);
    QVERIFY(!object->actionInterface());
  }
  QCOMPARE(Watched->tableInterface()->selectedCellCount(), 0);
  QVERIFY(!Watched->tableInterface()->selectRow(0));
}

void FieldAccessibleTest::cursorStartsAtTheFirstCellWithTheFocus() {
  WaitForFieldFocus();
  SetPoints();
  QVERIFY(form_->Client()->hasFocus());
  QVERIFY(Watched->state().focused);
  QCOMPARE(Watched->focusChild(), CellAt(0, 0));
  QCOMPARE(QAccessible::queryAccessibleInterface(form_->Client())->focusChild(), CellAt(0, 0));
  for (int index = 0; index < CellCount; ++index) {
    QCOMPARE(Watched->child(index)->state().focused, index == 0);
  }
  // The focus leaves with the client area's, and no cell keeps it.
  form_->Client()->clearFocus();
  QVERIFY(!Watched->state().focused);
  QVERIFY(!CellAt(0, 0)->state().focused);
  QVERIFY(!Watched->focusChild());
}

void FieldAccessibleTest::keysWalkTheCursor_data() {
  QTest::addColumn<QStringList>("keys");
  QTest::addColumn<QPoint>("cell"); // (col, row) where the cursor ends
  QTest::addColumn<int>("moves");   // the focus changes on the way
  QTest::newRow("right") << QStringList{"Right"} << QPoint(1, 0) << 1;
  QTest::newRow("down twice") << QStringList{"Down", "Down"} << QPoint(0, 2) << 2;
  QTest::newRow("stops at the left edge") << QStringList{"Left", "Up"} << QPoint(0, 0) << 0;
  QTest::newRow("back") << QStringList{"Right", "Down", "Left", "Up"} << QPoint(0, 0) << 4;
  QTest::newRow("end of the row") << QStringList{"Down", "End"} << QPoint(31, 1) << 2;
  QTest::newRow("stops at the right edge") << QStringList{"End", "Right"} << QPoint(31, 0) << 1;
  QTest::newRow("start of the row") << QStringList{"End", "Down", "Home"} << QPoint(0, 1) << 3;
  QTest::newRow("bottom of the column") << QStringList{"Right", "PageDown"} << QPoint(1, 24) << 2;
  QTest::newRow("stops at the bottom") << QStringList{"PageDown", "Down"} << QPoint(0, 24) << 1;
  QTest::newRow("top of the column") << QStringList{"PageDown", "PageUp"} << QPoint(0, 0) << 2;
  QTest::newRow("last cell") << QStringList{"ctrl+End"} << QPoint(31, 24) << 1;
  QTest::newRow("first cell") << QStringList{"ctrl+End", "ctrl+Home"} << QPoint(0, 0) << 2;
  QTest::newRow("other keys") << QStringList{"a", "Right"} << QPoint(1, 0) << 1;
}

void FieldAccessibleTest::keysWalkTheCursor() {
  QFETCH(QStringList, keys);
  QFETCH(QPoint, cell);
  QFETCH(int, moves);
  WaitForFieldFocus();
  SetPoints();
  TakeEvents();
  for (const QString& key : keys) {
    QVERIFY(Run(*form_, "key " + key));
  }
  const std::vector<QAccessibleInterface*> focused = Focused(TakeEvents());
  QCOMPARE(int(focused.size()), moves);
  if (moves > 0) {
    QCOMPARE(focused.back(), CellAt(cell.x(), cell.y()));
  }
  QCOMPARE(Watched->focusChild(), CellAt(cell.x(), cell.y()));
  QVERIFY(CellAt(cell.x(), cell.y())->state().focused);
  // The picture does not show the cursor.
  QCOMPARE(FieldPictureOnImage(form_->Canvas().Image()), FieldPicture(form_->World));
  QVERIFY(GridDefect(form_->Canvas().Image()).isEmpty());
}

void FieldAccessibleTest::keysBeforeTheLayoutAreNotTaken() {
  WaitForFieldFocus();
  QVERIFY(Run(*form_, "key Right"));
  QVERIFY(Run(*form_, "key Down"));
  const std::vector<TSeenEvent> events = TakeEvents();
  QVERIFY(Focused(events).empty() && Lines(events).isEmpty());
  SetPoints();
  QCOMPARE(Watched->focusChild(), CellAt(0, 0));
}

void FieldAccessibleTest::clickBringsTheCursor() {
  WaitForFieldFocus();
  SetPoints();
  QVERIFY(Run(*form_, "bacteria"));
  TakeEvents();
  QVERIFY(Run(*form_, "click 5 7"));
  const std::vector<TSeenEvent> events = TakeEvents();
  // The cell's focus says its new kind; no name change is sent.
  QCOMPARE(Focused(events), (std::vector<QAccessibleInterface*>{CellAt(5, 7)}));
  QCOMPARE(CellAt(5, 7)->text(QAccessible::Name), QStringLiteral("Бактерия"));
  QCOMPARE(events.size(), std::size_t{1});
  // Before a kind is chosen a click changes nothing, yet brings the cursor.
  QVERIFY(Run(*form_, "reset"));
  QVERIFY(Run(*form_, "click 9 3"));
  QCOMPARE(Focused(TakeEvents()), (std::vector<QAccessibleInterface*>{CellAt(9, 3)}));
  // A click outside the field changes nothing and tells nothing.
  QVERIFY(Run(*form_, "at 5 5"));
  QCOMPARE(TakeEvents().size(), std::size_t{0});
  QCOMPARE(Watched->focusChild(), CellAt(9, 3));
}

void FieldAccessibleTest::clickOnTheCursorSaysTheNewKind() {
  WaitForFieldFocus();
  SetPoints();
  QVERIFY(Run(*form_, "bacteria"));
  QVERIFY(Run(*form_, "click 0 0"));
  TakeEvents();
  for (const char* expected : {"Пусто", "Бактерия"}) {
    QVERIFY(Run(*form_, "click 0 0"));
    const std::vector<TSeenEvent> events = TakeEvents();
    QCOMPARE(Lines(events), QStringList{QString::fromUtf8(expected)});
    QCOMPARE(AboutTheField(events), 0);
  }
}

void FieldAccessibleTest::changeUnderTheCursorIsSaidOnce_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("line");
  // Three in a row: a bacterium is born above the middle one.
  QTest::newRow("generation") << "tick"
                              << "Бактерия";
  QTest::newRow("reset") << "reset"
                         << "Пусто";
}

void FieldAccessibleTest::changeUnderTheCursorIsSaidOnce() {
  QFETCH(QString, command);
  QFETCH(QString, line);
  WaitForFieldFocus();
  SetPoints();
  QVERIFY(Run(*form_, "bacteria"));
  for (const int col : {5, 6, 7}) {
    QVERIFY(Run(*form_, QString("click %1 5").arg(col)));
  }
  QVERIFY(Run(*form_, "start"));
  QVERIFY(Run(*form_, "key Left"));
  if (command == "tick") {
    QVERIFY(Run(*form_, "key Up"));
  }
  TakeEvents();
  QVERIFY(Run(*form_, command));
  const std::vector<TSeenEvent> events = TakeEvents();
  QCOMPARE(Lines(events), QStringList{line});
  // Neither the cells changed elsewhere nor the table are told.
  QCOMPARE(AboutTheField(events), 0);
  // Unchanged since, the cell says nothing more.
  QVERIFY(Run(*form_, "tick"));
  QVERIFY(Lines(TakeEvents()).isEmpty());
}

void FieldAccessibleTest::focusElsewhereSaysNothing() {
  WaitForFieldFocus();
  SetPoints();
  QVERIFY(Run(*form_, "bacteria"));
  QVERIFY(Run(*form_, "click 0 0"));
  form_->Client()->clearFocus();
  TakeEvents();
  QVERIFY(Run(*form_, "click 0 0"));
  QVERIFY(Run(*form_, "click 3 3"));
  QCOMPARE(TakeEvents().size(), std::size_t{0});
  // The focus back: the cursor's cell takes it, where the last click was,
  // after Qt has given it to the client area.
  form_->Client()->setFocus();
  WaitForFieldFocus();
  const std::vector<TSeenEvent> events = TakeEvents();
  QCOMPARE(Focused(events), (std::vector<QAccessibleInterface*>{CellAt(3, 3)}));
  QCOMPARE(LastFocus(events), CellAt(3, 3));
}

void FieldAccessibleTest::pauseSaysTheNumber() {
  LayOut();
  QVERIFY(Run(*form_, "start"));
  for (int tick = 0; tick < 3; ++tick) {
    QVERIFY(Run(*form_, "tick"));
  }
  TakeEvents();
  QVERIFY(Run(*form_, "pause"));
  QCOMPARE(Lines(TakeEvents()), QStringList{QStringLiteral("Поколение: 3")});
  // Chosen from the menu bar by keyboard, the pause gives the focus back
  // to the field as its handler ends: the cell is told first, then the
  // number, which a screen reader would cut short the other way round.
  WaitForFieldFocus();
  form_->Client()->clearFocus();
  QVERIFY(Run(*form_, "continue"));
  QVERIFY(Run(*form_, "tick"));
  TakeEvents();
  QVERIFY(Run(*form_, "pause"));
  form_->Client()->setFocus();
  const std::vector<TSeenEvent> events = TakeEvents();
  const auto focus = std::find_if(events.begin(), events.end(), [](const TSeenEvent& event) {
    return event.Type == QAccessible::Focus && event.Target->role() == QAccessible::Cell;
  });
  const auto line = std::find_if(events.begin(), events.end(), [](const TSeenEvent& event) {
    return event.Type == QAccessible::ObjectShow && !event.Line.isNull();
  });
  QVERIFY(focus != events.end() && line != events.end());
  QVERIFY(focus < line);
  QCOMPARE(line->Line, QStringLiteral("Поколение: 4"));
  // Without a number shown there is nothing to say.
  QVERIFY(Run(*form_, "reset"));
  TakeEvents();
  QVERIFY(Run(*form_, "pause"));
  QVERIFY(Lines(TakeEvents()).isEmpty());
}

void FieldAccessibleTest::spaceSaysTheNumber() {
  WaitForFieldFocus();
  // Before any generation only the caption is shown, and said.
  QVERIFY(Run(*form_, "key space"));
  QCOMPARE(Lines(TakeEvents()), QStringList{QStringLiteral("Поколение:")});
  LayOut();
  QVERIFY(Run(*form_, "start"));
  QVERIFY(Run(*form_, "tick"));
  QVERIFY(Run(*form_, "tick"));
  TakeEvents();
  QVERIFY(Run(*form_, "key space"));
  QCOMPARE(Lines(TakeEvents()), QStringList{QStringLiteral("Поколение: 2")});
  QCOMPARE(form_->World.Generation, 2);
}

void FieldAccessibleTest::nothingIsToldWithNobodyListening() {
  LayOut();
  SetAccessibilityActive(false);
  TakeEvents();
  const TPicture before = FieldPicture(form_->World);
  for (const char* command : {"start", "tick", "tick", "click 16 12", "key Right", "key Down",
                              "key space", "pause", "reset", "setpoints"}) {
    QVERIFY(Run(*form_, command));
  }
  QVERIFY(Run(*form_, "bacteria"));
  QVERIFY(Run(*form_, "click 16 12"));
  form_->Client()->clearFocus();
  form_->Client()->setFocus();
  QTest::qWait(10);
  QCOMPARE(TakeEvents().size(), std::size_t{0});
  // Listening again, the cells say what the field shows, and the cursor is
  // where the keys and clicks brought it.
  SetAccessibilityActive(true);
  QCOMPARE(CellAt(16, 12)->text(QAccessible::Name), QStringLiteral("Бактерия"));
  QCOMPARE(Watched->focusChild(), CellAt(16, 12));
  QVERIFY(Run(*form_, "key Right"));
  QCOMPARE(Focused(TakeEvents()), (std::vector<QAccessibleInterface*>{CellAt(17, 12)}));
  QVERIFY(before != FieldPicture(form_->World));
}

void FieldAccessibleTest::toldWithoutAllocatingOnceTheCellsAreMade() {
  WaitForFieldFocus();
  SetPoints();
  QVERIFY(Run(*form_, "bacteria"));
  QVERIFY(Run(*form_, "start"));
  // Every cell's interface made once, as a screen reader walking the table
  // makes them.
  for (int index = 0; index < CellCount; ++index) {
    QVERIFY(Watched->child(index));
  }
  // Bacteria along the diagonal, where none has three neighbours: each
  // click brings the cursor and tells its cell, and no generation changes
  // the cell under it.
  long inGenerations = 0, inClicks = 0;
  for (int step = 1; step <= 20; ++step) {
    TakeEvents();
    {
      const THeapCount counted;
      form_->FormClick(15 + 20 * step + 10, 15 + 20 * step + 10);
      inClicks += counted.Allocations();
    }
    QCOMPARE(Focused(TakeEvents()), (std::vector<QAccessibleInterface*>{CellAt(step, step)}));
    {
      const THeapCount counted;
      StepGeneration(form_->World, form_->Painter);
      form_->FieldAnnouncer.FieldChanged();
      inGenerations += counted.Allocations();
    }
    QCOMPARE(TakeEvents().size(), std::size_t{0});
  }
  QCOMPARE(OrganismCount(form_->World), 20);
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

void FieldAccessibleTest::emptyNumberHasNoNameAndNoLabel() {
  QAccessibleInterface* number = QAccessible::queryAccessibleInterface(form_->Labelpok.Widget());
  QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(form_->Label1.Widget());
  for (const char* command : {"setpoints", "start", "tick", "reset"}) {
    QVERIFY(Run(*form_, command));
    const bool shown = !form_->Labelpok.Caption().isEmpty();
    QCOMPARE(number->text(QAccessible::Name), form_->Labelpok.Caption());
    QCOMPARE(number->relations(QAccessible::Label).size(), shown ? 1 : 0);
    QCOMPARE(caption->relations(QAccessible::Labelled).size(), shown ? 1 : 0);
  }
  QCOMPARE(form_->Labelpok.Caption(), QString());
}

QTEST_MAIN(FieldAccessibleTest)
#include "field_accessible_test.moc"
