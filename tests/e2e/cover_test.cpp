// Covering and uncovering the window: the window keeps its picture, so
// once it is visible again the field shows again with its discs and its
// grid, whether another window lay over it or the window itself was
// unmapped and mapped again.
#include <gtest/gtest.h>

#include "program_session.h"

namespace {

// Discs inside the area the other window covers, and in two corners.
const std::vector<TCellMark> Discs{{0, 0, 'B'},   {3, 3, 'B'},  {10, 10, 'B'},
                                   {20, 12, 'V'}, {6, 15, 'V'}, {31, 24, 'V'}};

class Cover : public ProgramTest {
protected:
  TPicture PlaceDiscs() {
    Session->ChooseKind(TKind::Bacteria);
    for (const TCellMark& cell : Discs) {
      if (cell.Letter == 'B') {
        Session->ClickCell(cell.Col, cell.Row);
      }
    }
    Session->ChooseKind(TKind::Viruses);
    for (const TCellMark& cell : Discs) {
      if (cell.Letter == 'V') {
        Session->ClickCell(cell.Col, cell.Row);
      }
    }
    const TPicture picture = FieldWith(Discs);
    EXPECT_TRUE(Session->ShowsField(picture, "placed"));
    return picture;
  }
};

TEST_F(Cover, AnotherWindowOverTheFieldLeavesItWhole) {
  const TPicture placed = PlaceDiscs();
  const TPoint at = OnScreen(Session->Client(), 40, 40);
  TSpawnOptions options;
  options.Environment = Session->Server().ClientEnvironment();
  {
    // 80 x 30 characters of the default font: well over 400 x 300 pixels.
    TProcess cover({"xterm", "-title", "cover", "-geometry",
                    "80x30+" + std::to_string(at.X) + "+" + std::to_string(at.Y)},
                   options);
    ASSERT_EQ(Session->Xdo().WaitForWindows("^cover$", 15000).size(), 1u) << "no xterm came up";
    ASSERT_TRUE(Session->WaitUntil([&](const TImage& s) {
      return FieldOnScreen(s, Session->Client()) != placed;
    })) << "the xterm does not cover the field; screenshot: "
        << Session->Keep("covered");
  }
  EXPECT_TRUE(Session->ShowsField(placed, "uncovered"));
  EXPECT_TRUE(Session->ShowsWholeGrid("uncovered"));
}

TEST_F(Cover, UnmapAndMapAgainLeavesTheFieldWhole) {
  const TPicture placed = PlaceDiscs();
  Session->Xdo().Unmap(Session->Window());
  ASSERT_TRUE(Session->WaitUntil([](const TImage& s) { return !FindClientArea(s); }))
      << "the window is still shown; screenshot: " << Session->Keep("unmapped");
  Session->Xdo().Map(Session->Window());
  ASSERT_TRUE(Session->Relocate()) << "screenshot: " << Session->Keep("mapped");
  EXPECT_TRUE(Session->ShowsField(placed, "mapped"));
  EXPECT_TRUE(Session->ShowsWholeGrid("mapped"));
}

} // namespace
