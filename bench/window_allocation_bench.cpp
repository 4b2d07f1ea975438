// Heap allocations of the window's own drawing: per generation, stepped with
// the form's own painter on a full field, and per click, delivered through
// the real mouse path (a press and a release on the top-level window) into
// TForm1::FormClick. Both must be 0: a benchmark that counts any fails with
// the count, and the program exits non-zero. Qt's own repaint afterwards is
// not part of either; whole ticks, repaint included, are counted apart, a
// full field against a field of one virus and an empty one. Every heap
// allocation is counted, operator new and Qt's containers alike
// (heap_count). Whole keyboard cursor moves, the mark's repaint included,
// are held against whole clicks. Run it once plainly and once with
// QT_SCALE_FACTOR=2.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QEvent>
#include <QString>
#include <QTest>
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

// Heap allocations of whole ticks, the repaint and its flush included, all
// threads: from the call of Timer1Timer until the event loop has painted the
// client area. A generation of the full mixed field is held against one of a
// field that holds a single virus, which repaints a disc or two and the
// generation number: what a repaint costs must not grow with the area it
// covers, so the full tick may allocate at most MostExtraPerFullTick more.
// A tick of the laid-out empty field, which repaints the number alone, is
// reported beside them. Each world is put in, untimed and uncounted, before
// its tick.
void WholeLoopAllocationsPerTick(benchmark::State& state) {
  constexpr double MostExtraPerFullTick = 5;
  std::unique_ptr<TForm1> form = LaidOutForm(state);
  if (!form) {
    return;
  }
  TPaintWatch watch(*form);
  const TWorld full = DenseMixedWorld();
  TWorld single{};
  single.KindGrid(16, 12) = ckVirus;
  single.MarkGrid(16, 12) = 1;
  const TWorld empty{};
  const auto tick = [&](TWorld world, long& allocations) {
    // The number goes on counting, so that every tick repaints it.
    world.Generation = form->World.Generation;
    state.PauseTiming();
    const bool shown = watch.Show(world, state);
    state.ResumeTiming();
    if (!shown) {
      return false;
    }
    const int paints = watch.Paints();
    const THeapCount count;
    form->Timer1Timer();
    const bool painted = watch.WaitPaintedAfter(paints);
    allocations += count.Allocations();
    if (!painted) {
      state.SkipWithError("the client area was not repainted after a tick");
    }
    return painted;
  };
  long fullAllocations = 0, singleAllocations = 0, emptyAllocations = 0;
  for (auto _ : state) {
    if (!tick(full, fullAllocations) || !tick(single, singleAllocations) ||
        !tick(empty, emptyAllocations)) {
      return;
    }
  }
  const double ticks = static_cast<double>(state.iterations());
  const double perFull = static_cast<double>(fullAllocations) / ticks;
  const double perSingle = static_cast<double>(singleAllocations) / ticks;
  if (perFull - perSingle > MostExtraPerFullTick) {
    state.SkipWithError(("a full-field tick allocates " + std::to_string(perFull) +
                         " times, a one-cell tick " + std::to_string(perSingle) +
                         "; the full one may allocate at most 5 more")
                            .c_str());
    return;
  }
  state.counters["allocs_full_tick"] = perFull;
  state.counters["allocs_one_cell_tick"] = perSingle;
  state.counters["allocs_empty_tick"] = static_cast<double>(emptyAllocations) / ticks;
}

// Heap allocations of whole keyboard cursor moves, the repaint of the mark
// and its flush included, all threads: from the key's press on the
// top-level window until the event loop has painted the client area. A
// move repaints the two cells the mark leaves and enters, so it is held
// against a click's whole loop on an empty cell, which repaints one: at most
// MostExtraPerMove more. The cursor goes round the field, Right after Right,
// Down at a row's end.
void WholeLoopAllocationsPerKeyMove(benchmark::State& state) {
  constexpr double MostExtraPerMove = 5;
  std::unique_ptr<TForm1> form = LaidOutForm(state);
  if (!form) {
    return;
  }
  TPaintWatch watch(*form);
  // The mark shows only while the field has the focus, from the first key.
  if (!QTest::qWaitForWindowActive(form->Window()) || !form->HasFocus()) {
    state.SkipWithError("the window did not take the keyboard focus");
    return;
  }
  const int unmarked = watch.Paints();
  Run(*form, "key Right");
  if (!watch.WaitPaintedAfter(unmarked)) {
    state.SkipWithError("the mark was not painted after the first key");
    return;
  }
  long moveAllocations = 0, clickAllocations = 0;
  const auto counted = [&](const QString& command, long& allocations) {
    const int paints = watch.Paints();
    const THeapCount count;
    Run(*form, command);
    const bool painted = watch.WaitPaintedAfter(paints);
    allocations += count.Allocations();
    if (!painted) {
      state.SkipWithError(
          ("the client area was not repainted after " + command).toStdString().c_str());
    }
    return painted;
  };
  for (auto _ : state) {
    const TCell at = form->FieldAnnouncer.Focus().Cursor;
    const QString move = at.Col == ColCount - 1 ? "key Down" : "key Right";
    if (!counted(move, moveAllocations)) {
      return;
    }
    // A click on the far side of the field places a bacterium, and a second
    // one takes it away again, untimed, after the first has been painted.
    const QString click =
        QString("click %1 %2").arg(ColCount - 1 - at.Col).arg(RowCount - 1 - at.Row);
    if (!counted(click, clickAllocations)) {
      return;
    }
    state.PauseTiming();
    const auto untimed = [&](const QString& command) {
      const int paints = watch.Paints();
      Run(*form, command);
      return watch.WaitPaintedAfter(paints);
    };
    const bool painted = untimed(click);
    const bool marked = untimed("key Right");
    const bool back = untimed("key Left");
    state.ResumeTiming();
    if (!painted || !marked || !back) {
      state.SkipWithError("the client area was not repainted between the counted moves");
      return;
    }
  }
  const double moves = static_cast<double>(state.iterations());
  const double perMove = static_cast<double>(moveAllocations) / moves;
  const double perClick = static_cast<double>(clickAllocations) / moves;
  if (perMove - perClick > MostExtraPerMove) {
    state.SkipWithError(("a cursor move allocates " + std::to_string(perMove) + " times, a click " +
                         std::to_string(perClick) + "; the move may allocate at most 5 more")
                            .c_str());
    return;
  }
  state.counters["allocs_key_move"] = perMove;
  state.counters["allocs_click"] = perClick;
}

// A fixed number of each, so that the untimed work between them does not
// stretch the run: every cell is clicked at least once.
BENCHMARK(AllocationsPerGeneration)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(AllocationsPerClick)->Iterations(2 * CellCount)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeLoopAllocationsPerTick)->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeLoopAllocationsPerKeyMove)->Iterations(CellCount)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  return RunOffscreen(argc, argv);
}
