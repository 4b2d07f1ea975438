// The long run: a million generations with a painter that does nothing, then
// ten thousand with the field painter on a kept surface. After every
// generation the world must be sound and its counter one higher; in the
// painted run the picture read back from the surface must show the world
// every hundred generations; and resident memory must not grow while the
// world runs. Prints the figures of both runs and a verdict, and exits
// non-zero when a check fails. Run by scripts/bench, not by the tests.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "bench_worlds.h"
#include "drawing_support.h"
#include "field_picture.h"
#include "invariants.h"
#include "platform/canvas.h"
#include "recording_painter.h"
#include "resident_memory.h"
#include "simulation/generation.h"
#include "simulation/random.h"
#include "simulation/world.h"
#include "window/field_geometry.h"
#include "window/field_painter.h"
#include "world_picture.h"

namespace {

// Memory is sampled every this many generations; the first sample is the
// baseline, taken once start-up allocations (the surface, the C library's
// buffers) are behind.
constexpr std::int32_t SampleEvery = 1000;
// The layout is refilled on a sample when fewer than this many cells are
// occupied, so that a run does not spend itself on a field gone quiet. A
// dense layout loses most of its viruses within a few hundred generations
// and then holds at about 440 bacteria and a few dozen viruses or fewer,
// which is above this mark: with the layouts below the refill may never
// fire, and the runs step that settled field for most of their length.
constexpr std::int32_t RefillBelow = CellCount / 2;
// "Flat": the end may lie at most this far above the baseline. A few pages
// of slack for the allocator's own bookkeeping; past the baseline the
// unpainted run still steps 999,000 generations, so it catches a leak of a
// byte a generation, and the painted run (9,000) one of about eight.
constexpr long FlatBoundKiB = 64;

// The next dense layout (DenseMixedWorld), the generation counter kept.
void PutDenseLayout(TWorld& world, std::uint32_t& layoutSeed) {
  const std::int32_t generation = world.Generation;
  world = DenseMixedWorld(layoutSeed++);
  world.Generation = generation;
}

// Empty when the surface shows the world cell for cell and the grid is whole;
// otherwise the first difference.
std::string PictureDefect(const TCanvas& canvas, const TWorld& world) {
  const TPicture shown = FieldPictureOnImage(canvas.Image());
  const TPicture held = FieldPicture(world);
  for (std::int32_t row = 0; row < RowCount; ++row) {
    for (std::int32_t col = 0; col < ColCount; ++col) {
      const char onSurface = shown[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
      const char inWorld = held[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
      if (onSurface != inWorld) {
        return "the surface shows '" + std::string(1, onSurface) + "' at (" + std::to_string(col) +
               "," + std::to_string(row) + ") where the world holds '" + std::string(1, inWorld) +
               "'";
      }
    }
  }
  return GridDefect(canvas.Image()).toStdString();
}

struct TMemory {
  long AtBaseline = -1; // at generation SampleEvery
  long Peak = -1;       // the largest sample from the baseline to the end
  long AtEnd = -1;

  void Sample(std::int32_t generation) {
    const long kib = ResidentKiB(getpid());
    if (generation == SampleEvery) {
      AtBaseline = kib;
    }
    Peak = std::max(Peak, kib);
    AtEnd = kib;
  }
  bool Flat() const { return AtBaseline >= 0 && AtEnd >= 0 && AtEnd - AtBaseline <= FlatBoundKiB; }
};

struct TOutcome {
  std::string Failure; // empty when every check held
  std::int32_t Generations = 0;
  double Seconds = 0;
  std::int32_t Refills = 0;
  TMemory Memory;
};

// What a run steps: the world, the painter the generation step reports to,
// and, for the painted run, the field painter, its surface and how many
// generations apart the picture is checked (at least 1 when there is a
// surface).
struct TSubject {
  TWorld& World;
  TCellPainter& Painter;
  TFieldPainter* Field = nullptr; // null: nothing is drawn
  const TCanvas* Canvas = nullptr;
  std::int32_t PictureEvery = 0;
};

std::string AtGeneration(std::int32_t generation, const std::string& what) {
  return "generation " + std::to_string(generation) + ": " + what;
}

// Runs `generations` generations of a dense layout, checking as it goes.
// Stops at the first failed check.
TOutcome Run(TSubject subject, std::int32_t generations, std::uint32_t layoutSeed) {
  TWorld& world = subject.World;
  TOutcome outcome;
  SetRandomSeed(0);
  PutDenseLayout(world, layoutSeed);
  if (subject.Field != nullptr) {
    PaintWorld(*subject.Field, world);
  }
  std::string broken = InvariantViolation(world);
  if (broken.empty() && subject.Canvas != nullptr) {
    broken = PictureDefect(*subject.Canvas, world);
  }
  if (!broken.empty()) {
    outcome.Failure = AtGeneration(0, broken);
    return outcome;
  }

  const auto start = std::chrono::steady_clock::now();
  const std::int32_t first = world.Generation;
  for (std::int32_t done = 1; done <= generations; ++done) {
    const std::int32_t before = world.Generation;
    StepGeneration(world, subject.Painter);
    outcome.Generations = done;
    if (world.Generation != before + 1) {
      outcome.Failure = AtGeneration(done, "the counter went from " + std::to_string(before) +
                                               " to " + std::to_string(world.Generation));
      break;
    }
    if (std::string broken = InvariantViolation(world); !broken.empty()) {
      outcome.Failure = AtGeneration(done, broken);
      break;
    }
    if (subject.Canvas != nullptr && done % subject.PictureEvery == 0) {
      if (std::string defect = PictureDefect(*subject.Canvas, world); !defect.empty()) {
        outcome.Failure = AtGeneration(done, defect);
        break;
      }
    }
    if (done % SampleEvery == 0) {
      outcome.Memory.Sample(done);
      // After the sample, so that it measures the world that ran; the next
      // generation's checks cover the new layout.
      if (OrganismCount(world) < RefillBelow) {
        PutDenseLayout(world, layoutSeed);
        if (subject.Field != nullptr) {
          PaintWorld(*subject.Field, world);
        }
        ++outcome.Refills;
      }
    }
  }
  outcome.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (outcome.Failure.empty() && world.Generation != first + generations) {
    outcome.Failure = "the counter ended at " + std::to_string(world.Generation);
  }
  return outcome;
}

// Prints the run's figures; returns whether it passed.
bool Report(const char* title, const TOutcome& outcome, const TWorld& world) {
  std::printf("\n%s\n", title);
  std::printf("  generations run      %d\n", outcome.Generations);
  std::printf("  wall time            %.2f s (%.2f us per generation, checks included)\n",
              outcome.Seconds,
              outcome.Generations > 0 ? outcome.Seconds * 1e6 / outcome.Generations : 0.0);
  std::printf("  dense refills        %d\n", outcome.Refills);
  std::int32_t bacteria = 0;
  std::int32_t viruses = 0;
  for (const std::int32_t kind : world.KindGrid.Element) {
    bacteria += kind == ckBacterium ? 1 : 0;
    viruses += kind == ckVirus ? 1 : 0;
  }
  std::printf("  field at the end     %d bacteria, %d viruses, %d empty\n", bacteria, viruses,
              CellCount - bacteria - viruses);
  const TMemory& memory = outcome.Memory;
  if (memory.AtBaseline >= 0) {
    std::printf("  VmRSS at gen %-7d  %ld KiB\n", SampleEvery, memory.AtBaseline);
    std::printf("  VmRSS at the end     %ld KiB (%+ld KiB)\n", memory.AtEnd,
                memory.AtEnd - memory.AtBaseline);
    std::printf("  VmRSS peak           %ld KiB\n", memory.Peak);
  } else {
    std::printf("  VmRSS                not measured (no sample at gen %d)\n", SampleEvery);
  }
  const bool sound = outcome.Failure.empty();
  const bool flat = memory.Flat();
  if (!sound) {
    std::printf("  FAILED: %s\n", outcome.Failure.c_str());
  }
  std::printf("  verdict              %s, memory %s (end - gen %d <= %ld KiB)\n",
              sound ? "every check held" : "a check FAILED", flat ? "flat" : "NOT flat",
              SampleEvery, FlatBoundKiB);
  return sound && flat;
}

} // namespace

int main() {
  // The surface is a plain QImage drawn with QPainter's raster engine, which
  // needs no application object, so none is made: the figures are those of
  // the world, the painter and the surface alone.
  bool passed = true;
  {
    TWorld world;
    TNullPainter painter;
    const TOutcome outcome = Run({world, painter}, 1'000'000, 20240601u);
    passed =
        Report("run 1: 1,000,000 generations, painter that does nothing", outcome, world) && passed;
  }
  {
    TWorld world;
    TCanvas canvas(ClientWidth, ClientHeight);
    TFieldPainter painter(canvas, world);
    const TOutcome outcome = Run({world, painter, &painter, &canvas, 100}, 10'000, 20240602u);
    passed = Report("run 2: 10,000 generations, field painter on a 677 x 545 surface, picture "
                    "checked every 100",
                    outcome, world) &&
             passed;
  }
  std::printf("\nlong run: %s\n", passed ? "PASSED" : "FAILED");
  return passed ? 0 : 1;
}
