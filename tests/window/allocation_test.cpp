// Heap allocations while the real window edits cells and computes
// generations, with its own field painter, canvas and form: none in the
// handlers, at any scale. The generation number's text, which the tick
// writes after the generation, is not part of it. Over the whole event loop,
// repaint and flush included, repainting a larger area of the field costs no
// more allocations than repainting a disc.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QPaintEvent>
#include <QTest>

#include "form_driver.h"
#include "heap_count.h"
#include "simulation/generation.h"
#include "window/field_geometry.h"
#include "window_clicks.h"
#include "world_picture.h"

namespace {

// The paint events that reach a widget and the area they cover, seen by an
// event filter before its paintEvent runs. Counting allocates nothing.
class TPaintSpy final : public QObject {
public:
  explicit TPaintSpy(QWidget& widget) { widget.installEventFilter(this); }

  // Forgets the paints seen so far.
  void Restart() {
    Paints = 0;
    Painted = QRect();
  }

  int Paints = 0;
  QRect Painted; // the bounding box of every paint since the restart

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++Paints;
      Painted |= static_cast<const QPaintEvent*>(event)->rect();
    }
    return false;
  }
};

// The heap allocations, on every thread, of `action` and of the event loop
// after it: rounds of processEvents enough for the repaint the action asks
// for and its flush to the window. The same rounds follow every action, so
// that two counts differ only by what the actions make Qt do.
template <typename TAction>
long AllocationsThroughTheEventLoop(TAction action) {
  constexpr int Rounds = 4;
  const THeapCount counted;
  action();
  for (int round = 0; round < Rounds; ++round) {
    QCoreApplication::processEvents();
  }
  return counted.Allocations();
}

long Median(std::vector<long> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// Two kinds of samples and their medians, for a failure message.
QString Comparison(const TForm1& form, const char* what, const std::vector<long>& samples,
                   const char* against, const std::vector<long>& otherSamples) {
  const auto listed = [](const std::vector<long>& list) {
    QStringList numbers;
    for (const long sample : list) {
      numbers << QString::number(sample);
    }
    return numbers.join(' ');
  };
  return QString("at ratio %1, %2 allocate %3 (%4), %5 %6 (%7)")
      .arg(form.Client()->devicePixelRatio())
      .arg(what)
      .arg(Median(samples))
      .arg(listed(samples))
      .arg(against)
      .arg(Median(otherSamples))
      .arg(listed(otherSamples));
}

// A shown window with its field laid out and the game started, then paused:
// the real timer stays off, so generations come from the test's ticks
// alone, and clicks place bacteria. Nothing when the window was not exposed.
std::unique_ptr<TForm1> LaidOutForm() {
  auto form = StartProgram();
  if (!QTest::qWaitForWindowExposed(form->Window())) {
    return nullptr;
  }
  for (const char* command : {"setpoints", "start", "pause", "bacteria"}) {
    Run(*form, command);
  }
  QCoreApplication::processEvents();
  return form;
}

// The client rectangle a cell's disc covers.
QRect DiscRect(int col, int row) {
  const TBox box = DiscBox(col, row);
  return QRect(QPoint(box.Left, box.Top), QPoint(box.Right - 1, box.Bottom - 1));
}

// The client rectangle of every disc that differs between two pictures of
// the field.
QRect ChangedDiscs(const TPicture& before, const TPicture& after) {
  QRect changed;
  for (int row = 0; row < RowCount; ++row) {
    for (int col = 0; col < ColCount; ++col) {
      if (before[row][col] != after[row][col]) {
        changed |= DiscRect(col, row);
      }
    }
  }
  return changed;
}

// The client rectangle of every disc a picture of the field shows.
QRect ShownDiscs(const TPicture& picture) {
  QRect shown;
  for (int row = 0; row < RowCount; ++row) {
    for (int col = 0; col < ColCount; ++col) {
      if (picture[row][col] != '.') {
        shown |= DiscRect(col, row);
      }
    }
  }
  return shown;
}

} // namespace

