// The program with Orca, as a blind user meets it: Orca runs first and the
// program starts without any variable of Qt's, its accessibility switched
// on by what Orca sets on the test's own accessibility bus. The same
// whatever the user who runs the tests has in their own settings: the test
// runs in the home it was given, and in a home whose dconf says
// accessibility is off, and on. Keys pressed before the field is laid out,
// flat review among them; then the first Alt opens the menu bar and the
// arrows walk it; the field, laid out by keyboard, is walked with the
// arrows, a new column heard by its number and the edges crossed as the
// world wraps, and read by "where am I" and flat review, and the focus
// coming back from a menu is told as a standard table's, none of its cells
// read; Orca's own click on the reviewed cell, the edit key at the cursor
// and clicks far from it (after a long jump of the pointer too) are each
// told once, as the new kind; a running game is heard at the keyboard
// cursor, and the generation number, the first thing said, when the game
// is paused, and when Space asks for it.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>

#include "accessibility_bus.h"
#include "number_reading.h"
#include "program_session.h"
#include "screen_reader.h"

namespace {

// The home of the user who runs the tests: the one this process was given,
// or one with a dconf database that holds GNOME's accessibility switch
// (where the AT-SPI bus launcher keeps Orca's IsEnabled) off, or on.
enum class TUserHome { Given, AccessibilityOff, AccessibilityOn };

// Makes `home` a user's home whose dconf holds the switch of `kind`, as
// `gsettings set` in a session of that user leaves it. Throws when it
// cannot.
void PlantUserHome(const std::string& home, TUserHome kind) {
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  const std::string value = kind == TUserHome::AccessibilityOn ? "true" : "false";
  const TEnvironment user = CleanEnvironment(
      {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "GSETTINGS_BACKEND=dconf"});
  const std::vector<std::string> key{"org.gnome.desktop.interface", "toolkit-accessibility"};
  const TCommandResult set =
      RunCommand({"dbus-run-session", "--", "gsettings", "set", key[0], key[1], value}, user, 30s);
  const TCommandResult get = RunCommand({"gsettings", "get", key[0], key[1]}, user, 30s);
  if (!set.Succeeded() || get.Out != value + "\n" ||
      !std::filesystem::exists(home + "/.config/dconf/user")) {
    throw std::runtime_error("could not plant " + key[1] + "=" + value + " in " + home +
                             "'s dconf: " + set.Err + get.Err);
  }
}

// Sets a variable of this process for as long as it lives, as the user's
// own session would have it.
class TScopedVariable {
public:
  TScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* was = std::getenv(name)) {
      was_ = was;
    }
    setenv(name, value.c_str(), 1);
  }
  TScopedVariable(const TScopedVariable&) = delete;
  TScopedVariable& operator=(const TScopedVariable&) = delete;
  ~TScopedVariable() {
    if (was_) {
      setenv(name_, was_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

private:
  const char* name_;
  std::optional<std::string> was_;
};

// What Orca says, as it says it with its default settings in English: an
// independent copy of the program's names, kept here on purpose.
const std::string Empty = "Пусто.";
const std::string Bacterium = "Бактерия";
const std::string Generation = "Поколение: ";

// How Orca says the header of the column (from 1) the focus has come into,
// before the cell.
std::string ColumnHeader(int column) {
  return std::to_string(column) + " column header ";
}

// Generous for the sanitizer build on a loaded machine: Orca's flat review
// alone walks some 800 objects.
constexpr auto SpeechTimeout = 30s;

// How long Orca writes nothing to its log once it has caught up: it logs
// every step of every event it handles.
constexpr auto QuietSpell = 1500ms;

// What Orca says of a key it echoes, "return " (Orca 43) or "Return".
bool IsKeyEcho(const std::string& said) {
  static const std::regex echo(
      "(left |right )?(return|alt|escape|space|slash|right|left|up|down) ?", std::regex::icase);
  return std::regex_match(said, echo);
}

// An utterance without what ends it: Orca 43 ends some with a full stop or
// a space that Orca 48 leaves out.
std::string Bare(std::string said) {
  while (!said.empty() && (said.back() == ' ' || said.back() == '.')) {
    said.pop_back();
  }
  return said;
}

bool Contains(const std::string& said, const std::string& part) {
  return said.find(part) != std::string::npos;
}

int Count(const std::string& said, const std::string& word) {
  int count = 0;
  for (auto at = said.find(word); at != std::string::npos; at = said.find(word, at + 1)) {
    ++count;
  }
  return count;
}

class ScreenReader : public ProgramTest, public ::testing::WithParamInterface<TUserHome> {
protected:
  void SetUp() override {
    if (GetParam() != TUserHome::Given) {
      const std::string home = CurrentArtifactDir() + "-user-home";
      ASSERT_NO_THROW(PlantUserHome(home, GetParam()));
      UserHome.emplace_back(std::make_unique<TScopedVariable>("HOME", home));
      UserHome.emplace_back(
          std::make_unique<TScopedVariable>("XDG_CONFIG_HOME", home + "/.config"));
    }
    Bus = std::make_unique<TAccessibilityBus>(CurrentArtifactDir() + "-bus");
    ProgramTest::SetUp();
  }
  void TearDown() override {
    ProgramTest::TearDown();
    Reader.reset();
    Bus.reset();
    UserHome.clear();
  }
  TSessionOptions Options() const override {
    TSessionOptions options;
    // Orca follows the window that the window manager activates.
    options.WindowManager = true;
    options.ProgramEnvironment = Bus->ProgramEnvironment(false);
    options.AcceptedStderr = BridgeStderr;
    options.BeforeProgram = [this](const TXServer& server, const std::string& dir) {
      Reader = std::make_unique<TScreenReader>(server, *Bus, dir + "/orca");
      // What the program's bridge goes by as it starts: Orca has turned it
      // on, and the test's own launcher keeps it. Waited for, in case
      // Orca's call is still on its way; a lost switch stays off.
      if (!PollUntil([&] { return Bus->AccessibilityEnabled() == true; }, 5s)) {
        throw std::runtime_error("Orca is on, but the accessibility bus says accessibility is "
                                 "not: the bus launcher did not keep IsEnabled");
      }
    };
    return options;
  }

  // Presses `keys` and waits until Orca says what `heard` holds for.
  ::testing::AssertionResult KeysSay(const std::vector<std::string>& keys,
                                     const std::function<bool(const TUtterance&)>& heard,
                                     const std::string& expected) {
    const std::size_t from = Reader->Spoken().size();
    Session->Xdo().Keys(keys);
    return Heard(heard, from, expected, "after the keys " + Join(keys));
  }

  ::testing::AssertionResult Heard(const std::function<bool(const TUtterance&)>& heard,
                                   std::size_t from, const std::string& expected,
                                   const std::string& when) {
    if (Reader->WaitFor(heard, from, SpeechTimeout)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "Orca did not say " << expected << " " << when
                                         << "; it said: " << Reader->SpokenSince(from)
                                         << " (debug log " << Reader->DebugLog() << ")";
  }

  // Presses `keys` and waits until Orca has said `text` `times` times: a
  // whole row read cell by cell.
  ::testing::AssertionResult KeysSayRow(const std::vector<std::string>& keys,
                                        const std::string& text, int times) {
    const std::size_t from = Reader->Spoken().size();
    Session->Xdo().Keys(keys);
    const auto count = [&] {
      const std::vector<TUtterance>& spoken = Reader->Spoken();
      return std::count_if(spoken.begin() + static_cast<std::ptrdiff_t>(from), spoken.end(),
                           [&](const TUtterance& said) { return said.Text == text; });
    };
    if (PollUntil([&] { return count() >= times; }, SpeechTimeout)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "Orca did not say " << text << " " << times << " times after the keys " << Join(keys)
           << "; it said: " << Reader->SpokenSince(from) << " (debug log " << Reader->DebugLog()
           << ")";
  }

  // How Orca says a line the program announces: Orca 43 as
  // "notification <line>.", Orca 48 as it stands.
  std::string Told(const std::string& line) const {
    return (Reader->MajorVersion() < 48 ? "notification " : "") + line;
  }

  // Waits until Orca has told `kind` as the program announces it, from the
  // `from`th utterance on, and then until Orca is quiet: successful when
  // that was the one utterance since `from` to name a cell's kind, in any
  // form (a cell, a row, a notification).
  ::testing::AssertionResult ToldOnce(const std::string& kind, std::size_t from,
                                      const std::string& when) {
    const std::string told = Told(kind);
    const auto heard = [&](const TUtterance& said) {
      return said.Announced && Bare(said.Text) == Bare(told);
    };
    if (!Reader->WaitFor(heard, from, SpeechTimeout) ||
        !Reader->WaitUntilQuiet(QuietSpell, SpeechTimeout)) {
      return ::testing::AssertionFailure() << "Orca did not tell " << kind << " " << when
                                           << "; it said: " << Reader->SpokenSince(from)
                                           << " (debug log " << Reader->DebugLog() << ")";
    }
    if (KindsNamed(from) != 1) {
      return ::testing::AssertionFailure()
             << "Orca named a kind more than once " << when << ": " << Reader->SpokenSince(from)
             << " (debug log " << Reader->DebugLog() << ")";
    }
    return ::testing::AssertionSuccess();
  }

  // How many utterances from the `from`th on name a cell's kind.
  std::ptrdiff_t KindsNamed(std::size_t from) {
    const std::vector<TUtterance>& spoken = Reader->Spoken();
    return std::count_if(spoken.begin() + static_cast<std::ptrdiff_t>(from), spoken.end(),
                         [](const TUtterance& said) {
                           return Contains(said.Text, "Пусто") || Contains(said.Text, "Бактерия") ||
                                  Contains(said.Text, "Вирус");
                         });
  }

  // Presses `keys`, which give the focus back to the field (from a menu),
  // and waits until Orca has told the table and is quiet: successful when
  // it read none of the cells, as it reads a standard table the focus comes
  // back to. What the program announces meanwhile (a generation's change
  // under the cursor) does not count.
  ::testing::AssertionResult MenuCommandTellsTheTable(const std::vector<std::string>& keys,
                                                      const std::string& when) {
    const std::size_t from = Reader->Spoken().size();
    Session->Xdo().Keys(keys);
    if (!Reader->WaitFor(
            [](const TUtterance& said) {
              return Bare(said.Text) == "table with 25 rows 32 columns";
            },
            from, SpeechTimeout) ||
        !Reader->WaitUntilQuiet(QuietSpell, SpeechTimeout)) {
      return ::testing::AssertionFailure() << "Orca did not tell the table after " << when
                                           << "; it said: " << Reader->SpokenSince(from)
                                           << " (debug log " << Reader->DebugLog() << ")";
    }
    const std::vector<TUtterance>& spoken = Reader->Spoken();
    const auto cells = std::count_if(spoken.begin() + static_cast<std::ptrdiff_t>(from),
                                     spoken.end(), [](const TUtterance& said) {
                                       return !said.Announced && (Bare(said.Text) == Bare(Empty) ||
                                                                  Bare(said.Text) == Bacterium);
                                     });
    if (cells != 0) {
      return ::testing::AssertionFailure()
             << "Orca read " << cells << " cells after " << when << ": "
             << Reader->SpokenSince(from) << " (debug log " << Reader->DebugLog() << ")";
    }
    return ::testing::AssertionSuccess();
  }

  // The first utterance from the `from`th on that is not the echo of a key
  // pressed, waiting for one; nothing within the time-out.
  std::optional<TUtterance> FirstAfterEcho(std::size_t from) {
    const auto index = Reader->WaitFor([](const TUtterance& said) { return !IsKeyEcho(said.Text); },
                                       from, SpeechTimeout);
    if (!index) {
      return std::nullopt;
    }
    return Reader->Spoken()[*index];
  }

  static std::string Join(const std::vector<std::string>& keys) {
    std::string joined;
    for (const std::string& key : keys) {
      joined += (joined.empty() ? "" : " ") + key;
    }
    return joined;
  }

  // This process's HOME and XDG_CONFIG_HOME, when a user's home is planted.
  std::vector<std::unique_ptr<TScopedVariable>> UserHome;
  std::unique_ptr<TAccessibilityBus> Bus;
  // Started by the session, before the program; Options() is const.
  mutable std::unique_ptr<TScreenReader> Reader;
};

TEST_P(ScreenReader, FieldIsWalkedFollowedAndEdited) {
  const auto is = [](const std::string& text) {
    return [text](const TUtterance& said) { return Bare(said.Text) == Bare(text); };
  };
  const auto has = [](const std::string& part) {
    return [part](const TUtterance& said) { return Contains(said.Text, part); };
  };
  // A line the program announced, whole or by its start.
  const auto told = [this](const std::string& line) {
    return [text = Told(line)](const TUtterance& said) {
      return said.Announced && Bare(said.Text) == Bare(text);
    };
  };
  const auto toldStart = [this](const std::string& start) {
    return [text = Told(start)](const TUtterance& said) {
      return said.Announced && said.Text.rfind(text, 0) == 0;
    };
  };
  ASSERT_TRUE(Heard(is("Form1 frame."), 0, "the window", "at the start"));

  // The first Alt opens the menu bar, the arrows walk it, Escape leaves it.
  // The captions are read without the spaces that pad them on the screen.
  ASSERT_TRUE(KeysSay({"alt"}, is("Начать игру."), "\"Начать игру\""));
  ASSERT_TRUE(KeysSay({"Right"}, is("Пауза."), "\"Пауза\""));
  const std::size_t moved = Reader->FocusMoves().size();
  ASSERT_TRUE(KeysSay({"Escape"}, is("escape "), "the key"));
  // Keys before the layout, flat review among them: Orca reads (and keeps)
  // the states of all it finds. Flat review starts where Orca has the
  // focus: as a user hears the menu no more, the focus is back on the
  // client area (a nameless filler) first.
  ASSERT_TRUE(PollUntil(
      [&] {
        const std::vector<std::string>& moves = Reader->FocusMoves();
        return std::any_of(moves.begin() + static_cast<std::ptrdiff_t>(moved), moves.end(),
                           [](const std::string& to) { return to.rfind("[filler", 0) == 0; });
      },
      SpeechTimeout))
      << "Orca's focus did not come back from the menu bar (debug log " << Reader->DebugLog()
      << ")";
  ASSERT_TRUE(KeysSay({"Down", "KP_Up"}, has("Поколение:"), "the window's line in flat review"));

  // Laid out by keyboard: "Задать точки", "Бактерии". The focus comes back
  // to the field's table and its first cell.
  // As a listening user does, each key in the menu waits for Orca to say
  // where it went: while Orca is slow, a key pressed right after the Alt
  // can reach the program through Qt's bridge with the Alt's effect lost,
  // and move the field's cursor instead.
  ASSERT_TRUE(KeysSay({"alt"}, has("Начать игру"), "\"Начать игру\""));
  ASSERT_TRUE(KeysSay({"Right"}, has("Пауза"), "\"Пауза\""));
  ASSERT_TRUE(KeysSay({"Right"}, has("Продолжить жизнь"), "\"Продолжить жизнь\""));
  ASSERT_TRUE(KeysSay({"Right"}, has("Задать точки"), "\"Задать точки\""));
  ASSERT_TRUE(KeysSay({"Down"}, is("Бактерии."), "the submenu's first line"));
  // The focus comes into the table as into a standard one: Orca says the
  // table, and reads none of its cells.
  ASSERT_TRUE(MenuCommandTellsTheTable({"Return"}, "laying the field out"));

  // The arrows walk the cells. The first after the table took the focus
  // reads the row whole, as Orca reads a QTableWidget's; so does a new row,
  // without its number. A new column is said with its header's number, as
  // in any table. "Where am I" gives the row and the column.
  ASSERT_TRUE(KeysSayRow({"Right"}, Empty, 32));
  ASSERT_TRUE(KeysSayRow({"Down"}, Empty, 32));
  ASSERT_TRUE(KeysSay({"KP_Enter"}, is("column 2 of 32 row 2 of 25."), "the cell's place"));
  // Across the left edge the cursor comes in at the right, as the world
  // wraps, and the number says so.
  ASSERT_TRUE(KeysSay({"Left"}, is(ColumnHeader(1) + Empty), "the first column"));
  ASSERT_TRUE(KeysSay({"Left"}, is(ColumnHeader(32) + Empty), "the last column, across the edge"));
  ASSERT_TRUE(KeysSay({"Right"}, is(ColumnHeader(1) + Empty), "the first column again"));
  // Escape from a menu comes back to the table.
  ASSERT_TRUE(KeysSay({"alt"}, has("Начать игру"), "\"Начать игру\""));
  ASSERT_TRUE(MenuCommandTellsTheTable({"Escape"}, "leaving the menu"));
  // Up to the top row, from there in at the bottom, and Down back.
  ASSERT_TRUE(KeysSayRow({"Up"}, Empty, 32));
  ASSERT_TRUE(KeysSayRow({"Up"}, Empty, 32));
  ASSERT_TRUE(KeysSayRow({"Down"}, Empty, 32));

  // Flat review reads the field; Orca's click on the reviewed cell edits it.
  // Orca takes seconds over flat review in the sanitizer build or under
  // load, and then Qt hands the key on as well (see Options()): on the
  // first cell, Page Up and Home as the program reads KP_Page_Up (the next
  // line) and KP_Home (the line before) leave the cursor where it is, on
  // the first cell of the line reviewed, which Orca clicks.
  const auto wholeRow = [](const TUtterance& said) { return Count(said.Text, "Пусто") == 32; };
  ASSERT_TRUE(KeysSay({"KP_Page_Up"}, wholeRow, "the second row in flat review"));
  ASSERT_TRUE(KeysSay({"KP_Home"}, wholeRow, "the first row in flat review"));
  std::size_t from = Reader->Spoken().size();
  Session->Xdo().Keys({"KP_Divide"});
  ASSERT_TRUE(ToldOnce(Bacterium, from, "after Orca's click on the reviewed cell"));
  ASSERT_TRUE(Session->ShowsField(FieldWith({{0, 0, 'B'}}), "reviewed-click"));
  // The edit key at the cursor says the new kind, and only that.
  from = Reader->Spoken().size();
  Session->Xdo().Keys({"Return"});
  ASSERT_TRUE(ToldOnce(Bare(Empty), from, "after Return on the cursor's cell"));
  ASSERT_TRUE(Session->ShowsField(FieldWith({}), "edit-key"));
  // A click beside the cursor's cell, and back with an arrow to the cell
  // that Orca may still hold as its focus: each told once, as its kind.
  from = Reader->Spoken().size();
  Session->ClickCell(1, 0);
  ASSERT_TRUE(ToldOnce(Bacterium, from, "after a click beside the cursor"));
  from = Reader->Spoken().size();
  Session->Xdo().Keys({"Left"});
  ASSERT_TRUE(ToldOnce(Bare(Empty), from, "after Left back from the cell clicked"));

  // Three in a row grow above and below the middle one. Each click is told
  // once, as the new kind: the first after a long jump of the pointer, far
  // from the cursor's cell.
  const TPoint client = Session->Client();
  Session->Xdo().MoveTo({client.X + 600, client.Y + 480});
  for (const int col : {5, 6, 7}) {
    from = Reader->Spoken().size();
    Session->ClickCell(col, 5);
    ASSERT_TRUE(ToldOnce(Bacterium, from, "after a click on cell " + std::to_string(col) + " 5"));
  }
  ASSERT_TRUE(Session->ShowsField(FieldWith({{1, 0, 'B'}, {5, 5, 'B'}, {6, 5, 'B'}, {7, 5, 'B'}}),
                                  "row-of-three"));
  // The cursor came with the clicks: the arrows go on from the last one.
  ASSERT_TRUE(KeysSay({"Left", "Up"}, is(Empty), "the empty cell above the middle"));
  ASSERT_TRUE(KeysSay({"alt"}, has("Начать игру"), "\"Начать игру\""));
  const std::size_t started = Reader->Spoken().size();
  ASSERT_TRUE(MenuCommandTellsTheTable({"Return"}, "\"Начать игру\""));
  ASSERT_TRUE(Heard(told(Bacterium), started, "the cursor's cell born in the first generation",
                    "after \"Начать игру\""));
  // Then nothing changes there: a pause says the number the window shows,
  // before anything else.
  ASSERT_TRUE(KeysSay({"alt"}, has("Начать игру"), "\"Начать игру\""));
  ASSERT_TRUE(KeysSay({"Right"}, has("Пауза"), "\"Пауза\""));
  const std::size_t paused = Reader->Spoken().size();
  Session->Xdo().Keys({"Return"});
  const std::optional<TUtterance> first = FirstAfterEcho(paused);
  ASSERT_TRUE(first) << Reader->SpokenSince(paused);
  EXPECT_TRUE(toldStart(Generation)(*first))
      << "the number first after \"Пауза\": " << Reader->SpokenSince(paused);
  ASSERT_TRUE(Reader->WaitUntilQuiet(QuietSpell, SpeechTimeout));
  const std::vector<TUtterance>& spoken = Reader->Spoken();
  int announced = 0;
  std::string number;
  const std::regex numbered(Told(Generation) + "(\\d+)\\.?");
  for (std::size_t index = started; index < spoken.size(); ++index) {
    announced += spoken[index].Announced ? 1 : 0;
    std::smatch match;
    if (spoken[index].Announced && std::regex_match(spoken[index].Text, match, numbered)) {
      number = match[1];
    }
  }
  EXPECT_EQ(announced, 2) << "the cursor's cell once, the number once: "
                          << Reader->SpokenSince(started);
  EXPECT_EQ(KindsNamed(paused), 0) << "after \"Пауза\": " << Reader->SpokenSince(paused);
  ASSERT_FALSE(number.empty()) << Reader->SpokenSince(started);
  const std::optional<int> shown = ShownGeneration(Session->Shot(), Session->Client());
  EXPECT_EQ(shown, std::stoi(number)) << "screenshot: " << Session->Keep("paused");
  // And on demand: Space on the field says it again.
  ASSERT_TRUE(KeysSay({"space"}, told(Generation + number), "the number on demand"));
}

INSTANTIATE_TEST_SUITE_P(UserHome, ScreenReader,
                         ::testing::Values(TUserHome::Given, TUserHome::AccessibilityOff,
                                           TUserHome::AccessibilityOn),
                         [](const ::testing::TestParamInfo<TUserHome>& info) -> std::string {
                           switch (info.param) {
                           case TUserHome::AccessibilityOff:
                             return "AccessibilityOffInItsDconf";
                           case TUserHome::AccessibilityOn:
                             return "AccessibilityOnInItsDconf";
                           case TUserHome::Given:
                             break;
                           }
                           return "Given";
                         });

} // namespace
