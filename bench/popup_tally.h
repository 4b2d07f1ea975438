// The figures of the popup soak (popup_choices.h): what one worker saw, as
// counts and one line for each thing that went wrong, summed over the
// workers. A worker runs as a process of its own and hands its tally over
// as text.
#pragma once

#include <string>
#include <vector>

// What a worker saw. Every count but Sessions, Discarded, Choices and Taken
// is something wrong.
struct TPopupTally {
  int Choices = 0;     // times the submenu was opened and a line of it clicked
  int Taken = 0;       // choices that the next field click showed
  int LostChoices = 0; // the field click placed what the other kind places
  int StayedOpen = 0;  // the submenu stayed open after its line was clicked
  int NotOpened = 0;   // the caption's click opened no submenu
  int LostClicks = 0;  // the field click changed nothing
  int WrongField = 0;  // the field showed something else
  int Sessions = 0;    // program sessions started
  int Discarded = 0;   // weston starts set aside: its pointer misplaced
  int Aborts = 0;      // sessions whose program ended other than with status 0
  int SanitizerReports = 0;
  int OtherStderr = 0; // sessions whose program printed anything else
  int Hangs = 0;       // programs not gone 10 s after their window's close
  int Stalls = 0;      // sessions given up for the harness's trouble
  double Seconds = 0;  // the worker's wall time
  // One line for each thing that went wrong: where, what, the stderr tail.
  std::vector<std::string> Events;

  int Faults() const;
  void Add(const TPopupTally& other);
  // As text lines, and back; Parse of a damaged text gives a tally with a
  // stall that says so.
  std::string Text() const;
  static TPopupTally Parse(const std::string& text);
};
