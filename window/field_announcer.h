// What the field tells a screen reader, and when. The field's table joins
// the client area's accessible children when the field is first laid out,
// as a new object whose states nobody has read before. The keyboard cursor
// walks the cells with the arrow keys, and an edit brings it to the cell
// edited; while the client area has the focus, the cursor's cell holds it.
// A key that moves the cursor gives its cell the focus, which a screen
// reader reads; when the focus comes back to the client area, the table
// takes it as a standard table does, and its row is not read. Every edit
// says the cell's new kind, and so does a handler that changes the kind
// under the cursor (once per handler, so a running game says at most two a
// second). Events a screen reader drops (a cell's name change, a table's
// model change) are not sent. With no assistive technology active nothing
// is made or sent.
#pragma once

#include <cstdint>
#include <optional>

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
  // The client area gained or lost the keyboard focus. A gain is told as
  // the table's focus, with the kind under the cursor after it when a
  // handler changed it meanwhile; nothing is told when the form has a line
  // to say (a menu command's), which comes first that way.
  void FocusChanged(bool focused);
  // A key pressed on the client area: the arrows move the cursor by a cell,
  // across an edge to the far side as the world wraps (its cells there are
  // neighbours under the rule), Home and End to the ends of its row, Page
  // Up and Page Down to the ends of its column, Ctrl+Home and Ctrl+End to
  // the first and the last cell. True when the key was one of those and the
  // field is laid out.
  bool KeyPressed(const QKeyEvent& key);
  // An edit of `cell` is done (a click on it, or the edit key at the
  // cursor): the cursor is there now, and the cell's kind is said, whether
  // it changed or not. The cursor comes to a clicked cell without a focus
  // event: Orca 43 tells such a focus that comes with a click as the cell,
  // its row, or not at all, depending on when it handles the click, and the
  // kind said is the one confirmation.
  void CellEdited(TCell cell);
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
  // The cursor's cell takes the focus, and its kind is said with it. When
  // the cell is the last one told as the focus (the cursor came back to it
  // from a cell clicked), its kind is said instead: a screen reader drops
  // a focus event for the object it holds as its focus already.
  void FocusCursor();
  // The table takes the focus, its cells unread.
  void FocusTable();
  // Says the kind under the cursor.
  void SayKind(std::int32_t kind);

  TForm& form_;
  const TWorld& world_;
  bool shown_ = false;
  TFieldFocus focus_;
  // The kind under the cursor as last told.
  std::int32_t toldKind_ = ckEmpty;
  // The cell last given the focus by an event; nothing once the table was.
  std::optional<TCell> focusTold_;
  TFieldAccessible* table_ = nullptr; // registered in Qt's cache; deleted here
};
