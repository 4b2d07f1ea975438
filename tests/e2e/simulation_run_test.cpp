// Running the game: after a pause the field is the generation of the layout
// that the number says, as the simulation library computes it; pausing
// holds it, continuing goes on from it, and a reset empties the field and
// the number but not the count. All of it on either display kind, and the
// run on scaled screens there too.
//
// The program draws random numbers only for virus moves, from seed 0 at
// start-up, so a replay from seed 0 follows it generation by generation.
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <tuple>

#include "field_layout.h"
#include "number_reading.h"
#include "program_session.h"
#include "recording_painter.h"
#include "simulation/generation.h"
#include "simulation/random.h"

namespace {

// Bacteria that grow and a block that stays, viruses that wander and
// infect, organisms in two corners so the run wraps around the edges.
const std::vector<TCellMark> Bacteria{{5, 5, 'B'},   {6, 5, 'B'},   {7, 5, 'B'},   {25, 15, 'B'},
                                      {26, 15, 'B'}, {25, 16, 'B'}, {26, 16, 'B'}, {31, 24, 'B'},
                                      {14, 20, 'B'}, {15, 20, 'B'}, {16, 20, 'B'}};
const std::vector<TCellMark> Viruses{{0, 0, 'V'},  {8, 6, 'V'},  {12, 12, 'V'},
                                     {20, 8, 'V'}, {28, 3, 'V'}, {15, 21, 'V'}};

// The layout after `generation` generations, replayed from seed 0.
TPicture Replayed(const TPicture& layout, int generation) {
  SetRandomSeed(0);
  TWorld world = WorldFromPicture({0, 0}, layout);
  TNullPainter painter;
  for (int g = 1; g <= generation; ++g) {
    StepGeneration(world, painter);
  }
  return FieldPicture(world);
}

// Says which replayed generation, if any up to `limit`, the field matches.
std::string WhichGeneration(const TPicture& layout, const TPicture& shown, int limit = 200) {
  for (int g = 0; g <= limit; ++g) {
    if (Replayed(layout, g) == shown) {
      return "the field is generation " + std::to_string(g);
    }
  }
  return "the field is no generation up to " + std::to_string(limit);
}

// Generations due `ms` after "start": the first after 1000 ms, then one
// every 500 ms.
int GenerationsDue(std::chrono::milliseconds ms) {
  return ms < 1000ms ? 0 : static_cast<int>((ms - 1000ms) / 500ms) + 1;
}

// How late the program may handle a click, here and in the sanitizer build.
constexpr auto HandlingSlack = 450ms;

// Lays out the mixed layout with clicks, keeps it in `layout` and checks
// that it shows. Each cell is clicked on a corner device pixel of its white
// inside as found on the screen, the four corners in turn: a click edits the
// cell drawn under it right up to the cell's edges, at any scale.
::testing::AssertionResult LayOut(TProgramSession& session, TPicture& layout) {
  session.ChooseKind(TKind::Bacteria);
  TFieldLayout field;
  if (auto found = ShowsFieldLayout(session, field, "field"); !found) {
    return found;
  }
  int corner = 0;
  const auto click = [&](const TCellMark& cell) {
    const TRect inside = field.Inside(cell.Col, cell.Row);
    const bool right = corner % 2 == 1, bottom = corner / 2 == 1;
    corner = (corner + 1) % 4;
    session.ClickAt(
        {right ? inside.Right - 1 : inside.Left, bottom ? inside.Bottom - 1 : inside.Top});
  };
  for (const TCellMark& cell : Bacteria) {
    click(cell);
  }
  session.ChooseKind(TKind::Viruses);
  for (const TCellMark& cell : Viruses) {
    click(cell);
  }
  std::vector<TCellMark> all = Bacteria;
  all.insert(all.end(), Viruses.begin(), Viruses.end());
  layout = FieldWith(all);
  return session.ShowsField(layout, "laid-out");
}

// Pauses and returns the field once it has stopped changing: two
// pictures more than a generation interval apart agree.
std::optional<TPicture> PauseAndRead(TProgramSession& session, const std::string& step) {
  session.ClickMenu(TMenu::Pause);
  std::optional<TPicture> before;
  const auto deadline = std::chrono::steady_clock::now() + ShowTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const TPicture now = FieldOnScreen(session.Shot(), session.Client(), session.Scale());
    if (before == now) {
      return now;
    }
    before = now;
    std::this_thread::sleep_for(700ms);
  }
  ADD_FAILURE() << step
                << ": the field kept changing after the pause; screenshot: " << session.Keep(step);
  return std::nullopt;
}

