// Drawing a full field's discs into the kept surface: the window's own field
// painter draws every cell of a full mixed world on a canvas of the window's
// client size, at device pixel ratios 1 and 2, next to a memcpy of the bytes
// of those discs at the same ratio. Prints Google Benchmark's table, then the
// ratio drawing/memcpy at each ratio with its goal.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include <QGuiApplication>

#include "bench_support.h"
#include "drawing_support.h"
#include "figure_ratio.h"
#include "platform/canvas.h"
#include "platform/device_scale.h"
#include "simulation/world.h"
#include "window/field_painter.h"

namespace {

// Within this many times the memcpy of the same bytes.
constexpr double Goal = 2;

// What stands in the way of measuring the canvas at `ratio`, if anything:
// its picture must be at that resolution.
std::optional<std::string> WrongResolution(const TCanvas& canvas, double ratio) {
  const QImage& image = canvas.Image();
  const TDeviceScale scale(ratio);
  if (image.devicePixelRatio() != ratio || image.width() != scale.Device(WindowClientWidth) ||
      image.height() != scale.Device(WindowClientHeight)) {
    char why[80];
    std::snprintf(why, sizeof why, "the canvas keeps no picture at device pixel ratio %g", ratio);
    return std::string(why);
  }
  return std::nullopt;
}

// Every cell drawn with DrawCell, column by column, over and over; the
// surface has no owner to tell of its changes, so only the drawing is timed.
void DrawFullField(benchmark::State& state, double ratio) {
  TCanvas canvas(WindowClientWidth, WindowClientHeight, ratio);
  if (const auto wrong = WrongResolution(canvas, ratio)) {
    state.SkipWithError(wrong->c_str());
    return;
  }
  const TWorld world = MixedWorld();
  TFieldPainter painter(canvas, world);
  painter.DrawEmptyField();
  for (auto _ : state) {
    for (std::int32_t col = 0; col < ColCount; ++col) {
      for (std::int32_t row = 0; row < RowCount; ++row) {
        painter.DrawCell(col, row);
      }
    }
    benchmark::DoNotOptimize(canvas.Image().constBits());
    benchmark::ClobberMemory();
  }
  state.counters["discs"] = CellCount;
}

BENCHMARK_CAPTURE(DrawFullField, scale_1, 1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CopyFieldDiscBytes, scale_1, 1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DrawFullField, scale_2, 2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CopyFieldDiscBytes, scale_2, 2.0)->Unit(benchmark::kMicrosecond);

void PrintSummary(const TCapturingReporter& reporter) {
  std::printf("\n%d discs drawn into the kept surface against a memcpy of their bytes\n"
              "(real time, median)\n",
              CellCount);
  for (const char* scale : {"scale_1", "scale_2"}) {
    const std::string draw = std::string("DrawFullField/") + scale;
    const std::string copy = std::string("CopyFieldDiscBytes/") + scale;
    PrintRatio((draw + " / " + copy).c_str(), reporter.Median(draw), reporter.Median(copy), Goal);
  }
}

} // namespace

int main(int argc, char** argv) {
  // Painting on images needs a Qt application; no window is shown.
  static char name[] = "bench_draw";
  static char platformOption[] = "-platform";
  static char offscreen[] = "offscreen";
  char* qtArgs[] = {name, platformOption, offscreen, nullptr};
  int qtCount = 3;
  std::optional<QGuiApplication> application;

  TCapturingReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter, [&] { application.emplace(qtCount, qtArgs); })) {
    return 1;
  }
  PrintSummary(reporter);
  return 0;
}
