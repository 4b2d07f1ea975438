// The drawing benchmarks' yardstick, window, repaint watch and run.
#include "drawing_support.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <optional>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include "bench_support.h"
#include "form_driver.h"
#include "platform/device_scale.h"
#include "window/field_geometry.h"

namespace {

// Takes the box of cell (0, 0) for every cell and its width for both sides. A side of 18 device
// pixels makes 18 * 18 * 4 = 1296 bytes a disc.
std::size_t FieldDiscBytes(double ratio) {
  const TBox disc = DiscBox(0, 0);
  const auto side =
      static_cast<std::size_t>(TDeviceScale(ratio).DeviceStart(disc.Right - disc.Left));
  return static_cast<std::size_t>(CellCount) * side * side * 4;
}

} // namespace

// Filling both buffers here writes to their memory before the first copy is timed.
TDiscCopy::TDiscCopy(double ratio)
    : from_(FieldDiscBytes(ratio), 0x5a), to_(FieldDiscBytes(ratio), 0) {}

void TDiscCopy::Copy() {
  // Nothing reads the copied bytes, so without these barriers the compiler could drop the memcpy.
  benchmark::DoNotOptimize(from_.data());
  std::memcpy(to_.data(), from_.data(), from_.size());
  benchmark::DoNotOptimize(to_.data());
  benchmark::ClobberMemory();
}

void TDiscCopy::Report(benchmark::State& state, const TRatioTimer& timer, double goal,
                       const char* outOfReach) {
  const double seconds = timer.Report(
      state, [this] { Copy(); }, goal, "against a memcpy of the discs' bytes", outOfReach);
  // One copy was timed per iteration, so bytes times iterations over the total seconds is the
  // rate.
  state.counters["memcpy_bytes_per_second"] =
      static_cast<double>(from_.size()) * static_cast<double>(state.iterations()) / seconds;
}

std::unique_ptr<TForm1> LaidOutForm(benchmark::State& state) {
  std::unique_ptr<TForm1> form = StartProgram();
  for (const char* command : {"setpoints", "start", "pause", "bacteria"}) {
    Run(*form, command);
  }
  if (!QTest::qWaitForWindowExposed(form->Window())) {
    state.SkipWithError("the window was not exposed");
    return nullptr;
  }
  // The paints of the window's first showing are behind it.
  QTest::qWait(100);
  return form;
}

// The form must outlive the watch, whose destructor reaches into it again to remove the filter.
TPaintWatch::TPaintWatch(TForm1& form) : form_(form) {
  form_.Client()->installEventFilter(this);
}

TPaintWatch::~TPaintWatch() {
  form_.Client()->removeEventFilter(this);
}

// The argument is a running total to exceed, not a number of paints still to come: given 3, it
// returns at the fourth, or at once if that has already been counted.
bool TPaintWatch::WaitPaintedAfter(int paints) {
  QElapsedTimer waited;
  waited.start();
  while (paints_ <= paints) {
    if (waited.elapsed() > 1000) {
      return false;
    }
    QCoreApplication::processEvents();
  }
  return true;
}

bool TPaintWatch::Show(const TWorld& world, benchmark::State& state) {
  // Read before painting, so that a repaint arriving at any point afterwards satisfies the wait.
  const int before = paints_;
  form_.World = world;
  PaintWorld(form_.Painter, world);
  if (!WaitPaintedAfter(before)) {
    state.SkipWithError("the field was not repainted once the world was put in");
    return false;
  }
  return true;
}

bool TPaintWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_.Client() && event->type() == QEvent::Paint) {
    ++paints_;
  }
  // False lets the event go on to the widget, which still paints itself.
  return false;
}

int RunOffscreen(int argc, char** argv) {
  static char platformOption[] = "-platform";
  static char offscreen[] = "offscreen";
  // QApplication keeps referring to its argument count and array, so both are declared before it
  // and destroyed after it. The benchmark's own arguments are not passed to Qt.
  char* qtArgs[] = {argv[0], platformOption, offscreen, nullptr};
  int qtCount = 3;
  std::optional<QApplication> application;
  return RunBenchmarks(argc, argv, [&] { application.emplace(qtCount, qtArgs); });
}
