// Starting the program on its own X server (or on weston in it) and driving
// it from outside.
#include "program_session.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "program_leak_options.h"
#include "test_home.h"
#include "wayland_reading.h"
#include "x_close.h"

#ifndef E2E_PROGRAM
#error "E2E_PROGRAM must name the program's binary"
#endif
#ifndef E2E_ARTIFACTS_BESIDE_PROGRAM
#error "E2E_ARTIFACTS_BESIDE_PROGRAM must name the artifacts' directory from the program's"
#endif

namespace {

// Qt's double-click interval is 400 ms; a little more keeps clicks apart.
constexpr auto ClickSpacing = 450ms;
// Clicks nearer than this (in either direction) could pair up.
constexpr int ClickNearness = 40;
constexpr auto StartTimeout = 30s;

// The default screen grown by the scale, so that the window and its menus
// fit as they do at scale 1.
TScreenSize ScaledScreen(TScale scale) {
  const TScreenSize screen;
  return {static_cast<int>(std::ceil(screen.Width * scale.Ratio)),
          static_cast<int>(std::ceil(screen.Height * scale.Ratio))};
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A window manager is up once it lists the windows it manages, which
// openbox does when it has set up its screen and taken the windows already
// there. It claims the root window (_NET_SUPPORTING_WM_CHECK) earlier, and
// a program started in between keeps its window unmapped, the map request
// never answered.
bool WindowManagerRunning(const TEnvironment& display) {
  const TCommandResult check = RunCommand({"xprop", "-root", "_NET_CLIENT_LIST"}, display, 10s);
  return check.Succeeded() && check.Out.rfind("_NET_CLIENT_LIST(WINDOW)", 0) == 0;
}

// What in a program's standard error is a sanitizer's report.
constexpr const char* SanitizerMarks[] = {"ERROR: AddressSanitizer", "LeakSanitizer",
                                          "runtime error:"};

// A line of the Wayland client library's protocol log (WAYLAND_DEBUG):
// "[ 531167.488]  -> wl_display@1.get_registry(...)".
bool IsProtocolLogLine(const std::string& line) {
  static const std::regex logLine(R"(\[ *[0-9]+\.[0-9]+\] .*)");
  return std::regex_match(line, logLine);
}

} // namespace

std::string DisplayName(TDisplay display) {
  return display == TDisplay::Wayland ? "Wayland" : "X11";
}

TProgramSession::TProgramSession(std::string artifactDir, TSessionOptions options)
    : artifactDir_(std::move(artifactDir)), display_(options.Display),
      protocolLog_(std::any_of(options.ProgramEnvironment.begin(), options.ProgramEnvironment.end(),
                               [](const std::string& entry) {
                                 return entry.rfind("WAYLAND_DEBUG=", 0) == 0 &&
                                        entry != "WAYLAND_DEBUG=";
                               })),
      acceptedStderr_(options.AcceptedStderr), reportEndDefect_(std::move(options.ReportEndDefect)),
      scale_(options.Scale),
      server_(std::make_unique<TXServer>(
          (std::filesystem::create_directories(artifactDir_), artifactDir_ + "/xvfb.log"),
          ScaledScreen(scale_))),
      xdo_(std::make_unique<TXdo>(server_->ClientEnvironment())) {
  if (options.WindowManager) {
    // The keys come from the X server's XTEST keyboard, and the first of
    // them switches the server's keyboard over to that device's map. A
    // window manager running then reloads its key bindings, and a key
    // pressed meanwhile passes it by to the window. Pressed before it
    // starts, a key that nobody hears makes the switch once and for all.
    xdo_->Keys({"shift"});
    TSpawnOptions wm;
    wm.Environment = server_->ClientEnvironment();
    wm.StdoutPath = artifactDir_ + "/openbox.log";
    wm.StderrPath = artifactDir_ + "/openbox.log";
    windowManager_ = std::make_unique<TProcess>(std::vector<std::string>{"openbox"}, wm);
    const bool up = PollUntil(
        [&] {
          return !windowManager_->Running() || WindowManagerRunning(server_->ClientEnvironment());
        },
        StartTimeout);
    if (!up || !windowManager_->Running()) {
      throw std::runtime_error("openbox did not start; see " + wm.StderrPath);
    }
  }

  if (options.BeforeProgram) {
    options.BeforeProgram(*server_, artifactDir_);
  }

  TSpawnOptions program;
  // No session bus: said plainly, Qt just does without one. Left unset,
  // libdbus goes looking for a bus and leaks what it allocated on the way,
  // which the sanitizer build reports at exit.
  // The scale is set even at 1, so that none comes from the caller.
  // The session's own entries give way to the options' of the same name.
  TEnvironment extra = options.ProgramEnvironment;
  for (const std::string& entry :
       {std::string("DBUS_SESSION_BUS_ADDRESS=disabled:"), "QT_SCALE_FACTOR=" + scale_.Text()}) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    if (std::none_of(extra.begin(), extra.end(),
                     [&](const std::string& given) { return given.rfind(name, 0) == 0; })) {
      extra.push_back(entry);
    }
  }
  if (const std::optional<std::string> leaks = ProgramLeakOptions(display_ == TDisplay::Wayland)) {
    extra.push_back(*leaks);
  }
  if (display_ == TDisplay::Wayland) {
    weston_ = std::make_unique<TWeston>(*server_, artifactDir_);
    program.Environment = weston_->ClientEnvironment(extra);
  } else {
    program.Environment = server_->ClientEnvironment(extra);
  }
  program.StdoutPath = artifactDir_ + "/program.out";
  program.StderrPath = artifactDir_ + "/program.err";
  // A core the program dumps lands beside its logs.
  program.WorkingDirectory = artifactDir_;
  std::vector<std::string> command{options.Program.empty() ? ProgramPath() : options.Program};
  command.insert(command.end(), options.Arguments.begin(), options.Arguments.end());
  program_ = std::make_unique<TProcess>(command, program);
  try {
    WaitForWindow(program.StderrPath);
  } catch (...) {
    // The destructor does not run for a session that never started.
    CheckProgramEnd();
    throw;
  }
}

