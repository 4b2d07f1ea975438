// The whole window under a long random stream of menu commands, clicks of
// every kind anywhere on and around the field, and timer ticks. After every
// step the world must be sound, the picture must show the world, and the
// generation must never go back. A failure is replayed and shrunk to a short
// sequence of command words, printed with the seed.
#include <random>

#include <QElapsedTimer>
#include <QStringList>
#include <QTest>

#include "field_picture.h"
#include "form_driver.h"
#include "invariants.h"
#include "window/field_geometry.h"
#include "world_picture.h"

namespace {

constexpr std::uint32_t Seed = 20261222;
constexpr int Steps = 100000;

// Positions that matter (outlines, grid lines, last pixels of the field, the
// label row, just outside the client area) mixed with uniform ones.
int Coordinate(std::mt19937& random, std::initializer_list<int> edges, int low, int high) {
  if (random() % 3 == 0) {
    return *(edges.begin() + random() % edges.size());
  }
  return std::uniform_int_distribution<int>(low, high)(random);
}

QStringList RandomSteps(std::uint32_t seed, int count) {
  static const QStringList commands{"start",   "pause", "continue", "setpoints", "bacteria",
                                    "viruses", "reset", "settings", "exit"};
  static const QStringList gestures{"at", "at", "at", "right", "double", "drag"};
  std::mt19937 random(seed);
  const auto x = [&] {
    return Coordinate(
        random,
        {-1, 0, 14, 15, 16, 34, 35, 36, 634, 635, 654, 655, 656, ClientWidth - 1, ClientWidth}, -20,
        700);
  };
  const auto y = [&] {
    return Coordinate(
        random,
        {-1, 0, 14, 15, 16, 34, 35, 494, 495, 514, 515, 516, 530, ClientHeight - 1, ClientHeight},
        -20, 560);
  };
  QStringList steps;
  for (int i = 0; i < count; ++i) {
    const unsigned pick = random() % 8;
    if (pick < 2) {
      steps << commands[static_cast<qsizetype>(random() % commands.size())];
    } else if (pick < 4) {
      steps << "tick";
    } else {
      const QString& gesture = gestures[static_cast<qsizetype>(random() % gestures.size())];
      QString step = QString("%1 %2 %3").arg(gesture).arg(x()).arg(y());
      if (gesture == "drag") {
        step += QString(" %1 %2").arg(x()).arg(y());
      }
      steps << step;
    }
  }
  return steps;
}

// What is wrong after a step, or empty.
QString Defect(TForm1& form, std::int32_t generationBefore) {
  if (const std::string broken = InvariantViolation(form.World); !broken.empty()) {
    return QString::fromStdString(broken);
  }
  if (form.World.Generation < generationBefore) {
    return "the generation went back";
  }
  const QImage& image = form.Canvas().Image();
  if (!form.FieldReady) {
    return image.pixel(25, 25) == ToQRgb(clSkyBlue) ? QString()
                                                    : "a field is shown before it was laid out";
  }
  if (FieldPictureOnImage(image) != FieldPicture(form.World)) {
    return "the picture differs from the world";
  }
  return GridDefect(image);
}

struct TFailure {
  int Step = -1; // index of the failing step, -1 when all pass
  QString Why;
};

TFailure Replay(const QStringList& steps) {
  auto form = StartProgram();
  for (int i = 0; i < steps.size(); ++i) {
    const std::int32_t before = form->World.Generation;
    if (!Run(*form, steps[i])) {
      return {i, "unknown command " + steps[i]};
    }
    if (QString why = Defect(*form, before); !why.isEmpty()) {
      return {i, why};
    }
  }
  return {};
}

// Drops ever smaller chunks of the failing sequence while it still fails.
QStringList Shrink(QStringList steps) {
  QElapsedTimer budget;
  budget.start();
  for (qsizetype chunk = steps.size() / 2; chunk >= 1 && budget.elapsed() < 60000; chunk /= 2) {
    for (qsizetype start = 0; start + chunk <= steps.size() && budget.elapsed() < 60000;) {
      QStringList candidate = steps;
      candidate.remove(start, chunk);
      if (const TFailure failure = Replay(candidate); failure.Step >= 0) {
        steps = candidate.mid(0, failure.Step + 1);
      } else {
        start += chunk;
      }
    }
  }
  return steps;
}

} // namespace

class PropertyTest : public QObject {
  Q_OBJECT

private slots:
  void randomUseKeepsWorldAndPictureSound() {
    const QStringList steps = RandomSteps(Seed, Steps);
    QElapsedTimer clock;
    clock.start();
    const TFailure failure = Replay(steps);
    qInfo("%d steps in %lld ms", failure.Step < 0 ? Steps : failure.Step + 1, clock.elapsed());
    if (failure.Step >= 0) {
      const QStringList shortest = Shrink(steps.mid(0, failure.Step + 1));
      QFAIL(qPrintable(QString("seed %1, step %2: %3\nshortest failing sequence (%4 steps):\n  %5")
                           .arg(Seed)
                           .arg(failure.Step)
                           .arg(failure.Why)
                           .arg(shortest.size())
                           .arg(shortest.join("\n  "))));
    }
  }

  void streamReachesEveryKindOfStep() {
    // The stream exercises what it claims to: every command, every gesture,
    // clicks on the field and off it.
    const QStringList steps = RandomSteps(Seed, Steps);
    for (const char* word :
         {"start", "pause", "continue", "setpoints", "bacteria", "viruses", "reset", "settings",
          "exit", "tick", "at ", "right ", "double ", "drag ", "at 15 ", "at 654 ", " 515"}) {
      QVERIFY2(steps.filter(word).size() > 100, word);
    }
  }
};

QTEST_MAIN(PropertyTest)
#include "property_test.moc"
