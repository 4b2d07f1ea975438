// The field as assistive technology reads it: a table under the client area
// that arrives when the field is laid out, whose cells say what the field
// shows and lie where it shows them; and the generation number labelled by
// "Поколение:" while it has text. A cell's one action clicks it. Rows and
// columns have numbered headers that take no room, as hidden ones.
#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>

#include <QAccessible>
#include <QLabel>
#include <QTest>

#include "field_accessibility_fixture.h"
#include "field_picture.h"
#include "form_driver.h"
#include "heap_count.h"
#include "simulation/generation.h"

// Drives a real program window by commands and checks what its accessible tree then reports. Each
// test starts from a window that is not laid out yet; the field's table exists only once the
// points are set, so a test lays the field out before it reads `Watched`. From that table the
// tests reach cells and headers, and compare them with the image the window painted, with geometry
// worked out here, or with the labels' text. Objects are compared as pointers, so a second
// interface made for the same cell, header or table would fail.
class FieldAccessibleTest : public QObject, protected TFieldAccessibilityFixture {
  Q_OBJECT

private slots:
  // Qt Test runs this pair around every test slot, and the second even when a check has failed, so
  // no window or recorder outlives its test.
  void init() { Start(); }
  void cleanup() { Stop(); }

  void tableArrivesWhenLaidOut();
  void tableUnderTheClientArea();
  void cellsSayWhatTheFieldShows();
  void cellsLieWhereTheyAreDrawn();
  void headersNumberTheRowsAndColumns();
  void cellsAreReadOnlyAndFocusable();
  void activatedCellIsEditedAsAClickEditsIt();
  void numberIsLabelledByItsCaption();
  void emptyNumberHasNoNameAndNoLabel();
};

// Follows the table from absent to present, then through a reset and a second layout, during which
// its address must not change and no creation may be told again.
void FieldAccessibleTest::tableArrivesWhenLaidOut() {
  QAccessibleInterface* client = QAccessible::queryAccessibleInterface(form_->Client());
  QVERIFY(!FieldTable(*form_));
  // Only the two labels are there before the layout.
  QCOMPARE(client->childCount(), 2);
  // The client area must hold the focus before the layout, or the new table would have no reason
  // to take it. The events this causes are then thrown away, so that those taken later come from
  // "setpoints" alone.
  WaitForFieldFocus();
  TakeEvents();
  QVERIFY(Run(*form_, "setpoints"));
  Watched = FieldTable(*form_);
  // A failed check returns from the slot at once, so nothing below uses a null table.
  QVERIFY(Watched);
  // A new child, whose states nobody has read: on the screen, and the
  // focus on it, since the client area has the focus, its first cell the
  // focused one.
  const std::vector<TSeenEvent> events = TakeEvents();
  int created = 0;
  for (const TSeenEvent& event : events) {
    // The comparison adds 0 or 1, so a creation told for any other object is not counted and one
    // told twice for the table gives 2.
    created += event.Type == QAccessible::ObjectCreated && event.Target == Watched;
    // Before Qt 6.8 a spoken line arrives as ObjectShow as well, so only a show event that carries
    // no line is refused.
    QVERIFY(event.Type != QAccessible::ObjectShow || !event.Line.isNull());
  }
  QCOMPARE(created, 1);
  QCOMPARE(LastFocus(events), Watched);
  QCOMPARE(Watched->focusChild(), CellAt(0, 0));
  QVERIFY(!Watched->state().invisible);
  // `CellAt` takes the column first, while the table interface's `cellAt` takes the row first:
  // this is column 16, row 12.
  QVERIFY(!CellAt(16, 12)->state().invisible);
  // A reset keeps the same table, and so does opening "set points" again.
  QVERIFY(Run(*form_, "reset"));
  QVERIFY(Run(*form_, "setpoints"));
  QCOMPARE(FieldTable(*form_), Watched);
  for (const TSeenEvent& event : TakeEvents()) {
    QVERIFY(event.Type != QAccessible::ObjectCreated);
  }
}

// Fixes the table's place in the tree and its bounds. Children are numbered from 0 to 856, and a
// position outside the children or the grid gives null instead of a neighbouring cell.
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
  // The cells, then a header for each row and each column.
  QCOMPARE(table->childCount(), 800 + 25 + 32);
  QVERIFY(!table->child(857) && !table->child(-1));
  QVERIFY(!grid->cellAt(25, 0) && !grid->cellAt(0, 32) && !grid->cellAt(-1, 0));
  // The labels stay where they were, before the table.
  QCOMPARE(client->child(0)->object(), form_->Label1.Widget());
  QCOMPARE(client->child(1)->object(), form_->Labelpok.Widget());
  QCOMPARE(client->childCount(), 3);
}

