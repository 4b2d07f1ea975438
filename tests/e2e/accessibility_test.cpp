// The field as a screen reader reads it on a real AT-SPI bus, on either
// display kind: the table "Поле" with a cell per square, there once the
// field is first laid out; each cell named after what the screen shows in
// it, after clicks and after generations; the cell under the keyboard
// cursor said each time a generation changes it, the number said at a
// pause, and no name change sent; and the generation number labelled by
// "Поколение:".
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <thread>

#include "accessibility_bus.h"
#include "number_reading.h"
#include "program_session.h"

namespace {

// An independent copy of the field's size and of the names the program
// gives its cells, kept here on purpose: the test checks them.
constexpr int Columns = 32, Rows = 25, Cell = 20, FieldOrigin = 15;

char LetterOfName(const std::string& name) {
  if (name == "Бактерия") {
    return 'B';
  }
  if (name == "Вирус") {
    return 'V';
  }
  return name == "Пусто" ? '.' : '?';
}

// Generous for the sanitizer build on a loaded machine.
constexpr auto ReadTimeout = 60s;
constexpr auto StateTimeout = 60s;

struct TAccessibleCell {
  int Row = -1, Column = -1, Index = -1;
  bool Showing = false;
  TRect Extents;
  std::string Name;
};

struct TAccessibleLabel {
  std::string Name, LabelledBy, LabelFor;
};

// What the reader's "tree" said.
struct TAccessibleField {
  std::string Path, Role, Name;
  int Rows = 0, Columns = 0;
  bool Showing = false;
  TRect Extents;
  std::vector<TAccessibleCell> Cells;
  std::vector<TAccessibleLabel> Labels;

  TPicture Picture() const {
    TPicture picture(Rows, std::string(Columns, '?'));
    for (const TAccessibleCell& cell : Cells) {
      picture.at(cell.Row).at(cell.Column) = LetterOfName(cell.Name);
    }
    return picture;
  }
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) {
    fields.push_back(field);
  }
  if (!line.empty() && line.back() == '\t') {
    fields.emplace_back();
  }
  return fields;
}

TRect Box(const std::vector<std::string>& f, std::size_t first) {
  const int x = std::stoi(f[first]), y = std::stoi(f[first + 1]);
  return {x, y, x + std::stoi(f[first + 2]), y + std::stoi(f[first + 3])};
}

TAccessibleField ParseTree(const std::string& text) {
  TAccessibleField field;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto f = Fields(line);
    if (f[0] == "path") {
      field.Path = f.at(1);
    } else if (f[0] == "table" && f.size() == 10) {
      field.Role = f[1];
      field.Name = f[2];
      field.Rows = std::stoi(f[3]);
      field.Columns = std::stoi(f[4]);
      field.Showing = f[5] == "1";
      field.Extents = Box(f, 6);
    } else if (f[0] == "cell" && f.size() == 10) {
      field.Cells.push_back(
          {std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), f[4] == "1", Box(f, 5), f[9]});
    } else if (f[0] == "label" && f.size() == 4) {
      field.Labels.push_back({f[1], f[2], f[3]});
    }
  }
  return field;
}

