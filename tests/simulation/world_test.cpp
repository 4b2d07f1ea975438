// The torus wrap, the element numbering of the layers, emptying the world.
#include <gtest/gtest.h>

#include "simulation/world.h"
#include "world_picture.h"

namespace {

// Table-driven tests pin the world's coordinate rules to worked values, and one plain test covers
// emptying. Each table row carries a name, an input and the expected result; the name becomes part
// of the test's name and, through PrintTo, the text a failure shows. The wrap rows call their
// function through a pointer, while the numbering rows write through (col, row) and then scan the
// raw elements.
struct WrapCase {
  const char* Name;
  std::int32_t (*Wrap)(std::int32_t);
  std::int32_t In;
  std::int32_t Out;
};
void PrintTo(const WrapCase& c, std::ostream* out) {
  *out << c.Name;
}

class WrapTest : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, WrapsOneStepOutsideAndKeepsTheInside) {
  EXPECT_EQ(GetParam().Wrap(GetParam().In), GetParam().Out);
}

// With 32 columns and 25 rows the last indices are 31 and 24; both axes are tried at each edge,
// one step beyond it, and in between.
INSTANTIATE_TEST_SUITE_P(Torus, WrapTest,
                         testing::Values(WrapCase{"ColumnLeftOfZeroIsLast", WrapCol, -1, 31},
                                         WrapCase{"ColumnRightOfLastIsZero", WrapCol, 32, 0},
                                         WrapCase{"FirstColumnStays", WrapCol, 0, 0},
                                         WrapCase{"LastColumnStays", WrapCol, 31, 31},
                                         WrapCase{"MiddleColumnStays", WrapCol, 17, 17},
                                         WrapCase{"RowAboveZeroIsLast", WrapRow, -1, 24},
                                         WrapCase{"RowBelowLastIsZero", WrapRow, 25, 0},
                                         WrapCase{"FirstRowStays", WrapRow, 0, 0},
                                         WrapCase{"LastRowStays", WrapRow, 24, 24},
                                         WrapCase{"MiddleRowStays", WrapRow, 12, 12}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct NumberingCase {
  const char* Name;
  TCell Cell;
  std::size_t Element;
};
void PrintTo(const NumberingCase& c, std::ostream* out) {
  *out << c.Name;
}

class NumberingTest : public testing::TestWithParam<NumberingCase> {};

TEST_P(NumberingTest, CellIsOneElementOfEveryLayer) {
  const auto [col, row] = GetParam().Cell;
  EXPECT_EQ(CellIndex(col, row), static_cast<std::int32_t>(GetParam().Element));
  TWorld world;
  // Nonzero values make the written element stand out from a new world's zeros, so a write that
  // lands elsewhere fails at two elements.
  world.MarkGrid(col, row) = 1;
  world.SnapshotGrid(col, row) = 2;
  world.KindGrid(col, row) = 2;
  for (const TLayer* layer : {&world.MarkGrid, &world.SnapshotGrid, &world.KindGrid}) {
    for (std::size_t i = 0; i < layer->Element.size(); ++i) {
      EXPECT_EQ(layer->Element[i] != 0, i == GetParam().Element) << "element " << i;
    }
  }
}

// Elements run down a column before the next begins, col * 25 + row: (31, 0) is 31 * 25 = 775.
INSTANTIATE_TEST_SUITE_P(ColumnByColumn, NumberingTest,
                         testing::Values(NumberingCase{"TopLeftIsFirst", {0, 0}, 0},
                                         NumberingCase{"BottomOfFirstColumn", {0, 24}, 24},
                                         NumberingCase{"SecondColumnStartsAt25", {1, 0}, 25},
                                         NumberingCase{"TopOfLastColumn", {31, 0}, 775},
                                         NumberingCase{"BottomRightIsLast", {31, 24}, 799}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ClearLayersTest, EmptiesEveryLayerAndKeepsTheGeneration) {
  // From (30, 23) the picture wraps both ways, so cells at all four corners are filled.
  TWorld world = WorldFromPicture({30, 23}, {"BV.V", "..B.", "VVBB"});
  // WorldFromPicture writes only KindGrid and MarkGrid, so this layer needs a value of its own to
  // be emptied.
  world.SnapshotGrid(3, 4) = ckVirus;
  world.Generation = 41;

  ClearLayers(world);

  TWorld empty;
  empty.Generation = 41;
  EXPECT_EQ(world, empty);
}

} // namespace
