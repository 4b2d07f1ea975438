// The popup soak's worker: sessions of the program on weston, the choices
// made in each, and each program's end judged.
#include "popup_choices.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "program_session.h"
#include "wayland_reading.h"
#include "weston.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// How long a field click may take to show before it counts as lost: far
// more than the sanitizer build needs under load, far less than the
// harness's 15 s, for a lost click is expected now and then.
constexpr auto FieldTimeout = 5s;
// The submenu's lines show with the submenu; this long is a fault.
constexpr auto LinesTimeout = 5s;
constexpr auto CloseTimeout = 10s;
// A worker gives up after this many sessions in a row that made no choice.
constexpr int BarrenSessions = 5;
// The longest a button is held on a submenu line, in ms: each hold is drawn
// from 0 to this, so that the release, and the hide it brings, come at
// every moment of the submenu's frame.
constexpr int LongestHold = 16;
// A walk over all 800 cells in which two clicks in a row are at least 13
// cells apart, so that no two of them make a double click.
constexpr int CellStride = 13;
constexpr int CellTotal = 32 * 25;

constexpr const char* SanitizerMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                          "runtime error:"};

// The harness judges each program's end as it goes (~TProgramSession)
// with the failures of a test; outside a test those reach the listeners,
// where this keeps them.
class TEndRecorder final : public ::testing::EmptyTestEventListener {
public:
  // Each without the "Failed" line that ADD_FAILURE puts first.
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.failed()) {
      const std::string message = result.message();
      const auto newline = message.find('\n');
      Messages.push_back(message.rfind("Failed\n", 0) == 0 ? message.substr(newline + 1) : message);
    }
  }
  std::vector<std::string> Messages;
};

TEndRecorder& InstallRecorder() {
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  delete listeners.Release(listeners.default_result_printer());
  auto* recorder = new TEndRecorder;
  listeners.Append(recorder);
  return *recorder;
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty()) {
      lines.push_back(line.substr(0, 240));
    }
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, std::size_t first, std::size_t count) {
  std::string text;
  for (std::size_t i = first; i < lines.size() && i < first + count; ++i) {
    text += (text.empty() ? "" : " | ") + lines[i];
  }
  return text;
}

char Letter(TKind kind) {
  return kind == TKind::Bacteria ? 'B' : 'V';
}

// What a click with `kind` chosen makes of a cell showing `shown`.
char Edited(char shown, char kind) {
  return shown == kind ? '.' : kind;
}

bool Readable(const TPicture& field) {
  for (const std::string& row : field) {
    if (row.find_first_not_of(".BV") != std::string::npos) {
      return false;
    }
  }
  return true;
}

class TSession {
public:
  TSession(const TPopupSoakOptions& options, TPopupTally& tally, TEndRecorder& recorder,
           std::string where, std::string dir, int& attempted, std::mt19937& random)
      : options_(options), tally_(tally), recorder_(recorder), where_(std::move(where)),
        dir_(std::move(dir)), attempted_(attempted), random_(random) {}
  // Starts the program, makes up to `quota` choices, closes the window and
  // judges the end; returns the choices made.
  int Go(int quota);

private:
  void Choose(int quota);
  // Opens the submenu and clicks the line of `kind`; false when the choice
  // could not be made (counted).
  bool OpenAndChoose(TKind kind);
  // Clicks the next cell of the walk and checks what it shows.
  void CheckOnField(TKind kind);
  // Escape, for a submenu that may be open; throws when one stays.
  void Dismiss();
  void Event(const std::string& what) {
    tally_.Events.push_back(where_ + ", choice " + std::to_string(made_) + ": " + what);
  }
  void Judge(const std::string& stall);

  const TPopupSoakOptions& options_;
  TPopupTally& tally_;
  TEndRecorder& recorder_;
  std::string where_;
  std::string dir_;
  int& attempted_;
  std::mt19937& random_;
  std::unique_ptr<TProgramSession> session_;
  TPicture field_ = FieldWith({});
  int cell_ = 0;
  int made_ = 0;
  // Where the pointer goes after a click on the submenu: bare screen, clear
  // of the corner where the session parks it (BarePointerSpot).
  TPoint spot_;
  // The screen that showed the submenu gone, last.
  TImage gone_;
  // The program ended before its window was closed.
  bool unasked_ = false;
};

