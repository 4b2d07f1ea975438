// Heap allocations of the window's own drawing: per generation, stepped with
// the form's own painter on a full field, and per click, delivered through
// the real mouse path (a press and a release on the client area) into
// TForm1::FormClick. Both must be 0: a benchmark that counts any fails with
// the count, and the program exits non-zero. Every heap allocation is counted,
// operator new and Qt's containers alike (heap_count); Qt's own repaint
// afterwards is not part of either figure. Run it once plainly and once with QT_SCALE_FACTOR=2.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "bench_support.h"
#include "drawing_support.h"
#include "form_driver.h"
#include "heap_count.h"
#include "simulation/generation.h"
#include "simulation/world.h"
#include "window/Unit1.h"

namespace {

// What the benchmarks counted, per benchmark name, for the summary: runs
// that fail are not kept by the reporter.
struct TCount {
  std::uint64_t Allocations = 0;
  std::uint64_t Events = 0; // generations or clicks
};
std::optional<TCount> PerGeneration;
std::optional<TCount> PerClick;
bool Failed = false;

void Fail(benchmark::State& state, const std::string& why) {
  Failed = true;
  state.SkipWithError(why.c_str());
}

// Reports `count`, or fails when anything was allocated.
void Finish(benchmark::State& state, const TCount& count, const char* counter, const char* what) {
  if (count.Allocations != 0) {
    Fail(state, std::to_string(count.Allocations) + " heap allocations in " +
                    std::to_string(count.Events) + " " + what + "; there must be none");
    return;
  }
  state.counters[counter] = benchmark::Counter(static_cast<double>(count.Allocations) /
                                               static_cast<double>(count.Events));
}

// Every generation is the first of the same full, mixed field, stepped by
// StepGeneration with the form's painter; only the step is counted and
// timed. Before each, untimed, the world is restored and drawn again and
// the repaints the last step asked for are let through.
void AllocationsPerGeneration(benchmark::State& state) {
  std::unique_ptr<TForm1> form = LaidOutForm();
  if (!form) {
    Fail(state, "the window was not exposed");
    return;
  }
  TPaintWatch watch(*form);
  const TWorld start = MixedWorld();
  TCount count;
  for (auto _ : state) {
    state.PauseTiming();
    ShowWorld(*form, start);
    const bool painted = watch.WaitPaintedAfter(watch.Paints());
    state.ResumeTiming();
    if (!painted) {
      Fail(state, "the field was not repainted before the generation");
      return;
    }
    const long before = HeapAllocations();
    StepGeneration(form->World, form->Painter);
    count.Allocations += HeapAllocations() - before;
    ++count.Events;
  }
  PerGeneration = count;
  Finish(state, count, "allocs_per_gen", "generations");
}

// Counts from the moment a release reaches the client area until the
// form's click handler returns, by an event filter and a wrapper around the
// form's OnClick, which calls TForm1::FormClick as before.
class TClickWatch final : public QObject {
public:
  explicit TClickWatch(TForm1& form) : form_(form), handler_(form.OnClick) {
    form_.Client()->installEventFilter(this);
    form_.OnClick = [this](int x, int y) {
      handler_(x, y);
      Count.Allocations += HeapAllocations() - released_;
      ++Count.Events;
    };
  }
  ~TClickWatch() override {
    form_.OnClick = handler_;
    form_.Client()->removeEventFilter(this);
  }

  TCount Count;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == form_.Client() && event->type() == QEvent::MouseButtonRelease) {
      released_ = HeapAllocations();
    }
    return false;
  }

private:
  TForm1& form_;
  std::function<void(int, int)> handler_;
  long released_ = 0;
};

// Clicks cell after cell of a full, mixed field with bacteria chosen, round
// and round: a first round removes bacteria and turns viruses into
// bacteria, the next puts back what the first removed, so discs are both
// drawn and erased. Each click is a left press and release on the cell's
// centre; the repaint it asks for is let through, untimed, after it.
void AllocationsPerClick(benchmark::State& state) {
  std::unique_ptr<TForm1> form = LaidOutForm();
  if (!form) {
    Fail(state, "the window was not exposed");
    return;
  }
  TPaintWatch paints(*form);
  ShowWorld(*form, MixedWorld());
  if (!paints.WaitPaintedAfter(paints.Paints())) {
    Fail(state, "the full field was not painted");
    return;
  }
  TClickWatch clicks(*form);
  std::int32_t cell = 0;
  for (auto _ : state) {
    const std::int32_t col = cell / RowCount;
    const std::int32_t row = cell % RowCount;
    cell = (cell + 1) % CellCount;
    const std::uint64_t handled = clicks.Count.Events;
    const std::int32_t kind = form->World.KindGrid(col, row);
    Run(*form, QString("click %1 %2").arg(col).arg(row));
    if (clicks.Count.Events != handled + 1 || form->World.KindGrid(col, row) == kind) {
      Fail(state, "a click on cell (" + std::to_string(col) + ", " + std::to_string(row) +
                      ") did not reach the form's click handler and edit the cell");
      return;
    }
    state.PauseTiming();
    const bool painted = paints.WaitPaintedAfter(paints.Paints());
    state.ResumeTiming();
    if (!painted) {
      Fail(state, "the client area was not repainted after a click");
      return;
    }
  }
  PerClick = clicks.Count;
  Finish(state, clicks.Count, "allocs_per_click", "clicks");
}

// A fixed number of each, so that the untimed work between them does not
// stretch the run: every cell is clicked at least once.
BENCHMARK(AllocationsPerGeneration)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(AllocationsPerClick)->Iterations(2 * CellCount)->Unit(benchmark::kMicrosecond);

void PrintCount(const char* label, const std::optional<TCount>& count) {
  if (!count || count->Events == 0) {
    std::printf("  %-28s not run\n", label);
    return;
  }
  std::printf("  %-28s %g (goal 0; %llu in %llu)\n", label,
              static_cast<double>(count->Allocations) / static_cast<double>(count->Events),
              static_cast<unsigned long long>(count->Allocations),
              static_cast<unsigned long long>(count->Events));
}

} // namespace

int main(int argc, char** argv) {
  static char name[] = "bench_window_allocations";
  static char platformOption[] = "-platform";
  static char offscreen[] = "offscreen";
  char* qtArgs[] = {name, platformOption, offscreen, nullptr};
  int qtCount = 3;
  std::optional<QApplication> application;

  TCapturingReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter, [&] { application.emplace(qtCount, qtArgs); })) {
    return 1;
  }
  std::printf("\nheap allocations (malloc and operator new) in the window's own drawing\n");
  PrintCount("per generation", PerGeneration);
  PrintCount("per click", PerClick);
  if (Failed) {
    std::printf("the window's drawing allocated on the heap (or could not be measured); "
                "it must not\n");
  }
  return Failed ? 1 : 0;
}