class AllocationTest : public QObject {
  Q_OBJECT

private slots:
  void countingSeesAnAllocation() {
    long seen = 0;
    {
      const THeapCount counted;
      // An allocation inside Qt, as the window's would be.
      const QString text = QString::number(1000).repeated(100);
      seen = counted.Allocations();
    }
    QVERIFY(seen >= 1);
  }

  void clicksAndGenerationsAllocateNothing() {
    auto form = StartProgram();
    QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
    long clicks = 0, inClicks = 0;
    const auto click = form->OnClick;
    form->OnClick = [&](int x, int y) {
      const THeapCount counted;
      click(x, y);
      inClicks += counted.Allocations();
      ++clicks;
    };
    const auto run = [&](const QString& command) {
      QVERIFY(Run(*form, command));
      QCoreApplication::processEvents(); // the repaint, which may allocate
    };
    run("setpoints");
    // Every cell placed, then every other one converted, then some removed:
    // the first disc of each kind at this scale is among them.
    run("bacteria");
    for (int col = 0; col < 32; ++col) {
      for (int row = 0; row < 25; ++row) {
        run(QString("click %1 %2").arg(col).arg(row));
      }
    }
    run("viruses");
    for (int cell = 0; cell < 800; cell += 2) {
      run(QString("click %1 %2").arg(cell / 25).arg(cell % 25));
    }
    for (int cell = 0; cell < 800; cell += 10) {
      run(QString("click %1 %2").arg(cell / 25).arg(cell % 25));
    }
    QCOMPARE(clicks, 800L + 400 + 80);

    long inGenerations = 0;
    for (int generation = 0; generation < 40; ++generation) {
      {
        const THeapCount counted;
        StepGeneration(form->World, form->Painter);
        inGenerations += counted.Allocations();
      }
      QCoreApplication::processEvents();
      if (generation % 4 == 0) {
        run(QString("click %1 %2").arg(generation % 32).arg(generation % 25));
      }
    }
    QVERIFY2(inClicks == 0, qPrintable(QString("%1 allocations in %2 clicks at ratio %3")
                                           .arg(inClicks)
                                           .arg(clicks)
                                           .arg(form->Client()->devicePixelRatio())));
    QVERIFY2(inGenerations == 0, qPrintable(QString("%1 allocations in 40 generations at ratio %2")
                                                .arg(inGenerations)
                                                .arg(form->Client()->devicePixelRatio())));
  }

  // A generation of a full mixed field against one of a field that holds a
  // single virus, each counted from the tick to the end of the repaint it
  // causes: both repaint part of the field and the generation number, whose
  // text is the same in both; the full one repaints nearly all of it.
  void fullFieldGenerationAllocatesAsMuchAsAOneCellOne() {
    // Two windows whose generation numbers go up together.
    auto full = LaidOutForm();
    auto single = LaidOutForm();
    QVERIFY(full && single);
    TPaintSpy fullPaints(*full->Client());
    TPaintSpy singlePaints(*single->Client());
    QVERIFY(Run(*single, "viruses"));
    QVERIFY(Run(*single, "click 16 12"));
    QCoreApplication::processEvents();
    std::vector<long> fullTicks, singleTicks;
    for (int repetition = 0; repetition < Repetitions; ++repetition) {
      // Every cell taken, every third one a virus.
      QVERIFY(Run(*full, "reset"));
      QVERIFY(Run(*full, "bacteria"));
      for (int cell = 0; cell < CellCount; ++cell) {
        QVERIFY(Run(*full, QString("click %1 %2").arg(cell / RowCount).arg(cell % RowCount)));
      }
      QVERIFY(Run(*full, "viruses"));
      for (int cell = 0; cell < CellCount; cell += 3) {
        QVERIFY(Run(*full, QString("click %1 %2").arg(cell / RowCount).arg(cell % RowCount)));
      }
      QCOMPARE(OrganismCount(full->World), CellCount);
      QCoreApplication::processEvents();

      const TPicture before = FieldPicture(full->World);
      bool ticked = false;
      fullPaints.Restart();
      fullTicks.push_back(AllocationsThroughTheEventLoop([&] { ticked = Run(*full, "tick"); }));
      QVERIFY(ticked);
      const QRect changed = ChangedDiscs(before, FieldPicture(full->World));
      QVERIFY2(changed.width() * changed.height() > CellSize * CellSize * CellCount / 2,
               "the generation changed too little of the field to weigh its repaint");
      QVERIFY2(fullPaints.Paints > 0 && fullPaints.Painted.contains(changed),
               "the generation was not repainted inside the counted span");

      // The virus is lifted and put down again, where it was or a step away.
      const TPicture singleBefore = FieldPicture(single->World);
      singlePaints.Restart();
      singleTicks.push_back(AllocationsThroughTheEventLoop([&] { ticked = Run(*single, "tick"); }));
      QVERIFY(ticked);
      QCOMPARE(OrganismCount(single->World), 1);
      // Drawn where it is now, and erased where it was if that differs.
      const TPicture singleAfter = FieldPicture(single->World);
      const QRect repainted = ChangedDiscs(singleBefore, singleAfter) | ShownDiscs(singleAfter);
      QVERIFY2(singlePaints.Paints > 0 && singlePaints.Painted.contains(repainted),
               "the virus was not repainted inside the counted span");
    }
    QVERIFY2(std::abs(Median(fullTicks) - Median(singleTicks)) <= MostExtra,
             qPrintable(
                 Comparison(*full, "full-field ticks", fullTicks, "one-cell ticks", singleTicks)));
  }

