// One run of the program on a private X server, driven from outside as a
// user would: the pointer, the keyboard and the menu captions found on the
// screen. The program is an X client there, or a Wayland client of a weston
// nested in it. Everything it starts (Xvfb, a window manager or weston, the
// program, helper clients) ends with it, whichever way the test leaves.
#pragma once

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "process.h"
#include "screen_image.h"
#include "screen_reading.h"
#include "weston.h"
#include "x_input.h"
#include "x_server.h"

// The menu bar's captions, left to right.
enum class TMenu { StartGame, Pause, Continue, SetPoints, Reset, Settings, Exit };
inline constexpr int MenuCaptionCount = 7;
// The lines of the "set points" submenu, top to bottom.
enum class TKind { Bacteria, Viruses };

// Where the program shows its window: straight on the X server, or on
// Wayland through weston (which then holds the screen as one X window).
enum class TDisplay { X11, Wayland };
// Both, for scenarios that run on each.
inline const std::vector<TDisplay> Displays{TDisplay::X11, TDisplay::Wayland};
// "X11", "Wayland": for test names.
std::string DisplayName(TDisplay display);
inline void PrintTo(TDisplay display, std::ostream* out) {
  *out << DisplayName(display);
}

struct TSessionOptions {
  // Runs openbox first, so the window gets a frame and a title bar (X11 only).
  bool WindowManager = false;
  // The program's command line after its name.
  std::vector<std::string> Arguments = {};
  // The program runs with QT_SCALE_FACTOR at this ratio on a screen that
  // much larger than 800 x 700, and the session reads the screen at it.
  // Below 1 Qt draws the menu bar full size and cuts it off: the session
  // waits for the client area alone, and the menu is worked with keys.
  TScale Scale = {};
  TDisplay Display = TDisplay::X11;
  // More of the program's environment, e.g. "WAYLAND_DEBUG=1".
  TEnvironment ProgramEnvironment = {};
  // Lines the program may write on its standard error, by their start.
  std::vector<std::string> AcceptedStderr = {};
  // Runs once the X server (and the window manager) are up, before the
  // program starts: to start what must be there first, a screen reader.
  std::function<void(const TXServer&, const std::string& artifactDir)> BeforeProgram = {};
  // The program's binary; empty for the one built with the harness.
  std::string Program = {};
  // Where each defect of the program's end goes (see ~TProgramSession); a
  // failure of the running test when not given.
  std::function<void(const std::string&)> ReportEndDefect = {};
};

using namespace std::chrono_literals;

// How long something the program is asked to do may take to show; generous
// for the sanitizer build.
inline constexpr std::chrono::milliseconds ShowTimeout = 15s;

class TProgramSession {
public:
  // Starts everything and waits until the window shows its client area and
  // its seven menu captions. The logs of everything started, and the
  // screenshots of failed steps, go to `artifactDir`. Throws
  // std::runtime_error when something cannot start.
  TProgramSession(std::string artifactDir, TSessionOptions options = {});
  // Ends everything. What the program left behind is checked
  // (CheckProgramEnd) however the session ends, when it is given up
  // early too: each defect fails the running test, or goes where the
  // options' ReportEndDefect sends it, and names its log.
  ~TProgramSession();

  const TXdo& Xdo() const { return *xdo_; }
  const TXServer& Server() const { return *server_; }
  TDisplay Display() const { return display_; }
  // The program's X window; 0 on Wayland, where the program has none.
  TWindowId Window() const { return window_; }
  TProcess& Program() { return *program_; }
  // The client area's top-left pixel on the screen.
  TPoint Client() const { return client_; }
  TScale Scale() const { return scale_; }
  const std::string& ArtifactDir() const { return artifactDir_; }

  // A fresh screenshot; it is also kept as Last().
  const TImage& Shot();
  const TImage& Last() const { return last_; }
  // Saves Last() as an artifact of `step`; returns the file's path.
  std::string Keep(const std::string& step) const;
  // Saves the X server's window tree for `step`; returns the file's path.
  std::string KeepWindowTree(const std::string& step) const;
  // Finds the client area again (after the window moved); false if it is
  // not on the screen within the timeout.
  bool Relocate();
  // weston's log; empty on X11.
  std::string WestonLogPath() const;
  // On Wayland, empty once weston draws its pointer where the pointer is
  // moved, on a spot of bare screen in a corner that the window leaves
  // free; otherwise what the screen showed instead. Throws when no corner
  // is bare: then something covers the screen where no window of the
  // program belongs, which no new start mends. Always empty on X11.
  std::string PointerMisplaced();

  // Left clicks. Two clicks close together on the screen are kept more than
  // the double-click interval apart, so each counts on its own. On Wayland
  // the pointer is moved off the window after each: weston draws it into
  // the screenshots. Client points are client pixels, where the scale puts
  // them.
  void ClickAt(TPoint screen);
  void ClickClient(int cx, int cy);
  void ClickCell(int col, int row);
  // Two clicks on one spot within the double-click interval.
  void DoubleClickClient(int cx, int cy, int gapMs);

