// Driving the main window from a test, one command word at a time, the way a
// user would: menu items, clicks and timer ticks.
//
//   start pause continue setpoints bacteria viruses reset settings exit
//   tick                 one timer tick
//   click C R            a left click on the centre of cell (C, R)
//   at X Y               a left click at client point (X, Y)
//   right X Y            a right click at (X, Y)
//   double X Y           a real double click at (X, Y): press, release,
//                        a press reported as a double click, release
//   drag X1 Y1 X2 Y2     left press at (X1, Y1), release at (X2, Y2)
//   key K                a key pressed and released on the window: Left,
//                        Right, Up, Down, Home, End, PageUp, PageDown,
//                        ctrl+Home, ctrl+End, Return, Enter (the keypad's),
//                        shift+Return, ctrl+Return, Escape, a, space
//   hold                 Return held down: a press, three repeats, a release
//   cursor C R           the keyboard cursor walked to cell (C, R) from the
//                        first cell: ctrl+Home, then Right and Down
#pragma once

#include <memory>

#include <QPoint>
#include <QString>

#include "window/Unit1.h"

// A fresh program: seed 0 and a new window, shown.
std::unique_ptr<TForm1> StartProgram();

// The centre of cell (col, row) in client coordinates.
QPoint CellCentre(int col, int row);

// Runs one command word; false for a word it does not know.
bool Run(TForm1& form, const QString& command);
// Runs one command word, and fails the running Qt test on a word it does
// not know.
void Do(TForm1& form, const QString& command);
