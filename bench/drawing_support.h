// What the drawing benchmarks share: the copy of the field's disc bytes they
// are held against, a window laid out and ready on the offscreen platform,
// and a watch on its repaints.
#pragma once

#include <benchmark/benchmark.h>
#include <cstddef>
#include <memory>

#include <QObject>

#include "simulation/world.h"
#include "window/Unit1.h"

// The window's client area in logical pixels, the size of its kept surface.
inline constexpr int WindowClientWidth = 677;
inline constexpr int WindowClientHeight = 545;

// The bytes of every disc of a full field at `ratio`: CellCount discs, each
// the box of device pixels it is drawn in (the disc's logical size scaled,
// on each axis), at 4 bytes a pixel.
std::size_t FieldDiscBytes(double ratio);

// The yardstick: one memcpy of FieldDiscBytes(ratio) between two buffers
// made before the timed loop. Reports the bytes copied.
void CopyFieldDiscBytes(benchmark::State& state, double ratio);

// A shown main window (seed 0) whose field has been laid out through its
// menu, with the game started and then paused: clicks place bacteria, and a
// call of Timer1Timer steps a generation while the real timer stays off.
// Its first paints are over when it is returned; nullptr when the window
// was never exposed.
std::unique_ptr<TForm1> LaidOutForm();

// Puts `world` into the form and draws every occupied cell with the form's
// own painter, as clicks would have left it.
void ShowWorld(TForm1& form, const TWorld& world);

// Counts the paint events that reach the window's client area, seen by an
// event filter just before its paintEvent runs.
class TPaintWatch final : public QObject {
public:
  explicit TPaintWatch(TForm1& form);
  ~TPaintWatch() override;

  int Paints() const { return paints_; }
  // Runs the event loop until the client area has been painted more than
  // `paints` times in all, for at most a second; false if it was not.
  bool WaitPaintedAfter(int paints);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QObject* client_;
  int paints_ = 0;
};