  // A click that removes a bacterium from a full field against one that
  // places a bacterium on an empty field, each counted from the pointer's
  // move to the click's place to the end of the repaint it causes: what a
  // click's repaint costs does not depend on what else the field shows.
  void clickOnAFullFieldAllocatesAsMuchAsOnAnEmptyOne() {
    auto full = LaidOutForm();
    auto empty = LaidOutForm();
    QVERIFY(full && empty);
    for (int cell = 0; cell < CellCount; ++cell) {
      QVERIFY(Run(*full, QString("click %1 %2").arg(cell / RowCount).arg(cell % RowCount)));
    }
    QCoreApplication::processEvents();
    TPaintSpy fullPaints(*full->Client());
    TPaintSpy emptyPaints(*empty->Client());
    std::vector<long> fullClicks, emptyClicks;
    for (int repetition = 0; repetition < Repetitions; ++repetition) {
      const QPoint centre = CellCentre(repetition, 3);
      const QRect disc = DiscRect(repetition, 3);
      // The pointer is there before the clicks are counted, so that none of
      // them brings Qt's work for a pointer entering another widget or spot.
      MoveInWindow(*full, WindowPointOfClientPoint(*full, centre));
      MoveInWindow(*empty, WindowPointOfClientPoint(*empty, centre));
      QCoreApplication::processEvents();
      for (const char shown : {'.', 'B'}) {
        fullPaints.Restart();
        fullClicks.push_back(AllocationsThroughTheEventLoop(
            [&] { ClickInWindow(*full, WindowPointOfClientPoint(*full, centre)); }));
        QCOMPARE(FieldPicture(full->World)[3][repetition], shown);
        QVERIFY2(fullPaints.Paints > 0 && fullPaints.Painted.contains(disc),
                 "the full field's disc was not repainted inside the counted span");
        emptyPaints.Restart();
        emptyClicks.push_back(AllocationsThroughTheEventLoop(
            [&] { ClickInWindow(*empty, WindowPointOfClientPoint(*empty, centre)); }));
        QCOMPARE(FieldPicture(empty->World)[3][repetition], shown == 'B' ? '.' : 'B');
        QVERIFY2(emptyPaints.Paints > 0 && emptyPaints.Painted.contains(disc),
                 "the empty field's disc was not repainted inside the counted span");
      }
    }
    QCOMPARE(OrganismCount(empty->World), 0);
    QVERIFY2(std::abs(Median(fullClicks) - Median(emptyClicks)) <= MostExtra,
             qPrintable(Comparison(*full, "clicks on a full field", fullClicks,
                                   "clicks on an empty field", emptyClicks)));
  }

private:
  // Samples of each kind, and how far apart their medians may be.
  static constexpr int Repetitions = 7;
  static constexpr long MostExtra = 5;
};

QTEST_MAIN(AllocationTest)
#include "allocation_test.moc"
