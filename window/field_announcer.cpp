// Telling the field: the table's arrival, the cursor's focus, and the kind
// under the cursor.
#include "field_announcer.h"

#include <QAccessible>
#include <QKeyEvent>

#include "field_geometry.h"
#include "platform/form.h"

// Keeps the keyboard cursor and decides what a screen reader is told about it. The form gets the
// table through the callback set here, which yields nothing until FieldLaidOut has run. Handlers
// update focus_, which the table reads by reference, while toldKind_ and focusTold_ remember what
// was last told, to avoid repeats.
TFieldAnnouncer::TFieldAnnouncer(TForm& form, const TWorld& world) : form_(form), world_(world) {
  form_.SetAccessibleChild([this] { return static_cast<QAccessibleInterface*>(Table()); });
}

TFieldAnnouncer::~TFieldAnnouncer() {
  // The callback captures this object, so it is withdrawn before the table goes.
  form_.SetAccessibleChild({});
  if (table_) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(table_));
  }
}

TFieldAccessible* TFieldAnnouncer::Table() {
  if (!shown_) {
    return nullptr;
  }
  if (!table_) {
    // Activating a cell clicks the middle of its square, as the mouse does.
    const auto activate = [this](TCell cell) {
      // The handler is looked up at each activation, so one set after the table was made still
      // works. Cell (3, 1) is clicked at (85, 45).
      if (form_.OnClick) {
        form_.OnClick(FieldLeft + CellSize * cell.Col + CellSize / 2,
                      FieldTop + CellSize * cell.Row + CellSize / 2);
      }
    };
    table_ = new TFieldAccessible(world_, *form_.Client(), focus_, activate);
    QAccessible::registerAccessibleInterface(table_);
  }
  return table_;
}

void TFieldAnnouncer::FieldLaidOut() {
  if (shown_) {
    return;
  }
  // Set before Table is called below, since that returns null until then.
  shown_ = true;
  if (!QAccessible::isActive()) {
    return;
  }
  // A new child: a screen reader reads its states afresh. One that showed
  // a hidden table instead would keep the states it read before.
  QAccessibleEvent created(Table(), QAccessible::ObjectCreated);
  QAccessible::updateAccessibility(&created);
  // Focus gained before the layout was not told, as Listened was false then.
  if (focus_.Focused) {
    FocusTable();
  }
}

void TFieldAnnouncer::FocusChanged(bool focused) {
  focus_.Focused = focused;
  if (!Listened() || form_.Announcing()) {
    return;
  }
  FocusTable();
  FieldChanged();
}

bool TFieldAnnouncer::KeyPressed(const QKeyEvent& key) {
  if (!shown_) {
    return false;
  }
  TCell to = focus_.Cursor;
  const bool control = key.modifiers() & Qt::ControlModifier;
  switch (key.key()) {
  case Qt::Key_Left:
    to.Col = WrapCol(to.Col - 1);
    break;
  case Qt::Key_Right:
    to.Col = WrapCol(to.Col + 1);
    break;
  case Qt::Key_Up:
    to.Row = WrapRow(to.Row - 1);
    break;
  case Qt::Key_Down:
    to.Row = WrapRow(to.Row + 1);
    break;
  case Qt::Key_Home:
    to = control ? TCell{0, 0} : TCell{0, to.Row};
    break;
  case Qt::Key_End:
    to = control ? TCell{ColCount - 1, RowCount - 1} : TCell{ColCount - 1, to.Row};
    break;
  case Qt::Key_PageUp:
    to.Row = 0;
    break;
  case Qt::Key_PageDown:
    to.Row = RowCount - 1;
    break;
  default:
    return false;
  }
  // Home in column 0, for one, moves nothing and tells nothing, yet the key still counts as
  // handled.
  if (to != focus_.Cursor) {
    focus_.Cursor = to;
    if (Listened()) {
      FocusCursor();
    }
  }
  return true;
}

void TFieldAnnouncer::CellEdited(TCell cell) {
  // focusTold_ keeps the older cell, which FocusCursor relies on when the cursor steps back to it.
  focus_.Cursor = cell;
  if (Listened()) {
    SayKind(world_.KindGrid(cell.Col, cell.Row));
  }
}

void TFieldAnnouncer::FieldChanged() {
  const std::int32_t kind = world_.KindGrid(focus_.Cursor.Col, focus_.Cursor.Row);
  // toldKind_ stays old while nobody listens, so the difference is still there to tell later.
  if (kind != toldKind_ && Listened()) {
    SayKind(kind);
  }
}

bool TFieldAnnouncer::Listened() const {
  return focus_.Focused && shown_ && QAccessible::isActive();
}

void TFieldAnnouncer::FocusCursor() {
  const std::int32_t kind = world_.KindGrid(focus_.Cursor.Col, focus_.Cursor.Row);
  if (focusTold_ && *focusTold_ == focus_.Cursor) {
    SayKind(kind);
    return;
  }
  // Recorded because the focus event makes the cell's name heard; otherwise the next FieldChanged
  // could repeat it.
  toldKind_ = kind;
  focusTold_ = focus_.Cursor;
  QAccessibleEvent focus(Table()->Cell(focus_.Cursor), QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
}

void TFieldAnnouncer::FocusTable() {
  // Lets the next cursor move send a focus event even to the cell told before.
  focusTold_.reset();
  QAccessibleEvent focus(Table(), QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
}

void TFieldAnnouncer::SayKind(std::int32_t kind) {
  toldKind_ = kind;
  form_.Announce(CellName(kind));
}
