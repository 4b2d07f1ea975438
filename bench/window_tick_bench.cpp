// One tick of a full field through the real window: a TForm1 on the
// offscreen platform with its field laid out and full of a mixed world
// steps a generation in Timer1Timer (the step, the painter, the canvas, the
// generation number), then the event loop runs until the client area has
// been repainted. Held against a memcpy of the bytes of the field's discs at
// the window's device pixel ratio. Run it once plainly and once with
// QT_SCALE_FACTOR=2 in the environment for ratio 2. Prints Google
// Benchmark's table, then the ratio tick/memcpy with its goal.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <optional>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "bench_support.h"
#include "drawing_support.h"
#include "figure_ratio.h"
#include "simulation/world.h"
#include "window/Unit1.h"

namespace {

// Within this many times the memcpy of the same bytes.
constexpr double Goal = 5;

// The device pixel ratio of the screen the window opens on, known once Qt
// is up.
double WindowRatio = 1;

// Every timed tick is the first tick of the same full, mixed field: before
// each, untimed, the world is restored, every disc drawn again and the
// repaint of that let through, so that the picture shows the world the tick
// starts from.
void TickThroughWindow(benchmark::State& state) {
  std::unique_ptr<TForm1> form = LaidOutForm();
  if (!form) {
    state.SkipWithError("the window was not exposed");
    return;
  }
  TPaintWatch watch(*form);
  const TWorld start = MixedWorld();
  for (auto _ : state) {
    state.PauseTiming();
    ShowWorld(*form, start);
    const bool shown = watch.WaitPaintedAfter(watch.Paints());
    const int before = watch.Paints();
    state.ResumeTiming();
    if (!shown) {
      state.SkipWithError("the full field was not painted before the tick");
      break;
    }

    form->Timer1Timer();
    if (!watch.WaitPaintedAfter(before)) {
      state.SkipWithError("the client area was not repainted within a second of the tick");
      break;
    }
  }
  state.counters["device_pixel_ratio"] = form->Client()->devicePixelRatioF();
}

void CopyDiscBytesAtWindowRatio(benchmark::State& state) {
  CopyFieldDiscBytes(state, WindowRatio);
}

BENCHMARK(TickThroughWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyDiscBytesAtWindowRatio)->Unit(benchmark::kMicrosecond);

void PrintSummary(const TCapturingReporter& reporter) {
  std::printf("\none tick of a full field through the window, repaint included, against a\n"
              "memcpy of the field's disc bytes at device pixel ratio %g (real time, median)\n",
              WindowRatio);
  PrintRatio("TickThroughWindow / CopyDiscBytesAtWindowRatio", reporter.Median("TickThroughWindow"),
             reporter.Median("CopyDiscBytesAtWindowRatio"), Goal);
}

} // namespace

int main(int argc, char** argv) {
  // The window lives on the offscreen platform; QT_SCALE_FACTOR, when set,
  // gives it its device pixel ratio.
  static char name[] = "bench_window_tick";
  static char platformOption[] = "-platform";
  static char offscreen[] = "offscreen";
  char* qtArgs[] = {name, platformOption, offscreen, nullptr};
  int qtCount = 3;
  std::optional<QApplication> application;

  TCapturingReporter reporter;
  const bool ran = RunBenchmarks(argc, argv, reporter, [&] {
    application.emplace(qtCount, qtArgs);
    WindowRatio = QGuiApplication::primaryScreen()->devicePixelRatio();
  });
  if (!ran) {
    return 1;
  }
  PrintSummary(reporter);
  return 0;
}