// Reads the tree until `done` holds for it; what was read last, or nothing
// when the reader never found the table.
std::optional<TAccessibleField> ReadUntil(const TAccessibilityBus& bus, bool cells,
                                          const std::function<bool(const TAccessibleField&)>& done,
                                          std::string& why) {
  std::optional<TAccessibleField> last;
  const auto deadline = std::chrono::steady_clock::now() + StateTimeout;
  do {
    const TCommandResult read =
        cells ? bus.Read({"tree", "--cells"}, ReadTimeout) : bus.Read({"tree"}, ReadTimeout);
    if (read.Succeeded()) {
      last = ParseTree(read.Out);
      if (done(*last)) {
        return last;
      }
    } else {
      why = DescribeStatus(read.Status) + ": " + read.Err;
    }
    std::this_thread::sleep_for(200ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return last;
}

// Bacteria that grow and viruses that move and infect.
const std::vector<TCellMark> ReadBacteria{{5, 5, 'B'},   {6, 5, 'B'},   {7, 5, 'B'},
                                          {20, 12, 'B'}, {21, 12, 'B'}, {31, 24, 'B'}};
const std::vector<TCellMark> ReadViruses{{0, 0, 'V'}, {8, 6, 'V'}, {22, 13, 'V'}};

::testing::AssertionResult LayOut(TProgramSession& session, TPicture& layout) {
  session.ChooseKind(TKind::Bacteria);
  for (const TCellMark& cell : ReadBacteria) {
    session.ClickCell(cell.Col, cell.Row);
  }
  session.ChooseKind(TKind::Viruses);
  for (const TCellMark& cell : ReadViruses) {
    session.ClickCell(cell.Col, cell.Row);
  }
  std::vector<TCellMark> all = ReadBacteria;
  all.insert(all.end(), ReadViruses.begin(), ReadViruses.end());
  layout = FieldWith(all);
  return session.ShowsField(layout, "laid-out");
}

// Every cell once, in row-major order, at its indices, showing, its 20 x 20
// square at `origin` (its top-left corner on the screen) plus its offset.
void ExpectCellsInPlace(const TAccessibleField& field, TPoint origin) {
  ASSERT_EQ(field.Cells.size(), static_cast<std::size_t>(Rows * Columns));
  for (int row = 0; row < Rows; ++row) {
    for (int col = 0; col < Columns; ++col) {
      const TAccessibleCell& cell = field.Cells[row * Columns + col];
      const std::string where = "cell (" + std::to_string(col) + ", " + std::to_string(row) + ")";
      EXPECT_EQ(cell.Row, row) << where;
      EXPECT_EQ(cell.Column, col) << where;
      EXPECT_EQ(cell.Index, row * Columns + col) << where;
      EXPECT_TRUE(cell.Showing) << where;
      const int left = origin.X + FieldOrigin + Cell * col,
                top = origin.Y + FieldOrigin + Cell * row;
      EXPECT_EQ(cell.Extents.Left, left) << where;
      EXPECT_EQ(cell.Extents.Top, top) << where;
      EXPECT_EQ(cell.Extents.Right, left + Cell) << where;
      EXPECT_EQ(cell.Extents.Bottom, top + Cell) << where;
    }
  }
}

// Pauses and returns the field once two screenshots more than a generation
// interval apart agree.
std::optional<TPicture> PauseAndRead(TProgramSession& session) {
  session.ClickMenu(TMenu::Pause);
  std::optional<TPicture> before;
  const auto deadline = std::chrono::steady_clock::now() + ShowTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const TPicture now = FieldOnScreen(session.Shot(), session.Client());
    if (before == now) {
      return now;
    }
    before = now;
    std::this_thread::sleep_for(700ms);
  }
  return std::nullopt;
}

// What the listener heard: each line's words.
std::vector<std::vector<std::string>> Heard(const std::string& path, bool& ready) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> heard;
  ready = false;
  for (std::string line; std::getline(in, line);) {
    if (in.eof()) {
      break; // still being written
    }
    const auto f = Fields(line);
    if (f[0] == "ready") {
      ready = true;
    } else {
      heard.push_back(f);
    }
  }
  return heard;
}

class AccessibleField : public DisplayTest {
protected:
  void SetUp() override {
    Bus = std::make_unique<TAccessibilityBus>(CurrentArtifactDir() + "-bus");
    DisplayTest::SetUp();
  }
  void TearDown() override {
    DisplayTest::TearDown();
    Bus.reset();
  }
  TSessionOptions Options() const override {
    TSessionOptions options = DisplayTest::Options();
    options.ProgramEnvironment = Bus->ProgramEnvironment();
    return options;
  }

  // Where the reader's extents put the client area's top-left corner: on
  // X11 the screen's, on Wayland the window's (which knows no screen
  // position), as cell (0, 0) says it less the field's offset.
  TPoint ClientOrigin(const TAccessibleField& field) const {
    if (GetParam() == TDisplay::X11) {
      return Session->Client();
    }
    return {field.Extents.Left - FieldOrigin, field.Extents.Top - FieldOrigin};
  }

  std::unique_ptr<TAccessibilityBus> Bus;
};

TEST_P(AccessibleField, TableArrivesOnceLaidOutWithEveryCellAsClicked) {
  // Before the field is laid out the window holds no table.
  TCommandResult read;
  const bool noTable = PollUntil(
      [&] {
        read = Bus->Read({"tree"}, ReadTimeout);
        return WIFEXITED(read.Status) && WEXITSTATUS(read.Status) == 3;
      },
      StateTimeout);
  ASSERT_TRUE(noTable) << "the reader said " << DescribeStatus(read.Status) << ": " << read.Err
                       << read.Out;

  TPicture layout;
  ASSERT_TRUE(LayOut(*Session, layout));
  std::string why;
  const auto showing = [](const TAccessibleField& f) { return f.Showing; };
  const auto after = ReadUntil(*Bus, true, showing, why);
  ASSERT_TRUE(after) << "the reader found no table: " << why;
  EXPECT_EQ(after->Path, "frame>filler>table");
  EXPECT_EQ(after->Role, "table");
  EXPECT_EQ(after->Name, "Поле");
  EXPECT_EQ(after->Rows, Rows);
  EXPECT_EQ(after->Columns, Columns);
  ASSERT_TRUE(after->Showing) << "the table does not show once the field is laid out";
  const TPoint origin = ClientOrigin(*after);
  if (GetParam() == TDisplay::X11) {
    EXPECT_EQ(after->Extents.Left, origin.X + FieldOrigin);
    EXPECT_EQ(after->Extents.Top, origin.Y + FieldOrigin);
  }
  EXPECT_EQ(after->Extents.Right - after->Extents.Left, Columns * Cell);
  EXPECT_EQ(after->Extents.Bottom - after->Extents.Top, Rows * Cell);
  ExpectCellsInPlace(*after, origin);
  EXPECT_EQ(after->Picture(), layout) << "the cells say\n"
                                      << Describe(after->Picture()) << "but the layout is\n"
                                      << Describe(layout);
}