int TSession::Go(int quota) {
  recorder_.Messages.clear();
  const int faults = tally_.Faults();
  std::string stall;
  try {
    ++tally_.Sessions;
    session_ =
        std::make_unique<TProgramSession>(dir_, TSessionOptions{.Scale = options_.Scale,
                                                                .Display = TDisplay::Wayland,
                                                                .Program = options_.Program});
    if (const std::string misplaced = session_->PointerMisplaced(); !misplaced.empty()) {
      ++tally_.Discarded;
    } else {
      spot_ = BarePointerSpot(session_->Shot(), session_->Client()).value_or(TPoint{});
      Choose(quota);
      unasked_ = !session_->Program().Running();
      // The session finds the title bar's close button at scale 1 only; at
      // another scale the program is stopped as the session ends.
      if (!unasked_ && options_.Scale.Ratio == 1) {
        if (const std::string refused = session_->Close(); !refused.empty()) {
          throw std::runtime_error("the window could not be closed: " + refused);
        }
        if (!session_->Program().WaitForExit(CloseTimeout)) {
          ++tally_.Hangs;
          Event("still running " + std::to_string(CloseTimeout.count()) +
                " s after its window's close; see " +
                (session_->Shot(), session_->Keep("still-running")));
        }
      }
    }
  } catch (const std::exception& error) {
    stall = error.what();
  }
  Judge(stall);
  if (tally_.Faults() == faults) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  return made_;
}

void TSession::Judge(const std::string& stall) {
  // Ends the program if it still runs, and has the harness judge its end.
  session_.reset();
  const std::vector<std::string> err = Lines(dir_ + "/program.err");
  bool aborted = false;
  for (const std::string& message : recorder_.Messages) {
    if (message.rfind("the program ended on its own", 0) == 0) {
      aborted = true;
      ++tally_.Aborts;
      Event(message + "; the end of its stderr: " +
            Joined(err, err.size() - std::min<std::size_t>(err.size(), 8), 8));
    }
  }
  if (unasked_ && !aborted) {
    aborted = true;
    ++tally_.Aborts;
    Event("the program exited with status 0 before its window was closed; the end of its stderr: " +
          Joined(err, err.size() - std::min<std::size_t>(err.size(), 8), 8));
  }
  for (std::size_t i = 0; i < err.size(); ++i) {
    for (const char* mark : SanitizerMarks) {
      if (err[i].find(mark) != std::string::npos) {
        ++tally_.SanitizerReports;
        Event("sanitizer report: " + Joined(err, i, 6));
      }
    }
  }
  for (const std::string& message : recorder_.Messages) {
    if (!aborted && message.rfind("unexpected output", 0) == 0) {
      ++tally_.OtherStderr;
      Event(message);
    }
  }
  if (!stall.empty() && !aborted) {
    ++tally_.Stalls;
    Event("given up: " + stall);
  }
}

void TSession::Choose(int quota) {
  while (made_ < quota && session_->Program().Running()) {
    const TKind kind = attempted_++ % 2 == 0 ? TKind::Bacteria : TKind::Viruses;
    if (OpenAndChoose(kind)) {
      CheckOnField(kind);
    }
  }
}

bool TSession::OpenAndChoose(TKind kind) {
  TProgramSession& s = *session_;
  TRect popup;
  std::string why = "no submenu came; see ";
  try {
    s.ClickMenu(TMenu::SetPoints);
    popup = s.WaitForPopup();
  } catch (const std::runtime_error& error) {
    why = std::string(error.what()) + "; then ";
  }
  if (popup.Right == popup.Left) {
    if (s.Program().Running()) {
      ++tally_.NotOpened;
      Event("the submenu did not open: " + why + (s.Shot(), s.Keep("not-opened")));
      Dismiss();
    }
    return false;
  }
  std::vector<TRect> lines;
  if (!s.WaitUntil(
          [&](const TImage& screen) {
            lines = PopupCaptions(screen, popup);
            return lines.size() == 2;
          },
          LinesTimeout)) {
    throw std::runtime_error("the submenu does not show two lines; see " + s.Keep("lines"));
  }
  ++made_;
  ++tally_.Choices;
  const TXdo& xdo = s.Xdo();
  xdo.MoveTo(lines[static_cast<std::size_t>(kind)].Centre());
  xdo.Press();
  std::this_thread::sleep_for(
      std::chrono::milliseconds(std::uniform_int_distribution<int>(0, LongestHold)(random_)));
  xdo.Release();
  // Off the submenu, to a spot of bare screen: weston draws its pointer
  // into the screenshots, and its drawing over the submenu's frame hides the
  // submenu from them. Gone only once a screenshot shows the pointer at the
  // spot and no submenu.
  xdo.MoveTo(spot_);
  if (s.WaitUntil([&](const TImage& screen) {
        return ShowsPointerAt(screen, spot_) && !FindPopupMenu(screen, s.Client(), s.Scale());
      })) {
    gone_ = s.Last();
    return true;
  }
  if (!FindPopupMenu(s.Last(), s.Client(), s.Scale())) {
    throw std::runtime_error("weston does not draw its pointer at (" + std::to_string(spot_.X) +
                             ", " + std::to_string(spot_.Y) + "); see " + s.Keep("spot"));
  }
  if (s.Program().Running()) {
    ++tally_.StayedOpen;
    Event("the submenu stayed open after its line was clicked; see " + s.Keep("stayed-open"));
    Dismiss();
  }
  return false;
}