void TProgramSession::WaitForWindow(const std::string& stderrPath) {
  if (display_ == TDisplay::Wayland) {
    // The program's window is weston's picture of it; the pointer starts
    // in the middle of the screen, where the window may come.
    xdo_->MoveTo({0, 0});
    if (!Relocate()) {
      throw std::runtime_error("no 677 x 545 sky-blue client area on weston's screen; see " +
                               stderrPath + ", " + weston_->LogPath() + " and " + Keep("start"));
    }
    return;
  }
  const auto windows = xdo_->WaitForWindows(
      "^Form1$", static_cast<int>(std::chrono::milliseconds(StartTimeout).count()));
  if (windows.size() != 1) {
    throw std::runtime_error("expected one window titled Form1, found " +
                             std::to_string(windows.size()) + "; see " + stderrPath + ", " +
                             KeepWindowTree("start") + " and " + (Shot(), Keep("start")));
  }
  window_ = windows.front();
  if (!Relocate()) {
    throw std::runtime_error("no 677 x 545 sky-blue client area on the screen; see " +
                             Keep("start"));
  }
}

TProgramSession::~TProgramSession() {
  CheckProgramEnd();
  // The program before the window manager or weston before the server:
  // each goes while what it talks to is still there. An X connection cut
  // by its server ends this process.
  program_.reset();
  weston_.reset();
  windowManager_.reset();
  xdo_.reset();
  server_.reset();
}

void TProgramSession::CheckProgramEnd() {
  program_->Stop();
  const std::string errPath = artifactDir_ + "/program.err";
  if (const std::string end = program_->UnexpectedEnd(); !end.empty() && !displayLost_) {
    ReportEndDefect("the program ended on its own: " + end + "; see " + errPath);
  }
  std::istringstream lines(ReadFile(errPath));
  std::string report, unexpected;
  for (std::string line; std::getline(lines, line);) {
    const bool sanitizer =
        std::any_of(std::begin(SanitizerMarks), std::end(SanitizerMarks),
                    [&](const char* mark) { return line.find(mark) != std::string::npos; });
    if (sanitizer && report.empty()) {
      report = line;
    } else if (!sanitizer && unexpected.empty() && !displayLost_ &&
               !(protocolLog_ && IsProtocolLogLine(line)) &&
               std::none_of(acceptedStderr_.begin(), acceptedStderr_.end(),
                            [&](const std::string& start) { return line.rfind(start, 0) == 0; })) {
      unexpected = line;
    }
  }
  if (!report.empty()) {
    ReportEndDefect("a sanitizer report in " + errPath + ": " + report);
  }
  if (!unexpected.empty()) {
    ReportEndDefect("unexpected output on the program's standard error in " + errPath + ": " +
                    unexpected);
  }
}

