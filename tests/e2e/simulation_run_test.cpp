// Running the game: the field shown after a pause is a generation of the
// same layout as the simulation library computes it, pausing holds it,
// continuing goes on from it, and a reset empties the field and the number.
//
// The program draws random numbers only for virus moves, from seed 0 at
// start-up, so a replay from seed 0 follows it generation by generation.
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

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

// Replays generations after `after` up to `limit` of the layout from seed 0;
// the first one that looks like `shown`.
std::optional<int> GenerationShowing(const TPicture& layout, const TPicture& shown, int after,
                                     int limit = 200) {
  SetRandomSeed(0);
  TWorld world = WorldFromPicture({0, 0}, layout);
  TNullPainter painter;
  for (int generation = 1; generation <= limit; ++generation) {
    StepGeneration(world, painter);
    if (generation > after && FieldPicture(world) == shown) {
      return generation;
    }
  }
  return std::nullopt;
}

// Generations due `ms` after "start": the first after 1000 ms, then one
// every 500 ms.
int GenerationsDue(std::chrono::milliseconds ms) {
  return ms < 1000ms ? 0 : static_cast<int>((ms - 1000ms) / 500ms) + 1;
}

// How late the program may handle a click, here and in the sanitizer build.
constexpr auto HandlingSlack = 450ms;

class SimulationRun : public ProgramTest {
protected:
  // Lays out the mixed layout with clicks and checks that it shows.
  TPicture LayOut() {
    Session->ChooseKind(TKind::Bacteria);
    for (const TCellMark& cell : Bacteria) {
      Session->ClickCell(cell.Col, cell.Row);
    }
    Session->ChooseKind(TKind::Viruses);
    for (const TCellMark& cell : Viruses) {
      Session->ClickCell(cell.Col, cell.Row);
    }
    std::vector<TCellMark> all = Bacteria;
    all.insert(all.end(), Viruses.begin(), Viruses.end());
    const TPicture layout = FieldWith(all);
    EXPECT_TRUE(Session->ShowsField(layout, "laid-out"));
    return layout;
  }

  // Pauses and returns the field once it has stopped changing: two
  // pictures more than a generation interval apart agree.
  std::optional<TPicture> PauseAndRead(const std::string& step) {
    Session->ClickMenu(TMenu::Pause);
    std::optional<TPicture> before;
    const auto deadline = std::chrono::steady_clock::now() + ShowTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      const TPicture now = FieldOnScreen(Session->Shot(), Session->Client());
      if (before == now) {
        return now;
      }
      before = now;
      std::this_thread::sleep_for(700ms);
    }
    ADD_FAILURE() << step << ": the field kept changing after the pause; screenshot: "
                  << Session->Keep(step);
    return std::nullopt;
  }
};

TEST_F(SimulationRun, PausedFieldIsAGenerationOfTheLayout) {
  const TPicture layout = LayOut();
  const auto started = std::chrono::steady_clock::now();
  Session->ClickMenu(TMenu::StartGame);
  ASSERT_TRUE(Session->ShowsNumber(true, "first-generation"));
  // A few more generations, 500 ms apart.
  std::this_thread::sleep_for(1200ms);
  const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  const auto shown = PauseAndRead("paused");
  ASSERT_TRUE(shown);
  EXPECT_TRUE(Session->ShowsWholeGrid("paused"));
  const auto generation = GenerationShowing(layout, *shown, 0);
  ASSERT_TRUE(generation) << "no generation of the layout looks like\n"
                          << Describe(*shown) << "screenshot: " << Session->Keep("paused");
  // One generation per tick, at the pace of the clock.
  EXPECT_GE(*generation, std::max(2, GenerationsDue(ran - HandlingSlack)));
  EXPECT_LE(*generation, GenerationsDue(ran + HandlingSlack)) << "after " << ran.count() << " ms";

  // Paused, it stays as it is over more than two intervals.
  std::this_thread::sleep_for(1200ms);
  EXPECT_TRUE(Session->ShowsField(*shown, "still-paused", 0ms));
}

TEST_F(SimulationRun, ContinueGoesOnFromThePause) {
  const TPicture layout = LayOut();
  Session->ClickMenu(TMenu::StartGame);
  ASSERT_TRUE(Session->ShowsNumber(true, "first-generation"));
  const auto first = PauseAndRead("first-pause");
  ASSERT_TRUE(first);
  const auto firstGeneration = GenerationShowing(layout, *first, 0);
  ASSERT_TRUE(firstGeneration) << "screenshot: " << Session->Keep("first-pause");

  Session->ClickMenu(TMenu::Continue);
  ASSERT_TRUE(Session->WaitUntil([&](const TImage& s) {
    return FieldOnScreen(s, Session->Client()) != *first;
  })) << "nothing moved after continuing; screenshot: "
      << Session->Keep("continued");
  const auto second = PauseAndRead("second-pause");
  ASSERT_TRUE(second);
  const auto secondGeneration = GenerationShowing(layout, *second, *firstGeneration);
  EXPECT_TRUE(secondGeneration) << "no generation after " << *firstGeneration << " looks like\n"
                                << Describe(*second)
                                << "screenshot: " << Session->Keep("second-pause");
}

TEST_F(SimulationRun, ResetEmptiesTheFieldAndTheNumber) {
  LayOut();
  Session->ClickMenu(TMenu::StartGame);
  ASSERT_TRUE(Session->ShowsNumber(true, "running"));
  Session->ClickMenu(TMenu::Reset);
  EXPECT_TRUE(Session->ShowsField(FieldWith({}), "reset"));
  EXPECT_TRUE(Session->ShowsWholeGrid("reset"));
  EXPECT_TRUE(Session->ShowsNumber(false, "reset"));

  // The reset stopped the clock: nothing comes back by itself.
  std::this_thread::sleep_for(1200ms);
  EXPECT_TRUE(Session->ShowsNumber(false, "stopped", 0ms));
  // Continuing runs generations again, on the empty field.
  Session->ClickMenu(TMenu::Continue);
  EXPECT_TRUE(Session->ShowsNumber(true, "continued"));
  EXPECT_TRUE(Session->ShowsField(FieldWith({}), "continued", 0ms));
}

} // namespace