void TSession::Dismiss() {
  session_->Xdo().Keys({"Escape"});
  if (!session_->WaitForNoPopup() && session_->Program().Running()) {
    throw std::runtime_error("Escape leaves the submenu open; see " + session_->Keep("dismiss"));
  }
}

void TSession::CheckOnField(TKind kind) {
  TProgramSession& s = *session_;
  const int cell = (cell_++ * CellStride) % CellTotal;
  const int col = cell % 32;
  const int row = cell / 32;
  const char before = field_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  TPicture expected = field_;
  expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] =
      Edited(before, Letter(kind));
  s.ClickAt(OnScreen(s.Client(), s.Scale().Device(DiscCentre(col, row).X),
                     s.Scale().Device(DiscCentre(col, row).Y)));
  const auto read = [&](const TImage& screen) {
    return FieldOnScreen(screen, s.Client(), s.Scale());
  };
  if (s.WaitUntil([&](const TImage& screen) { return read(screen) == expected; }, FieldTimeout)) {
    ++tally_.Taken;
    field_ = expected;
    return;
  }
  if (!s.Program().Running()) {
    return;
  }
  const TPicture shown = read(s.Last());
  TPicture elsewhere = shown;
  elsewhere[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = before;
  const char there = shown[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  const char other = Letter(kind == TKind::Bacteria ? TKind::Viruses : TKind::Bacteria);
  const std::string cellText = "cell (" + std::to_string(col) + ", " + std::to_string(row) + ")";
  const std::string seen = cellText + " shows '" + std::string(1, there) + "', not '" +
                           expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] +
                           "'; see " + s.Keep("field");
  if (elsewhere == field_ && there == Edited(before, other)) {
    ++tally_.LostChoices;
    Event("the choice did not take: " + seen);
  } else if (elsewhere == field_ && there == before) {
    ++tally_.LostClicks;
    Event("the field click changed nothing: " + seen + "; the submenu was taken for gone on " +
          SaveArtifact(gone_, dir_, "submenu-gone"));
  } else {
    ++tally_.WrongField;
    Event("the field shows\n" + Describe(shown) + "instead of\n" + Describe(expected) + seen);
  }
  if (!Readable(shown)) {
    throw std::runtime_error("the field cannot be read; see " + s.Keep("unreadable"));
  }
  // The next choices are judged against what is there.
  field_ = shown;
}

} // namespace

TPopupTally RunChoices(const TPopupSoakOptions& options, int worker, int choices) {
  TEndRecorder& recorder = InstallRecorder();
  std::mt19937 random(static_cast<std::mt19937::result_type>(worker + 1));
  TPopupTally tally;
  const auto start = TClock::now();
  int attempted = 0;
  int barren = 0;
  for (int number = 1; tally.Choices < choices; ++number) {
    const std::string name =
        "worker " + std::to_string(worker) + " session " + std::to_string(number);
    const std::string dir = options.Artifacts + "/worker-" + std::to_string(worker) + "/session-" +
                            std::to_string(number);
    TSession session(options, tally, recorder, name, dir, attempted, random);
    const int made = session.Go(std::min(options.SessionChoices, choices - tally.Choices));
    barren = made > 0 ? 0 : barren + 1;
    if (barren == BarrenSessions) {
      ++tally.Stalls;
      tally.Events.push_back(name + ": the worker gives up, " + std::to_string(BarrenSessions) +
                             " sessions in a row made no choice");
      break;
    }
    std::printf("  worker %d: %d of %d choices, %d faults\n", worker, tally.Choices, choices,
                tally.Faults());
    std::fflush(stdout);
  }
  tally.Seconds = std::chrono::duration<double>(TClock::now() - start).count();
  return tally;
}
