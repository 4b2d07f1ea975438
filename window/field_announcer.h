// What the field tells assistive technology, and when: the table of the
// field under the form's client area, made the first time assistive
// technology looks for it, and once a handler is done, an event for every
// cell whose kind differs from what was last told, and one for the table
// after a generation or a reset. With no assistive technology active
// nothing is made and nothing is sent, and nothing is allocated either way
// once the cells are made.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/world.h"

class QAccessibleInterface;
class TFieldAccessible;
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

  // The field is laid out: it is on the screen from now on.
  void FieldLaidOut();
  // A click's edit is done: the cells it changed are told.
  void CellsEdited();
  // A generation or a reset is done: the cells it changed are told, then
  // the table, once, over the rows and columns they span.
  void FieldChanged();

  // The field's table, made and registered on the first call.
  TFieldAccessible& Table();

private:
  // Tells every cell whose kind differs from the one told last; true when
  // there was one. `rows` and `cols` get the span of those cells.
  bool TellCells(std::int32_t (&rows)[2], std::int32_t (&cols)[2]);

  TForm& form_;
  const TWorld& world_;
  bool shown_ = false;
  TFieldAccessible* table_ = nullptr; // registered in Qt's cache; deleted here
  // Each cell's kind as last told (or as it was when nobody listened).
  std::array<std::int32_t, CellCount> told_{};
};
