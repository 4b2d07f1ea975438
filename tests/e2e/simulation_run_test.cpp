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
#include <iostream>
#include <optional>
#include <tuple>

#include "field_layout.h"
#include "number_reading.h"
#include "program_session.h"

namespace {

// Bacteria that grow and a block that stays, viruses that wander and
// infect, organisms in two corners so the run wraps around the edges.
const std::vector<TCellMark> RunBacteria{{5, 5, 'B'},   {6, 5, 'B'},   {7, 5, 'B'},   {25, 15, 'B'},
                                         {26, 15, 'B'}, {25, 16, 'B'}, {26, 16, 'B'}, {31, 24, 'B'},
                                         {14, 20, 'B'}, {15, 20, 'B'}, {16, 20, 'B'}};
const std::vector<TCellMark> RunViruses{{0, 0, 'V'},  {8, 6, 'V'},  {12, 12, 'V'},
                                        {20, 8, 'V'}, {28, 3, 'V'}, {15, 21, 'V'}};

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
// How late the program may show a generation and act on a pause clicked
// next, together: a pause sent sooner than the interval less this after a
// look that showed no new generation yet comes before the next tick.
constexpr auto PauseLatency = 300ms;
// How far behind the clock a run of a few generations may fall, the start
// and every tick handled late on a loaded machine in the sanitizer build;
// a run at half the pace falls further behind within five generations.
constexpr auto PaceSlack = 1000ms;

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
  for (const TCellMark& cell : RunBacteria) {
    click(cell);
  }
  session.ChooseKind(TKind::Viruses);
  for (const TCellMark& cell : RunViruses) {
    click(cell);
  }
  std::vector<TCellMark> all = RunBacteria;
  all.insert(all.end(), RunViruses.begin(), RunViruses.end());
  layout = FieldWith(all);
  return session.ShowsField(layout, "laid-out");
}

// Whether the client box `area` shows the same pixels on both screens.
bool SameArea(const TImage& a, const TImage& b, TPoint client, const TRect& area, TScale scale) {
  const TRect box = ScaledBox(area, scale);
  for (int y = box.Top; y < box.Bottom; ++y) {
    for (int x = box.Left; x < box.Right; ++x) {
      const TPoint at = OnScreen(client, x, y);
      if (a.At(at.X, at.Y) != b.At(at.X, at.Y)) {
        return false;
      }
    }
  }
  return true;
}

// The generation interval while the game runs: the first generation comes
// 1000 ms after "start", then one every 500 ms.
constexpr auto RunInterval = 500ms;

// The number and the field as the pause left them, and when it was asked
// for and when it had surely taken effect.
struct TPaused {
  int Generation = 0;
  TPicture Field;
  std::chrono::steady_clock::time_point Asked, Done;
};

// Pauses just after the `count`-th new generation from now has shown, so
// that the next is due a whole interval later, and reads what the pause
// left: the number shown once the pause has taken effect, which is the
// number shown when the pause was clicked, the field, which is that
// generation's replay from `layout`, and both the same still one and a
// half intervals after the pause, when a generation let through would have
// come and shown. The pointer waits on "pause" meanwhile, so that the click
// follows the look that saw the number by a few milliseconds. The program
// takes input in order: the "set points" submenu, opened right after the
// pause, shows once the pause is done; the kind `chosen` is chosen again to
// close it.
std::optional<TPaused> PauseAndRead(TProgramSession& session, const TPicture& layout, TKind chosen,
                                    const std::string& step, int count = 1) {
  const TPoint client = session.Client();
  const TScale scale = session.Scale();
  session.PointAtMenu(TMenu::Pause);
  // New generations are counted by the number's pixels: reading the
  // number takes a while (in the sanitizer build, longer than an
  // interval), and each change is a generation.
  TImage earlier = session.Shot();
  // When the last look that showed no new number was judged: the next
  // generation is due no sooner than an interval after it, but for how
  // late the program shows one.
  std::chrono::steady_clock::time_point lookedWithout;
  const auto newNumber = [&](const TImage& screen) {
    const bool changed = HasInk(screen, client, NumberArea, scale) &&
                         !SameArea(screen, earlier, client, NumberArea, scale);
    if (!changed) {
      lookedWithout = std::chrono::steady_clock::now();
    }
    return changed;
  };
  for (int seen = 0; seen < count; ++seen) {
    if (!session.WaitUntil(newNumber)) {
      ADD_FAILURE() << step << ": no new generation came; screenshot: " << session.Keep(step);
      return std::nullopt;
    }
    earlier = session.Last();
  }
  const auto asked = std::chrono::steady_clock::now();
  session.ClickMenu(TMenu::Pause);
  const auto clicked = std::chrono::steady_clock::now();
  const std::optional<int> lastShown = ShownGeneration(earlier, client, scale);
  if (!lastShown) {
    ADD_FAILURE() << step << ": no number read before the pause";
    return std::nullopt;
  }
  std::optional<int> generation;
  std::chrono::steady_clock::time_point done;
  session.ChooseKind(chosen, [&] {
    done = std::chrono::steady_clock::now();
    // The number is below the submenu.
    generation = ShownGeneration(session.Shot(), client, scale);
  });
  if (!generation) {
    ADD_FAILURE() << step << ": no number once paused; screenshot: " << session.Keep(step);
    return std::nullopt;
  }
  // The pause keeps the generation shown when it was clicked. Clicked late
  // after the look that saw that number come, a tick may have come first.
  const auto lateness =
      std::chrono::duration_cast<std::chrono::milliseconds>(clicked - lookedWithout);
  if (lateness <= RunInterval - PauseLatency) {
    EXPECT_EQ(*generation, *lastShown)
        << step << ": the pause was clicked " << lateness.count()
        << " ms after the last look before generation " << *lastShown << " showed";
  } else {
    EXPECT_TRUE(*generation == *lastShown || *generation == *lastShown + 1)
        << step << ": generation " << *generation << " after a pause clicked at generation "
        << *lastShown << ", " << lateness.count() << " ms after a look without it";
    std::cout << step << ": the pause was clicked " << lateness.count()
              << " ms after the look, too late to hold it to generation " << *lastShown
              << std::endl;
  }
  // On Wayland weston may still draw its pointer where the submenu was.
  const TPicture expected = Replayed(layout, *generation);
  EXPECT_TRUE(session.ShowsField(expected, step))
      << "generation " << *generation << " was shown; "
      << WhichGeneration(layout, FieldOnScreen(session.Last(), client, scale));
  const TImage paused = session.Last();
  const TPaused left{*generation, FieldOnScreen(paused, client, scale), asked, done};
  const auto changed = [&](const TImage& screen) {
    return !SameArea(screen, paused, client, NumberArea, scale) ||
           FieldOnScreen(screen, client, scale) != left.Field;
  };
  const auto watched = std::chrono::duration_cast<std::chrono::milliseconds>(
      done + RunInterval * 3 / 2 - std::chrono::steady_clock::now());
  EXPECT_FALSE(session.WaitUntil(changed, std::max(watched, 0ms)))
      << step << ": the number or the field changed after the pause at generation "
      << left.Generation << "; screenshot: " << session.Keep(step + "-changed");
  return left;
}

