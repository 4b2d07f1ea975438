// One run of the exit soak: the real program started in the end-to-end
// tests' session on a private Xvfb (an X client there, or a Wayland client
// of a weston nested in it), its window closed one way once it shows, and
// its exit checked: status 0 within ExitLimit of the close, nothing on
// stdout or stderr, no signal (and if one, whether it left a core file).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The ways the window is closed.
enum class TCloseWay {
  // Wayland: a click on the close button of the title bar that Qt draws.
  TitleBarButton,
  // Wayland: xdg_toplevel.close from the compositor, sent by weston's close
  // binding (compositor_close.h).
  CompositorRequest,
  // X11: a WM_DELETE_WINDOW message, as a window manager asks.
  WmDeleteWindow,
};
inline constexpr TCloseWay CloseWays[] = {TCloseWay::TitleBarButton, TCloseWay::CompositorRequest,
                                          TCloseWay::WmDeleteWindow};

bool OnWayland(TCloseWay way);
// "Wayland", "X11".
const char* DisplayName(TCloseWay way);
// "title-bar button", ... for the figures.
const char* CloseName(TCloseWay way);
// "wayland-title-bar", ... for directory names.
const char* Slug(TCloseWay way);

// The longest a clean exit may take, from the close to the exit.
inline constexpr std::chrono::milliseconds ExitLimit{2000};
// A program still running this long after the close is taken to hang: its
// threads' stacks are kept and it is killed.
inline constexpr std::chrono::milliseconds HangLimit{10000};

using TMilliseconds = std::chrono::duration<double, std::milli>;

struct TRunOutcome {
  // From the start of the act that closes the window (the click, the key
  // press, the message sent) to the exit seen, which a wait on the child
  // sees at once; nothing when the program did not exit by itself, or was
  // not closed.
  std::optional<TMilliseconds> ExitTime;
  // How long the act itself took (the keys come 40 ms apart, say):
  // an exit time no longer than it means the program was gone by the end
  // of the act.
  std::optional<TMilliseconds> ActTime;
  // Every check that failed, in the order found; empty for a clean exit.
  std::vector<std::string> Failures;
  // Why the session could not give the close, when that is the harness's
  // trouble and not the program's, found before any close was given (so
  // nothing of the exit was seen); empty otherwise. Such a session shows
  // nothing about the program and is run again afresh.
  std::string SetAside;
};

// Runs `program` once, closed `way`, with its output, the servers' logs,
// screenshots and any thread stacks in `dir` (made anew). Never throws: what
// goes wrong, the harness's own trouble included, is a failure.
TRunOutcome RunOnce(const std::string& program, TCloseWay way, const std::string& dir);