void TProgramSession::ReportEndDefect(const std::string& defect) const {
  if (reportEndDefect_) {
    reportEndDefect_(defect);
  } else {
    ADD_FAILURE() << defect;
  }
}

const TImage& TProgramSession::Shot() {
  last_ = server_->Screenshot();
  return last_;
}

std::string TProgramSession::Keep(const std::string& step) const {
  return SaveArtifact(last_, artifactDir_, step);
}

std::string TProgramSession::KeepWindowTree(const std::string& step) const {
  const std::string path = artifactDir_ + "/" + step + "-windows.txt";
  const TCommandResult tree =
      RunCommand({"xwininfo", "-root", "-tree"}, server_->ClientEnvironment(), 10s);
  std::ofstream(path) << tree.Out << tree.Err;
  return path;
}

bool TProgramSession::Relocate() {
  std::optional<TPoint> found;
  const bool located = WaitUntil(
      [&](const TImage& screen) {
        found = FindClientArea(screen, scale_);
        return found && (scale_.Ratio < 1 ||
                         MenuBarCaptions(screen, *found, scale_).size() == MenuCaptionCount);
      },
      StartTimeout);
  if (located) {
    client_ = *found;
    captions_ = scale_.Ratio < 1 ? std::vector<TRect>{} : MenuBarCaptions(last_, client_, scale_);
    ParkPointer();
  }
  return located;
}

std::string TProgramSession::PointerMisplaced() {
  if (display_ != TDisplay::Wayland) {
    return {};
  }
  // The pointer is parked in the farthest corner, clear of every spot.
  const TImage before = Shot();
  const std::optional<TPoint> spot = BarePointerSpot(before, client_);
  if (!spot) {
    throw std::runtime_error("no corner of weston's screen is bare, as the window leaves at least "
                             "one: something covers them; see " +
                             Keep("no-bare-corner"));
  }
  xdo_->MoveTo(*spot);
  const bool shown =
      WaitUntil([&](const TImage& screen) { return ShowsPointerAt(screen, *spot); }, 3s);
  ParkPointer();
  if (shown) {
    return {};
  }
  if (CoveredAround(last_, *spot)) {
    throw std::runtime_error("something that is not weston's pointer came over the bare screen "
                             "around the spot; see " +
                             Keep("pointer-spot"));
  }
  return "within 3 s, " + MissingPointer(before, last_, *spot) + "; see " +
         Keep("pointer-misplaced");
}

void TProgramSession::ParkPointer() {
  if (display_ == TDisplay::Wayland) {
    xdo_->MoveTo(ParkingCorner(last_, client_));
  }
}

void TProgramSession::ClickAt(TPoint screen) {
  const bool near = std::abs(screen.X - lastClick_.X) < ClickNearness &&
                    std::abs(screen.Y - lastClick_.Y) < ClickNearness;
  if (near) {
    std::this_thread::sleep_until(lastClickTime_ + ClickSpacing);
  }
  xdo_->MoveTo(screen);
  xdo_->Click();
  lastClick_ = screen;
  lastClickTime_ = std::chrono::steady_clock::now();
  ParkPointer();
}

void TProgramSession::ClickClient(int cx, int cy) {
  const TPoint device = Scaled({cx, cy}, scale_);
  ClickAt(OnScreen(client_, device.X, device.Y));
}

void TProgramSession::ClickCell(int col, int row) {
  const TPoint centre = DiscCentre(col, row);
  ClickClient(centre.X, centre.Y);
}

void TProgramSession::DoubleClickClient(int cx, int cy, int gapMs) {
  const TPoint device = Scaled({cx, cy}, scale_);
  const TPoint screen = OnScreen(client_, device.X, device.Y);
  std::this_thread::sleep_until(lastClickTime_ + ClickSpacing);
  xdo_->MoveTo(screen);
  xdo_->DoubleClick(gapMs);
  lastClick_ = screen;
  lastClickTime_ = std::chrono::steady_clock::now();
  ParkPointer();
}

