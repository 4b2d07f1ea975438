// What the drawing benchmarks and the long run share: the whole world
// painted, the copy of the field's disc bytes the drawing is held against, a
// window laid out and ready on the offscreen platform, a watch on its
// repaints, and a run on that platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <QObject>

#include "bench_worlds.h"
#include "simulation/world.h"
#include "window/Unit1.h"
#include "window/field_painter.h"

// Not included here, so that the long run, which takes only PaintWorld,
// does not load Google Benchmark.
namespace benchmark {
class State;
}
class TRatioTimer;

// The field as the window shows it once laid out: the empty field, then
// DrawDiscs. For a world put in behind the generation step's back.
inline void PaintWorld(TFieldPainter& painter, const TWorld& world) {
  painter.DrawEmptyField();
  DrawDiscs(painter, world);
}

// The yardstick: a memcpy of the bytes of every disc of a full field at a
// device pixel ratio (each disc the box of device pixels it is drawn in, at
// 4 bytes a pixel), between two buffers made once.
class TDiscCopy {
public:
  explicit TDiscCopy(double ratio);

  // `timer`'s report with the copy as its yardstick, the figure held to
  // `goal` against it (out of reach, and why, as ReportRatio takes it), and
  // counter "memcpy_bytes_per_second".
  void Report(benchmark::State& state, const TRatioTimer& timer, double goal,
              const char* outOfReach = nullptr);

private:
  void Copy();

  std::vector<std::uint8_t> from_;
  std::vector<std::uint8_t> to_;
};

// A shown main window (seed 0) whose field has been laid out through its
// menu, with the game started and then paused: clicks place bacteria, and a
// call of Timer1Timer steps a generation while the real timer stays off.
// Its first paints are over when it is returned; nullptr, with the
// benchmark failed, when the window was never exposed.
std::unique_ptr<TForm1> LaidOutForm(benchmark::State& state);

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
  // Puts `world` into the form, paints it with the form's own painter and
  // waits for the repaint; false, with the benchmark failed, when none came.
  bool Show(const TWorld& world, benchmark::State& state);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TForm1& form_;
  int paints_ = 0;
};

// RunBenchmarks with a Qt application on the offscreen platform, made once
// the arguments are known to be good. QT_SCALE_FACTOR, when set, gives its
// screen a device pixel ratio.
int RunOffscreen(int argc, char** argv);
