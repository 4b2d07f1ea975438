// The world: three layers of 32 x 25 cells on a torus, and the generation
// counter. Plain data; the rules that change it live in generation.h and
// editing.h.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::int32_t ColCount = 32;
inline constexpr std::int32_t RowCount = 25;
inline constexpr std::int32_t CellCount = ColCount * RowCount;

// Kind codes. The edit mode of the window uses the same numbers.
inline constexpr std::int32_t ckEmpty = 0;
inline constexpr std::int32_t ckBacterium = 1;
inline constexpr std::int32_t ckVirus = 2;

// A cell's coordinates: column 0..31 from the left, row 0..24 from the top.
struct TCell {
  std::int32_t Col = 0;
  std::int32_t Row = 0;
  friend bool operator==(const TCell&, const TCell&) = default;
};

// Cells are stored column by column: (col, row) is element col * 25 + row,
// so (1, 0) is element 25 and (31, 24) is element 799. Every whole-field
// pass visits cells in element order: column 0 rows 0..24, column 1, ...
constexpr std::int32_t CellIndex(std::int32_t col, std::int32_t row) {
  return col * RowCount + row;
}

// The torus, one step outside the field at most:
//
//          col 31 | col 0 ... col 31 | col 0
//   row 24   ...  |  the row above row 0 is row 24
//          -------+------------------+------
//   row 0         |                  |
//    ...          |      field       |   the column right of 31 is 0
//   row 24        |                  |
//          -------+------------------+------
//   row 0    ...  |  the row below row 24 is row 0
constexpr std::int32_t WrapCol(std::int32_t c) {
  return c > ColCount - 1 ? 0 : c < 0 ? ColCount - 1 : c;
}
constexpr std::int32_t WrapRow(std::int32_t r) {
  return r > RowCount - 1 ? 0 : r < 0 ? RowCount - 1 : r;
}

// One layer of cell values. (col, row) is the one way in; Element is there
// for whole-layer passes and for checking the numbering.
struct TLayer {
  std::array<std::int32_t, CellCount> Element{};

  std::int32_t& operator()(std::int32_t col, std::int32_t row) {
    return Element[static_cast<std::size_t>(CellIndex(col, row))];
  }
  std::int32_t operator()(std::int32_t col, std::int32_t row) const {
    return Element[static_cast<std::size_t>(CellIndex(col, row))];
  }
  friend bool operator==(const TLayer&, const TLayer&) = default;
};

struct TWorld {
  // 1 where a disc is shown, 0 elsewhere; kept equal to (KindGrid != ckEmpty).
  TLayer MarkGrid;
  // KindGrid as it stood when the current generation began; all zero between
  // generations.
  TLayer SnapshotGrid;
  // The kind of every cell: the state of the world.
  TLayer KindGrid;
  // Generations computed since the program started. Only the generation step
  // changes it; clearing the world leaves it alone.
  std::int32_t Generation = 0;

  friend bool operator==(const TWorld&, const TWorld&) = default;
};

// Empties all three layers. Generation keeps its value.
void ClearLayers(TWorld& world);
