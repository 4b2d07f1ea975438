// One worker of the popup soak: the real program on weston (nested in a
// private Xvfb, the end-to-end tests' session), its "set points" submenu
// opened with the mouse and a kind chosen from it again and again, the
// two kinds in turn, each choice followed by a click on a field cell that
// shows whether it took. The pointer never rests between a move and a
// click, nor after a release. A program that ends by itself is counted and
// started again; the worker goes on until its share of choices is made.
#pragma once

#include <string>

#include "device_scale.h"
#include "popup_tally.h"

struct TPopupSoakOptions {
  std::string Program;
  TScale Scale;
  // A session ends and a new one starts after this many choices. At
  // scale 1 its window is closed by the title bar and the exit checked;
  // at another scale the session stops the program.
  int SessionChoices = 1000;
  // Each session's files go to a directory of its own under here; they
  // are kept only when the session saw something wrong.
  std::string Artifacts;
};

// Makes `choices` choices, worker `worker` of the run. Never throws: the
// harness's own trouble is a stall, counted.
TPopupTally RunChoices(const TPopupSoakOptions& options, int worker, int choices);