// Reads every cell against the painted image, not against the world, so a name that is right for
// the world but differs from the picture fails. The same cells are read again after each tick,
// which shows that a kept interface follows the field.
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
        // Cells are numbered row by row: column 3 of row 2 is child 2 * 32 + 3 = 67.
        QCOMPARE(Watched->child(row * ColCount + col), cell);
        QCOMPARE(Watched->indexOfChild(cell), row * ColCount + col);
        QCOMPARE(grid->cellAt(row, col), cell); // made once, kept
      }
    }
    QVERIFY(Run(*form_, "tick"));
  }
}

// Checks rectangles in screen coordinates and the way back from a point to its object.
void FieldAccessibleTest::cellsLieWhereTheyAreDrawn() {
  LayOut();
  QAccessibleTableInterface* grid = Watched->tableInterface();
  // The field's geometry: an independent copy, kept here on purpose.
  const QRect field(form_->Client()->mapToGlobal(QPoint(15, 15)), QSize(640, 500));
  QCOMPARE(Watched->rect(), field);
  for (int row = 0; row < RowCount; ++row) {
    for (int col = 0; col < ColCount; ++col) {
      QAccessibleInterface* cell = grid->cellAt(row, col);
      // Column 3, row 2 starts at 15 + 60 = 75 across and 15 + 40 = 55 down within the client
      // area.
      const QRect square(form_->Client()->mapToGlobal(QPoint(15 + 20 * col, 15 + 20 * row)),
                         QSize(20, 20));
      QCOMPARE(cell->rect(), square);
      QCOMPARE(Watched->childAt(square.center().x(), square.center().y()), cell);
      // The lookup goes down one level at a time: the client area answers with the table, and the
      // table with the cell.
      QCOMPARE(QAccessible::queryAccessibleInterface(form_->Client())
                   ->childAt(square.center().x(), square.center().y()),
               Watched);
    }
  }
  // `QRect::right()` is the last column of pixels inside, so one more is the first outside; on the
  // left, one less than `left()` is.
  QVERIFY(!Watched->childAt(field.left() - 1, field.top()));
  QVERIFY(!Watched->childAt(field.right() + 1, field.bottom()));
}

// Collects each header through the cells that point to it, then checks the headers themselves and
// their places among the table's children.
void FieldAccessibleTest::headersNumberTheRowsAndColumns() {
  LayOut();
  QAccessibleTableInterface* grid = Watched->tableInterface();
  QCOMPARE(grid->columnDescription(0), QStringLiteral("1"));
  QCOMPARE(grid->columnDescription(31), QStringLiteral("32"));
  QCOMPARE(grid->rowDescription(24), QStringLiteral("25"));
  std::vector<QAccessibleInterface*> columns(ColCount), rows(RowCount);
  for (int row = 0; row < RowCount; ++row) {
    for (int col = 0; col < ColCount; ++col) {
      QAccessibleTableCellInterface* place = grid->cellAt(row, col)->tableCellInterface();
      const QList<QAccessibleInterface*> above = place->columnHeaderCells();
      const QList<QAccessibleInterface*> beside = place->rowHeaderCells();
      QCOMPARE(above.size(), 1);
      QCOMPARE(beside.size(), 1);
      // One header for all the cells of its column or row, made once.
      if (row == 0) {
        // The first row supplies the header expected of each column, and the first column that of
        // each row; later cells must return the very same pointers.
        columns[std::size_t(col)] = above.front();
      }
      if (col == 0) {
        rows[std::size_t(row)] = beside.front();
      }
      QCOMPARE(above.front(), columns[std::size_t(col)]);
      QCOMPARE(beside.front(), rows[std::size_t(row)]);
    }
  }
  // Both kinds of header go through the same checks. The two description functions share a
  // signature, which lets the tuples have one type and stand in one list.
  for (const auto& [headers, role, description] :
       {std::tuple{&columns, QAccessible::ColumnHeader,
                   &QAccessibleTableInterface::columnDescription},
        std::tuple{&rows, QAccessible::RowHeader, &QAccessibleTableInterface::rowDescription}}) {
    for (std::size_t index = 0; index < headers->size(); ++index) {
      QAccessibleInterface* header = (*headers)[index];
      QCOMPARE(header->role(), role);
      QCOMPARE(header->text(QAccessible::Name), QString::number(index + 1));
      // The index counts from 0 and the text from 1: index 2 reads "3". The call through the
      // member pointer still reaches the table's own override.
      QCOMPARE((grid->*description)(int(index)), header->text(QAccessible::Name));
      QCOMPARE(header->parent(), Watched);
      const int at = Watched->indexOfChild(header);
      // Cells take 0 to 799, so headers must come after them; whether rows or columns come first
      // is left open.
      QVERIFY(at >= 800);
      QCOMPARE(Watched->child(at), header);
      QCOMPARE(header->childCount(), 0);
      // Nothing drawn: invisible, and no room on the screen.
      QVERIFY(header->state().invisible);
      QVERIFY(header->rect().isEmpty());
      QVERIFY(!header->tableCellInterface() && !header->actionInterface());
    }
  }
  QCOMPARE(columns[2]->text(QAccessible::Name), QStringLiteral("3"));
  QCOMPARE(rows[24]->text(QAccessible::Name), QStringLiteral("25"));
  // Every child once: the cells and the headers.
  std::vector<QAccessibleInterface*> children;
  for (int index = 0; index < Watched->childCount(); ++index) {
    children.push_back(Watched->child(index));
    QCOMPARE(Watched->indexOfChild(children.back()), index);
  }
  // Sorting puts equal pointers side by side, where a search of neighbours finds any child listed
  // twice.
  std::sort(children.begin(), children.end());
  QVERIFY(std::adjacent_find(children.begin(), children.end()) == children.end());
}

