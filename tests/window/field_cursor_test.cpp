// The field's keyboard cursor and what the field says: the cursor walked by
// the keys, across the edges as the world wraps, and brought by edits,
// holding the focus while the client area has it, the table told when the
// focus comes back; the new kind said once at every edit and when a
// handler changes the kind under the cursor, the number at a pause and on
// Space; nothing with no assistive technology listening, and nothing
// allocated once the cells are made.
#include <algorithm>
#include <memory>
#include <utility>

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

#include "field_accessibility_fixture.h"
#include "field_picture.h"
#include "form_driver.h"
#include "heap_count.h"
#include "simulation/generation.h"

class FieldCursorTest : public QObject, protected TFieldAccessibilityFixture {
  Q_OBJECT

private slots:
  void init() { Start(); }
  void cleanup() { Stop(); }

  void cursorStartsAtTheFirstCellWithTheFocus();
  void keysWalkTheCursor_data();
  void keysWalkTheCursor();
  void keysBeforeTheLayoutAreNotTaken();
  void clickBringsTheCursor();
  void keyBackFromAClickSaysTheKind();
  void editOnTheCursorSaysTheNewKind_data();
  void editOnTheCursorSaysTheNewKind();
  void changeUnderTheCursorIsSaidOnce_data();
  void changeUnderTheCursorIsSaidOnce();
  void focusElsewhereSaysNothing();
  void focusBackTellsTheTable();
  void pauseSaysTheNumber();
  void spaceSaysTheNumber();
  void nothingIsToldWithNobodyListening();
  void toldWithoutAllocatingOnceTheCellsAreMade();
};

