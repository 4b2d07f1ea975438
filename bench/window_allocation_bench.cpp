// Heap allocations of the window's own drawing: per generation, stepped with
// the form's own painter on a full field, and per click, delivered through
// the real mouse path (a press and a release on the client area) into
// TForm1::FormClick. Both must be 0: a benchmark that counts any fails with
// the count, and the program exits non-zero. Every heap allocation is
// counted, operator new and Qt's containers alike (heap_count); Qt's own
// repaint afterwards is not part of either figure. Run it once plainly and
// once with QT_SCALE_FACTOR=2.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QEvent>
#include <QString>
#include <QWidget>
#include <QWindow>

#include "bench_support.h"
#include "drawing_support.h"
#include "form_driver.h"
#include "heap_count.h"
#include "simulation/generation.h"
#include "simulation/world.h"
#include "window/Unit1.h"

namespace {

// Every generation is the first of the same full, mixed field, stepped by
// StepGeneration with the form's painter; only the step is counted and
// timed. Before each, untimed, the world is restored and painted again and
// the repaints the last step asked for are let through.
void AllocationsPerGeneration(benchmark::State& state) {
  std::unique_ptr<TForm1> form = LaidOutForm(state);
  if (!form) {
    return;
  }
  TPaintWatch watch(*form);
  const TWorld start = DenseMixedWorld();
  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool shown = watch.Show(start, state);
    state.ResumeTiming();
    if (!shown) {
      return;
    }
    const THeapCount count;
    StepGeneration(form->World, form->Painter);
    allocations += count.Allocations();
  }
  ReportNoAllocations(state, allocations, "allocs_per_gen", "generations");
}

// Counts from the moment a release reaches the top-level window until the
// form's click handler returns, by an event filter and a wrapper around the
// form's OnClick, which calls TForm1::FormClick as before.
class TClickWatch final : public QObject {
public:
  explicit TClickWatch(TForm1& form) : form_(form), handler_(form.OnClick) {
    form_.Window()->windowHandle()->installEventFilter(this);
    form_.OnClick = [this](int x, int y) {
      handler_(x, y);
      Allocations += HeapAllocations() - released_;
      ++Clicks;
    };
  }
  ~TClickWatch() override {
    form_.OnClick = handler_;
    form_.Window()->windowHandle()->removeEventFilter(this);
  }

  long Allocations = 0;
  long Clicks = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == form_.Window()->windowHandle() && event->type() == QEvent::MouseButtonRelease) {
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
  std::unique_ptr<TForm1> form = LaidOutForm(state);
  if (!form) {
    return;
  }
  TPaintWatch paints(*form);
  if (!paints.Show(DenseMixedWorld(), state)) {
    return;
  }
  TClickWatch clicks(*form);
  std::int32_t cell = 0;
  for (auto _ : state) {
    const std::int32_t col = cell / RowCount;
    const std::int32_t row = cell % RowCount;
    cell = (cell + 1) % CellCount;
    const long handled = clicks.Clicks;
    const std::int32_t kind = form->World.KindGrid(col, row);
    Run(*form, QString("click %1 %2").arg(col).arg(row));
    if (clicks.Clicks != handled + 1 || form->World.KindGrid(col, row) == kind) {
      state.SkipWithError(("a click on cell (" + std::to_string(col) + ", " + std::to_string(row) +
                           ") did not reach the form's click handler and edit the cell")
                              .c_str());
      return;
    }
    state.PauseTiming();
    const bool painted = paints.WaitPaintedAfter(paints.Paints());
    state.ResumeTiming();
    if (!painted) {
      state.SkipWithError("the client area was not repainted after a click");
      return;
    }
  }
  ReportNoAllocations(state, clicks.Allocations, "allocs_per_click", "clicks");
}

// A fixed number of each, so that the untimed work between them does not
// stretch the run: every cell is clicked at least once.
BENCHMARK(AllocationsPerGeneration)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(AllocationsPerClick)->Iterations(2 * CellCount)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  return RunOffscreen(argc, argv);
}
