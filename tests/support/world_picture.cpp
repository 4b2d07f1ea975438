// Text pictures of the world.
#include "world_picture.h"

#include <stdexcept>

#include "recording_painter.h"
#include "simulation/generation.h"
#include "simulation/random.h"

namespace {

// Converts between letters and kind codes, and between picture offsets and torus cells, so that
// tests can state a world and compare it as text. Building and reading share the same wrapping, so
// a picture read back at its own origin and size matches. Replayed chains the two around a run of
// generations.
TCell Wrapped(TCell origin, std::int32_t dx, std::int32_t dy) {
  return {(origin.Col + dx) % ColCount, (origin.Row + dy) % RowCount};
}

// Throws on an unknown letter, so a typing slip in a fixture cannot pass as an empty cell.
std::int32_t KindOfLetter(char letter) {
  switch (letter) {
  case '.':
    return ckEmpty;
  case 'B':
    return ckBacterium;
  case 'V':
    return ckVirus;
  default:
    throw std::invalid_argument(std::string("not a cell letter: ") + letter);
  }
}

} // namespace

// Does not throw, so a world holding a bad code can still be printed.
char KindLetter(std::int32_t kind) {
  switch (kind) {
  case ckEmpty:
    return '.';
  case ckBacterium:
    return 'B';
  case ckVirus:
    return 'V';
  default:
    return '?';
  }
}

TWorld WorldFromPicture(TCell origin, const TPicture& picture) {
  TWorld world;
  for (std::size_t dy = 0; dy < picture.size(); ++dy) {
    // Lines may differ in length; cells past a short line's end stay empty.
    for (std::size_t dx = 0; dx < picture[dy].size(); ++dx) {
      const TCell cell =
          Wrapped(origin, static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy));
      const std::int32_t kind = KindOfLetter(picture[dy][dx]);
      world.KindGrid(cell.Col, cell.Row) = kind;
      world.MarkGrid(cell.Col, cell.Row) = kind == ckEmpty ? 0 : 1;
    }
  }
  return world;
}

TPicture PictureOf(const TWorld& world, TCell origin, std::int32_t width, std::int32_t height) {
  TPicture picture;
  for (std::int32_t dy = 0; dy < height; ++dy) {
    std::string line;
    for (std::int32_t dx = 0; dx < width; ++dx) {
      const TCell cell = Wrapped(origin, dx, dy);
      line += KindLetter(world.KindGrid(cell.Col, cell.Row));
    }
    picture.push_back(line);
  }
  return picture;
}

TPicture FieldPicture(const TWorld& world) {
  return PictureOf(world, {0, 0}, ColCount, RowCount);
}

std::int32_t OrganismCount(const TWorld& world) {
  std::int32_t count = 0;
  for (const std::int32_t kind : world.KindGrid.Element) {
    count += kind == ckEmpty ? 0 : 1;
  }
  return count;
}

TPicture Replayed(const TPicture& field, int generations) {
  // Seeding here makes the result independent of earlier draws; zero generations return the field
  // unchanged.
  SetRandomSeed(0);
  TWorld world = WorldFromPicture({0, 0}, field);
  TNullPainter painter;
  for (int g = 1; g <= generations; ++g) {
    StepGeneration(world, painter);
  }
  return FieldPicture(world);
}
