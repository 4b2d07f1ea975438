// What the field tells a screen reader, and when. The field's table joins
// the client area's accessible children when the field is first laid out,
// as a new object whose states nobody has read before. The keyboard cursor
// walks the cells with the arrow keys, and a click brings it to the cell
// clicked; while the client area has the focus, the cursor's cell holds it.
// When a handler changes the kind under the cursor, the new kind is said
// (once per handler, so a running game says at most two a second). Events
// a screen reader drops (a cell's name change, a table's model change) are
// not sent. With no assistive technology active nothing is made or sent.
#pragma once

#include <cstdint>

#include "field_accessible.h"
#include "simulation/world.h"

class QKeyEvent;
class TForm;

class TFieldAnnouncer final {
public:
  // Puts the field's table under `form`'s client area and reads kinds from
  // `world`; both outlive the announcer.
  TFieldAnnouncer(TForm& form, const TWorld& world);
  TFieldAnnouncer(const TFieldAnnouncer&) = delete;
  TFieldAnnouncer& operator=(const TFieldAnnouncer&) = delete;
  // Takes the table from the form and deletes it with its cells.
  ~TFieldAnnouncer();

  // The field is laid out: the table is there from now on.
  void FieldLaidOut();
  // The client area gained or lost the keyboard focus.
  void FocusChanged(bool focused);
  // A key pressed on the client area: the arrows move the cursor by a cell,
  // across an edge to the far side as the world wraps (its cells there are
  // neighbours under the rule), Home and End to the ends of its row, Page Up and Page Down to the
  // ends of its column, Ctrl+Home and Ctrl+End to the first and the last cell. True when the key
  // was one of those and the field is laid out.
  bool KeyPressed(const QKeyEvent& key);
  // A click on `cell` is done: the cursor is there now.
  void CellClicked(TCell cell);
  // A generation or a reset is done: the cursor's cell is told if its kind
  // changed.
  void FieldChanged();
  const TFieldFocus& Focus() const { return focus_; }
  // The field's table once the field is laid out; made and registered on
  // the first call.
  TFieldAccessible* Table();

private:
  // The cursor's cell holds the focus, and a screen reader listens.
  bool Listened() const;
  // The cursor's cell takes the focus, and its kind is said with it.
  void FocusCursor();

  TForm& form_;
  const TWorld& world_;
  bool shown_ = false;
  TFieldFocus focus_;
  // The kind under the cursor as last told.
  std::int32_t toldKind_ = ckEmpty;
  TFieldAccessible* table_ = nullptr; // registered in Qt's cache; deleted here
};