// Lays out, runs a few generations and pauses: the field is the replay of
// the generation its number says, the number came at the clock's pace, and
// both stay as they are while paused.
void ExpectPausedFieldIsItsGeneration(TProgramSession& session) {
  TPicture layout;
  ASSERT_TRUE(LayOut(session, layout));
  const auto beforeStart = std::chrono::steady_clock::now();
  session.ClickMenu(TMenu::StartGame);
  const auto afterStart = std::chrono::steady_clock::now();
  const auto paused = PauseAndRead(session, layout, TKind::Viruses, "paused", 5);
  ASSERT_TRUE(paused);
  EXPECT_TRUE(session.ShowsWholeGrid("paused"));
  // One generation per tick, at the pace of the clock: no more than were
  // due by the time the pause had surely taken effect, and no fewer than
  // were due by the time it was asked for, but for how late the program
  // may handle the start and its ticks.
  const auto atMost =
      std::chrono::duration_cast<std::chrono::milliseconds>(paused->Done - beforeStart);
  const auto atLeast =
      std::chrono::duration_cast<std::chrono::milliseconds>(paused->Asked - afterStart);
  EXPECT_LE(paused->Generation, GenerationsDue(atMost + HandlingSlack))
      << "after at most " << atMost.count() << " ms";
  EXPECT_GE(paused->Generation, GenerationsDue(atLeast - PaceSlack))
      << "after at least " << atLeast.count() << " ms";
}

using SimulationRun = DisplayTest;

TEST_P(SimulationRun, PausedFieldIsTheGenerationItsNumberSays) {
  ExpectPausedFieldIsItsGeneration(*Session);
}

TEST_P(SimulationRun, ContinueGoesOnFromThePause) {
  TPicture layout;
  ASSERT_TRUE(LayOut(*Session, layout));
  Session->ClickMenu(TMenu::StartGame);
  const auto first = PauseAndRead(*Session, layout, TKind::Viruses, "first-pause");
  ASSERT_TRUE(first);

  Session->ClickMenu(TMenu::Continue);
  const auto second = PauseAndRead(*Session, layout, TKind::Viruses, "second-pause");
  ASSERT_TRUE(second);
  EXPECT_GT(second->Generation, first->Generation);
}

TEST_P(SimulationRun, ResetEmptiesTheFieldAndTheNumber) {
  TPicture layout;
  ASSERT_TRUE(LayOut(*Session, layout));
  Session->ClickMenu(TMenu::StartGame);
  const auto before = PauseAndRead(*Session, layout, TKind::Viruses, "paused");
  ASSERT_TRUE(before);
  Session->ClickMenu(TMenu::Continue);
  Session->ClickMenu(TMenu::Reset);
  EXPECT_TRUE(Session->ShowsField(FieldWith({}), "reset"));
  EXPECT_TRUE(Session->ShowsWholeGrid("reset"));
  EXPECT_TRUE(Session->ShowsNumber(false, "reset"));

  // The reset stopped the clock: nothing comes back by itself, not even
  // once the generation that the continue asked for was due.
  EXPECT_FALSE(
      Session->WaitUntil([&](const TImage& s) { return HasInk(s, Session->Client(), NumberArea); },
                         RunInterval * 3 / 2))
      << "a number came back after the reset; screenshot: " << Session->Keep("stopped");
  // Continuing runs generations again, on the empty field, counting on
  // from where the count was: a reset does not restart it.
  Session->ClickMenu(TMenu::Continue);
  ASSERT_TRUE(Session->ShowsNumber(true, "continued"));
  EXPECT_TRUE(Session->ShowsField(FieldWith({}), "continued", 0ms));
  const auto after = ShownGeneration(Session->Last(), Session->Client());
  ASSERT_TRUE(after);
  // The pause was continued for a moment before the reset, which may have
  // let one more generation through; the first one after it is seen here.
  EXPECT_GE(*after, before->Generation + 1);
  EXPECT_LE(*after, before->Generation + 3) << "screenshot: " << Session->Keep("continued");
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