// Lays out, runs a few generations and pauses: the field is the replay of
// the generation its number says, the number came at the clock's pace, and
// both stay as they are while paused.
void ExpectPausedFieldIsItsGeneration(TProgramSession& session) {
  const auto shownNumber = [&] {
    return ShownGeneration(session.Last(), session.Client(), session.Scale());
  };
  TPicture layout;
  ASSERT_TRUE(LayOut(session, layout));
  const auto started = std::chrono::steady_clock::now();
  session.ClickMenu(TMenu::StartGame);
  ASSERT_TRUE(session.ShowsNumber(true, "first-generation"));
  // A few more generations, 500 ms apart.
  std::this_thread::sleep_for(1200ms);
  const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  const auto shown = PauseAndRead(session, "paused");
  ASSERT_TRUE(shown);
  EXPECT_TRUE(session.ShowsWholeGrid("paused"));
  const auto number = shownNumber();
  ASSERT_TRUE(number) << "no number; screenshot: " << session.Keep("paused");
  const TPicture expected = Replayed(layout, *number);
  EXPECT_EQ(*shown, expected) << "generation " << *number << " is\n"
                              << Describe(expected) << "but the field shows\n"
                              << Describe(*shown) << WhichGeneration(layout, *shown)
                              << "; screenshot: " << session.Keep("paused");
  // One generation per tick, at the pace of the clock.
  EXPECT_GE(*number, std::max(2, GenerationsDue(ran - HandlingSlack)));
  EXPECT_LE(*number, GenerationsDue(ran + HandlingSlack)) << "after " << ran.count() << " ms";

  // Paused, it stays as it is over more than two intervals.
  std::this_thread::sleep_for(1200ms);
  EXPECT_TRUE(session.ShowsField(*shown, "still-paused", 0ms));
  EXPECT_EQ(shownNumber(), number);
}

using SimulationRun = DisplayTest;

TEST_P(SimulationRun, PausedFieldIsTheGenerationItsNumberSays) {
  ExpectPausedFieldIsItsGeneration(*Session);
}

TEST_P(SimulationRun, ContinueGoesOnFromThePause) {
  TPicture layout;
  ASSERT_TRUE(LayOut(*Session, layout));
  Session->ClickMenu(TMenu::StartGame);
  ASSERT_TRUE(Session->ShowsNumber(true, "first-generation"));
  ASSERT_TRUE(PauseAndRead(*Session, "first-pause"));
  const auto first = ShownGeneration(Session->Last(), Session->Client());
  ASSERT_TRUE(first) << "screenshot: " << Session->Keep("first-pause");

  Session->ClickMenu(TMenu::Continue);
  ASSERT_TRUE(Session->WaitUntil([&](const TImage& s) {
    return ShownGeneration(s, Session->Client()) != first;
  })) << "no new generation after continuing; screenshot: "
      << Session->Keep("continued");
  const auto shown = PauseAndRead(*Session, "second-pause");
  ASSERT_TRUE(shown);
  const auto second = ShownGeneration(Session->Last(), Session->Client());
  ASSERT_TRUE(second) << "screenshot: " << Session->Keep("second-pause");
  EXPECT_GT(*second, *first);
  const TPicture expected = Replayed(layout, *second);
  EXPECT_EQ(*shown, expected) << "generation " << *second << " is\n"
                              << Describe(expected) << "but the field shows\n"
                              << Describe(*shown) << WhichGeneration(layout, *shown)
                              << "; screenshot: " << Session->Keep("second-pause");
}

