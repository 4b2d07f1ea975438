// Checking the world's invariants.
#include "invariants.h"

namespace {

// Scans the field column by column and turns the first broken rule into a message with its cell,
// such as "SnapshotGrid is not zero at (3,4)".
std::string At(const char* what, std::int32_t col, std::int32_t row) {
  return std::string(what) + " at (" + std::to_string(col) + "," + std::to_string(row) + ")";
}

} // namespace

std::string InvariantViolation(const TWorld& world) {
  for (std::int32_t col = 0; col < ColCount; ++col) {
    for (std::int32_t row = 0; row < RowCount; ++row) {
      const std::int32_t kind = world.KindGrid(col, row);
      // The range comes first, so the mark is compared only with a valid kind.
      if (kind < ckEmpty || kind > ckVirus) {
        return At("KindGrid holds a value other than 0, 1, 2", col, row);
      }
      if (world.SnapshotGrid(col, row) != 0) {
        return At("SnapshotGrid is not zero", col, row);
      }
      if (world.MarkGrid(col, row) != (kind == ckEmpty ? 0 : 1)) {
        return At("MarkGrid disagrees with KindGrid", col, row);
      }
    }
  }
  // An empty string means every cell passed.
  return {};
}
