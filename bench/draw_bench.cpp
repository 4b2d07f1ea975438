// Drawing a full field's discs into the kept surface: the window's own field
// painter draws every cell of a full mixed world on a canvas of the window's
// client size, at device pixel ratios 1 and 2, each time beside a memcpy of
// the bytes of those discs at the same ratio, and is held to a goal as a
// ratio to it.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "drawing_support.h"
#include "platform/canvas.h"
#include "platform/device_scale.h"
#include "simulation/world.h"
#include "window/field_geometry.h"
#include "window/field_painter.h"

namespace {

// Within this many times the memcpy of the same bytes.
constexpr double Goal = 2;
// At ratio 1 the goal is out of reach, and accepted as such: a disc is 18
// rows of at most 72 bytes, each copied on its own from its picture, and so
// many short copies cost more than one long one of all their bytes.
constexpr const char* OutOfReachAtRatio1 =
    "at ratio 1, 18 short rows a disc, each copied on its own";

// Whether the canvas keeps its picture at `ratio`, as it must to be measured
// there.
bool AtResolution(const TCanvas& canvas, double ratio) {
  const QImage& image = canvas.Image();
  const TDeviceScale scale(ratio);
  return image.devicePixelRatio() == ratio && image.width() == scale.DeviceStart(ClientWidth) &&
         image.height() == scale.DeviceStart(ClientHeight);
}

// Every disc drawn with DrawCell, over and over; the surface has no owner to
// tell of its changes, so only the drawing is timed.
void DrawFullField(benchmark::State& state, double ratio) {
  TCanvas canvas(ClientWidth, ClientHeight, ratio);
  if (!AtResolution(canvas, ratio)) {
    state.SkipWithError("the canvas keeps no picture at the device pixel ratio asked for");
    return;
  }
  const TWorld world = DenseMixedWorld();
  TFieldPainter painter(canvas, world);
  painter.DrawEmptyField();
  TDiscCopy copy(ratio);
  TRatioTimer timer;
  for (auto _ : state) {
    timer.Measure(state, [&] {
      DrawDiscs(painter, world);
      benchmark::DoNotOptimize(canvas.Image().constBits());
      benchmark::ClobberMemory();
    });
  }
  state.counters["discs"] = CellCount;
  copy.Report(state, timer, Goal, ratio == 1 ? OutOfReachAtRatio1 : nullptr);
}

BENCHMARK_CAPTURE(DrawFullField, scale_1, 1.0)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DrawFullField, scale_2, 2.0)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  // Painting on images needs a Qt application; no window is shown.
  return RunOffscreen(argc, argv);
}