void FieldAccessibleTest::cellsAreReadOnlyAndFocusable() {
  LayOut();
  for (QAccessibleInterface* object : {Watched, CellAt(3, 2)}) {
    const QAccessible::State state = object->state();
    QVERIFY(state.focusable && !state.selectable && !state.selected);
    QVERIFY(state.readOnly);
  }
  QVERIFY(!Watched->actionInterface());
  QCOMPARE(Watched->tableInterface()->selectedCellCount(), 0);
  QVERIFY(!Watched->tableInterface()->selectRow(0));
}

// Compares the cell's action with a mouse click by doing both on two cells of the same row and
// requiring the same kind and picture after each step.
void FieldAccessibleTest::activatedCellIsEditedAsAClickEditsIt() {
  SetPoints();
  QVERIFY(Run(*form_, "viruses"));
  QAccessibleActionInterface* action = CellAt(3, 2)->actionInterface();
  QVERIFY(action);
  // The name Orca 48 clicks by: an independent copy, kept here on purpose.
  QCOMPARE(action->actionNames(), QStringList{QStringLiteral("Activate")});
  // Only the listed name may act. Viruses are already chosen, so if this other name were taken as
  // a click, the cell would no longer be empty.
  action->doAction(QAccessibleActionInterface::pressAction());
  QCOMPARE(form_->World.KindGrid(3, 2), ckEmpty);
  // Activated twice beside a cell clicked twice in its middle.
  for (int time = 1; time <= 2; ++time) {
    action->doAction(QStringLiteral("Activate"));
    // Checked before the click on column 5, which moves the cursor there; on the second pass it
    // shows that the action brought the cursor back.
    QCOMPARE(form_->FieldAnnouncer.Focus().Cursor, (TCell{3, 2}));
    form_->FormClick(15 + 20 * 5 + 10, 15 + 20 * 2 + 10);
    QCOMPARE(form_->World.KindGrid(3, 2), form_->World.KindGrid(5, 2));
    const TPicture shown = FieldPictureOnImage(form_->Canvas().Image());
    QCOMPARE(shown[2][3], shown[2][5]);
    if (time == 1) {
      // The picture is indexed by row, then column. Without this check the first pass would also
      // succeed if neither cell had changed.
      QCOMPARE(shown[2][3], 'V');
    }
  }
}

// The relation is asked from both ends, and each answer names the other object with the part it
// plays: the caption is the number's label, the number is what the caption labels.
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

// What is expected at each step is taken from the caption at that moment, so name and relations
// must appear and vanish with the text. The last check makes sure that the run ends with the
// number empty.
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

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(FieldAccessibleTest)
#include "field_accessible_test.moc"