void FieldCursorTest::cursorStartsAtTheFirstCellWithTheFocus() {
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

void FieldCursorTest::keysWalkTheCursor_data() {
  QTest::addColumn<QStringList>("keys");
  QTest::addColumn<QPoint>("cell"); // (col, row) where the cursor ends
  QTest::addColumn<int>("moves");   // the focus changes on the way
  QTest::newRow("right") << QStringList{"Right"} << QPoint(1, 0) << 1;
  QTest::newRow("down twice") << QStringList{"Down", "Down"} << QPoint(0, 2) << 2;
  // Across an edge the arrows come in at the far side, as the world wraps.
  QTest::newRow("left edge to the right") << QStringList{"Down", "Left"} << QPoint(31, 1) << 2;
  QTest::newRow("top to the bottom") << QStringList{"Right", "Up"} << QPoint(1, 24) << 2;
  QTest::newRow("back") << QStringList{"Right", "Down", "Left", "Up"} << QPoint(0, 0) << 4;
  QTest::newRow("end of the row") << QStringList{"Down", "End"} << QPoint(31, 1) << 2;
  QTest::newRow("right edge to the left")
      << QStringList{"Down", "End", "Right"} << QPoint(0, 1) << 3;
  QTest::newRow("around the row") << QStringList(32, "Right") << QPoint(0, 0) << 32;
  QTest::newRow("start of the row") << QStringList{"End", "Down", "Home"} << QPoint(0, 1) << 3;
  QTest::newRow("bottom of the column") << QStringList{"Right", "PageDown"} << QPoint(1, 24) << 2;
  QTest::newRow("bottom to the top")
      << QStringList{"Right", "PageDown", "Down"} << QPoint(1, 0) << 3;
  QTest::newRow("around the column") << QStringList(25, "Up") << QPoint(0, 0) << 25;
  QTest::newRow("corner to the opposite corner")
      << QStringList{"ctrl+End", "Right", "Down"} << QPoint(0, 0) << 3;
  QTest::newRow("top of the column") << QStringList{"PageDown", "PageUp"} << QPoint(0, 0) << 2;
  QTest::newRow("last cell") << QStringList{"ctrl+End"} << QPoint(31, 24) << 1;
  QTest::newRow("first cell") << QStringList{"ctrl+End", "ctrl+Home"} << QPoint(0, 0) << 2;
  QTest::newRow("already at the ends")
      << QStringList{"Home", "PageUp", "ctrl+Home"} << QPoint(0, 0) << 0;
  QTest::newRow("other keys") << QStringList{"a", "Right"} << QPoint(1, 0) << 1;
}

void FieldCursorTest::keysWalkTheCursor() {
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

void FieldCursorTest::keysBeforeTheLayoutAreNotTaken() {
  WaitForFieldFocus();
  QVERIFY(Run(*form_, "key Right"));
  QVERIFY(Run(*form_, "key Down"));
  const std::vector<TSeenEvent> events = TakeEvents();
  QVERIFY(Focused(events).empty() && Lines(events).isEmpty());
  SetPoints();
  QCOMPARE(Watched->focusChild(), CellAt(0, 0));
}

void FieldCursorTest::clickBringsTheCursor() {
  WaitForFieldFocus();
  SetPoints();
  // Before a kind is chosen a click changes nothing, yet brings the cursor
  // and says what the cell holds.
  TakeEvents();
  QVERIFY(Run(*form_, "click 9 3"));
  const std::vector<TSeenEvent> unchosen = TakeEvents();
  QCOMPARE(Lines(unchosen), QStringList{QStringLiteral("Пусто")});
  QCOMPARE(AboutTheField(unchosen), 0);
  QCOMPARE(Watched->focusChild(), CellAt(9, 3));
  QVERIFY(Run(*form_, "bacteria"));
  QVERIFY(Run(*form_, "click 5 7"));
  const std::vector<TSeenEvent> events = TakeEvents();
  // The new kind is said, and nothing else is sent: no focus, which a
  // screen reader would read as well, and no name change.
  QCOMPARE(Lines(events), QStringList{QStringLiteral("Бактерия")});
  QCOMPARE(AboutTheField(events), 0);
  QCOMPARE(Watched->focusChild(), CellAt(5, 7));
  QVERIFY(CellAt(5, 7)->state().focused && !CellAt(0, 0)->state().focused);
  QCOMPARE(CellAt(5, 7)->text(QAccessible::Name), QStringLiteral("Бактерия"));
  // The arrows go on from there.
  QVERIFY(Run(*form_, "key Right"));
  QCOMPARE(Focused(TakeEvents()), (std::vector<QAccessibleInterface*>{CellAt(6, 7)}));
  // A click outside the field changes nothing and tells nothing.
  QVERIFY(Run(*form_, "at 5 5"));
  QCOMPARE(TakeEvents().size(), std::size_t{0});
  QCOMPARE(Watched->focusChild(), CellAt(6, 7));
}

void FieldCursorTest::keyBackFromAClickSaysTheKind() {
  WaitForFieldFocus();
  SetPoints();
  QVERIFY(Run(*form_, "bacteria"));
  QVERIFY(Run(*form_, "key Right"));
  QVERIFY(Run(*form_, "click 2 0"));
  TakeEvents();
  // Back to the cell last told as the focus, which a screen reader holds
  // still: a focus event for it would be dropped, and the kind is said.
  QVERIFY(Run(*form_, "key Left"));
  std::vector<TSeenEvent> events = TakeEvents();
  QCOMPARE(Lines(events), QStringList{QStringLiteral("Пусто")});
  QCOMPARE(AboutTheField(events), 0);
  QCOMPARE(Watched->focusChild(), CellAt(1, 0));
  // On from there, the focus as usual.
  QVERIFY(Run(*form_, "key Left"));
  events = TakeEvents();
  QCOMPARE(Focused(events), (std::vector<QAccessibleInterface*>{CellAt(0, 0)}));
  QVERIFY(Lines(events).isEmpty());
}

void FieldCursorTest::editOnTheCursorSaysTheNewKind_data() {
  QTest::addColumn<QStringList>("edits");
  QTest::addColumn<QStringList>("lines"); // one for each edit, in order
  QTest::addColumn<QPoint>("cell");       // (col, row) where the cursor ends
  QTest::newRow("click on the cursor")
      << QStringList{"click 0 0", "click 0 0"} << QStringList{"Пусто", "Бактерия"} << QPoint(0, 0);
  QTest::newRow("Return") << QStringList{"key Return", "key Return"}
                          << QStringList{"Пусто", "Бактерия"} << QPoint(0, 0);
  QTest::newRow("clicks far from the cursor")
      << QStringList{"click 30 22", "click 2 1"} << QStringList{"Бактерия", "Бактерия"}
      << QPoint(2, 1);
  QTest::newRow("Return on the cell clicked") << QStringList{"click 17 9", "key Return"}
                                              << QStringList{"Бактерия", "Пусто"} << QPoint(17, 9);
}

void FieldCursorTest::editOnTheCursorSaysTheNewKind() {
  QFETCH(QStringList, edits);
  QFETCH(QStringList, lines);
  QFETCH(QPoint, cell);
  WaitForFieldFocus();
  SetPoints();
  QVERIFY(Run(*form_, "bacteria"));
  QVERIFY(Run(*form_, "click 0 0"));
  TakeEvents();
  for (int edit = 0; edit < edits.size(); ++edit) {
    QVERIFY(Run(*form_, edits[edit]));
    // The new kind once, and no focus or other event about the field.
    const std::vector<TSeenEvent> events = TakeEvents();
    QCOMPARE(Lines(events), QStringList{lines[edit]});
    QCOMPARE(AboutTheField(events), 0);
  }
  QCOMPARE(Watched->focusChild(), CellAt(cell.x(), cell.y()));
}

void FieldCursorTest::changeUnderTheCursorIsSaidOnce_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("line");
  // Three in a row: a bacterium is born above the middle one.
  QTest::newRow("generation") << "tick"
                              << "Бактерия";
  QTest::newRow("reset") << "reset"
                         << "Пусто";
}

void FieldCursorTest::changeUnderTheCursorIsSaidOnce() {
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

void FieldCursorTest::focusElsewhereSaysNothing() {
  WaitForFieldFocus();
  SetPoints();
  QVERIFY(Run(*form_, "bacteria"));
  QVERIFY(Run(*form_, "click 0 0"));
  form_->Client()->clearFocus();
  TakeEvents();
  QVERIFY(Run(*form_, "click 0 0"));
  QVERIFY(Run(*form_, "click 3 3"));
  QCOMPARE(TakeEvents().size(), std::size_t{0});
  // The focus back, after Qt has given it to the client area: the cursor
  // is where the last click was.
  form_->Client()->setFocus();
  WaitForFieldFocus();
  QCOMPARE(LastFocus(TakeEvents()), Watched);
  QCOMPARE(Watched->focusChild(), CellAt(3, 3));
}

void FieldCursorTest::focusBackTellsTheTable() {
  WaitForFieldFocus();
  SetPoints();
  QVERIFY(Run(*form_, "bacteria"));
  QVERIFY(Run(*form_, "click 4 6"));
  QVERIFY(Run(*form_, "key Down"));
  // As when a menu takes the focus and gives it back: the table takes it,
  // after Qt has given it to the client area, as a standard table's view
  // does, and no cell, whose row a screen reader would read.
  form_->Client()->clearFocus();
  TakeEvents();
  form_->Client()->setFocus();
  WaitForFieldFocus();
  std::vector<TSeenEvent> events = TakeEvents();
  QCOMPARE(LastFocus(events), Watched);
  QVERIFY(Focused(events).empty() && Lines(events).isEmpty());
  QVERIFY(Watched->state().focused);
  QCOMPARE(Watched->focusChild(), CellAt(4, 7));
  // A kind changed under the cursor meanwhile is said after the table.
  QVERIFY(Run(*form_, "key Up"));
  form_->Client()->clearFocus();
  QVERIFY(Run(*form_, "reset"));
  TakeEvents();
  form_->Client()->setFocus();
  WaitForFieldFocus();
  events = TakeEvents();
  QVERIFY(Focused(events).empty());
  QCOMPARE(Lines(events), QStringList{QStringLiteral("Пусто")});
  const auto table = std::find_if(events.begin(), events.end(), [&](const TSeenEvent& event) {
    return event.Type == QAccessible::Focus && event.Target == Watched;
  });
  const auto line = std::find_if(events.begin(), events.end(), [](const TSeenEvent& event) {
    return event.Type == LineSaid && !event.Line.isNull();
  });
  QVERIFY(table < line);
}

void FieldCursorTest::pauseSaysTheNumber() {
  LayOut();
  QVERIFY(Run(*form_, "start"));
  for (int tick = 0; tick < 3; ++tick) {
    QVERIFY(Run(*form_, "tick"));
  }
  TakeEvents();
  QVERIFY(Run(*form_, "pause"));
  QCOMPARE(Lines(TakeEvents()), QStringList{QStringLiteral("Поколение: 3")});
  // Chosen from the menu bar by keyboard, the pause gives the focus back
  // to the field as its handler ends: the number is all that is told, so
  // that a screen reader says it first; neither the table nor a cell takes
  // the focus, which a screen reader would read before it.
  WaitForFieldFocus();
  form_->Client()->clearFocus();
  QVERIFY(Run(*form_, "continue"));
  QVERIFY(Run(*form_, "tick"));
  TakeEvents();
  QVERIFY(Run(*form_, "pause"));
  form_->Client()->setFocus();
  WaitForFieldFocus();
  const std::vector<TSeenEvent> events = TakeEvents();
  QCOMPARE(Lines(events), QStringList{QStringLiteral("Поколение: 4")});
  QCOMPARE(AboutTheField(events), 0);
  // Without a number shown there is nothing to say.
  QVERIFY(Run(*form_, "reset"));
  TakeEvents();
  QVERIFY(Run(*form_, "pause"));
  QVERIFY(Lines(TakeEvents()).isEmpty());
}

void FieldCursorTest::spaceSaysTheNumber() {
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

void FieldCursorTest::nothingIsToldWithNobodyListening() {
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
  // Qt 6.8 hands events to the update handler even with nobody listening
  // (6.4 drops them first, so there this sees nothing either way), its own
  // focus events of the client area among them: what the program tells is
  // about the field and its spoken line.
  const std::vector<TSeenEvent> told = TakeEvents();
  QCOMPARE(std::count_if(
               told.begin(), told.end(),
               [&](const TSeenEvent& seen) { return seen.Target->object() != form_->Client(); }),
           std::ptrdiff_t{0});
  // Listening again, the cells say what the field shows, and the cursor is
  // where the keys and clicks brought it.
  SetAccessibilityActive(true);
  QCOMPARE(CellAt(16, 12)->text(QAccessible::Name), QStringLiteral("Бактерия"));
  QCOMPARE(Watched->focusChild(), CellAt(16, 12));
  QVERIFY(Run(*form_, "key Right"));
  QCOMPARE(Focused(TakeEvents()), (std::vector<QAccessibleInterface*>{CellAt(17, 12)}));
  QVERIFY(before != FieldPicture(form_->World));
}

void FieldCursorTest::toldWithoutAllocatingOnceTheCellsAreMade() {
  WaitForFieldFocus();
  SetPoints();
  QVERIFY(Run(*form_, "bacteria"));
  QVERIFY(Run(*form_, "start"));
  // Every cell's interface made once, as a screen reader walking the table
  // makes them.
  for (int index = 0; index < CellCount; ++index) {
    QVERIFY(Watched->child(index));
  }
  // The spoken line made too, by a first line.
  QVERIFY(Run(*form_, "key space"));
  // Bacteria along the diagonal, where none has three neighbours: each
  // click brings the cursor and says its kind, and no generation changes
  // the cell under it.
  long inGenerations = 0, inClicks = 0;
  for (int step = 1; step <= 20; ++step) {
    TakeEvents();
    {
      const THeapCount counted;
      form_->FormClick(15 + 20 * step + 10, 15 + 20 * step + 10);
      inClicks += counted.Allocations();
    }
    QCOMPARE(Lines(TakeEvents()), QStringList{QStringLiteral("Бактерия")});
    QCOMPARE(Watched->focusChild(), CellAt(step, step));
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
  // The arrows walk the cursor round the field and across its edges, each
  // key telling its cell.
  long inKeys = 0;
  int moves = 0;
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
    const QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    for (int step = 0; step < ColCount + 1; ++step) {
      TakeEvents();
      {
        const THeapCount counted;
        QVERIFY(form_->FormKeyPress(press));
        inKeys += counted.Allocations();
      }
      moves += int(Focused(TakeEvents()).size());
    }
  }
  QCOMPARE(moves, 4 * (ColCount + 1));
  QCOMPARE(Watched->focusChild(), CellAt(20, 20));
  QCOMPARE(inKeys, 0L);
}

QTEST_MAIN(FieldCursorTest)
#include "field_cursor_test.moc"
