// Left clicks delivered to the top-level QWindow at exact positions.
#include "window_clicks.h"

#include <algorithm>
#include <cmath>

#include <QTest>
#include <QWidget>
#include <QWindow>

#include "platform/form.h"
#include "window/field_geometry.h"

namespace {

// The cells whose contents differ between two pictures of the field.
std::vector<TCell> ChangedCells(const TPicture& before, const TPicture& after) {
  // Goes row by row, so the list is ordered by row and then by column. The picture is indexed
  // [row][col], while a TCell is filled column first.
  std::vector<TCell> changed;
  for (int row = 0; row < RowCount; ++row) {
    for (int col = 0; col < ColCount; ++col) {
      if (before[row][col] != after[row][col]) {
        changed.push_back({col, row});
      }
    }
  }
  return changed;
}

QString CellName(int col, int row) {
  return col < 0 || row < 0 ? QString("none") : QString("(%1, %2)").arg(col).arg(row);
}

// The client area's origin in the top-level window, in logical pixels.
QPointF ClientOrigin(const TForm& form) {
  return form.Client()->mapTo(form.Window(), QPoint(0, 0));
}

} // namespace

// Works in device pixels first and divides by the ratio last, so the result keeps its fraction. At
// ratio 1.5 with the client origin at y = 21, the origin is 31.5 device pixels, which rounds to
// 32; device y 0.5 then gives 32.5 / 1.5, about 21.67 logical.
QPointF WindowPointOfPicturePoint(const TForm& form, QPointF device) {
  const double ratio = form.Window()->devicePixelRatio();
  const QPointF origin = ClientOrigin(form) * ratio;
  // The floor of x + 0.5 sends halves up for negative values too: -0.5 becomes 0, where std::round
  // would give -1.
  const QPointF pictureOrigin(std::floor(origin.x() + 0.5), std::floor(origin.y() + 0.5));
  return (pictureOrigin + device) / ratio;
}

QPointF WindowPointOfClientPoint(const TForm& form, QPointF client) {
  return ClientOrigin(form) + client;
}

namespace {

// `state` is the set of buttons held once the event has happened and `button` the one that caused
// it, so a press carries the left button in both and a release only in `button`.
void Deliver(const TForm& form, QPointF window, Qt::MouseButtons state, Qt::MouseButton button,
             QEvent::Type type) {
  QWindow* const handle = form.Window()->windowHandle();
  QTest::lastMouseTimestamp += 1;
  qt_handleMouseEvent(handle, window, handle->mapToGlobal(window), state, button, type,
                      Qt::NoModifier, QTest::lastMouseTimestamp);
}

} // namespace

void MoveInWindow(const TForm& form, QPointF window) {
  Deliver(form, window, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
}

void ClickInWindow(const TForm& form, QPointF window) {
  MoveInWindow(form, window);
  Deliver(form, window, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
  Deliver(form, window, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
  // Puts the next click's press more than a double-click interval after this one; the release, the
  // move and the press each add 1 as well.
  QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
}

void AddCellCrossingRows() {
  QTest::addColumn<bool>("alongRow");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("across");
  QTest::addColumn<int>("disc");
  QTest::addColumn<double>("within");
  struct TCrossing {
    const char* Name;
    bool AlongRow;
    int First, Across, Disc;
  };
  // `First` and `First` + 1 are the two cells, and the disc lies in one or the other, depending on
  // the row. The last two crossings end at the final column, 31, and the final row, 24.
  const TCrossing crossings[] = {
      {"row across a grid line", true, 8, 12, 9},
      {"column across a grid line", false, 12, 8, 13},
      {"row across the left outline", true, 0, 3, 0},
      {"column across the top outline", false, 0, 30, 1},
      {"row across the right outline", true, 30, 20, 31},
      {"column across the bottom outline", false, 23, 5, 23},
  };
  for (const TCrossing& crossing : crossings) {
    for (const double within : {0.0, 0.5}) {
      QTest::addRow("%s, %s", crossing.Name, within == 0 ? "pixel corners" : "pixel centres")
          << crossing.AlongRow << crossing.First << crossing.Across << crossing.Disc << within;
    }
  }
}

QString CrossingClickFault(const TPicture& before, const TPicture& after, bool alongRow, int across,
                           const std::vector<int>& shown) {
  const std::vector<TCell> changed = ChangedCells(before, after);
  // The edited cell along the crossing (-1 for none), if it lies on it.
  int editedAlong = -1;
  // Stays true when nothing changed; whether -1 is acceptable is then decided by `shown` alone.
  bool onTheCrossing = true;
  if (changed.size() == 1) {
    editedAlong = alongRow ? changed.front().Col : changed.front().Row;
    onTheCrossing = (alongRow ? changed.front().Row : changed.front().Col) == across;
  }
  // The size test is needed on its own: with several changed cells `editedAlong` is still -1,
  // which `shown` may contain.
  if (changed.size() <= 1 && onTheCrossing &&
      std::find(shown.begin(), shown.end(), editedAlong) != shown.end()) {
    return {};
  }
  QStringList cells;
  for (const int cell : shown) {
    cells << (alongRow ? CellName(cell, across) : CellName(across, cell));
  }
  return QString("edited %1, shown %2")
      .arg(changed.size() > 1    ? QString("%1 cells").arg(changed.size())
           : changed.size() == 1 ? CellName(changed.front().Col, changed.front().Row)
                                 : QString("none"))
      .arg(cells.join(" or "));
}
