// Telling the field's changes: cell names first, then the table.
#include "field_announcer.h"

#include <algorithm>

#include <QAccessible>

#include "field_accessible.h"
#include "platform/form.h"

TFieldAnnouncer::TFieldAnnouncer(TForm& form, const TWorld& world) : form_(form), world_(world) {
  form_.SetAccessibleChild([this]() -> QAccessibleInterface* { return &Table(); });
}

TFieldAnnouncer::~TFieldAnnouncer() {
  form_.SetAccessibleChild({});
  if (table_) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(table_));
  }
}

TFieldAccessible& TFieldAnnouncer::Table() {
  if (!table_) {
    table_ = new TFieldAccessible(world_, *form_.Client(), shown_);
    QAccessible::registerAccessibleInterface(table_);
  }
  return *table_;
}

void TFieldAnnouncer::FieldLaidOut() {
  if (shown_) {
    return;
  }
  shown_ = true;
  // Only someone who has seen the table needs to hear that it shows.
  if (table_ && QAccessible::isActive()) {
    QAccessibleEvent shown(table_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
  }
}

void TFieldAnnouncer::CellsEdited() {
  std::int32_t rows[2], cols[2];
  TellCells(rows, cols);
}

void TFieldAnnouncer::FieldChanged() {
  std::int32_t rows[2], cols[2];
  if (!TellCells(rows, cols) || !QAccessible::isActive()) {
    return;
  }
  QAccessibleTableModelChangeEvent changed(&Table(), QAccessibleTableModelChangeEvent::DataChanged);
  changed.setFirstRow(rows[0]);
  changed.setLastRow(rows[1]);
  changed.setFirstColumn(cols[0]);
  changed.setLastColumn(cols[1]);
  QAccessible::updateAccessibility(&changed);
}

bool TFieldAnnouncer::TellCells(std::int32_t (&rows)[2], std::int32_t (&cols)[2]) {
  const bool active = QAccessible::isActive();
  bool any = false;
  for (std::int32_t col = 0; col < ColCount; ++col) {
    for (std::int32_t row = 0; row < RowCount; ++row) {
      const auto index = static_cast<std::size_t>(CellIndex(col, row));
      const std::int32_t kind = world_.KindGrid(col, row);
      if (told_[index] == kind) {
        continue;
      }
      told_[index] = kind;
      if (!any) {
        rows[0] = rows[1] = row;
        cols[0] = cols[1] = col;
        any = true;
      }
      rows[0] = std::min(rows[0], row);
      rows[1] = std::max(rows[1], row);
      cols[1] = col;
      if (active) {
        QAccessibleEvent renamed(Table().Cell({col, row}), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
      }
    }
  }
  return any;
}