void TProgramSession::ClickMenu(TMenu item) {
  const TRect& caption = captions_.at(static_cast<std::size_t>(item));
  if (display_ != TDisplay::Wayland) {
    ClickAt(caption.Centre());
    return;
  }
  // The menu bar acts on the press, and on Wayland a submenu opens only with
  // the serial of the press that opened it. Released at once, the release
  // may reach Qt with the press, which then opens the submenu with the
  // release's serial and weston closes it again. A user's hand is slower:
  // the button is let go once the caption shows it is held down, drawn
  // pressed over the menu bar's background just beside its text.
  const TPoint beside{caption.Left - 2, caption.Centre().Y};
  const TRgb idle = Shot().At(beside.X, beside.Y);
  const TPoint at = caption.Centre();
  if (std::abs(at.X - lastClick_.X) < ClickNearness &&
      std::abs(at.Y - lastClick_.Y) < ClickNearness) {
    std::this_thread::sleep_until(lastClickTime_ + ClickSpacing);
  }
  xdo_->MoveTo(at);
  xdo_->Press();
  const bool held = WaitUntil([&](const TImage& s) { return s.At(beside.X, beside.Y) != idle; });
  xdo_->Release();
  lastClick_ = at;
  lastClickTime_ = std::chrono::steady_clock::now();
  ParkPointer();
  if (!held) {
    throw std::runtime_error("the menu caption does not show the press; see " + Keep("menu-press"));
  }
}

void TProgramSession::PointAtMenu(TMenu item) {
  xdo_->MoveTo(captions_.at(static_cast<std::size_t>(item)).Centre());
}

TRect TProgramSession::WaitForPopup() {
  std::optional<TRect> found;
  if (display_ == TDisplay::Wayland) {
    // A popup has no X window there: look for it on the screen.
    WaitUntil([&](const TImage& screen) {
      found = FindPopupMenu(screen, client_, scale_);
      return found.has_value();
    });
  } else {
    PollUntil(
        [&] {
          found = PopupWindow();
          return found.has_value();
        },
        ShowTimeout);
  }
  return found.value_or(TRect{});
}

bool TProgramSession::WaitForNoPopup() {
  if (display_ == TDisplay::Wayland) {
    const auto gone = [&](const TImage& screen) { return !FindPopupMenu(screen, client_, scale_); };
    // weston draws its pointer into the screenshots, and drawn over a
    // popup's frame it hides the popup from them: the pointer goes to bare
    // screen first, and the popup is gone once a screenshot shows the
    // pointer there and no popup.
    const std::optional<TPoint> spot = BarePointerSpot(Shot(), client_);
    if (!spot) {
      return WaitUntil(gone);
    }
    xdo_->MoveTo(*spot);
    return WaitUntil(
        [&](const TImage& screen) { return ShowsPointerAt(screen, *spot) && gone(screen); });
  }
  return PollUntil([&] { return !PopupWindow(); }, ShowTimeout);
}

std::optional<TRect> TProgramSession::PopupWindow() const {
  for (const TWindowId id : xdo_->VisibleWindowsOfClass("bacteria-viruses")) {
    if (id == window_) {
      continue;
    }
    // Qt keeps tiny helper windows; a menu is bigger, below scale 1 too.
    const int least = static_cast<int>(20 * std::min(1.0, scale_.Ratio));
    const std::optional<TRect> box = xdo_->GeometryIfThere(id);
    if (box && box->Right - box->Left > least && box->Bottom - box->Top > least) {
      return box;
    }
  }
  return std::nullopt;
}

std::string TProgramSession::Close() {
  if (display_ == TDisplay::X11) {
    return RequestClose(server_->Display(), window_);
  }
  const std::optional<TPoint> button = CloseButton();
  if (!button) {
    return "no title bar with buttons above the menu bar; see " + ArtifactDir() + "/title-bar.png";
  }
  ClickAt(*button);
  return {};
}

std::optional<int> TProgramSession::LoseDisplay(int signal) {
  displayLost_ = true;
  if (display_ == TDisplay::Wayland) {
    weston_->Kill(signal);
  } else {
    xdo_.reset();
    server_->Kill(signal);
  }
  return program_->WaitForExit(ShowTimeout);
}

std::optional<TPoint> TProgramSession::CloseButton() {
  const std::vector<TRect> marks = TitleBarMarks(Shot(), client_);
  // The title, then the buttons, the close button last.
  if (marks.size() < 2) {
    Keep("title-bar");
    return std::nullopt;
  }
  return marks.back().Centre();
}

std::string TProgramSession::WestonLogPath() const {
  return weston_ ? weston_->LogPath() : std::string();
}