  // Clicks a menu-bar caption (on Wayland, letting go once it shows the
  // press). Throws when it does not show it, and below scale 1.
  void ClickMenu(TMenu item);
  // The pointer onto a menu-bar caption, as a hand brings it there before
  // the moment to click it comes.
  void PointAtMenu(TMenu item);
  // The open popup menu on the screen, waiting for it; an empty rect if none
  // came within the timeout.
  TRect WaitForPopup();
  // True once no popup menu is shown. On Wayland the pointer goes to bare
  // screen first (see the source).
  bool WaitForNoPopup();
  // Closes the window as its user does: on X11 as a window manager asks (a
  // WM_DELETE_WINDOW message), on Wayland with a click on the close button
  // of the title bar that the program draws. Empty when it was asked;
  // otherwise why it could not be.
  std::string Close();
  // Ends the program's display while it runs: sends `signal` to the X
  // server on X11 (this session's own connections to it closed first) or
  // to weston on Wayland, as a shutdown (SIGTERM) or a crash (SIGKILL,
  // SIGSEGV) ends it, and waits for the program to end by itself. Returns
  // its wait status; nothing when it still ran after ShowTimeout. Nothing
  // that reads the screen or gives input can be used afterwards. How the
  // program ended and what it wrote are the caller's to check: the
  // session's own check of its end looks for sanitizer reports only.
  std::optional<int> LoseDisplay(int signal);
  // On Wayland: the middle of that close button, read off a fresh
  // screenshot; nothing (the screenshot kept as "title-bar") when no title
  // bar with buttons shows above the menu bar.
  std::optional<TPoint> CloseButton();

  // Opens "set points" with the mouse and chooses the kind in its submenu;
  // returns once the submenu has closed. `whileOpen`, if given, runs once
  // the submenu shows. Throws when the submenu does not show its two lines.
  void ChooseKind(TKind kind, const std::function<void()>& whileOpen = {});

  // Takes screenshots until `done` holds for one or `timeout` passes.
  bool WaitUntil(const std::function<bool(const TImage&)>& done,
                 std::chrono::milliseconds timeout = ShowTimeout);

  // Checks with a failure message that says what was seen and where the
  // screenshot of `step` was kept.
  ::testing::AssertionResult ShowsField(const TPicture& expected, const std::string& step,
                                        std::chrono::milliseconds timeout = ShowTimeout);
  ::testing::AssertionResult ShowsWholeGrid(const std::string& step);
  ::testing::AssertionResult ShowsNumber(bool shown, const std::string& step,
                                         std::chrono::milliseconds timeout = ShowTimeout);

  // What the program wrote so far.
  std::string ProgramStdout() const;
  std::string ProgramStderr() const;

private:
  // Waits for the window: its client area and its menu captions.
  void WaitForWindow(const std::string& stderrPath);
  // On Wayland: the pointer to the corner of the screen farthest from the
  // window, where weston's drawing of it covers nothing that is read.
  void ParkPointer();
  // On X11: the program's popup menu window, if one is shown.
  std::optional<TRect> PopupWindow() const;
  // Ends the program and says what was wrong with its end, each as one
  // failure: a sanitizer report, other output on its standard error than
  // the Wayland protocol log it was asked for, or an end by itself other
  // than exit status 0 (a crash, a signal); after LoseDisplay, a sanitizer
  // report only.
  void CheckProgramEnd();
  void ReportEndDefect(const std::string& defect) const;

  std::string artifactDir_;
  TDisplay display_;
  // The environment sets WAYLAND_DEBUG: the protocol log on the program's
  // standard error is expected.
  bool protocolLog_ = false;
  // LoseDisplay has ended the program's display.
  bool displayLost_ = false;
  std::vector<std::string> acceptedStderr_;
  std::function<void(const std::string&)> reportEndDefect_;
  TScale scale_;
  std::unique_ptr<TXServer> server_;
  std::unique_ptr<TXdo> xdo_;
  std::unique_ptr<TProcess> windowManager_;
  std::unique_ptr<TWeston> weston_;
  std::unique_ptr<TProcess> program_;
  TWindowId window_ = 0;
  TPoint client_;
  std::vector<TRect> captions_;
  TImage last_;
  TPoint lastClick_{-1000, -1000};
  std::chrono::steady_clock::time_point lastClickTime_;
};

// A test with its own session; artifacts under
// <build>/tests/e2e/artifacts/<suite>.<test>/attempt-<n>/, one directory per
// start of the session (see SetUp in program_session.cpp).
class ProgramTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override { Session.reset(); }
  virtual TSessionOptions Options() const { return {}; }

  std::unique_ptr<TProgramSession> Session;
};

// A test that runs once on each display kind, its parameter.
class DisplayTest : public ProgramTest, public ::testing::WithParamInterface<TDisplay> {
protected:
  TSessionOptions Options() const override { return {.Display = GetParam()}; }
};

// Names the tests of a DisplayTest after their display kind.
inline std::string DisplayParamName(const ::testing::TestParamInfo<TDisplay>& info) {
  return DisplayName(info.param);
}

// The program's binary, as the tests run it: the one built beside the
// harness, or the one E2E_PROGRAM names (the sanitizer tree runs these
// tests on its own program).
const char* ProgramPath();

// Where screenshots of failed steps and the tests' files go: in the build
// tree of that program, under tests/e2e/artifacts/.
std::string ArtifactRoot();

// The artifact directory of the running test.
std::string CurrentArtifactDir();
