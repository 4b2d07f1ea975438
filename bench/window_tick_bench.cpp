// One tick of a full field through the real window: a TForm1 on the
// offscreen platform with its field laid out and full of a mixed world
// steps a generation in Timer1Timer (the step, the painter, the canvas, the
// generation number), then the event loop runs until the client area has
// been repainted. Each tick is timed beside a memcpy of the bytes of the
// field's discs at the window's device pixel ratio, and held to a goal as a
// ratio to it. Run it once plainly and once with QT_SCALE_FACTOR=2 in the
// environment for ratio 2.
#include <benchmark/benchmark.h>
#include <memory>

#include <QTest>
#include <QWidget>

#include "bench_support.h"
#include "drawing_support.h"
#include "form_driver.h"
#include "simulation/world.h"
#include "window/Unit1.h"

namespace {

// Within this many times the memcpy of the same bytes.
constexpr double Goal = 5;
// At ratio 1 the goal is out of reach, and accepted as such: the copy is so
// short that the generation step and its painting of every changed disc
// (bench_tick's mixed field), before any repaint, take longer than five of
// it.
constexpr const char* OutOfReachAtRatio1 =
    "at ratio 1 the step and its painting alone take over 5 copies (bench_tick)";

// Every timed tick is the first tick of the same full, mixed field: before
// each, untimed, the world is restored, painted again and the repaint of
// that let through, so that the picture shows the world the tick starts
// from. With the argument 1 the keyboard's mark shows, on a cell the
// generation repaints, and every repaint draws it over the picture.
void TickThroughWindow(benchmark::State& state) {
  std::unique_ptr<TForm1> form = LaidOutForm(state);
  if (!form) {
    return;
  }
  TPaintWatch watch(*form);
  if (state.range(0) == 1) {
    // The mark shows only while the field has the focus.
    if (!QTest::qWaitForWindowActive(form->Window()) || !form->HasFocus()) {
      state.SkipWithError("the window did not take the keyboard focus");
      return;
    }
    const int unmarked = watch.Paints();
    for (const char* key : {"key PageDown", "key Right", "key Up"}) {
      Run(*form, key);
    }
    if (!watch.WaitPaintedAfter(unmarked)) {
      state.SkipWithError("the mark was not painted after the keys");
      return;
    }
  }
  const TWorld start = DenseMixedWorld();
  const double ratio = form->Client()->devicePixelRatioF();
  TDiscCopy copy(ratio);
  TRatioTimer timer;
  for (auto _ : state) {
    if (!watch.Show(start, state)) {
      return;
    }
    const int before = watch.Paints();
    bool repainted = false;
    timer.Measure(state, [&] {
      form->Timer1Timer();
      repainted = watch.WaitPaintedAfter(before);
    });
    if (!repainted) {
      state.SkipWithError("the client area was not repainted within a second of the tick");
      return;
    }
  }
  state.counters["device_pixel_ratio"] = ratio;
  copy.Report(state, timer, Goal, ratio == 1 ? OutOfReachAtRatio1 : nullptr);
}

BENCHMARK(TickThroughWindow)
    ->ArgName("marked")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  return RunOffscreen(argc, argv);
}
