// The field from the keyboard on a real screen: the arrows bring the
// cursor, Return edits the cell under it as a click
// does, and the cursor's mark shows from the first key until the next mouse
// press, just inside the cell's grid lines; a mouse user never sees it.
#include <gtest/gtest.h>
#include <optional>
#include <tuple>

#include "program_session.h"

namespace {

// The mark's outer ring; nothing else the window shows is this colour.
constexpr TRgb Yellow{255, 255, 0};

// The screen box of the mark's yellow within the client area; nothing
// when none shows.
std::optional<TRect> YellowOnScreen(const TImage& screen, TPoint client, TScale scale) {
  std::optional<TRect> box;
  for (int y = client.Y; y < client.Y + scale.Device(ClientHeight); ++y) {
    for (int x = client.X; x < client.X + scale.Device(ClientWidth); ++x) {
      if (screen.At(x, y) != Yellow) {
        continue;
      }
      if (!box) {
        box = TRect{x, y, x + 1, y + 1};
      }
      box = TRect{std::min(box->Left, x), std::min(box->Top, y), std::max(box->Right, x + 1),
                  std::max(box->Bottom, y + 1)};
    }
  }
  return box;
}

// Where the mark's yellow lies on cell (col, row) at a whole ratio: from the
// first device pixel inside the cell's left and top grid lines to the last
// one before its right and bottom ones (client pixels 16 + 20 col to
// 34 + 20 col), on the screen.
TRect MarkOnScreen(TPoint client, TScale scale, int col, int row) {
  const TRect inside =
      ScaledBox({16 + 20 * col, 16 + 20 * row, 35 + 20 * col, 35 + 20 * row}, scale);
  return {client.X + inside.Left, client.Y + inside.Top, client.X + inside.Right,
          client.Y + inside.Bottom};
}

std::string Describe(const std::optional<TRect>& box) {
  if (!box) {
    return "no mark";
  }
  return "the mark at x " + std::to_string(box->Left) + ".." + std::to_string(box->Right - 1) +
         ", y " + std::to_string(box->Top) + ".." + std::to_string(box->Bottom - 1);
}

class KeyboardField : public ProgramTest,
                      public ::testing::WithParamInterface<std::tuple<TDisplay, TScale>> {
protected:
  TSessionOptions Options() const override {
    return {.Scale = std::get<1>(GetParam()), .Display = std::get<0>(GetParam())};
  }

  // Keys go to the window: on X11 it is given the keyboard focus, which a
  // window manager would give it; on Wayland weston gave it with the
  // session's first click.
  void Keys(const std::vector<std::string>& keys) {
    if (Session->Display() == TDisplay::X11) {
      Session->Xdo().Focus(Session->Window());
    }
    Session->Xdo().Keys(keys);
  }

  // The mark shows on cell (col, row), or none shows when `col` is -1.
  ::testing::AssertionResult ShowsMark(int col, int row, const std::string& step) {
    const std::optional<TRect> wanted =
        col < 0 ? std::nullopt
                : std::optional(MarkOnScreen(Session->Client(), Session->Scale(), col, row));
    const auto same = [&](const std::optional<TRect>& box) {
      return box.has_value() == wanted.has_value() &&
             (!box || (box->Left == wanted->Left && box->Top == wanted->Top &&
                       box->Right == wanted->Right && box->Bottom == wanted->Bottom));
    };
    if (Session->WaitUntil([&](const TImage& screen) {
          return same(YellowOnScreen(screen, Session->Client(), Session->Scale()));
        })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << step << ": the screen shows "
           << Describe(YellowOnScreen(Session->Last(), Session->Client(), Session->Scale()))
           << " instead of " << Describe(wanted) << "; screenshot: " << Session->Keep(step);
  }
};

TEST_P(KeyboardField, KeysEditAtTheMarkedCursor) {
  // A mouse user lays out the field and places a bacterium: no mark.
  Session->ChooseKind(TKind::Bacteria);
  Session->ClickCell(10, 10);
  ASSERT_TRUE(Session->ShowsField(FieldWith({{10, 10, 'B'}}), "clicked"));
  ASSERT_TRUE(ShowsMark(-1, -1, "clicked"));
  EXPECT_TRUE(Session->ShowsWholeGrid("clicked"));

  // The click brought the cursor; the arrows take it on, the mark with it,
  // and Return places a bacterium there.
  Keys({"Right", "Down"});
  ASSERT_TRUE(ShowsMark(11, 11, "arrows"));
  Keys({"Return"});
  ASSERT_TRUE(Session->ShowsField(FieldWith({{10, 10, 'B'}, {11, 11, 'B'}}), "return"));
  Keys({"Right", "Return"});
  ASSERT_TRUE(
      Session->ShowsField(FieldWith({{10, 10, 'B'}, {11, 11, 'B'}, {12, 11, 'B'}}), "next-return"));
  ASSERT_TRUE(ShowsMark(12, 11, "next-return"));
  // The same kind removes.
  Keys({"Return"});
  ASSERT_TRUE(Session->ShowsField(FieldWith({{10, 10, 'B'}, {11, 11, 'B'}}), "removed"));

  // Choosing viruses with the mouse takes the mark away; the next key
  // brings it back, and the edit key converts.
  Session->ChooseKind(TKind::Viruses);
  ASSERT_TRUE(ShowsMark(-1, -1, "viruses-chosen"));
  Keys({"Left"});
  ASSERT_TRUE(ShowsMark(11, 11, "left"));
  Keys({"Return"});
  ASSERT_TRUE(Session->ShowsField(FieldWith({{10, 10, 'B'}, {11, 11, 'V'}}), "converted"));
  Keys({"Up", "Up", "Return"});
  ASSERT_TRUE(
      Session->ShowsField(FieldWith({{10, 10, 'B'}, {11, 11, 'V'}, {11, 9, 'V'}}), "virus-placed"));
  ASSERT_TRUE(ShowsMark(11, 9, "virus-placed"));

  // A click takes the mark away, and the field is as it was drawn.
  Session->ClickCell(20, 20);
  ASSERT_TRUE(Session->ShowsField(
      FieldWith({{10, 10, 'B'}, {11, 11, 'V'}, {11, 9, 'V'}, {20, 20, 'V'}}), "clicked-again"));
  EXPECT_TRUE(ShowsMark(-1, -1, "clicked-again"));
  EXPECT_TRUE(Session->ShowsWholeGrid("clicked-again"));
}

INSTANTIATE_TEST_SUITE_P(Field, KeyboardField,
                         ::testing::Combine(::testing::ValuesIn(Displays),
                                            ::testing::Values(TScale{1}, TScale{2})),
                         [](const auto& info) {
                           return DisplayName(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).Name();
                         });

} // namespace
