// The field's header cells: numbered, invisible, under the table.
#include "field_header_accessible.h"

#include "field_accessible.h"

// Headers keep just a role and an index, and take their window from the table. Names count from 1
// and indexes from 0, so index 0 is called "1"; the table's row and column descriptions use the
// same function.
QString HeaderName(int index) {
  return QString::number(index + 1);
}

TFieldHeaderAccessible::TFieldHeaderAccessible(const TFieldAccessible& table,
                                               QAccessible::Role role, int index)
    : table_(table), role_(role), index_(index) {}

QWindow* TFieldHeaderAccessible::window() const {
  return table_.window();
}

QAccessibleInterface* TFieldHeaderAccessible::parent() const {
  return const_cast<TFieldAccessible*>(&table_);
}

QString TFieldHeaderAccessible::text(QAccessible::Text t) const {
  return t == QAccessible::Name ? HeaderName(index_) : QString();
}

QAccessible::State TFieldHeaderAccessible::state() const {
  QAccessible::State state;
  // Unlike a cell's state, this one is not focusable.
  state.invisible = true;
  state.readOnly = true;
  return state;
}
