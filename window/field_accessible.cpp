// The field's table and cells over the world, in the field's geometry.
#include "field_accessible.h"

#include <algorithm>
#include <utility>

#include <QWidget>
#include <QWindow>

#include "field_geometry.h"

// Answers assistive technology's questions about the field from the live world, focus record and
// widget, so no copied state can go stale. The table makes cell and header objects on demand,
// keeps their pointers in its arrays and registers them in Qt's cache; a cell goes back to the
// table for its kind, rectangle, focus, headers and action. Child indexes, cells and screen points
// are converted into one another here, so child and indexOfChild must stay exact inverses.
QString CellName(std::int32_t kind) {
  switch (kind) {
  case ckBacterium:
    return QStringLiteral("Бактерия");
  case ckVirus:
    return QStringLiteral("Вирус");
  default:
    return QStringLiteral("Пусто");
  }
}

// A cell both offers this string in actionNames and compares against it in doAction, so the two
// cannot drift apart.
QString ActivateAction() {
  return QStringLiteral("Activate");
}

namespace {

// Read only, never selected, focusable; the table exists only while the
// field is on the screen.
QAccessible::State FieldState(bool focused) {
  QAccessible::State state;
  state.readOnly = true;
  state.focusable = true;
  state.focused = focused;
  return state;
}

// The cell whose square holds a client point, if any.
std::optional<TCell> CellAtPoint(QPoint client) {
  // The range test must come before the division: integer division truncates toward zero, so x =
  // 14 would give -1 / 20 = 0 and count as column 0. The left and top outlines belong to the field
  // here, unlike in CellAtClientPoint.
  if (client.x() < FieldLeft || client.x() >= FieldRight || client.y() < FieldTop ||
      client.y() >= FieldBottom) {
    return std::nullopt;
  }
  // Client point (80, 36) gives (80 - 15) / 20 = 3 and (36 - 15) / 20 = 1: column 3, row 1.
  return TCell{(client.x() - FieldLeft) / CellSize, (client.y() - FieldTop) / CellSize};
}

} // namespace

TFieldAccessible::TFieldAccessible(const TWorld& world, const QWidget& client,
                                   const TFieldFocus& focus, std::function<void(TCell)> activate)
    : world_(world), client_(client), focus_(focus), activate_(std::move(activate)) {}

// Cells and headers hold a reference to this table, so they go while it still exists. They are
// deleted by id because Qt's cache owns them; a plain delete would leave the cache with a dangling
// entry. Slots nobody asked for are still null and are skipped.
TFieldAccessible::~TFieldAccessible() {
  const auto remove = [](QAccessibleInterface* made) {
    if (made) {
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
  };
  std::for_each(cells_.begin(), cells_.end(), remove);
  std::for_each(columnHeaders_.begin(), columnHeaders_.end(), remove);
  std::for_each(rowHeaders_.begin(), rowHeaders_.end(), remove);
}

TFieldCellAccessible* TFieldAccessible::Cell(TCell cell) const {
  // A reference to the slot, so the assignment below fills the array. The index is not checked
  // here: childAt, child and cellAt check theirs before calling.
  TFieldCellAccessible*& made = cells_[static_cast<std::size_t>(CellIndex(cell.Col, cell.Row))];
  if (!made) {
    made = new TFieldCellAccessible(*this, cell);
    QAccessible::registerAccessibleInterface(made);
  }
  return made;
}

// Serves both header arrays: `made` is the slot itself, and role and index matter only on the call
// that fills it.
TFieldHeaderAccessible* TFieldAccessible::Header(TFieldHeaderAccessible*& made,
                                                 QAccessible::Role role, int index) const {
  if (!made) {
    made = new TFieldHeaderAccessible(*this, role, index);
    QAccessible::registerAccessibleInterface(made);
  }
  return made;
}

TFieldHeaderAccessible* TFieldAccessible::ColumnHeader(int col) const {
  return Header(columnHeaders_[static_cast<std::size_t>(col)], QAccessible::ColumnHeader, col);
}

TFieldHeaderAccessible* TFieldAccessible::RowHeader(int row) const {
  return Header(rowHeaders_[static_cast<std::size_t>(row)], QAccessible::RowHeader, row);
}

QRect TFieldAccessible::CellRect(TCell cell) const {
  // Cell (3, 1) starts at client point (15 + 60, 15 + 20) = (75, 35). Mapping to the screen on
  // each call keeps the answer right after the window moves.
  const QPoint topLeft(FieldLeft + CellSize * cell.Col, FieldTop + CellSize * cell.Row);
  return QRect(client_.mapToGlobal(topLeft), QSize(CellSize, CellSize));
}

QWindow* TFieldAccessible::window() const {
  // The native handle belongs to the top-level widget, and is null until that widget has a native
  // window.
  return client_.window()->windowHandle();
}

QAccessibleInterface* TFieldAccessible::childAt(int x, int y) const {
  // Qt asks in screen coordinates. Headers are never found this way, as they occupy no place on
  // the screen.
  const auto cell = CellAtPoint(client_.mapFromGlobal(QPoint(x, y)));
  return cell ? Cell(*cell) : nullptr;
}

QAccessibleInterface* TFieldAccessible::parent() const {
  return QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&client_));
}

