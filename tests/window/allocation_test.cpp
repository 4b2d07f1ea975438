// Heap allocations while the real window edits cells and computes
// generations, with its own field painter, canvas and form: none, at any
// scale. The generation number's text, which the tick writes after the
// generation, is not part of it.
#include <QTest>

#include "form_driver.h"
#include "heap_count.h"
#include "simulation/generation.h"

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
};

QTEST_MAIN(AllocationTest)
#include "allocation_test.moc"