void TProgramSession::ChooseKind(TKind kind, const std::function<void()>& whileOpen) {
  ClickMenu(TMenu::SetPoints);
  const TRect popup = WaitForPopup();
  if (popup.Right == popup.Left) {
    Shot();
    throw std::runtime_error("the submenu did not open; see " + Keep("submenu"));
  }
  if (whileOpen) {
    whileOpen();
  }
  std::vector<TRect> lines;
  if (!WaitUntil([&](const TImage& screen) {
        lines = PopupCaptions(screen, popup);
        return lines.size() == 2;
      })) {
    throw std::runtime_error("the submenu does not show two lines; see " + Keep("submenu"));
  }
  ClickAt(lines[static_cast<std::size_t>(kind)].Centre());
  if (!WaitForNoPopup()) {
    Shot();
    throw std::runtime_error("the submenu stayed open; see " + Keep("submenu-open"));
  }
}

bool TProgramSession::WaitUntil(const std::function<bool(const TImage&)>& done,
                                std::chrono::milliseconds timeout) {
  return PollUntil([&] { return done(Shot()); }, timeout);
}

::testing::AssertionResult TProgramSession::ShowsField(const TPicture& expected,
                                                       const std::string& step,
                                                       std::chrono::milliseconds timeout) {
  if (WaitUntil([&](const TImage& s) { return FieldOnScreen(s, client_, scale_) == expected; },
                timeout)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << step << ": the field shows\n"
         << Describe(FieldOnScreen(last_, client_, scale_)) << "instead of\n"
         << Describe(expected) << "screenshot: " << Keep(step);
}

::testing::AssertionResult TProgramSession::ShowsWholeGrid(const std::string& step) {
  if (WaitUntil([&](const TImage& s) { return FieldDefect(s, client_, scale_).empty(); })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << step << ": " << FieldDefect(last_, client_, scale_) << "; screenshot: " << Keep(step);
}

::testing::AssertionResult TProgramSession::ShowsNumber(bool shown, const std::string& step,
                                                        std::chrono::milliseconds timeout) {
  if (WaitUntil([&](const TImage& s) { return HasInk(s, client_, NumberArea, scale_) == shown; },
                timeout)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << step << ": the generation number is " << (shown ? "missing" : "still shown")
         << "; screenshot: " << Keep(step);
}

std::string TProgramSession::ProgramStdout() const {
  return ReadFile(artifactDir_ + "/program.out");
}

std::string TProgramSession::ProgramStderr() const {
  return ReadFile(artifactDir_ + "/program.err");
}

const char* ProgramPath() {
  const char* given = std::getenv("E2E_PROGRAM");
  return given != nullptr && *given != '\0' ? given : E2E_PROGRAM;
}

std::string ArtifactRoot() {
  return (std::filesystem::path(ProgramPath()).parent_path() / E2E_ARTIFACTS_BESIDE_PROGRAM)
      .string();
}

std::string CurrentArtifactDir() {
  return ArtifactRoot() + "/" + RunningTestName();
}

// A weston nested in an X server now and then misplaces the X server's
// pointer for a whole session (TWeston waits for its window to show before
// anything moves the pointer, which makes that rare): it draws its own
// pointer at the right column but on the screen's top row, wherever the X
// pointer goes, and the program hears of no press where one is made. A
// session that shows it is started anew, each start in a directory of its
// own with all its logs and screenshots; the program of every start is
// checked as it ends (see ~TProgramSession), so what a discarded start's
// program reports fails the test as well.
void ProgramTest::SetUp() {
  constexpr int Attempts = 5;
  const std::string dir = CurrentArtifactDir();
  std::filesystem::remove_all(dir);
  for (int attempt = 1; attempt <= Attempts; ++attempt) {
    const std::string attemptDir = dir + "/attempt-" + std::to_string(attempt);
    Session = std::make_unique<TProgramSession>(attemptDir, Options());
    const std::string misplaced = Session->PointerMisplaced();
    if (misplaced.empty()) {
      return;
    }
    // Said in every test's output, so that a run's discarded starts can be
    // counted.
    std::cout << "discarded weston start " << attempt << " of " << Attempts << " (" << attemptDir
              << "): " << misplaced << std::endl;
    Session.reset();
    if (attempt == Attempts) {
      FAIL() << "weston drew no pointer where it was moved, in " << Attempts
             << " sessions; the last: " << misplaced;
    }
  }
}