QAccessibleInterface* TFieldAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) {
    return nullptr;
  }
  if (index < CellCount) {
    // Cells are numbered row by row: index 35 is column 35 % 32 = 3, row 35 / 32 = 1.
    return Cell({index % ColCount, index / ColCount});
  }
  if (index < CellCount + RowCount) {
    return RowHeader(index - CellCount);
  }
  return ColumnHeader(index - CellCount - RowCount);
}

int TFieldAccessible::indexOfChild(const QAccessibleInterface* child) const {
  // Without the parent test, a cell or header of another table would pass the casts below and get
  // an index here.
  if (!child || child->parent() != this) {
    return -1;
  }
  if (const auto* cell = dynamic_cast<const TFieldCellAccessible*>(child)) {
    return cell->rowIndex() * ColCount + cell->columnIndex();
  }
  if (const auto* header = dynamic_cast<const TFieldHeaderAccessible*>(child)) {
    // Row headers follow the 800 cells and column headers follow the 25 row headers: row index 3
    // is child 803, column index 3 is child 828.
    return CellCount + (header->role() == QAccessible::RowHeader ? 0 : RowCount) + header->Index();
  }
  return -1;
}

QString TFieldAccessible::text(QAccessible::Text t) const {
  return t == QAccessible::Name ? QStringLiteral("Поле") : QString();
}

QRect TFieldAccessible::rect() const {
  return QRect(client_.mapToGlobal(QPoint(FieldLeft, FieldTop)),
               QSize(FieldRight - FieldLeft, FieldBottom - FieldTop));
}

QAccessible::State TFieldAccessible::state() const {
  return FieldState(focus_.Focused);
}

QAccessibleInterface* TFieldAccessible::focusChild() const {
  return focus_.Focused ? Cell(focus_.Cursor) : nullptr;
}

void* TFieldAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast moves the pointer to the table base within the object. A void pointer loses its type,
  // so returning plain `this` would hand Qt the wrong base.
  return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                             : nullptr;
}

QAccessibleInterface* TFieldAccessible::cellAt(int row, int column) const {
  if (row < 0 || row >= RowCount || column < 0 || column >= ColCount) {
    return nullptr;
  }
  // Qt passes the row first, while TCell takes the column first.
  return Cell({column, row});
}

TFieldCellAccessible::TFieldCellAccessible(const TFieldAccessible& table, TCell cell)
    : table_(table), cell_(cell) {}

QAccessibleInterface* TFieldCellAccessible::parent() const {
  return const_cast<TFieldAccessible*>(&table_);
}

QString TFieldCellAccessible::text(QAccessible::Text t) const {
  return t == QAccessible::Name ? CellName(table_.World().KindGrid(cell_.Col, cell_.Row))
                                : QString();
}

QAccessible::State TFieldCellAccessible::state() const {
  const TFieldFocus& focus = table_.Focus();
  return FieldState(focus.Focused && focus.Cursor == cell_);
}

void* TFieldCellAccessible::interface_cast(QAccessible::InterfaceType type) {
  // Each interface is a separate base at its own address, so each needs its own cast before
  // becoming a void pointer.
  switch (type) {
  case QAccessible::TableCellInterface:
    return static_cast<QAccessibleTableCellInterface*>(this);
  case QAccessible::ActionInterface:
    return static_cast<QAccessibleActionInterface*>(this);
  default:
    return nullptr;
  }
}

void TFieldCellAccessible::doAction(const QString& name) {
  // Other action names are ignored.
  if (name == ActivateAction()) {
    table_.Activate(cell_);
  }
}

QList<QAccessibleInterface*> TFieldCellAccessible::columnHeaderCells() const {
  // Asking a cell for its headers makes and registers them if this is their first use.
  return table_.ColumnHeader(cell_.Col)->AsList();
}

QList<QAccessibleInterface*> TFieldCellAccessible::rowHeaderCells() const {
  return table_.RowHeader(cell_.Row)->AsList();
}

QAccessibleInterface* TFieldCellAccessible::table() const {
  return const_cast<TFieldAccessible*>(&table_);
}
