// What the field's accessibility tests share: accessibility turned on as
// a screen reader turns it, a recorder of the events about the field's
// table, its cells and the client area's spoken line (recording allocates
// nothing), and a fresh program window driven as its user drives it.
#pragma once

#include <memory>
#include <vector>

#include <QAccessible>
#include <QString>
#include <QStringList>

#include "window/Unit1.h"

// Whether assistive technology is listening. Nothing on Qt's offscreen
// platform turns accessibility on; the tests do it as Qt's AT-SPI bridge
// does when a screen reader runs.
void SetAccessibilityActive(bool active);

// The cell names and what the picture shows for each: an independent copy
// of the program's texts, kept here on purpose.
QString NameOfLetter(char letter);

// The event that says the spoken line: Qt 6.8 announces it; before, the
// renamed notification is shown.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
inline constexpr QAccessible::Event LineSaid = QAccessible::Announcement;
#else
inline constexpr QAccessible::Event LineSaid = QAccessible::ObjectShow;
#endif

// An event as the recorder saw it, with the line the spoken line said.
struct TSeenEvent {
  QAccessible::Event Type;
  QAccessibleInterface* Target;
  QString Line;
};

// The table among the client area's accessible children: the one with the
// table role; nullptr for none (or more than one).
QAccessibleInterface* FieldTable(const TForm1& form);

// The lines said among `events`.
QStringList Lines(const std::vector<TSeenEvent>& events);
// The cells given the focus among `events`.
std::vector<QAccessibleInterface*> Focused(const std::vector<TSeenEvent>& events);
// How many of `events` are about the table or a cell.
int AboutTheField(const std::vector<TSeenEvent>& events);
// What was given the focus last among `events`, a cell or not.
QAccessibleInterface* LastFocus(const std::vector<TSeenEvent>& events);

class TFieldAccessibilityFixture {
protected:
  // Accessibility on, the recorder in place, a fresh window shown and
  // active; and all of it undone.
  void Start();
  void Stop();
  // Lays the field out and finds its table.
  void SetPoints();
  // A laid-out field with bacteria and viruses placed by clicks.
  void LayOut();
  // Waits for the window's focus to reach the client area and be told.
  void WaitForFieldFocus();
  // The recorded events since the last call, once the event loop has run
  // (lines are said from it), checked for overflow.
  std::vector<TSeenEvent> TakeEvents();
  QAccessibleInterface* CellAt(int col, int row) const {
    return Watched->tableInterface()->cellAt(row, col);
  }

  std::unique_ptr<TForm1> form_;
  QAccessibleInterface* Watched = nullptr; // the field's table, once it is there
};