TEST_P(AccessibleField, GenerationsAreSaidAtTheCursorAndTheCellsMatchTheScreen) {
  TPicture layout;
  ASSERT_TRUE(LayOut(*Session, layout));
  std::string why;
  ASSERT_TRUE(ReadUntil(
      *Bus, false, [](const TAccessibleField& f) { return f.Showing; }, why))
      << why;

  const std::string eventsPath = Session->ArtifactDir() + "/events.txt";
  const auto listener =
      Bus->StartReader({"listen"}, eventsPath, Session->ArtifactDir() + "/events.err");
  bool ready = false;
  const auto deadline = std::chrono::steady_clock::now() + StateTimeout;
  while (Heard(eventsPath, ready), !ready) {
    ASSERT_TRUE(listener->Running()) << "the listener ended; see " << eventsPath << ".err";
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the listener never got ready";
    std::this_thread::sleep_for(100ms);
  }
  // The keyboard focus, which weston gives the window and an X server
  // without a window manager does not: the keyboard cursor is on the last
  // cell clicked, a virus.
  if (GetParam() == TDisplay::X11) {
    Session->Xdo().Focus(Session->Window());
  }
  const TCellMark cursor = ReadViruses.back();

  Session->ClickMenu(TMenu::StartGame);
  ASSERT_TRUE(Session->WaitUntil(
      [&](const TImage& s) {
        const auto number = ShownGeneration(s, Session->Client());
        return number && *number >= 3;
      },
      StateTimeout))
      << "no third generation; screenshot: " << Session->Keep("running");
  const auto shown = PauseAndRead(*Session);
  ASSERT_TRUE(shown) << "the field kept changing; screenshot: " << Session->Keep("paused");
  const auto number = ShownGeneration(Session->Last(), Session->Client());
  ASSERT_TRUE(number) << "screenshot: " << Session->Keep("paused");
  ASSERT_EQ(*shown, Replayed(layout, *number)) << "screenshot: " << Session->Keep("paused");

  // Said: the cursor's cell each time a generation changed it, then the
  // number at the pause; no cell's name change is sent.
  std::vector<std::string> expected;
  for (int generation = 1; generation <= *number; ++generation) {
    const char before = Replayed(layout, generation - 1).at(cursor.Row).at(cursor.Col);
    const char now = Replayed(layout, generation).at(cursor.Row).at(cursor.Col);
    if (now != before) {
      expected.push_back(now == 'B' ? "Бактерия" : now == 'V' ? "Вирус" : "Пусто");
    }
  }
  expected.push_back("Поколение: " + std::to_string(*number));
  std::vector<std::string> said;
  int names = 0;
  PollUntil(
      [&] {
        said.clear();
        names = 0;
        for (const auto& fields : Heard(eventsPath, ready)) {
          if (fields[0] == "said" && fields.size() == 2) {
            said.push_back(fields[1]);
          }
          names += fields[0] == "name";
        }
        return !said.empty() && said.back() == expected.back();
      },
      StateTimeout);
  listener->Stop();
  EXPECT_EQ(said, expected) << "see " << eventsPath;
  EXPECT_EQ(names, 0) << "name changes sent; see " << eventsPath;

  const auto any = [](const TAccessibleField&) { return true; };
  const auto read = ReadUntil(*Bus, true, any, why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->Picture(), *shown)
      << "the cells say\n"
      << Describe(read->Picture()) << "but the screen shows\n"
      << Describe(*shown) << "; screenshot: " << Session->Keep("paused");

  // The number, labelled by its caption, and the caption, a label for it.
  const std::string numberText = std::to_string(*number);
  std::optional<TAccessibleLabel> caption, numberLabel;
  for (const TAccessibleLabel& label : read->Labels) {
    (label.Name == "Поколение:" ? caption : numberLabel) = label;
  }
  ASSERT_TRUE(caption) << "no label \"Поколение:\"";
  ASSERT_TRUE(numberLabel) << "no label beside \"Поколение:\"";
  EXPECT_EQ(numberLabel->Name, numberText);
  EXPECT_EQ(numberLabel->LabelledBy, "Поколение:");
  EXPECT_EQ(numberLabel->LabelFor, "");
  EXPECT_EQ(caption->LabelFor, numberText);
  EXPECT_EQ(caption->LabelledBy, "");
}

INSTANTIATE_TEST_SUITE_P(On, AccessibleField, ::testing::ValuesIn(Displays), DisplayParamName);

} // namespace