TEST_P(SimulationRun, ResetEmptiesTheFieldAndTheNumber) {
  TPicture layout;
  ASSERT_TRUE(LayOut(*Session, layout));
  Session->ClickMenu(TMenu::StartGame);
  ASSERT_TRUE(Session->ShowsNumber(true, "running"));
  ASSERT_TRUE(PauseAndRead(*Session, "paused"));
  const auto before = ShownGeneration(Session->Last(), Session->Client());
  ASSERT_TRUE(before) << "screenshot: " << Session->Keep("paused");
  Session->ClickMenu(TMenu::Continue);
  Session->ClickMenu(TMenu::Reset);
  EXPECT_TRUE(Session->ShowsField(FieldWith({}), "reset"));
  EXPECT_TRUE(Session->ShowsWholeGrid("reset"));
  EXPECT_TRUE(Session->ShowsNumber(false, "reset"));

  // The reset stopped the clock: nothing comes back by itself.
  std::this_thread::sleep_for(1200ms);
  EXPECT_TRUE(Session->ShowsNumber(false, "stopped", 0ms));
  // Continuing runs generations again, on the empty field, counting on
  // from where the count was: a reset does not restart it.
  Session->ClickMenu(TMenu::Continue);
  ASSERT_TRUE(Session->ShowsNumber(true, "continued"));
  EXPECT_TRUE(Session->ShowsField(FieldWith({}), "continued", 0ms));
  const auto after = ShownGeneration(Session->Last(), Session->Client());
  ASSERT_TRUE(after);
  // The pause was continued for a moment before the reset, which may have
  // let one more generation through; the first one after it is seen here.
  EXPECT_GE(*after, *before + 1);
  EXPECT_LE(*after, *before + 3) << "screenshot: " << Session->Keep("continued");
}

// Clicks keep editing while generations run, and the generations keep
// what was placed: a lone bacterium neither dies nor grows.
TEST_P(SimulationRun, ClicksEditWhileItRuns) {
  Session->ChooseKind(TKind::Bacteria);
  Session->ClickMenu(TMenu::StartGame);
  ASSERT_TRUE(Session->ShowsNumber(true, "running"));
  Session->ClickCell(10, 10);
  Session->ClickCell(31, 24);
  const TPicture placed = FieldWith({{10, 10, 'B'}, {31, 24, 'B'}});
  ASSERT_TRUE(Session->ShowsField(placed, "placed"));
  const auto then = ShownGeneration(Session->Last(), Session->Client());
  ASSERT_TRUE(then);
  ASSERT_TRUE(Session->WaitUntil([&](const TImage& s) {
    const auto now = ShownGeneration(s, Session->Client());
    return now && *now >= *then + 2;
  })) << "the run stopped; screenshot: "
      << Session->Keep("ran-on");
  EXPECT_TRUE(Session->ShowsField(placed, "ran-on", 0ms));

  Session->ClickCell(10, 10);
  EXPECT_TRUE(Session->ShowsField(FieldWith({{31, 24, 'B'}}), "removed"));
}

INSTANTIATE_TEST_SUITE_P(On, SimulationRun, ::testing::ValuesIn(Displays), DisplayParamName);

// On a scaled screen, on either display kind, a run goes as it does at
// scale 1: the same layout laid out by clicks on single device pixels, the
// same generations, read off the larger picture.
class ScaledRun : public ProgramTest,
                  public ::testing::WithParamInterface<std::tuple<TDisplay, TScale>> {
protected:
  TSessionOptions Options() const override {
    return ScaledOptions(std::get<1>(GetParam()), std::get<0>(GetParam()));
  }
};

TEST_P(ScaledRun, PausedFieldIsTheGenerationItsNumberSays) {
  ExpectPausedFieldIsItsGeneration(*Session);
}

INSTANTIATE_TEST_SUITE_P(Run, ScaledRun,
                         ::testing::Combine(::testing::ValuesIn(Displays),
                                            ::testing::Values(TScale{2}, TScale{1.5})),
                         [](const auto& info) {
                           return ScaledName(std::get<0>(info.param), std::get<1>(info.param));
                         });

} // namespace
